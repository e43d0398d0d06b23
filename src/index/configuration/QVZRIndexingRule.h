// The abstract base of the indexing rules. A rule says what is indexed (which
// scanner builds its items, which paths are observed), how it is scheduled and
// whether it takes part in the search, and it owns the items of its last scan:
// the visible ones, in scan order, and the invisible ones. It is the parent of
// its top-level items and of its rule item, the item that stands for it in
// result lists.
//
// The configuration keeps the rules; the indexing engine makes a rule's
// scanner from indexScannerClass(), runs it on its scan thread and gives the
// result back with takeItemsFromScanner() on the main thread, where the items
// are merged into the ones already held, so that existing item objects survive
// a rescan wherever an equal item comes again. Observers made by the rule ask
// for rescans with updateIndexForReason(); the index window shows and edits
// rules. Rule kinds override the virtual operations below; this class gives
// their defaults. Main thread only.
//
// Persisted properties (ConfigurationProperties.plist): "className",
// "enabled", "subsearchOnly", "updateIndexPeriodically", "aliasName",
// "periodicIndexUpdateDayOfWeek", "periodicIndexUpdateHourOfDay" and
// "periodicIndexUpdateInterval".
#pragma once

#include "QVEnumerator.h"
#include "QVError.h"
#include "QVRange.h"
#include "QVZRItem.h"
#include "QVZRItemRule.h"
#include "QVZRItemStore.h"
#include "QVZRModelObject.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace zinnor {

class QVFolderListings;
class QVPasteboard;
class QVZRConfiguration;
class QVZRIndexObserver;
class QVZRIndexScanner;
class QVZRObjectCollection;

using QVZRItemEnumerator = QVEnumerator<std::shared_ptr<QVZRItem>>;

class QVZRIndexingRule;

// One object for every rule: the search, the window, the index window and
// other rules' observers hear of each rule, also of rules made (or of a
// configuration loaded) after them, and each signal carries its rule. Main
// thread.
class QVZRIndexingRuleAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // The rule's items were replaced by a scan.
    void itemsDidChange(QVZRIndexingRule *rule);
    // The rule started or stopped being observed.
    void observationStateDidChange(QVZRIndexingRule *rule);
};

class QVZRIndexingRule : public QVZRModelObject, public QVZRItemRule
{
public:
    // Where every rule tells of its items and of its observation.
    static QVZRIndexingRuleAnnouncements &announcements();

    QVZRIndexingRule();
    // Items that outlive their rule lose their parent and search characters.
    ~QVZRIndexingRule() override;

    static QString staticClassName() { return QStringLiteral("QVZRIndexingRule"); }
    QString className() const override { return staticClassName(); }
    // Every rule announces its changes as "QVZRIndexingRule".
    QString notificationClassName() const override { return QVZRIndexingRule::staticClassName(); }
    // "Rule" for one, "%lu %@" with "Rules" for more.
    QString undoActionSubject(qsizetype count) const override;
    // The rule is the parent of its items.
    std::shared_ptr<QVZRItemStore> configuration() const override { return QVZRModelObject::configuration(); }
    std::shared_ptr<QVZRItemRule> indexingRule() const override { return QVZRItemRule::indexingRule(); }
    bool isItem() const override { return false; }

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;
    // Sets the values; a change that the rule kind declares relevant to its
    // precondition resets the precondition alert and checks again.
    void setValuesForKeysWithDictionary(const QVariantMap &values) override;

    // ---------------------------------------------------------------------------
    // What rule kinds override (class-wide answers included).

