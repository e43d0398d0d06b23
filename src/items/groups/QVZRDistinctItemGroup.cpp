/*
 * Keeps a group's members in an array and swaps them for registered instances when a rescan merges
 * the group. The merge builds its result in a separate list, so the source, which may be the
 * group's own array, is not changed while it is read.
 */
#include "QVZRDistinctItemGroup.h"

#include "QVZRRegisteredObjects.h"

namespace zinnor {

QVZRDistinctItemGroup::QVZRDistinctItemGroup(const QString &name, QVZRItemList items)
    : QVZRItemGroup(name)
    , m_items(std::move(items))
{ }

void QVZRDistinctItemGroup::moveItemsToFreshBlock()
{
    if (m_items.isEmpty())
        return;
    QVZRItemList fresh;
    fresh.reserve(m_items.size());
    // Moving the shared pointers hands over ownership without touching their reference counts.
    for (std::shared_ptr<QVZRItem> &member : m_items)
        fresh.append(std::move(member));
    m_items = std::move(fresh);
}

void QVZRDistinctItemGroup::mergeWithItem(const std::shared_ptr<QVZRItem> &item,
                                          QVZRRegisteredObjects &registeredObjects)
{
    QVZRItemGroup::mergeWithItem(item, registeredObjects);
    // An item of another kind gives null here, and the group's own members are then registered
    // instead.
    const auto *twin = dynamic_cast<const QVZRDistinctItemGroup *>(item.get());
    const QVZRItemList &source = twin ? twin->m_items : m_items;

    QVZRItemList merged;
    merged.reserve(source.size());
    for (const std::shared_ptr<QVZRItem> &member : source)
        merged.append(registeredObjects.enforcedMember(member));

    // The form with both end iterators also compares lengths, so a list that lost its last member
    // counts as different.
    const bool equal = std::equal(
        merged.cbegin(), merged.cend(), m_items.cbegin(), m_items.cend(),
        [](const std::shared_ptr<QVZRItem> &a, const std::shared_ptr<QVZRItem> &b) { return QVZRItemEqual()(a, b); });
    if (!equal)
        m_items = std::move(merged);
}

} // namespace zinnor
