#include "QVZROrderedBookmarkItem.h"

int QVZROrderedBookmarkItem::compareOrder(const QVZROrderedBookmarkItem &other) const
{
    return m_order < other.m_order ? -1 : (m_order > other.m_order ? 1 : 0);
}

void QVZROrderedBookmarkItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item,
                                            QVZRRegisteredObjects &registeredObjects)
{
    QVZRBookmarkItem::mergeWithItem(item, registeredObjects);
    if (const auto twin = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(item))
        m_order = twin->m_order;
}
