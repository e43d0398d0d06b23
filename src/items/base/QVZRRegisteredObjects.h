// The items already in the index while a rule takes the items of a new scan:
// every item the rule holds registers itself (and the items it owns), and each
// new item is looked up here by equality (identifier and item parents). A new
// item with a registered twin is dropped in favour of the twin, so selections,
// habits and groups keep referring to the same objects across rescans.
#pragma once

#include "QVZRItem.h"

#include <algorithm>
#include <unordered_set>

namespace zinnor {

class QVZRRegisteredObjects
{
public:
    // Adds the item unless an equal one is registered.
    void addItem(const std::shared_ptr<QVZRItem> &item);
    // The registered item equal to the given one, or null.
    std::shared_ptr<QVZRItem> member(const std::shared_ptr<QVZRItem> &item) const;
    // The registered item equal to the given one; when there is none, the item
    // itself after registering it. Null for null.
    std::shared_ptr<QVZRItem> enforcedMember(const std::shared_ptr<QVZRItem> &item);
    bool containsItem(const std::shared_ptr<QVZRItem> &item) const { return member(item) != nullptr; }
    qsizetype count() const { return qsizetype(m_items.size()); }
    // Room for this many items at once: growing the table on the way rehashes
    // every item registered so far in one go (tens of milliseconds at 100k).
    void reserve(qsizetype count) { m_items.reserve(size_t(std::max<qsizetype>(0, count))); }

private:
    std::unordered_set<std::shared_ptr<QVZRItem>, QVZRItemHash, QVZRItemEqual> m_items;
};

} // namespace zinnor
