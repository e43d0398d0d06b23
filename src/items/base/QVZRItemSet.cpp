#include "QVZRItemSet.h"

namespace zinnor {

QVZRItemSet QVZRItemSet::setWithItem(const std::shared_ptr<QVZRItem> &item)
{
    QVZRItemSet set;
    set.addItem(item);
    return set;
}

void QVZRItemSet::addItem(const std::shared_ptr<QVZRItem> &item)
{
    if (item)
        m_items.insert(item->itemIdentifier().toString(), item);
}

bool QVZRItemSet::containsItem(const QVZRItem &item) const
{
    return m_items.contains(item.itemIdentifier().toString());
}

} // namespace zinnor
