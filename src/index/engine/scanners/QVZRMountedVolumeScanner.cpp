/*
 * Adds one item for each volume the item factory returns for the rule, moving each out of the
 * temporary list, and reports success even when there are none.
 */
#include "QVZRMountedVolumeScanner.h"

#include "QVZRItemFactories.h"

namespace zinnor {

bool QVZRMountedVolumeScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                         std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    for (std::shared_ptr<QVZRItem> &item : QVZRItemFactories::volumeItemsWithParent(indexingRule(), false))
        addItem(std::move(item));
    return true;
}

} // namespace zinnor
