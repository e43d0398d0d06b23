// Items keyed by identifier: an item with an identifier already present
// replaces the earlier one, and two items with equal identifiers but different
// parents count as the same entry. Groups and scanners collect items in it.
#pragma once

#include "QVZRItem.h"

#include <QHash>

namespace zinnor {

class QVZRItemSet
{
public:
    QVZRItemSet() = default;
    static QVZRItemSet setWithItem(const std::shared_ptr<QVZRItem> &item);

    void addItem(const std::shared_ptr<QVZRItem> &item);
    // Whether an item is stored under the item's identifier.
    bool containsItem(const QVZRItem &item) const;
    qsizetype count() const { return m_items.size(); }
    QVZRItemList allItems() const { return m_items.values(); }

private:
    QHash<QString, std::shared_ptr<QVZRItem>> m_items;
};

} // namespace zinnor
