/*
 * Wraps a result list in a group, passing null and empty strings for what a root lacks.
 */
#include "QVZRBrowsingRootItems.h"

namespace zinnor {

std::shared_ptr<QVZRBrowsingRootItems> QVZRBrowsingRootItems::browsingRootWithItems(const QVZRItemList &items)
{
    return QVZRItem::create<QVZRBrowsingRootItems>(nullptr, QString(), QString(), items);
}

} // namespace zinnor
