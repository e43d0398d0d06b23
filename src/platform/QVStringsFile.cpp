#include "QVStringsFile.h"

#include "QVPropertyList.h"
#include "QVRegularFile.h"

#include <QStringDecoder>

namespace zinnor {

namespace {

bool isUnquotedCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '.'
        || u == '$' || u == ':' || u == '/' || u == '-';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A hand-written reader of the table grammar: the format is small, and a
// hand-written reader can say exactly where and what it expected.
class Parser
{
public:
    Parser(QString text, QString name)
        : m_text(std::move(text))
        , m_name(std::move(name))
    { }

    bool parse(QHash<QString, QString> *table)
    {
        while (true) {
            if (!skipSpaceAndComments())
                return false;
            if (atEnd())
                return true;
            QString key;
            if (!readString(&key, QStringLiteral("expected a key")))
                return false;
            if (!skipSpaceAndComments())
                return false;
            if (peek() == u';') { // "key"; stands for "key" = "key";
                advance();
                table->insert(key, key);
                continue;
            }
            if (peek() != u'=')
                return fail(QStringLiteral("expected \"=\" or \";\" after the key"));
            advance();
            if (!skipSpaceAndComments())
                return false;
            QString value;
            if (!readString(&value, QStringLiteral("expected a value after \"=\"")))
                return false;
            if (!skipSpaceAndComments())
                return false;
            if (peek() != u';')
                return fail(QStringLiteral("expected \";\" after the value"));
            advance();
            table->insert(key, value); // a later entry of the same key wins
        }
    }

    const QVError &error() const { return m_error; }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar(); }

    // Moves past one character, keeping the line and column of the next one.
    void advance()
    {
        const QChar c = m_text.at(m_pos++);
        if (c == u'\n' || (c == u'\r' && peek() != u'\n')) {
            ++m_line;
            m_column = 1;
        } else if (!(c.isLowSurrogate() && m_pos >= 2 && m_text.at(m_pos - 2).isHighSurrogate())) {
            ++m_column;
        }
    }

    bool fail(const QString &what) { return failAt(m_line, m_column, what); }
    bool failAt(int line, int column, const QString &what)
    {
        const QString where = QStringLiteral("%1:%2").arg(line).arg(column);
        m_error = QVError(QVPropertyListErrorDomain, QVPropertyList::ReadCorruptError,
                          (m_name.isEmpty() ? where : m_name + u':' + where) + QStringLiteral(": ") + what,
                          {{QStringLiteral("line"), line}, {QStringLiteral("column"), column}});
        return false;
    }

    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                advance();
            } else if (c == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n' && peek() != u'\r')
                    advance();
            } else if (c == u'/' && peek(1) == u'*') {
                const int line = m_line;
                const int column = m_column;
                advance();
                advance();
                while (!(peek() == u'*' && peek(1) == u'/')) {
                    if (atEnd())
                        return failAt(line, column, QStringLiteral("expected \"*/\" to end this comment"));
                    advance();
                }
                advance();
                advance();
            } else {
                break;
            }
        }
        return true;
    }

    bool readString(QString *out, const QString &expected)
    {
        if (peek() == u'"')
            return readQuoted(out);
        if (atEnd() || !isUnquotedCharacter(peek()))
            return fail(expected);
        const qsizetype start = m_pos;
        while (!atEnd() && isUnquotedCharacter(peek()))
            advance();
        *out = m_text.mid(start, m_pos - start);
        return true;
    }

    bool readQuoted(QString *out)
    {
        const int line = m_line;
        const int column = m_column;
        advance(); // the opening quote
        QString result = QStringLiteral(""); // an empty value is empty, not null
        while (true) {
            if (atEnd())
                return failAt(line, column, QStringLiteral("expected '\"' to end the string that starts here"));
            const QChar c = peek();
            advance();
            if (c == u'"')
                break;
            if (c != u'\\') {
                result.append(c);
                continue;
            }
            if (atEnd())
                return failAt(line, column, QStringLiteral("expected '\"' to end the string that starts here"));
            const QChar e = peek();
            advance();
            switch (e.unicode()) {
            case 'n':
                result.append(u'\n');
                break;
            case 't':
                result.append(u'\t');
                break;
            case 'r':
                result.append(u'\r');
                break;
            case 'a':
                result.append(QChar(0x07));
                break;
            case 'b':
                result.append(QChar(0x08));
                break;
            case 'f':
                result.append(QChar(0x0C));
                break;
            case 'v':
                result.append(QChar(0x0B));
                break;
            case 'U':
            case 'u': {
                // Up to four hex digits make one UTF-16 unit; consecutive
                // escapes of a surrogate pair join into one character.
                int value = 0;
                int digits = 0;
                while (digits < 4 && hexValue(peek()) >= 0) {
                    value = value * 16 + hexValue(peek());
                    advance();
                    ++digits;
                }
                if (digits == 0)
                    return fail(QStringLiteral("expected hexadecimal digits after \"\\%1\"").arg(e));
                result.append(QChar(char16_t(value)));
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    int value = e.unicode() - '0';
                    for (int digits = 1; digits < 3 && peek() >= u'0' && peek() <= u'7'; ++digits) {
                        value = value * 8 + (peek().unicode() - '0');
                        advance();
                    }
                    result.append(QChar(char16_t(value)));
                } else {
                    result.append(e); // \" \' \\ and any other character stand for themselves
                }
                break;
            }
        }
        *out = result;
        return true;
    }

    QString m_text;
    QString m_name;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_column = 1;
    QVError m_error;
};

