// The items the user used in the main window during this run of the program,
// most recent first, without duplicates. Registering a use adds to it; the
// recent-items action lists it, the clear-recent-items action empties it and
// the window controller browses it. It lives in memory only: every launch
// starts with an empty list. Main thread only.
#pragma once

#include <QList>
#include <memory>

namespace zinnor {

class QVZRItem;

using QVZRItemList = QList<std::shared_ptr<QVZRItem>>;

class QVZRRecentItems
{
public:
    // The list of the program, made on first use.
    static QVZRRecentItems &sharedInstance();

    // Puts the item first (an equal item already listed moves there), then
    // trims the list to the user default "MaximumNumberOfRecentItems" (read at
    // every call; registered as 30).
    void addItem(const std::shared_ptr<QVZRItem> &item);
    // A copy of the list, most recent first.
    QVZRItemList items() const { return m_items; }
    void clearRecentItems() { m_items.clear(); }

private:
    QVZRItemList m_items;
};

} // namespace zinnor
