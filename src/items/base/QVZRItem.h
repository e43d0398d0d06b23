// The base of every object that the input window lists, opens, browses or
// sends: files and applications, URLs, contacts, music, text, characters,
// actions, rule items, categories and groups.
//
// This class holds what makes an item an item: its parent, its persistent
// identifier (QVZRItemIdentifier), equality and hashing by that identifier,
// the enabled and invisible flags, the way up to its configuration and rule,
// and the merge of a rescan's items into the items already registered. It also
// keeps the item's names and search characters, the text the abbreviation
// search matches, built once and kept in the compact form that the matcher's
// inner loop reads (QVZRSearchCharactersProvider), and the comparison
// operations that lists of items sort by (QVZRItemSorting.h).
//
// Items are made by scanners on the indexing thread, by factories and by other
// items' browsing, always through create(); an indexing rule owns the items of
// its scans. An item refers to its parent weakly: whoever keeps an item keeps
// its parents (a rule keeps the parent items among its invisible items). An
// item is used by one thread at a time and has no thread, timer or QObject of
// its own: an index holds hundreds of thousands of them.
#pragma once

#include "QVRange.h"
#include "QVZRItemIdentifier.h"
#include "QVZRObject.h"
#include "QVZRSearchCharactersProvider.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class QVZRRegisteredObjects;

class QVZRItem : public QVZRObject, public QVZRSearchCharactersProvider
{
public:
    // Makes an item of the class T with the constructor arguments, then gives it
    // its parent and its identifier for the resource locator (a null locator:
    // the identifier is the bare prefix). The identifier prefix is asked of the
    // finished object, so a class's own prefix is used.
    template<class T = QVZRItem, class... Args>
    static std::shared_ptr<T> create(const std::shared_ptr<QVZRObject> &parent, const QString &resourceLocator,
                                     Args &&...arguments)
    {
        auto item = std::make_shared<T>(std::forward<Args>(arguments)...);
        item->initWithParent(parent, resourceLocator);
        return item;
    }

    QVZRItem() = default;
    ~QVZRItem() override;

    QString className() const override { return QStringLiteral("QVZRItem"); }

    // ---------------------------------------------------------------------------
    // Identity.

