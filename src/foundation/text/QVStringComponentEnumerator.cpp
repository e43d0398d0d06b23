/*
 * Walks a text once from front to back and hands out its maximal runs of non-separators. Both
 * factories reduce to one separator set, inverting it when the caller names the component
 * characters, so the scan needs a single test. nextObject() goes through nextRange(), which moves
 * m_location, so calls to either use up the same sequence.
 */
#include "QVStringComponentEnumerator.h"

namespace zinnor {

QVStringComponentEnumerator::QVStringComponentEnumerator(QString string, QVCharacterSet separatorCharacters)
    : m_string(std::move(string))
    , m_separatorCharacters(std::move(separatorCharacters))
{ }

QVStringComponentEnumerator QVStringComponentEnumerator::withComponentCharacters(QString string,
                                                                                 const QVCharacterSet &characters)
{
    return QVStringComponentEnumerator(std::move(string), characters.inverted());
}

QVStringComponentEnumerator QVStringComponentEnumerator::withSeparatorCharacters(QString string,
                                                                                 const QVCharacterSet &characters)
{
    return QVStringComponentEnumerator(std::move(string), characters);
}

qsizetype QVStringComponentEnumerator::indexOfSeparator(qsizetype from) const
{
    qsizetype index = from;
    while (index < m_string.size() && !m_separatorCharacters.contains(m_string.at(index)))
        ++index;
    return index;
}

std::optional<QVRange> QVStringComponentEnumerator::nextRange()
{
    const qsizetype length = m_string.size();
    qsizetype start = m_location;
    while (start < length && m_separatorCharacters.contains(m_string.at(start)))
        ++start;
    if (start >= length) {
        // Staying at the end makes every later call return nothing as well.
        m_location = length;
        return std::nullopt;
    }
    // The unit at start is known not to separate, so the search begins one further on. With ","
    // separating, ",ab,c" gives {1, 2} first and leaves m_location at 3.
    const qsizetype end = indexOfSeparator(start + 1);
    m_location = end;
    return QVRange{start, end - start};
}

std::optional<QString> QVStringComponentEnumerator::nextObject()
{
    const std::optional<QVRange> range = nextRange();
    if (!range)
        return std::nullopt;
    return m_string.mid(range->location, range->length);
}

} // namespace zinnor