    // The string table of rule texts: "IndexingRule".
    static QString localizationTable() { return QStringLiteral("IndexingRule"); }
    // Of the rules waiting for a scan, the engine takes a highest one first: 1.
    virtual qint64 indexingPriority() const;
    // The class name of the rule's scanner; null: the rule has no scanner.
    virtual QString indexScannerClass() const;
    // The key of the rule's name in the string table; null here.
    virtual QString nonLocalizedRuleName() const;
    // The localized name of the rule kind.
    virtual QString originalRuleName() const;
    bool allowsMultipleInstances() const override;
    virtual bool isAvailable() const;
    // The group in the index window's outline (QVZRIndexingRuleGroup): 0.
    virtual quint64 grouping() const;
    virtual bool shouldBeIncludedInFactoryConfiguration() const;
    // A rule answering false is dropped when a configuration file is read.
    virtual bool shouldBeIncludedInUserConfiguration() const;
    virtual bool canEditUpdateOptions() const;
    // The name of the rule's icon image, null when none.
    QString ruleIconName(const QVariant &variant) const override;
    QString revealActionName() const override;
    // Opens the index window with this rule selected.
    void reveal() override;
    // The order of rule kinds in sorted lists; every kind gives its own
    // (std::logic_error "Abstract method ..." here).
    virtual qint64 comparingPrecedence() const;
    // The same class, when the class does not allow several instances.
    virtual bool isSimilarToRule(const QVZRIndexingRule &rule) const;
    virtual bool canExportItems() const;
    // Whether the index window may paste the pasteboard's contents into the
    // rule, and the paste itself (whether anything was added): no and
    // nothing here; lists edited by hand take paths.
    virtual bool canAddItemsFromPasteboard(const QVPasteboard &pasteboard) const;
    virtual bool addItemsFromPasteboard(const QVPasteboard &pasteboard);
    // Hand-edited rules (lists, custom search templates) are never scanned and
    // change their one item array through the configuration, undoably.
    bool indexIsMutable() const override;
    // A new empty item for a hand-edited rule; null here.
    virtual std::shared_ptr<QVZRItem> createItem();
    // Takes the result of a scan (null: the scan gave nothing usable).
    virtual void takeItemsFromScanner(const QVZRIndexScanner *scanner);
    // The merge of a finished scan in steps, which the engine's centre runs
    // one per pass of the main loop so that none holds it long: step() merges
    // until the deadline and answers whether the merge is done. Nothing a
    // step does before the last shows: the rule's run timestamp, its items
    // and the notice of their change move in the last step, all at once and
    // just as takeItemsFromScanner() moves them, so a search between steps
    // sees the items from before the scan. Dropped unfinished, it leaves the
    // rule as it was.
    class SteppedMerge
    {
    public:
        virtual ~SteppedMerge() = default;
        virtual bool step(const QDeadlineTimer &deadline) = 0;
    };
    // Null for a rule whose takeItemsFromScanner() does more than the merge
    // here (each such rule answers null), which the centre then calls at once.
    virtual std::unique_ptr<SteppedMerge> takeItemsFromScannerInSteps(const QVZRIndexScanner *scanner);
    // After a scan that failed, which leaves the rule its items: shows the
    // alert items the scan made (QVZRAlertItem) after them, in place of those
    // of an earlier failure, and announces the change.
    void showAlertItemsOfFailedScan(const QVZRItemList &alerts);
    // Whether the rule may list items that another rule owns.
    virtual bool canContainUnownedItems() const;
    virtual QString ruleItemResourceLocator() const;
    // Makes the rule item (a QVZRRuleItem here); called once, on first use.
    virtual std::shared_ptr<QVZRItem> createRuleItem();
    std::shared_ptr<QVZRItem> ruleItem() override;
    // 1: the default list (5 snippets, 6 emoji).
    qint64 itemListMode() const override;
    virtual QStringList observedPaths() const;
    virtual bool shouldObserveFileModifications() const;
    virtual bool shouldObserveFileModificationDates() const;
    // The observers of the observed paths: none without paths, else one.
    virtual QList<std::shared_ptr<QVZRIndexObserver>> indexObservers();
    // Starts (true) or stops (false) the observation of the rule's sources,
    // and announces it; nothing happens when observers exist for a start or
    // none exist for a stop.
    virtual void performIndexObservation(bool observe);
    // The bundle identifier of the application whose data the rule reads.
    virtual QString associatedApplication() const;
    virtual QString ruleDescription() const;
    virtual QString ruleHelpAnchor() const;
    virtual QString localizedDetailsColumnHeaderTitle() const;
    // The sections of the generic rule inspector (QVZRInspector_ keys); none.
    virtual QVariantList inspectorUIConfiguration() const;
    virtual void setEnabled(bool enabled);
    bool hasDescendants() const override;
    // The visible items by sort precedence, then name.
    virtual QVZRItemList sortedItems() const;
    // The enabled visible items, sorted for the browse options.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // Enabled and not hand-edited.
    virtual bool meetsRequirementsForUpdatingIndex() const;
    // Asks the indexing centre for a scan (when the requirements are met).
    void updateIndexForReason(const QString &reason) override;
    virtual std::shared_ptr<QVZRItem>
    replacementItemForSelectedItemAfterIndexUpdate(const std::shared_ptr<QVZRItem> &selectedItem) const;
    // The error that must be shown before scanning (missing access, a
    // missing application); a null error here.
    virtual QVError indexUpdatePreconditionError() const;
    virtual bool shouldResetIndexUpdatePreconditionAlertForUpdatedValues(const QVariantMap &values) const;
    virtual bool isValid() const;
    virtual QString localizedInvalidityInfo() const;
    virtual bool canAttemptInvalidityRecovery() const;
    virtual QString localizedInvalidityRecoveryButtonTitle() const;
    virtual void attemptInvalidityRecovery();
    // The enumerator of the rule's items under the option bits
    // (QVZRIndexingRuleEnumerator).
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options) override;

    // The first rule of the class T (or a subclass) in the shared
    // configuration, or null (defined in QVZRConfiguration.h).
    template<class T> static std::shared_ptr<T> firstExistingRule();

    // ---------------------------------------------------------------------------
    // Names and texts.

    // The alias when one is set, else the kind's name.
    QString name() const override;
    void setName(const QString &name) { setAliasName(name); }
    QString aliasName() const { return m_aliasName; }
    // Trims the name; an empty one, or the kind's own name, removes the alias.
    void setAliasName(const QString &aliasName);
    // The localized string of the class name without "QVZR" and the suffix.
    QString localizedStringForClassNameAndSuffix(const QString &suffix) const;
    // The icon shown beside the rule in the sidebar: null when enabled and
    // valid, "Caution" when enabled and invalid, "DisabledRuleTemplate" when
    // disabled.
    QString sidebarExtraIconName() const;

    // Case-insensitive by name (a missing name first); by precedence, then name.
    QVComparisonResult compareName(const QVZRIndexingRule &rule) const;
    QVComparisonResult compareType(const QVZRIndexingRule &rule) const;
    QVComparisonResult compare(const QVZRIndexingRule &rule) const { return compareType(rule); }

    // ---------------------------------------------------------------------------
    // Items.

    const QVZRItemList &items() const { return m_visibleItems; }
    const QVZRItemList &invisibleItems() const { return m_invisibleItems; }
    // The stamp of the rule's part of the index (QVZRItemStore::IndexPart):
    // new whenever its items, their order, its rule item or what decides
    // which of them it enumerates change.
    quint64 indexPartStamp() const { return m_indexPartStamp; }
    qsizetype numberOfItems() const override { return m_visibleItems.size(); }
    qsizetype numberOfDisabledItems() const override;
    // The visible items, sorted for the ordering (QVZRSortOrdering) unless
    // they already are; 0 never sorts.
    const QVZRItemList &itemsSortedBy(qint64 sortOrdering);
    void setNeedsSortingItems() { m_sortOrdering = 0; }
    qint64 sortOrdering() const { return m_sortOrdering; }
    void addItems(const QVZRItemList &items);
    // Appends to the visible items without undo or announcement: the
    // configuration's own migrations while it loads, which nobody undoes.
    void addItemsWithoutUndo(const QVZRItemList &items)
    {
        m_visibleItems += items;
        m_sortOrdering = 0;
        m_indexPartStamp = QVZRItemStore::newIndexPartStamp();
    }
    void deleteItems(const QVZRItemList &items);
    // A rule that is neither enabled nor hand-edited drops its items.
    void purgeObsoleteItems();
    // The items of the enumeration that are of the class T and, when a parent
    // is given, have exactly that parent; sorted when an operation is given.
    template<class T = QVZRItem>
    QList<std::shared_ptr<T>> itemsOfClass(const std::shared_ptr<QVZRObject> &parent, qint64 options,
                                           QVZRItem::ComparisonOperation sortOperation);
    // The same, sorted by name ascending.
    template<class T = QVZRItem>
    QList<std::shared_ptr<T>> itemsOfClass(const std::shared_ptr<QVZRObject> &parent, qint64 options)
    {
        return itemsOfClass<T>(parent, options, &QVZRItem::compareNameAscending);
    }
    // The items of the class whose parent is the rule itself.
    template<class T = QVZRItem> QList<std::shared_ptr<T>> topLevelItemsOfClass(qint64 options)
    {
        return itemsOfClass<T>(shared_from_this(), options);
    }
    // All items of the class, options 0, unsorted.
    template<class T = QVZRItem> QList<std::shared_ptr<T>> itemsOfClass()
    {
        return itemsOfClass<T>(nullptr, 0, nullptr);
    }

    // ---------------------------------------------------------------------------
    // Observation, updates and schedule.

    // Observed while observers exist.
    bool isObserved() const { return !m_indexObservers.isEmpty(); }
    const QList<std::shared_ptr<QVZRIndexObserver>> &currentIndexObservers() const { return m_indexObservers; }
    // Makes the observers again when the rule is observed.
    void updateIndexObservers();
    // What the last scan read of the folders, kept from the scan until the
    // observers that start after it take it (main thread).
    void setFolderListings(std::shared_ptr<const QVFolderListings> listings) { m_folderListings = std::move(listings); }
    std::shared_ptr<const QVFolderListings> takeFolderListings() { return std::move(m_folderListings); }
    void updateIndexOnUserRequest();
    // Whether the rule may be scanned; shows the precondition error once.
    bool checkIndexUpdatePrecondition();
    void resetIndexUpdatePreconditionAlert() { m_didShowPreconditionAlert = false; }

    bool isEnabled() const { return m_enabled; }
    bool subsearchOnly() const { return m_subsearchOnly; }
    void setSubsearchOnly(bool subsearchOnly);
    bool updateIndexPeriodically() const { return m_updateIndexPeriodically; }
    void setUpdateIndexPeriodically(bool updateIndexPeriodically);
    // 1 Sunday ... 7 Saturday.
    qint64 periodicIndexUpdateDayOfWeek() const { return m_periodicIndexUpdateDayOfWeek; }
    void setPeriodicIndexUpdateDayOfWeek(qint64 dayOfWeek);
    qint64 periodicIndexUpdateHourOfDay() const { return m_periodicIndexUpdateHourOfDay; }
    void setPeriodicIndexUpdateHourOfDay(qint64 hourOfDay);
    // Minutes: 0 at every start, 1440 daily at the hour, 10080 weekly on the
    // day at the hour, anything else that many minutes after the last run.
    qint64 periodicIndexUpdateInterval() const { return m_periodicIndexUpdateInterval; }
    void setPeriodicIndexUpdateInterval(qint64 minutes);
    // Nothing: not scanned since the start.
    std::optional<QVTimestamp> lastIndexingRunTimestamp() const override { return m_lastIndexingRunTimestamp; }
    void setLastIndexingRunTimestamp(std::optional<QVTimestamp> timestamp);
    double lastIndexingDuration() const { return m_lastIndexingDuration; }
    void setLastIndexingDuration(double seconds);
    bool updateIndexEachStartup() const { return m_updateIndexPeriodically && m_periodicIndexUpdateInterval == 0; }
    // When the next periodic update is due (seconds since the reference date,
    // whole minutes); 0: none.
    double nextScheduledTimestamp() const;

    // The clock of schedules: the current date (tests set their own; a null
    // function goes back to the system clock).
    static QDateTime currentDate();
    static void setCurrentDateFunction(std::function<QDateTime()> function);
    // Takes the schedule start time: the time rules never scanned are due.
    static void initializeIndexingSchedule();
    static double scheduleStartTime();

