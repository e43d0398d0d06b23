/*
 * Wraps a hash set in which the first of several equal items stays and later ones are not stored.
 */
#include "QVZRRegisteredObjects.h"

namespace zinnor {

void QVZRRegisteredObjects::addItem(const std::shared_ptr<QVZRItem> &item)
{
    if (item)
        m_items.insert(item);
}

std::shared_ptr<QVZRItem> QVZRRegisteredObjects::member(const std::shared_ptr<QVZRItem> &item) const
{
    if (!item)
        return nullptr;
    const auto found = m_items.find(item);
    return found == m_items.end() ? nullptr : *found;
}

std::shared_ptr<QVZRItem> QVZRRegisteredObjects::enforcedMember(const std::shared_ptr<QVZRItem> &item)
{
    if (!item)
        return nullptr;
    // insert() returns the position of the equal element already there, or of the new one.
    return *m_items.insert(item).first;
}

} // namespace zinnor
