// The old-style text form of property lists, which libplist does not read:
// what scripts print when they hand the program a list of items, and what
// older applications' settings hold. A small recursive-descent reader over
// UTF-8 text; every scalar is a string, as in the form itself.
#include "QVPropertyList.h"

#include <QString>
#include <QStringDecoder>

namespace zinnor {

namespace QVPropertyList {

namespace {

// The cursor m_position moves forward through m_text, and each read function leaves it just past
// what it consumed. Errors travel through m_failure instead of return values: a null QVariant
// alone doesn't tell a caller what happened, so callers test m_failure after each nested read and
// unwind. Build a new reader for each text, since read() resets neither the cursor nor the
// failure.
class TextReader
{
public:
    explicit TextReader(QString text)
        : m_text(std::move(text))
    { }

    QVariant read(QVError *error)
    {
        // An unterminated comment here moves the cursor to the end, so the "no value" failure
        // below is then ignored in favour of the earlier one.
        skipSpaceAndComments();
        QVariant value;
        if (atEnd()) {
            fail(QStringLiteral("no value"));
        } else {
            value = readValue(0);
            if (m_failure.isNull()) {
                skipSpaceAndComments();
                // A strings file: "key" = "value"; pairs without braces.
                if (!atEnd() && value.typeId() == QMetaType::QString && peek() == u'=') {
                    // The first key has already been consumed as a lone value, so the text is read
                    // again from its start as a dictionary body. For `a = b; c = d;`, the first
                    // pass stops at the "=" after a, and the second collects both pairs.
                    m_position = 0;
                    value = readDictionaryBody(0, QChar());
                    skipSpaceAndComments();
                }
                if (m_failure.isNull() && !atEnd())
                    fail(QStringLiteral("text after the value"));
            }
        }
        // Whatever was built before the failure is dropped here, so callers get a whole value or
        // none.
        if (!m_failure.isNull()) {
            if (error)
                *error = QVError(QVPropertyListErrorDomain, ReadCorruptError, m_failure);
            return QVariant();
        }
        // Success clears an error the caller's object may still hold from an earlier call.
        if (error)
            *error = QVError();
        return value;
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Past the end this gives a null QChar, which matches none of the punctuation the callers
    // compare with, so they can test for a character without checking the end first. A NUL in the
    // text looks the same; only atEnd() tells them apart.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_position); }

    void fail(const QString &what)
    {
        // The first failure wins. Outer functions may fail again while unwinding, and their vaguer
        // message must not replace the precise one.
        if (!m_failure.isNull())
            return;
        // The position is counted only when something fails, which spares the reading loops from
        // tracking lines. Both numbers start at 1, and a column is one UTF-16 unit, so a character
        // outside the BMP counts as two.
        qsizetype line = 1;
        qsizetype column = 1;
        for (qsizetype i = 0; i < m_position && i < m_text.size(); ++i) {
            if (m_text.at(i) == u'\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        m_failure = QStringLiteral("Old-style property list, line %1, column %2: %3").arg(line).arg(column).arg(what);
    }

    void skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_position;
            } else if (c == u'/' && m_position + 1 < m_text.size() && m_text.at(m_position + 1) == u'/') {
                // The line feed stays unread; the next turn of the outer loop skips it as space.
                while (!atEnd() && peek() != u'\n')
                    ++m_position;
            } else if (c == u'/' && m_position + 1 < m_text.size() && m_text.at(m_position + 1) == u'*') {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_position + 2);
                if (end < 0) {
                    // Fail before moving the cursor, so that the message points at the start of
                    // the comment. Moving to the end then stops every loop that tests atEnd().
                    fail(QStringLiteral("unterminated comment"));
                    m_position = m_text.size();
                    return;
                }
                m_position = end + 2;
            } else {
                return;
            }
        }
    }

    // The slash belongs to this set, so paths need no quotes. A value can't begin with a comment
    // mark, though, because readValue skips comments before it looks here.
    static bool isUnquotedCharacter(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'$' || c == u'+' || c == u'/' || c == u':' || c == u'.' || c == u'-';
    }

