#include "QVZRBrowsingRootItems.h"

std::shared_ptr<QVZRBrowsingRootItems> QVZRBrowsingRootItems::browsingRootWithItems(const QVZRItemList &items)
{
    return QVZRItem::create<QVZRBrowsingRootItems>(nullptr, QString(), QString(), items);
}
