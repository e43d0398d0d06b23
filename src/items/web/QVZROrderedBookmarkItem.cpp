/*
 * Orders bookmarks by a stored position that a rescan replaces, and sorts mixed item lists by it
 * without changing the list passed in.
 */
#include "QVZROrderedBookmarkItem.h"

#include <algorithm>

namespace zinnor {

int QVZROrderedBookmarkItem::compareOrder(const QVZROrderedBookmarkItem &other) const
{
    // Compared, not subtracted: the numbers are unsigned, so 2 - 5 would wrap to a huge positive
    // value.
    return m_order < other.m_order ? -1 : (m_order > other.m_order ? 1 : 0);
}

void QVZROrderedBookmarkItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item,
                                            QVZRRegisteredObjects &registeredObjects)
{
    QVZRBookmarkItem::mergeWithItem(item, registeredObjects);
    if (const auto twin = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(item))
        m_order = twin->m_order;
}

QVZRItemList QVZRSortItemsByOrder(const QVZRItemList &items)
{
    QVZRItemList sorted = items;
    std::ranges::stable_sort(sorted, [](const std::shared_ptr<QVZRItem> &a, const std::shared_ptr<QVZRItem> &b) {
        const auto first = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(a);
        const auto second = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(b);
        // Two plain items count as equal and keep their order: plain A, 7, plain B, 3 becomes 3,
        // 7, A, B.
        if (!first || !second)
            return first && !second;
        return first->compareOrder(*second) < 0;
    });
    return sorted;
}

} // namespace zinnor
