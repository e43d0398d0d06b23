// The configuration as the items see it: the keeper of the user's disabled
// items and alias names, both keyed by item identifier. An item whose chain of
// parents ends without a configuration uses the shared one.
//
// QVZRConfiguration (the index configuration) implements it and installs
// itself as the shared store when it is made. Items are built on the indexing
// thread, so the reading operations must be safe on any thread.
#pragma once

#include "QVZRObject.h"

#include <QString>
#include <memory>

class QVZRItem;

class QVZRItemStore : public virtual QVZRObject
{
public:
    // The shared store. Before one is installed this is a programming error:
    // std::logic_error "Method called without initial configuration setup."
    static std::shared_ptr<QVZRItemStore> sharedStore();
    static bool hasSharedStore();
    // Installs the shared store (null removes it).
    static void setSharedStore(std::shared_ptr<QVZRItemStore> store);

    // NO exactly when the item's identifier is among the disabled items.
    virtual bool isItemEnabled(const QVZRItem &item) const = 0;
    virtual void enableItem(const QVZRItem &item) = 0;
    virtual void disableItem(const QVZRItem &item) = 0;

    // The alias name stored for the item's identifier, null when none; a null
    // name removes the entry.
    virtual QString aliasNameForItem(const QVZRItem &item) const = 0;
    virtual void setAliasNameForItem(const QString &name, const QVZRItem &item) = 0;

    // The configuration stands at the top of an item's chain of parents.
    std::shared_ptr<QVZRItemStore> configuration() const override;

protected:
    QVZRItemStore() = default;
};
