/*
 * Stands in for a browsed item by forwarding title, subtitle and icon to it, while reporting no
 * children and no information of its own. Without a browsed item the forwarded answers are empty.
 */
#include "QVZREmptyListItem.h"
#include "QVImage.h"

namespace zinnor {

std::shared_ptr<QVZREmptyListItem>
QVZREmptyListItem::emptyListItemWithParentItem(const std::shared_ptr<QVZRItem> &parentItem)
{
    std::shared_ptr<QVZREmptyListItem> item
        = QVZRItem::create<QVZREmptyListItem>(parentItem, parentItem ? parentItem->resourceLocator() : QString());
    // The browsed item is set after create() returns, so during construction the forwarding
    // methods would still find null. The shared pointer keeps that item alive for as long as the
    // row exists.
    item->m_browsedItem = parentItem;
    return item;
}

QString QVZREmptyListItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    return m_browsedItem ? m_browsedItem->titleForDisplayContext(context) : QString();
}

QString QVZREmptyListItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    return m_browsedItem ? m_browsedItem->subtitleForDisplayContext(context) : QString();
}

QVImage QVZREmptyListItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    return m_browsedItem ? m_browsedItem->iconWithSize(size, highlighted) : QVImage();
}

qint64 QVZREmptyListItem::singleItemListBehavior() const
{
    return 2;
}

bool QVZREmptyListItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    // This answer is not forwarded, so the row cannot be browsed into again.
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return false;
}

QVZRItemList QVZREmptyListItem::infoItems() const
{
    return {};
}

} // namespace zinnor