    // Picks the reader by the first character. The depth grows by one for each array or dictionary
    // entered, and the check at the top bounds the recursion, since both container readers come
    // back here for their elements.
    QVariant readValue(int depth)
    {
        if (depth > MaximumTextNestingDepth) {
            fail(QStringLiteral("nested too deeply"));
            return QVariant();
        }
        skipSpaceAndComments();
        if (atEnd()) {
            fail(QStringLiteral("expected a value"));
            return QVariant();
        }
        const QChar c = peek();
        if (c == u'{') {
            ++m_position;
            return readDictionaryBody(depth + 1, QLatin1Char('}'));
        }
        if (c == u'(')
            return readArray(depth + 1);
        if (c == u'<')
            return readData();
        if (c == u'"' || c == u'\'')
            return readQuotedString();
        if (isUnquotedCharacter(c)) {
            const qsizetype start = m_position;
            while (!atEnd() && isUnquotedCharacter(peek()))
                ++m_position;
            // Digits get no special treatment: 12 comes back as the string "12".
            return m_text.mid(start, m_position - start);
        }
        fail(QStringLiteral("unexpected character “%1”").arg(c));
        return QVariant();
    }

    // Pairs up to the closing character (none: the end of the text).
    QVariant readDictionaryBody(int depth, QChar close)
    {
        QVariantMap map;
        for (;;) {
            skipSpaceAndComments();
            if (!m_failure.isNull())
                return QVariant();
            // With a null closing character only the end of the text finishes the body, so a stray
            // "}" goes on to readValue and fails there.
            if (close.isNull() ? atEnd() : peek() == close) {
                if (!close.isNull())
                    ++m_position;
                return map;
            }
            if (atEnd()) {
                fail(QStringLiteral("expected “}”"));
                return QVariant();
            }
            // Keys go through the general reader, so they may be quoted or unquoted; the type
            // check below turns away arrays, dictionaries and data.
            const QVariant key = readValue(depth);
            if (!m_failure.isNull())
                return QVariant();
            if (key.typeId() != QMetaType::QString) {
                fail(QStringLiteral("a key must be a string"));
                return QVariant();
            }
            skipSpaceAndComments();
            QVariant value;
            if (peek() == u';') {
                // "key;" in a strings file: the key is its own value.
                value = key;
            } else {
                if (peek() != u'=') {
                    fail(QStringLiteral("expected “=”"));
                    return QVariant();
                }
                ++m_position;
                value = readValue(depth);
                if (!m_failure.isNull())
                    return QVariant();
                skipSpaceAndComments();
            }
            if (peek() != u';') {
                fail(QStringLiteral("expected “;”"));
                return QVariant();
            }
            ++m_position;
            // A repeated key replaces the earlier value: `{ a = 1; a = 2; }` gives a = "2".
            map.insert(key.toString(), value);
        }
    }

    QVariant readArray(int depth)
    {
        ++m_position; // (
        QVariantList list;
        for (;;) {
            skipSpaceAndComments();
            if (!m_failure.isNull())
                return QVariant();
            // This test also runs after a comma, so "( a, )" is a list of one and "()" an empty
            // list. At the end of the text, readValue reports the missing value.
            if (peek() == u')') {
                ++m_position;
                return list;
            }
            list.append(readValue(depth));
            if (!m_failure.isNull())
                return QVariant();
            skipSpaceAndComments();
            if (peek() == u',') {
                ++m_position;
            } else if (peek() != u')') {
                fail(QStringLiteral("expected “,” or “)”"));
                return QVariant();
            }
        }
    }