QString decodeText(const QByteArray &data)
{
    const auto bytes = [&](const char *prefix) { return data.startsWith(QByteArrayView(prefix)); };
    if (bytes("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(QByteArrayView(data).sliced(2));
    if (bytes("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(QByteArrayView(data).sliced(2));
    if (bytes("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(data).sliced(3));
    return QString::fromUtf8(data);
}

bool isPropertyList(const QByteArray &data)
{
    QByteArrayView view(data);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    if (view.startsWith("bplist"))
        return true;
    for (char c : view) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '<'; // a table entry never starts with "<"
    }
    return false;
}

} // namespace

namespace QVStringsFile {

QHash<QString, QString> parse(const QByteArray &data, const QString &displayName, QVError *error)
{
    QHash<QString, QString> table;
    if (isPropertyList(data)) {
        QVError plistError;
        const QVariant value = QVPropertyList::fromData(data, &plistError);
        if (plistError || value.typeId() != QMetaType::QVariantMap) {
            const QString why = plistError ? plistError.localizedDescription()
                                           : QStringLiteral("The property list is not a dictionary.");
            QVSetError(error,
                       QVError(QVPropertyListErrorDomain, QVPropertyList::ReadCorruptError,
                               displayName.isEmpty() ? why : displayName + QStringLiteral(": ") + why));
            return {};
        }
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.value().typeId() == QMetaType::QString) // other values are no table entries
                table.insert(it.key(), it.value().toString());
        }
        QVSetError(error, QVError());
        return table;
    }

    Parser parser(decodeText(data), displayName);
    if (!parser.parse(&table)) {
        QVSetError(error, parser.error());
        return {};
    }
    QVSetError(error, QVError());
    return table;
}

QHash<QString, QString> readFile(const QString &path, QVError *error)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, MaximumFileSize, error);
    if (!data)
        return {};
    return parse(*data, path, error);
}

QString formatEntry(const QString &key, const QString &value)
{
    const auto quoted = [](const QString &text) {
        QString result;
        result.reserve(text.size() + 2);
        result.append(u'"');
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // Half of a surrogate pair has no UTF-8 form: written as it is it
            // would read back as U+FFFD, so it is written as its escape.
            if (c.isSurrogate()) {
                if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                    result.append(c).append(text.at(++i));
                } else {
                    result.append(QStringLiteral("\\U%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
                }
                continue;
            }
            switch (c.unicode()) {
            case '"':
                result.append(u"\\\"");
                break;
            case '\\':
                result.append(u"\\\\");
                break;
            case '\n':
                result.append(u"\\n");
                break;
            case '\r':
                result.append(u"\\r");
                break;
            default:
                result.append(c);
                break;
            }
        }
        result.append(u'"');
        return result;
    };
    return quoted(key) + QStringLiteral(" = ") + quoted(value) + QStringLiteral(";\n");
}

} // namespace QVStringsFile

} // namespace zinnor
