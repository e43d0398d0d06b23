// The step of a browsing path that stands for an item whose action returned
// a list of items: the item list manager makes one with the selected item as
// parent and the returned items as members. It is equal to the item it
// stands for, so that the browsing path treats the two alike.
#pragma once

#include "QVZRSortedDistinctItemGroup.h"

namespace zinnor {

class QVZRBrowsingProxyItem : public QVZRSortedDistinctItemGroup
{
public:
    static std::shared_ptr<QVZRBrowsingProxyItem> proxyWithParentItem(const std::shared_ptr<QVZRItem> &parentItem,
                                                                      const QVZRItemList &items);

    using QVZRSortedDistinctItemGroup::QVZRSortedDistinctItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRBrowsingProxyItem"); }
    QString className() const override { return staticClassName(); }

    // Whether the parent item is equal to the other item.
    bool isEqual(const QVZRItem &other) const override;
};

} // namespace zinnor