    // The time of the item's last use (recent items), kept beside the item.
    virtual void bumpRecentUsageDate();
    virtual QDateTime recentUsageDate() const;
    // The kind's factor in the relevance of search results: 0.5.
    virtual float baseRatingAdjustment() const;
    // Higher base rating first; equal ratings by name.
    QVComparisonResult compareBaseRatingAdjustment(const QVZRItem &other) const;
    virtual bool isRuleItem() const;
    // The usage-statistics feature key and zero-count wish of the item's rule.
    virtual QString featureKey() const;
    virtual bool shouldIncludeZeroCountInStatistics() const;
    // Invisible items are indexed but left out of search results; scanners mark
    // auxiliary items so.
    virtual bool isInvisible() const;
    virtual void setInvisible(bool invisible);
    // The class name unless a class says otherwise.
    virtual QString itemIdentifierPrefix() const;
    virtual QVZRItemIdentifier createItemIdentifierForResourceLocator(const QString &resourceLocator) const;
    const QVZRItemIdentifier &itemIdentifier() const { return m_identifier; }
    // "<class:address> id:<identifier>".
    virtual QString description() const;
    // The identifier after its prefix and colon; empty when there is none.
    virtual QString resourceLocator() const;
    virtual void setResourceLocator(const QString &resourceLocator);
    // Whether what the item stands for still exists.
    virtual bool isValid() const;
    virtual QString habitsRegistrationKey() const;
    // Whether uses of the item are learnt: always with the user default
    // "RegisterHabitsForNonIndexedVolumes"; otherwise not for an item outside
    // every rule that lies on a removable or network volume.
    virtual bool shouldRegisterHabits() const;
    virtual bool shouldAddToRecentItems() const;
    // Whether the user left the item switched on; asked of the configuration
    // once and cached until setEnabled() or a reload of the configuration.
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    QString notificationClassName() const override { return QStringLiteral("QVZRItem"); }
    // The parent's configuration, else the shared one.
    std::shared_ptr<QVZRItemStore> configuration() const override;
    // The parent's store of model objects, which undoable edits of the item go
    // through; none without a parent (unlike configuration()).
    std::shared_ptr<QVZRItemStore> modelObjectStore() const override;
    std::shared_ptr<QVZRItemRule> indexingRule() const override;
    bool isItem() const override { return true; }
    // Equal identifiers, and equal parents where both parents are items.
    virtual bool isEqual(const QVZRItem &other) const;
    // The hash of the identifier's characters.
    size_t hash() const { return qHash(m_identifier); }
    // Registers the item (and what it owns) for the merge of a rescan.
    virtual void addToRegisteredObjects(QVZRRegisteredObjects &registeredObjects);
    // Takes over the state of the equal item of a rescan (null: the item itself
    // is new) and shares a registered parent item instead of a duplicate.
    virtual void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects);
    // The file-system path of the item, null for items that have none.
    virtual QString path() const;
    virtual void setPath(const QString &path);
    // Updates the item's paths after a move; whether anything changed.
    virtual bool notePathsDidMove(const QString &oldPath, const QString &newPath);
    virtual void setParentObject(const std::shared_ptr<QVZRObject> &parent);
    std::shared_ptr<QVZRObject> parentObject() const { return m_parent.lock(); }
    // Forgets the parent and the search characters (the rule goes away).
    virtual void invalidateParentObject();
    // Whether other items can be sent to this one.
    virtual bool isPotentialSendToTargetItem() const;
    // "Item" for one, "%@ items" for more.
    QString undoActionSubject(qsizetype count) const override;

    // Key-value coding of the item's state that the index window edits:
    // "enabled" (bool) and "aliasName" (string or null).
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    // ---------------------------------------------------------------------------
    // Names and search characters.

    // The non-localized category name of the kind: "Item".
    virtual QString categoryName() const;
    // The domain of a URL or e-mail item's host or address, null otherwise.
    virtual QString URLDomain() const;
    virtual QString emailDomain() const;
    virtual QString localizedCategoryName() const;
    // A second, more specific category, null when none.
    virtual QString subcategoryName() const;
    virtual QString localizedSubcategoryName() const;
    // Up to maxCount category names: the category, then the subcategory when
    // it differs. Kinds append their own names after calling this.
    virtual QStringList categoryNames(qsizetype maxCount) const;
    virtual QString primaryDetail() const;
    // The item's own name: empty here; named items and kinds give theirs.
    virtual QString originalName() const;
    // The name the user gave the item, null when none.
    virtual QString aliasName() const;
    // Trims the name; a blank name, or the item's own name, removes the alias.
    virtual void setAliasName(const QString &aliasName);
    // Searched before and after the name; null when none.
    virtual QString searchPrefix() const;
    virtual QString searchSuffix() const;
    // Builds the search characters when none are stored.
    virtual void initSearchCharacters() const;
    // The stored characters (built when needed), their count and width.
    QVSearchCharacterRun getSearchCharacters() const override;
    // The presence mask of the search characters (built when needed).
    quint64 aasHash() const override;
    // The name shown for the item: the name part of the search characters, or
    // the name as given where precomposition changed it.
    virtual QString displayName() const;
    // The whole search characters as a string.
    virtual QString searchString() const;
    virtual QString kindSortTerm() const;
    // Drops the search characters; the next access rebuilds them.
    void invalidateSearchCharacters();
    // Asks the processor to fetch the stored characters into its cache, for a
    // walk that reads them soon.
    void prefetchSearchCharacters() const { __builtin_prefetch(m_searchCharacterData.constData()); }

    // The range of the display name inside the search characters, and whether
    // they are stored one byte each (built when needed).
    QVRange displayNameRange() const;
    bool searchCharactersAreEightBit() const;

    // ---------------------------------------------------------------------------
    // Sorting (the comparators are in QVZRItemSorting.h).

    // Higher comes first where precedence counts (folders before files); 0 here.
    virtual qint64 sortPrecedence() const;
    QVComparisonResult compareNameAscending(const QVZRItem &other) const;
    QVComparisonResult compareNameDescending(const QVZRItem &other) const;
    QVComparisonResult compareKindAscending(const QVZRItem &other) const;
    QVComparisonResult compareKindDescending(const QVZRItem &other) const;
    QVComparisonResult compareEnabledStateAscending(const QVZRItem &other) const;
    QVComparisonResult compareEnabledStateDescending(const QVZRItem &other) const;
    QVComparisonResult compareItemPreferContainer(const QVZRItem &other) const;
    // The order of the members of a category: precedence, then name.
    virtual QVComparisonResult compareCategoryMember(const QVZRItem &other) const;

    // The comparison operation and the comparator of a sort ordering
    // (QVZRSortOrdering, 1 to 6); any other value is a programming error
    // (std::invalid_argument "invalid argument <n> for <operation>").
    using ComparisonOperation = QVComparisonResult (QVZRItem::*)(const QVZRItem &other) const;
    using Comparator = QVComparisonResult (*)(const QVZRItem &item, const QVZRItem &other);
    static ComparisonOperation sortSelectorForSortOrdering(qint64 sortOrdering);
    static Comparator mergeSortComparatorForSortOrdering(qint64 sortOrdering);

    // A reload of the configuration makes every item ask for its enabled state
    // again.
    static void invalidateAllEnabledStates();

