#include "QVZRUniqueItems.h"

#include <QStringView>
#include <algorithm>
#include <limits>
#include <vector>

// A first letter's search hands over tens of thousands of items. They are
// moved within the list rather than copied (a copy counts a reference), and
// each identifier is looked up as it stands, by its address in its item, in
// an open table that keeps its room from call to call: a slot counts only
// when it carries the current call's stamp, so the table is never cleared and
// nothing is allocated per item.
QVZRItemList QVZRUniqueItems(QVZRItemList items)
{
    struct Slot
    {
        quint32 stamp = 0;
        quint32 hash = 0;
        const QString *identifier = nullptr;
    };
    static std::vector<Slot> table;
    static quint32 stamp = 0;

    // At most half full, so that a probe ends soon at a free slot.
    size_t capacity = 16;
    while (capacity < size_t(items.size()) * 2)
        capacity *= 2;
    if (table.size() < capacity || stamp == std::numeric_limits<quint32>::max()) {
        table.assign(std::max(capacity, table.size()), Slot());
        stamp = 0;
    }
    ++stamp;
    const size_t mask = table.size() - 1;

    std::shared_ptr<QVZRItem> *places = items.data();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!places[i])
            continue;
        // The identifier lives in its item, which the list keeps alive.
        const QString &identifier = places[i]->itemIdentifier().toString();
        const size_t hash = qHash(QStringView(identifier));
        size_t index = hash & mask;
        bool seen = false;
        for (; table[index].stamp == stamp; index = (index + 1) & mask) {
            const Slot &slot = table[index];
            if (slot.hash == quint32(hash) && *slot.identifier == identifier) {
                seen = true;
                break;
            }
        }
        if (seen)
            continue;
        table[index] = Slot{stamp, quint32(hash), &identifier};
        if (kept != i)
            places[kept] = std::move(places[i]);
        ++kept;
    }
    items.resize(kept);
    return items;
}
