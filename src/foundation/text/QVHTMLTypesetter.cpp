/*
 * Builds plain text with delayed white space: spaces and line breaks are only noted in two flags
 * and written when the next visible character arrives. Runs therefore collapse even across
 * separate calls. Character references are decoded independently of that state, numeric ones by
 * calculation and named ones from a table loaded once.
 */
#include "QVHTMLTypesetter.h"

#include "QVResourcePath.h"

#include "QVPropertyList.h"

#include <optional>

namespace zinnor {

namespace {

// Reads the entity table: an XML property list whose dictionary maps entity
// names to the integer codes of their characters. Anything else in it is
// passed over.
QHash<QString, char32_t> loadEntityTable()
{
    QHash<QString, char32_t> table;
    // If the file yields no dictionary, the map is empty: named references then stay undecoded,
    // while numeric ones still work.
    const QVariantMap entries
        = QVPropertyList::readFile(QVResourcePath(QStringLiteral("HTMLEntities"), QStringLiteral("plist"))).toMap();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value().typeId() != QMetaType::LongLong)
            continue;
        const qint64 code = it.value().toLongLong();
        // Zero is excluded because the decoder returns it for failure, and surrogate codes because
        // they are no characters.
        if (code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
            table.insert(it.key(), char32_t(code));
    }
    return table;
}

bool isCollapsedWhitespace(QChar c)
{
    // A no-break space is not in this list, so it is kept as ordinary text.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads digits of the base from the index up to the first other unit.
// Nothing when no digit stands there or the value leaves Unicode's range
// (a reference never wraps around to another character).
std::optional<char32_t> readCodePoint(const QString &string, qsizetype index, qsizetype end, int base)
{
    char32_t value = 0;
    bool any = false;
    for (; index < end; ++index) {
        const int digit = digitValue(string.at(index), base);
        if (digit < 0)
            break;
        any = true;
        value = value * char32_t(base) + char32_t(digit);
        // Checking after each digit is enough to prevent overflow: the value before the step is at
        // most 0x10FFFF, and 16 times that plus 15 still fits in 32 bits.
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    if (!any)
        return std::nullopt;
    return value;
}

} // namespace

QVHTMLTypesetter::QVHTMLTypesetter(qsizetype capacity)
{
    m_text.reserve(capacity + 2);
}

void QVHTMLTypesetter::appendCharactersFromString(const QString &string, QVTextRange range)
{
    // The range is cut to the string at both ends, so one reaching outside copies only the part
    // that exists.
    const qsizetype end = qMin(range.end(), string.size());
    for (qsizetype i = qMax<qsizetype>(range.location, 0); i < end; ++i) {
        const QChar c = string.at(i);
        if (isCollapsedWhitespace(c)) {
            m_appendSpace = true;
            continue;
        }
        // A pending line break wins over a pending space and discards it, so a new line does not
        // begin with a blank.
        if (m_appendNewline) {
            m_text.append(QLatin1Char('\n'));
            m_appendNewline = false;
            m_appendSpace = false;
        } else if (m_appendSpace) {
            m_text.append(QLatin1Char(' '));
            m_appendSpace = false;
        }
        m_text.append(c);
    }
}

void QVHTMLTypesetter::appendNewline()
{
    // Writes the break that is already pending and leaves a new one pending, so "a<br><br>b" gives
    // two line breaks. beginNewBlock() only sets the flag, and so never adds an empty line.
    if (m_appendNewline)
        m_text.append(QLatin1Char('\n'));
    m_appendNewline = true;
}

void QVHTMLTypesetter::beginNewBlock()
{
    m_appendNewline = true;
}

const QHash<QString, char32_t> &QVHTMLTypesetter::entityTable()
{
    // The file is read at the first named reference, and the table is then kept for the life of
    // the process.
    static const QHash<QString, char32_t> table = loadEntityTable();
    return table;
}

char32_t QVHTMLTypesetter::decodeCharacterReferenceInString(const QString &string, QVTextRange range)
{
    const qsizetype start = qMax<qsizetype>(range.location, 0);
    const qsizetype end = qMin(range.end(), string.size());
    if (start >= end)
        return 0;
    std::optional<char32_t> value;
    if (string.at(start) == QLatin1Char('#')) {
        const bool hex
            = start + 1 < end && (string.at(start + 1) == QLatin1Char('x') || string.at(start + 1) == QLatin1Char('X'));
        // For "#x41" reading starts behind the "x" and gives 4 * 16 + 1 = 65, the letter A. Digits
        // end at the first other unit, and what follows them is ignored.
        value = hex ? readCodePoint(string, start + 2, end, 16) : readCodePoint(string, start + 1, end, 10);
    } else {
        // The whole range must equal a name in the table, with exact case.
        const auto found = entityTable().constFind(string.mid(start, end - start));
        if (found != entityTable().cend())
            value = found.value();
    }
    // A surrogate on its own is no character.
    if (!value || (*value >= 0xD800 && *value <= 0xDFFF))
        return 0;
    // The reference "#0" gives 0 as well, so callers treat it like one that does not decode.
    return *value;
}

} // namespace zinnor
