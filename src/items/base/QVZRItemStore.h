// The configuration as the items see it: the keeper of the user's disabled
// items and alias names, both keyed by item identifier. An item whose chain of
// parents ends without a configuration uses the shared one.
//
// QVZRConfiguration (the index configuration) implements it and installs
// itself as the shared store when it is made. Items are built on the indexing
// thread, so the reading operations must be safe on any thread.
#pragma once

#include "QVZRItemEnumerator.h"
#include "QVZRObject.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace zinnor {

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

    // A number that changes with every change that can alter what an index
    // enumeration gives or what the search reads of the items it gives: a
    // rule's items or their order, a rule or an item switched on or off,
    // items' search characters, identifiers and kinds, another shared store.
    // What the search keeps of the index is good while it stays the same.
    // Safe on any thread.
    static quint64 indexContentGeneration();
    // A change that any part of the index may show (an item's characters,
    // an item switched on or off, another store): bumps both numbers.
    static void noteIndexContentChanged();
    // A change that one part of the index answers for alone (a rule's items
    // merged): bumps indexContentGeneration() only; the part takes a new
    // stamp (newIndexPartStamp()).
    static void noteIndexPartChanged();
    // A number that changes with every noteIndexContentChanged(): what the
    // search kept of a part whose stamp is the same is good while this
    // stays the same too.
    static quint64 indexSharedContentGeneration();
    // A number never handed out before (never 0): a part's stamp.
    static quint64 newIndexPartStamp();

    // NO exactly when the item's identifier is among the disabled items.
    virtual bool isItemEnabled(const QVZRItem &item) const = 0;
    virtual void enableItem(const QVZRItem &item) = 0;
    virtual void disableItem(const QVZRItem &item) = 0;

    // The alias name stored for the item's identifier, null when none; a null
    // name removes the entry.
    virtual QString aliasNameForItem(const QVZRItem &item) const = 0;
    virtual void setAliasNameForItem(const QString &name, const QVZRItem &item) = 0;

    // Sets the object's values as a change of the store: the configuration
    // makes it undoable, announces it and saves it. Here, without undo, the
    // values are only set. True when anything changed.
    virtual bool updateObject(const std::shared_ptr<QVZRObject> &object, const QVariantMap &values)
    {
        if (!object)
            return false;
        const QVariantMap oldValues = object->dictionaryWithValuesForKeys(values.keys());
        object->setValuesForKeysWithDictionary(values);
        return object->dictionaryWithValuesForKeys(values.keys()) != oldValues;
    }

    // The category of the name (a group of every indexed item of that
    // category); null here, where there are no categories.
    virtual std::shared_ptr<QVZRItem> categoryWithName(const QString &categoryName)
    {
        Q_UNUSED(categoryName)
        return nullptr;
    }
    // How many indexed URL items (e-mail items) share the domain, counting
    // only domains of two items or more; 0 here.
    virtual qint64 numberOfItemsInURLDomain(const QString &domain) const
    {
        Q_UNUSED(domain)
        return 0;
    }
    virtual qint64 numberOfItemsInEmailDomain(const QString &domain) const
    {
        Q_UNUSED(domain)
        return 0;
    }
    // The store's own instance of the item; null here.
    virtual std::shared_ptr<QVZRItem> member(const std::shared_ptr<QVZRItem> &item) const
    {
        Q_UNUSED(item)
        return nullptr;
    }
    // The lazy walk over every indexed item under the enumeration options
    // (QVZRIndexingRuleEnumerator.h); nothing here.
    virtual std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options) const
    {
        Q_UNUSED(options)
        return QVZREmptyItemEnumerator();
    }

    // The enumeration of indexEnumeratorWithOptions() in parts, in its
    // order: each part's items with a stamp that stays the same while the
    // part gives the same items in the same order and nothing the search
    // reads of them changes on the part's own (see
    // indexSharedContentGeneration() for what changes across parts); 0: a
    // part to read again each time. Here one part, stamped 0.
    struct IndexPart
    {
        std::unique_ptr<QVZRItemEnumerator> items;
        quint64 stamp = 0;
    };
    virtual std::vector<IndexPart> indexPartsWithOptions(qint64 options) const
    {
        std::vector<IndexPart> parts;
        parts.push_back(IndexPart{indexEnumeratorWithOptions(options), 0});
        return parts;
    }

    // A new top of browsing (QVZRZinnorRootItem): what browsing upwards from
    // a rule item arrives at; null here.
    virtual std::shared_ptr<QVZRItem> rootItem() { return nullptr; }

    // The configuration stands at the top of an item's chain of parents.
    std::shared_ptr<QVZRItemStore> configuration() const override;

protected:
    QVZRItemStore() = default;
};

} // namespace zinnor
