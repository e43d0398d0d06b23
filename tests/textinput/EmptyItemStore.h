// An item store without items, installed as the shared store while a test
// runs, for the items that take the configuration as their parent (text
// items).
#pragma once

#include "QVEnumerator.h"
#include "QVZRItem.h"
#include "QVZRItemStore.h"

namespace zinnor {

class EmptyItemStore : public QVZRItemStore
{
public:
    QString className() const override { return QStringLiteral("EmptyItemStore"); }
    bool isItemEnabled(const QVZRItem &) const override { return true; }
    void enableItem(const QVZRItem &) override { }
    void disableItem(const QVZRItem &) override { }
    QString aliasNameForItem(const QVZRItem &) const override { return QString(); }
    void setAliasNameForItem(const QString &, const QVZRItem &) override { }
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64) const override
    {
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(QVZRItemList());
    }
};

// Installs an empty store for its lifetime.
class EmptyItemStoreInstalled
{
public:
    EmptyItemStoreInstalled() { QVZRItemStore::setSharedStore(std::make_shared<EmptyItemStore>()); }
    ~EmptyItemStoreInstalled() { QVZRItemStore::setSharedStore(nullptr); }
    EmptyItemStoreInstalled(const EmptyItemStoreInstalled &) = delete;
    EmptyItemStoreInstalled &operator=(const EmptyItemStoreInstalled &) = delete;
};

} // namespace zinnor