protected:
    // The rule's one item array, as a collection the configuration changes
    // undoably (hand-edited rules).
    std::shared_ptr<QVZRObjectCollection> itemCollection();
    // Replaces the visible items as they are, without merge or undo: a rule
    // whose stored property is its list (custom search templates) loads it.
    void replaceVisibleItems(const QVZRItemList &items);
    // Lets go of the rule item (which loses its parent), so that the next use
    // makes a new one: a rule whose rule item names its path drops it when
    // the path changes.
    void dropRuleItem();

private:
    friend class QVZRIndexingRuleItemCollection;
    friend class QVZRIndexingRuleMerge;

    void mergeItems(const QVZRItemList &items);
    // The rule's part of the index changed: a new stamp, and the index's
    // content is another.
    void noteIndexPartChanged();
    std::shared_ptr<QVZRIndexingRule> sharedRule();
    std::shared_ptr<QVZRConfiguration> requireConfiguration() const;

    // Empty while the rule is not observed.
    QList<std::shared_ptr<QVZRIndexObserver>> m_indexObservers;
    std::shared_ptr<const QVFolderListings> m_folderListings;
    std::shared_ptr<QVZRItem> m_ruleItem;
    quint64 m_indexPartStamp = QVZRItemStore::newIndexPartStamp();
    QVZRItemList m_visibleItems;
    QVZRItemList m_invisibleItems;
    bool m_didShowPreconditionAlert = false;
    qint64 m_sortOrdering = 0;
    bool m_enabled = false;
    bool m_subsearchOnly = false;
    bool m_updateIndexPeriodically = false;
    QString m_aliasName;
    qint64 m_periodicIndexUpdateDayOfWeek = 0;
    qint64 m_periodicIndexUpdateHourOfDay = 0;
    qint64 m_periodicIndexUpdateInterval = 0;
    std::optional<QVTimestamp> m_lastIndexingRunTimestamp;
    double m_lastIndexingDuration = 0;
};

template<class T>
QList<std::shared_ptr<T>> QVZRIndexingRule::itemsOfClass(const std::shared_ptr<QVZRObject> &parent, qint64 options,
                                                         QVZRItem::ComparisonOperation sortOperation)
{
    QList<std::shared_ptr<T>> found;
    const std::unique_ptr<QVZRItemEnumerator> enumerator = indexEnumeratorWithOptions(options);
    while (std::optional<std::shared_ptr<QVZRItem>> item = enumerator->nextObject()) {
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(*item);
        if (typed && (!parent || (*item)->parentObject() == parent))
            found.append(std::move(typed));
    }
    if (sortOperation) {
        std::stable_sort(found.begin(), found.end(), [sortOperation](const auto &a, const auto &b) {
            return ((*a).*sortOperation)(*b) == QVComparisonResult::Ascending;
        });
    }
    return found;
}

} // namespace zinnor
