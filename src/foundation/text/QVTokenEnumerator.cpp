/*
 * Cuts a text into tokens in which double quotes hold separators together. nextObject takes the
 * next piece between separators from the base class, and when a double quote falls inside it, one
 * of two helpers decides where the token really ends. The helpers set the base's m_location to
 * where the next call resumes, since a quoted token can end well past the piece it began in.
 */
#include "QVTokenEnumerator.h"

namespace zinnor {

QVTokenEnumerator::QVTokenEnumerator(QString string)
    : QVTokenEnumerator(std::move(string), SimpleQuotes)
{ }

QVTokenEnumerator::QVTokenEnumerator(QString string, unsigned options)
    : QVTokenEnumerator(std::move(string), QVCharacterSet::whitespaceAndNewlines(), options)
{ }

QVTokenEnumerator::QVTokenEnumerator(QString string, const QVCharacterSet &separatorCharacters, unsigned options)
    : QVStringComponentEnumerator(std::move(string), separatorCharacters)
    , m_options(options)
{ }

std::optional<QString> QVTokenEnumerator::nextObject()
{
    const std::optional<QVRange> next = nextRange();
    if (!next)
        return std::nullopt;
    const QVRange component = *next;
    // The search runs past the piece, so a quote at or after its end belongs to a later token and
    // is ignored here.
    const qsizetype quote = m_string.indexOf(u'"', component.location);
    if (quote < 0 || quote >= component.end())
        return m_string.mid(component.location, component.length);
    if (m_options & SimpleQuotes)
        return simpleQuotesToken(component, quote);
    return plainToken(component, quote);
}

QString QVTokenEnumerator::simpleQuotesToken(QVRange component, qsizetype quote)
{
    if (quote == component.location) {
        const qsizetype closing = m_string.indexOf(u'"', quote + 1);
        if (closing < 0) {
            m_location = m_string.size();
            return m_string.mid(quote);
        }
        m_location = closing + 1;
        return m_string.mid(quote + 1, closing - quote - 1);
    }
    // With ab"cd the token is ab and the next scan resumes at c, so the quote lands in neither
    // token.
    m_location = quote + 1;
    return m_string.mid(component.location, quote - component.location);
}

QString QVTokenEnumerator::plainToken(QVRange component, qsizetype quote)
{
    const qsizetype closing = m_string.indexOf(u'"', quote + 1);
    if (closing < 0) {
        m_location = m_string.size();
        return m_string.mid(component.location);
    }
    // The end of the text counts as a separator, so a quoted last token reads
    // like a quoted token anywhere else.
    const qsizetype separator = indexOfSeparator(closing + 1);
    if (quote == component.location && separator == closing + 1) {
        m_location = closing + 1;
        return m_string.mid(quote + 1, closing - quote - 1);
    }
    // In a"b c"d e the piece is a"b, the closing quote is at 5 and the next separator at 7, so the
    // token is a"b c"d and scanning resumes at 8. The clamp keeps the position within the text
    // when the token ends it.
    m_location = qMin(separator + 1, m_string.size());
    return m_string.mid(component.location, separator - component.location);
}

QVTokenEnumerator tokenEnumerator(const QString &string)
{
    return QVTokenEnumerator(string);
}

QVTokenEnumerator tokenEnumerator(const QString &string, const QVCharacterSet &separatorCharacters, unsigned options)
{
    return QVTokenEnumerator(string, separatorCharacters, options);
}

} // namespace zinnor
