// The search table of the index's items, read as the window's search reads
// them: each item's base rating stands for the priority filter, its
// identifier is the key the habit tables know it by, and its duplicate key
// makes items one: one item found by two rules, and a folder rule's item and
// the folder it stands for.
#pragma once

#include "QVAbbreviationSearchTable.h"
#include "QVZRItem.h"

#include <memory>
#include <utility>

using QVZRItemSearchTable = QVAbbreviationSearchTable<std::shared_ptr<QVZRItem>>;

inline QVZRItemSearchTable::Readers QVZRItemSearchTableReaders()
{
    // An identifier's characters are joined when asked for (a path item's
    // head and name). The table reads each candidate's key and then its
    // duplicate key, mostly the same characters: it is handed the key's
    // string again, which it keeps once and hashes once.
    struct LastKey
    {
        const QVZRItem *item = nullptr;
        QString key;
    };
    auto last = std::make_shared<LastKey>();
    QVZRItemSearchTable::Readers readers;
    readers.rating = [](const std::shared_ptr<QVZRItem> &item) { return item->baseRatingAdjustment(); };
    readers.key = [last](const std::shared_ptr<QVZRItem> &item) {
        last->item = item.get();
        last->key = item->itemIdentifier().toString();
        return last->key;
    };
    readers.duplicateKey = [last](const std::shared_ptr<QVZRItem> &item) {
        QString duplicate = item->duplicateKey();
        if (last->item == item.get() && duplicate == last->key)
            return std::exchange(last->key, QString());
        return duplicate;
    };
    return readers;
}