protected:
    // Sets the parent, then the identifier for the locator (see create()).
    void initWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &resourceLocator);

    // Stores built search characters and computes their mask.
    void setSearchCharacters(const QByteArray &data, bool eightBit) const;

private:
    enum Flag : quint32 {
        EnabledFlag = 1u << 0,
        EnabledFlagIsValidFlag = 1u << 1,
        InvisibleFlag = 1u << 2,
        EightBitFlag = 1u << 3,
    };
    static constexpr int LocationShift = 4;
    static constexpr int LengthShift = 18;
    static constexpr quint32 RangeFieldMask = (1u << 14) - 1;

    // Values kept beside the item in a side table; these bits say which, so
    // that an item without any never looks there.
    enum AssociatedValue : quint8 {
        SearchCharactersBuilt = 1u << 0,
        HasStoredDisplayName = 1u << 1,
        HasRecentUsageDate = 1u << 2,
    };

    void setDisplayNameRange(qsizetype location, qsizetype length) const;
    void setStoredDisplayName(const QString &displayName) const;

    // What the search reads of every item comes first, next to the object's
    // header and reference counts: the flags (enabled, invisible, width) and
    // the presence mask share one cache line with them, and the characters
    // follow; only candidates that pass the mask reach the characters.
    //
    // Enabled (bit 0), enabled flag is valid (1), invisible (2), eight-bit (3),
    // display-name location (4-17), display-name length (18-31).
    mutable quint32 m_flags = 0;
    // The reload generation the enabled flag was read in.
    mutable quint16 m_enabledGeneration = 0;
    mutable quint8 m_associatedValues = 0;
    mutable quint64 m_aasHash = 0;
    mutable QByteArray m_searchCharacterData;
    std::weak_ptr<QVZRObject> m_parent;
    QVZRItemIdentifier m_identifier;
};

// An item's identity for hash tables of shared items: equality by isEqual(),
// the hash of the identifier.
struct QVZRItemHash
{
    size_t operator()(const std::shared_ptr<QVZRItem> &item) const noexcept { return item->hash(); }
};
struct QVZRItemEqual
{
    bool operator()(const std::shared_ptr<QVZRItem> &a, const std::shared_ptr<QVZRItem> &b) const
    {
        return a == b || (a && b && a->isEqual(*b));
    }
};

using QVZRItemList = QList<std::shared_ptr<QVZRItem>>;
