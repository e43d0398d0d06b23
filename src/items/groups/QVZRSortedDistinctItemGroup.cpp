/*
 * Returns the members straight from items(), without sorting, and never writes to preferred.
 */
#include "QVZRSortedDistinctItemGroup.h"

namespace zinnor {

QVZRItemList QVZRSortedDistinctItemGroup::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    return items();
}

} // namespace zinnor
