/*
 * Walks the string once with a single position that only moves forward. The constructor and every
 * returned field leave that position behind any following delimiters, so it stands at the start of
 * the next field or at the end. remainder() relies on this to return text without leading
 * delimiters.
 */
#include "QVFieldEnumerator.h"

namespace zinnor {

namespace {

const QVCharacterSet &fieldDelimiters()
{
    static const QVCharacterSet set = QVCharacterSet::fromCharacters(u", \t\r\n");
    return set;
}

} // namespace

QVFieldEnumerator::QVFieldEnumerator(QString string)
    : QVFieldEnumerator(std::move(string), QString(), true)
{ }

QVFieldEnumerator::QVFieldEnumerator(QString string, const QString &quoteCharacters, bool removeQuotes)
    : m_string(std::move(string))
    , m_quotes(quoteCharacters)
    , m_removeQuotes(removeQuotes)
{
    skipDelimiters();
}

void QVFieldEnumerator::skipDelimiters()
{
    while (m_position < m_string.size() && fieldDelimiters().contains(m_string.at(m_position)))
        ++m_position;
}

std::optional<QString> QVFieldEnumerator::nextObject()
{
    while (m_position < m_string.size()) {
        const QChar c = m_string.at(m_position);
        if (m_quotes.contains(c)) {
            // Only the same character closes the field, so a double quote inside single quotes is
            // part of the text.
            const qsizetype closing = m_string.indexOf(c, m_position + 1);
            if (closing < 0) {
                ++m_position; // a lone quote is dropped
                continue;
            }
            const qsizetype start = m_position;
            m_position = closing + 1;
            skipDelimiters();
            // For 'TEXT' pdf with ' as quote, start is 0 and closing is 5: this returns the 4
            // units from index 1, and the position is already 7, at the "p". A pair of quotes with
            // nothing between gives an empty field.
            if (m_removeQuotes)
                return m_string.mid(start + 1, closing - start - 1);
            return m_string.mid(start, closing - start + 1);
        }
        const qsizetype start = m_position;
        while (m_position < m_string.size() && !fieldDelimiters().contains(m_string.at(m_position)))
            ++m_position;
        const qsizetype end = m_position;
        skipDelimiters();
        // After a dropped lone quote the position can stand on a delimiter. The field is then
        // empty, and the loop goes on behind the delimiters instead of returning it.
        if (end > start)
            return m_string.mid(start, end - start);
    }
    return std::nullopt;
}

std::optional<QString> QVFieldEnumerator::remainder()
{
    if (m_position >= m_string.size())
        return std::nullopt;
    const QString rest = m_string.mid(m_position);
    m_position = m_string.size();
    return rest;
}

QVFieldEnumerator fieldEnumerator(const QString &string)
{
    return QVFieldEnumerator(string);
}

} // namespace zinnor
