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

namespace zinnor {

using QVZRItemSearchTable = QVAbbreviationSearchTable<std::shared_ptr<QVZRItem>>;

inline QVZRItemSearchTable::Readers QVZRItemSearchTableReaders()
{
    // An identifier's characters are joined when asked for (a path item's
    // head and name). The table reads each candidate's key and then its
    // duplicate key, mostly the same characters: it is handed the key's
    // string again, which it keeps once and hashes once. The last key is
    // each thread's own: a fill in parallel reads candidates on several
    // threads at once, each reading a candidate's two keys one after the
    // other.
    struct LastKey
    {
        const QVZRItem *item = nullptr;
        QString key;
        static LastKey &ofThisThread()
        {
            thread_local LastKey last;
            return last;
        }
    };
    QVZRItemSearchTable::Readers readers;
    readers.rating = [](const std::shared_ptr<QVZRItem> &item) { return item->baseRatingAdjustment(); };
    readers.key = [](const std::shared_ptr<QVZRItem> &item) {
        LastKey &last = LastKey::ofThisThread();
        last.item = item.get();
        last.key = item->itemIdentifier().toString();
        return last.key;
    };
    readers.duplicateKey = [](const std::shared_ptr<QVZRItem> &item) {
        LastKey &last = LastKey::ofThisThread();
        QString duplicate = item->duplicateKey();
        if (last.item == item.get() && duplicate == last.key) {
            last.item = nullptr;
            return std::exchange(last.key, QString());
        }
        return duplicate;
    };
    return readers;
}

} // namespace zinnor
