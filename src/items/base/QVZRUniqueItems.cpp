#include "QVZRUniqueItems.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace zinnor {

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
        const QVZRItemIdentifier *identifier = nullptr;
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

    // The items lie apart on the heap and so do their identifiers' characters;
    // the slots are spread over the table. Each is asked for ahead of its use:
    // the item Ahead places on, and the slot of the item a quarter as far,
    // whose hash is taken there.
    constexpr qsizetype Ahead = 16;
    std::array<quint32, Ahead> hashes{};
    std::shared_ptr<QVZRItem> *places = items.data();
    const qsizetype count = items.size();
    auto hashOf = [places](qsizetype i) { return quint32(places[i]->itemIdentifier().hashValue()); };
    for (qsizetype i = 0; i < std::min(count, Ahead / 4); ++i) {
        if (places[i])
            hashes[size_t(i % Ahead)] = hashOf(i);
    }
    qsizetype kept = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (i + Ahead < count && places[i + Ahead])
            __builtin_prefetch(&places[i + Ahead]->itemIdentifier());
        if (const qsizetype next = i + Ahead / 4; next < count && places[next]) {
            const quint32 hash = hashOf(next);
            hashes[size_t(next % Ahead)] = hash;
            __builtin_prefetch(&table[hash & mask]);
        }
        if (!places[i])
            continue;
        // The identifier lives in its item, which the list keeps alive.
        const QVZRItemIdentifier &identifier = places[i]->itemIdentifier();
        const quint32 hash = hashes[size_t(i % Ahead)];
        size_t index = hash & mask;
        bool seen = false;
        for (; table[index].stamp == stamp; index = (index + 1) & mask) {
            const Slot &slot = table[index];
            if (slot.hash == hash && slot.identifier->hasSameCharacters(identifier)) {
                seen = true;
                break;
            }
        }
        if (seen)
            continue;
        table[index] = Slot{stamp, hash, &identifier};
        if (kept != i)
            places[kept] = std::move(places[i]);
        ++kept;
    }
    items.resize(kept);
    return items;
}

} // namespace zinnor