    QVariant readData()
    {
        ++m_position; // <
        QByteArray hex;
        while (!atEnd() && peek() != u'>') {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_position;
                continue;
            }
            // Characters beyond ASCII become 0, which is no hexadecimal digit; this also keeps the
            // argument within the range isxdigit accepts.
            if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 0)) {
                fail(QStringLiteral("expected a hexadecimal digit"));
                return QVariant();
            }
            hex.append(c.toLatin1());
            ++m_position;
        }
        // Two digits make one byte, so "<0fbd 7a>" gives three bytes and "<0fb>" fails. Spaces may
        // fall anywhere, even inside a pair, and "<>" is an empty array.
        if (atEnd() || hex.size() % 2 != 0) {
            fail(atEnd() ? QStringLiteral("expected “>”") : QStringLiteral("odd number of hexadecimal digits"));
            return QVariant();
        }
        ++m_position;
        return QByteArray::fromHex(hex);
    }

    QVariant readQuotedString()
    {
        // The opening mark decides the closing one, so the other kind of quote is plain text
        // inside: "it's" needs no escape.
        const QChar quote = peek();
        ++m_position;
        QString string;
        while (!atEnd() && peek() != quote) {
            QChar c = peek();
            ++m_position;
            if (c != u'\\') {
                string.append(c);
                continue;
            }
            if (atEnd())
                break;
            c = peek();
            // The escaped character is consumed before the loop tests for the closing quote again,
            // so an escaped quote can't end the string.
            ++m_position;
            switch (c.unicode()) {
            case 'a':
                string.append(u'\a');
                break;
            case 'b':
                string.append(u'\b');
                break;
            case 'f':
                string.append(u'\f');
                break;
            case 'n':
                string.append(u'\n');
                break;
            case 'r':
                string.append(u'\r');
                break;
            case 't':
                string.append(u'\t');
                break;
            case 'v':
                string.append(u'\v');
                break;
            case 'U': {
                // Up to four hexadecimal digits: one UTF-16 unit.
                uint unit = 0;
                int digits = 0;
                // Fewer than four digits are enough when another character follows: \U41 and
                // \U0041 both give "A". A character outside the BMP takes two escapes, one for
                // each surrogate.
                while (digits < 4 && !atEnd() && peek().unicode() < 128 && isxdigit(peek().toLatin1())) {
                    unit = unit * 16 + uint(QString(peek()).toUInt(nullptr, 16));
                    ++m_position;
                    ++digits;
                }
                if (digits == 0) {
                    fail(QStringLiteral("expected hexadecimal digits after “\\U”"));
                    return QVariant();
                }
                string.append(QChar(char16_t(unit)));
                break;
            }
            default:
                if (c >= u'0' && c <= u'7') {
                    // Up to three octal digits: a byte of the text's encoding,
                    // read as Latin-1.
                    uint value = c.unicode() - '0';
                    // Counting starts at 1 because the first digit is already in value. \101 gives
                    // 1 * 64 + 0 * 8 + 1 = 65, "A"; \777 gives 511, which the mask below cuts to
                    // 255.
                    for (int digits = 1; digits < 3 && !atEnd() && peek() >= u'0' && peek() <= u'7'; ++digits) {
                        value = value * 8 + (peek().unicode() - '0');
                        ++m_position;
                    }
                    string.append(QChar(char16_t(value & 0xFF)));
                } else {
                    // Any other escaped character stands for itself, including the quotes and the
                    // backslash.
                    string.append(c);
                }
            }
        }
        // The loop also ends here when the text stops right after a backslash.
        if (atEnd()) {
            fail(QStringLiteral("unterminated string"));
            return QVariant();
        }
        ++m_position;
        return string;
    }

    QString m_text;
    qsizetype m_position = 0;
    QString m_failure;
};

} // namespace

QVariant fromOldStyleText(const QByteArray &data, QVError *error)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    // The decoder converts when its result is assigned to the QString, so the error state is
    // meaningful only after that line.
    if (decoder.hasError()) {
        if (error)
            *error = QVError(QVPropertyListErrorDomain, ReadCorruptError,
                             QStringLiteral("Old-style property list: the text is not UTF-8"));
        return QVariant();
    }
    return TextReader(text).read(error);
}

} // namespace QVPropertyList

} // namespace zinnor
