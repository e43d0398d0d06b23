// A bookmark whose place in its list matters: a top site, a reading-list
// entry, a tab open on another device. The scanners give the position; the
// device's tab group sorts by it.
#pragma once

#include "QVZRBookmarkItem.h"

namespace zinnor {

class QVZROrderedBookmarkItem : public QVZRBookmarkItem
{
public:
    using QVZRBookmarkItem::QVZRBookmarkItem;

    static QString staticClassName() { return QStringLiteral("QVZROrderedBookmarkItem"); }
    QString className() const override { return staticClassName(); }

    quint64 order() const { return m_order; }
    void setOrder(quint64 order) { m_order = order; }
    // Ascending by order: negative, 0 (the same place) or positive.
    int compareOrder(const QVZROrderedBookmarkItem &other) const;

    // The base merge, then the rescanned twin's order.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

private:
    quint64 m_order = 0;
};

// The items sorted by their order numbers: ordered bookmarks first, the
// others after them in their order.
QVZRItemList QVZRSortItemsByOrder(const QVZRItemList &items);

} // namespace zinnor
