// A range of positions {location, length} in a string or an array, and the
// three-way comparison result that sorting and searching code shares.
// String code counts positions in UTF-16 units; a search that may find
// nothing answers an optional range.
#pragma once

#include <QtGlobal>
#include <compare>

namespace zinnor {

// The order of two values: the receiver before, equal to, or after the argument.
enum class QVComparisonResult { Ascending = -1, Same = 0, Descending = 1 };

// Maps a standard ordering to the comparison result; an unordered pair counts
// as the same (neither goes before the other).
constexpr QVComparisonResult toComparisonResult(std::partial_ordering order)
{
    if (order < 0)
        return QVComparisonResult::Ascending;
    if (order > 0)
        return QVComparisonResult::Descending;
    return QVComparisonResult::Same;
}

constexpr QVComparisonResult toComparisonResult(QVComparisonResult result)
{
    return result;
}

struct QVRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    // One past the last position.
    constexpr qsizetype end() const { return location + length; }
    constexpr bool operator==(const QVRange &) const = default;
};

// Orders two ranges by location, then by length.
constexpr QVComparisonResult compareRangeValue(const QVRange &range, const QVRange &other)
{
    if (range.location != other.location)
        return range.location < other.location ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    if (range.length != other.length)
        return range.length < other.length ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    return QVComparisonResult::Same;
}

} // namespace zinnor
