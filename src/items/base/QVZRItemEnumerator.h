// The walk over items that the index hands out: the configuration's and a
// rule's enumerators (QVZRConfiguration, QVZRIndexingRule) are such
// enumerators, and the items reach them through QVZRItemStore and
// QVZRItemRule.
#pragma once

#include "QVEnumerator.h"

#include <memory>

namespace zinnor {

class QVZRItem;

using QVZRItemEnumerator = QVEnumerator<std::shared_ptr<QVZRItem>>;

// An enumerator that has nothing to give.
inline std::unique_ptr<QVZRItemEnumerator> QVZREmptyItemEnumerator()
{
    return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(QList<std::shared_ptr<QVZRItem>>());
}

} // namespace zinnor
