// The stored clipboard history: a keyed archive of entries, read at launch.
#include "FuzzSupport.h"
#include "QVKeyedArchive.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRItemStore.h"

namespace {

// Items ask a configuration for their enabled state and aliases; at launch
// the history is read with one in place, so a plain store answers here.
class PlainItemStore : public QVZRItemStore
{
public:
    QString className() const override { return QStringLiteral("PlainItemStore"); }
    bool isItemEnabled(const QVZRItem &) const override { return true; }
    void enableItem(const QVZRItem &) override { }
    void disableItem(const QVZRItem &) override { }
    QString aliasNameForItem(const QVZRItem &) const override { return QString(); }
    void setAliasNameForItem(const QString &, const QVZRItem &) override { }
};

} // namespace

int fuzzClipboardHistoryCache(const uint8_t *data, size_t size)
{
    static const bool storeInstalled = [] {
        QVZRItemStore::setSharedStore(std::make_shared<PlainItemStore>());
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
