/*
 * Sorts the strings once at construction and then answers lookups by bisection, which relies on
 * that order.
 */
#include "QVSortedStringArray.h"

#include <algorithm>

namespace zinnor {

QVSortedStringArray::QVSortedStringArray(QStringList strings)
    : m_strings(std::move(strings))
{
    std::sort(m_strings.begin(), m_strings.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseSensitive) < 0; });
}

bool QVSortedStringArray::containsString(QStringView string, QVRange range, Qt::CaseSensitivity sensitivity) const
{
    // A range running past the end of the string is cut off there, so the needle may be shorter
    // than range.length.
    const QStringView needle = string.mid(range.location, range.length);
    qsizetype low = 0;
    // For an empty list high starts at -1 and the loop never runs.
    qsizetype high = m_strings.size() - 1;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        const int order = needle.compare(m_strings.at(middle), sensitivity);
        if (order == 0)
            return true;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return false;
}

} // namespace zinnor
