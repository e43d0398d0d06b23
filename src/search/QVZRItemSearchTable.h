// The search table of the index's items, read as the window's search reads
// them: each item's base rating stands for the priority filter, its
// identifier is the key the habit tables know it by, and its duplicate key
// makes items one: one item found by two rules, and a folder rule's item and
// the folder it stands for.
#pragma once

#include "QVAbbreviationSearchTable.h"
#include "QVZRItem.h"

using QVZRItemSearchTable = QVAbbreviationSearchTable<std::shared_ptr<QVZRItem>>;

inline QVZRItemSearchTable::Readers QVZRItemSearchTableReaders()
{
    QVZRItemSearchTable::Readers readers;
    readers.rating = [](const std::shared_ptr<QVZRItem> &item) { return item->baseRatingAdjustment(); };
    readers.key = [](const std::shared_ptr<QVZRItem> &item) { return item->itemIdentifier().toString(); };
    readers.duplicateKey = [](const std::shared_ptr<QVZRItem> &item) { return item->duplicateKey(); };
    return readers;
}
