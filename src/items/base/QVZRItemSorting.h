// The orderings of item lists that the abbreviation search does not rank: the
// children of a folder or group, a rule's items in the index window, send-to
// targets, volumes, recent documents. Comparators take two items and answer
// whether the first goes before (Ascending), with (Same) or after
// (Descending) the second; sorters return a new list sorted stably, so items
// with equal keys keep the order their scanner made.
//
// Names compare as the file manager does: case-insensitively and with numbers
// by value ("Item 2" before "Item 10"), in the user's locale.
#pragma once

#include "QVRange.h"
#include "QVZRItem.h"

namespace zinnor {

// The orderings of the index window's columns.
enum QVZRSortOrdering : qint64 {
    QVZRSortOrderingNameAscending = 1,
    QVZRSortOrderingNameDescending = 2,
    QVZRSortOrderingKindAscending = 3,
    QVZRSortOrderingKindDescending = 4,
    QVZRSortOrderingEnabledStateAscending = 5,
    QVZRSortOrderingEnabledStateDescending = 6,
};

// Which time of a file QVZRItemCompareByFileDate compares.
enum QVZRFileDate : int {
    QVZRFileDateAccess = 0,
    QVZRFileDateModification = 1,
    QVZRFileDateStatusChange = 2, // and any other value
};

constexpr QVComparisonResult QVNegatedComparisonResult(QVComparisonResult result)
{
    return QVComparisonResult(-int(result));
}

// Display names in the locale's standard order (numbers by value); equal names
// by kind terms, case-insensitively with numbers by value.
QVComparisonResult QVZRItemCompareByName(const QVZRItem &item, const QVZRItem &other);
// Kind terms as above; equal kinds by name.
QVComparisonResult QVZRItemCompareByKind(const QVZRItem &item, const QVZRItem &other);
// Enabled items first; then by name.
QVComparisonResult QVZRItemCompareByEnabledState(const QVZRItem &item, const QVZRItem &other);
// Higher sort precedence first; then by name.
QVComparisonResult QVZRItemCompareByPrecedence(const QVZRItem &item, const QVZRItem &other);
// The newer of the chosen times of the items' paths first (a path that cannot
// be examined counts as time zero); equal times by precedence.
QVComparisonResult QVZRItemCompareByFileDate(const QVZRItem &item, const QVZRItem &other, int fileDate);
// QVZRItemCompareByName for callers that hold shared items.
QVComparisonResult QVZRItemCompareSharedByName(const std::shared_ptr<QVZRItem> &item,
                                               const std::shared_ptr<QVZRItem> &other);

// Stable sorts by name, and by precedence then name.
QVZRItemList QVZRSortItemsByName(const QVZRItemList &items);
QVZRItemList QVZRSortItemsByPrecedence(const QVZRItemList &items);
// Newest modification first (QVZRItemCompareByFileDate).
QVZRItemList QVZRSortItemsByModificationDate(const QVZRItemList &items);
// Newest first by the date each item's file was added to its folder, which is
// the file's birth time where the file system records one; no date counts as
// 0, and equal dates keep no particular order.
QVZRItemList QVZRSortItemsByDateAdded(const QVZRItemList &items);
// Most recently used first by the habits' last-access times (none counts as 0);
// equal times by name.
QVZRItemList QVZRSortItemsByLastAccess(const QVZRItemList &items);
// The children of a browsed item for the browse options: by modification date
// (0x800), by date added (0x1000), else by precedence.
QVZRItemList QVZRSortChildrenForOptions(const QVZRItemList &items, quint64 browseOptions);

} // namespace zinnor
