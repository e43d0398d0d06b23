/*
 * Groups the items an action returned under the item that gave them, and takes its equality from
 * that parent instead of from its members.
 */
#include "QVZRBrowsingProxyItem.h"

namespace zinnor {

std::shared_ptr<QVZRBrowsingProxyItem>
QVZRBrowsingProxyItem::proxyWithParentItem(const std::shared_ptr<QVZRItem> &parentItem, const QVZRItemList &items)
{
    return QVZRItem::create<QVZRBrowsingProxyItem>(parentItem, QString(), QString(), items);
}

bool QVZRBrowsingProxyItem::isEqual(const QVZRItem &other) const
{
    const std::shared_ptr<QVZRObject> parent = parentObject();
    // This check makes the static_cast below valid; without a parent item the proxy equals
    // nothing, not even itself.
    if (!parent || !parent->isItem())
        return false;
    const auto &parentItem = static_cast<const QVZRItem &>(*parent);
    return &parentItem == &other || parentItem.isEqual(other);
}

} // namespace zinnor
