// The placeholder row of a list that would otherwise be empty: when the user
// browses into an item without children, the main window's list shows this
// item, which looks like the item browsed into and cannot be chosen as a
// result. Made by QVZRItem::emptyListItemWithParentItem(); lives as long as
// the list.
#pragma once

#include "QVZRItem.h"

namespace zinnor {

class QVZREmptyListItem : public QVZRItem
{
public:
    // An item with the parent and the parent's resource locator.
    static std::shared_ptr<QVZREmptyListItem> emptyListItemWithParentItem(const std::shared_ptr<QVZRItem> &parentItem);

    static QString staticClassName() { return QStringLiteral("QVZREmptyListItem"); }
    QString className() const override { return staticClassName(); }

    // The item browsed into (kept alive by the placeholder).
    const std::shared_ptr<QVZRItem> &browsedItem() const { return m_browsedItem; }

    // The browsed item's title, subtitle and icon.
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    // 2: the only entry of its list cannot be selected.
    qint64 singleItemListBehavior() const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList infoItems() const override;

private:
    std::shared_ptr<QVZRItem> m_browsedItem;
};

} // namespace zinnor
