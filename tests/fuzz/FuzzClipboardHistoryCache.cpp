// The stored clipboard history: a keyed archive of entries, read at launch.
#include "FuzzSupport.h"
#include "QVKeyedArchive.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRPlainItemStore.h"

namespace zinnor {

int fuzzClipboardHistoryCache(const uint8_t *data, size_t size)
{
    static const bool storeInstalled = [] {
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
        return true;
    }();
    (void)storeInstalled;
    const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(QVFuzz::bytes(data, size));
    if (value.typeId() != QMetaType::QVariantList)
        return 0;
    for (const QVariant &stored : value.toList()) {
        const auto entry = QVZRClipboardHistoryItem::decoded(stored);
        if (!entry)
            continue;
        QVFuzz::check(!entry->snapshot().isEmpty(), "an entry has content");
        // What is read back is written again as the same entry.
        const auto again = QVZRClipboardHistoryItem::decoded(entry->encoded());
        QVFuzz::check(again != nullptr, "an entry survives storing");
    }
    return 0;
}

} // namespace zinnor
