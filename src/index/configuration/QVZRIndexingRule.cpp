/*
 * Implements the base behaviour shared by rules whose items come from a scan or are edited by
 * hand: key-value access, names, schedule, observers and the item lists. A scan's result enters
 * through takeItemsFromScanner() or, in time slices, takeItemsFromScannerInSteps(); both run the
 * same merge, which swaps in the new lists, stamps the index part and emits itemsDidChange.
 * indexIsMutable() divides the two kinds: hand-edited rules change through the configuration and
 * an item collection, and are never scheduled for indexing here. Changes to the lists end in
 * noteIndexPartChanged(). Many methods hand out sharedRule(), so a rule has to be owned by a
 * shared pointer before they are called.
 */
#include "QVZRIndexingRule.h"

#include "QVCollectionExtensions.h"
#include "QVDateHelpers.h"
#include "QVFolderListings.h"
#include "QVLocalization.h"
#include "QVPropertyList.h"
#include "QVStringExtensions.h"
#include "QVTimestamp.h"
#include "QVZRAlertItem.h"
#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"
#include "QVZRConfigurationManager.h"
#include "QVZRIndexConfigurationLogging.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingRuleEnumerator.h"
#include "QVZRIndexObserver.h"
#include "QVZRIndexScanner.h"
#include "QVZRItemSorting.h"
#include "QVZRItemStore.h"
#include "QVZRObjectCollection.h"
#include "QVZRRegisteredObjects.h"
#include "QVZRRuleItem.h"

#include <QThreadPool>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace zinnor {

namespace {

// Both intervals are in minutes, the unit of m_periodicIndexUpdateInterval. A rule with exactly
// one of these values follows the clock and calendar; other values just count on from the last
// run.
constexpr qint64 DailyInterval = 1440;
constexpr qint64 WeeklyInterval = 10080;
// A mask of two option bits. children() tests it with &, so either bit alone is enough to choose
// the order given by the options.
constexpr quint64 BrowseSortedByDate = 0x800 | 0x1000;

// Held inside a function so that it is constructed on first use, whatever the order in which
// static objects of the program are initialized.
std::function<QDateTime()> &currentDateFunction()
{
    static std::function<QDateTime()> function;
    return function;
}

// Seconds since the reference date, written by initializeIndexingSchedule() and read through
// scheduleStartTime(). It stays 0 until the first rule is constructed or the initializer is called
// directly.
double &scheduleStart()
{
    static double start = 0;
    return start;
}

// Guards the start time: the first rule constructed fixes it and later ones leave it alone, so
// rules that have never run share one due time.
std::once_flag scheduleInitialized;

// The keys a rule reads and writes by key-value coding.
const QString ClassNameKey = QStringLiteral("className");
const QString EnabledKey = QStringLiteral("enabled");
const QString SubsearchOnlyKey = QStringLiteral("subsearchOnly");
const QString UpdateIndexPeriodicallyKey = QStringLiteral("updateIndexPeriodically");
const QString AliasNameKey = QStringLiteral("aliasName");
const QString NameKey = QStringLiteral("name");
const QString DayOfWeekKey = QStringLiteral("periodicIndexUpdateDayOfWeek");
const QString HourOfDayKey = QStringLiteral("periodicIndexUpdateHourOfDay");
const QString IntervalKey = QStringLiteral("periodicIndexUpdateInterval");
const QString LastRunKey = QStringLiteral("lastIndexingRunTimestamp");
const QString LastDurationKey = QStringLiteral("lastIndexingDuration");

// The stored form of the last run: seconds since the reference date, 0 for
// none.
QVariant storedTimestamp(std::optional<QVTimestamp> timestamp)
{
    return timestamp ? timestamp->secondsSince2001() : 0.0;
}
// The inverse of storedTimestamp(). A value that is missing or not a number converts to 0 and so
// reads as "never run"; a run at exactly the reference date would read the same way.
std::optional<QVTimestamp> timestampFromStored(const QVariant &value)
{
    const double seconds = value.toDouble();
    return seconds == 0 ? std::nullopt : std::optional<QVTimestamp>(QVTimestamp(seconds));
}

} // namespace

// The one item array of a hand-edited rule, changed by the configuration.
class QVZRIndexingRuleItemCollection : public QVZRObjectCollection
{
public:
    // Takes a strong reference, so the rule outlives the collection even if the configuration
    // keeps the collection for longer than the call that made it.
    explicit QVZRIndexingRuleItemCollection(std::shared_ptr<QVZRIndexingRule> rule)
        : m_rule(std::move(rule))
    { }

    // Objects that are not items are skipped, and the returned list holds just those that were
    // taken, so the caller can tell what really changed. The index part is stamped once for the
    // whole batch and not at all when nothing was added.
    QVZRObjectList addObjects(const QVZRObjectList &objects) override
    {
        QVZRObjectList added;
        for (const std::shared_ptr<QVZRObject> &object : objects) {
            if (std::shared_ptr<QVZRItem> item = std::dynamic_pointer_cast<QVZRItem>(object)) {
                m_rule->m_visibleItems.append(item);
                added.append(object);
            }
        }
        if (!added.isEmpty())
            m_rule->noteIndexPartChanged();
        return added;
    }

    bool removeFirstOccurrenceOfObject(const std::shared_ptr<QVZRObject> &object) override
    {
        const std::shared_ptr<QVZRItem> item = std::dynamic_pointer_cast<QVZRItem>(object);
        if (!item)
            return false;
        QVZRItemList &items = m_rule->m_visibleItems;
        // Matches by isEqual(), not by pointer, so an equal copy of the item will do. One call
        // removes one entry; with duplicates the later ones stay.
        for (qsizetype index = 0; index < items.size(); ++index) {
            if (items.at(index)->isEqual(*item)) {
                items.removeAt(index);
                m_rule->noteIndexPartChanged();
                return true;
            }
        }
        return false;
    }

private:
    // The collection reaches into the rule's private list directly and therefore has to call
    // noteIndexPartChanged() itself after a change.
    std::shared_ptr<QVZRIndexingRule> m_rule;
};

// The merge of a scan's items into the rule's: an item equal to one the rule
// has (the twin) keeps the rule's object, which takes the new one's parent;
// every item gets its search characters; the new lists replace the old ones
// at the end, in the scan's order. It goes in steps, a few hundred items
// between looks at the clock: the rule's items are registered, then each new
// item's twin is looked up, the new lists are laid out, and a new item that
// will stand as it is (no twin, no item for a parent) gets its search
// characters. Until then nothing the index shows has changed. The last step
// makes every change to the rule's objects at once, in the order a merge in
// one go makes them (a parent registered on the way can be the twin of a
// later item, so those without one are looked up again), and replaces the
// lists; should they have been replaced since the merge began, it merges
// against them instead.
class QVZRIndexingRuleMerge final : public QVZRIndexingRule::SteppedMerge
{
public:
    // Copies the rule's two lists as they stand now. The copies share their data with the rule's
    // lists, which costs little and lets apply() notice later whether the rule's lists were
    // touched. The run timestamp is optional: without one the merge leaves the rule's last run as
    // it is.
    QVZRIndexingRuleMerge(std::shared_ptr<QVZRIndexingRule> rule, QVZRItemList newItems,
                          std::optional<QVTimestamp> runTimestamp = std::nullopt)
        : m_rule(std::move(rule))
        , m_newItems(std::move(newItems))
        , m_runTimestamp(runTimestamp)
        , m_oldVisible(m_rule->m_visibleItems)
        , m_oldInvisible(m_rule->m_invisibleItems)
    {
        // A rule without items needs no table, as no new item can have a twin. m_registered then
        // stays empty, the first loop of step() is skipped, and prepareItem() finishes every item
        // by itself.
        if (!m_oldVisible.isEmpty() || !m_oldInvisible.isEmpty()) {
            // The rule's items and, at most, each new item (a parent met on
            // the way): the steps never wait for the table to grow.
            m_registered.emplace();
            m_registered->reserve(m_oldVisible.size() + m_oldInvisible.size() + m_newItems.size());
        }
        m_twins.reserve(size_t(m_newItems.size()));
        m_built.reserve(size_t(m_newItems.size()));
        m_places.reserve(size_t(m_newItems.size()));
        m_visible.reserve(m_newItems.size());
    }

    // Returns true once apply() has run and the merge is complete, false if there is more to do
    // and it must be called again. The clock is read after a batch, never before, so even a
    // deadline that has already expired moves the merge on by one batch. The positions are kept in
    // m_nextOld and m_nextNew, so the next call resumes where this one stopped.
    bool step(const QDeadlineTimer &deadline) override
    {
        // The old items are walked as one sequence, the visible ones first. With 300 visible and
        // 100 invisible items, position 310 is invisible item 10.
        const qsizetype oldCount = m_oldVisible.size() + m_oldInvisible.size();
        while (m_registered && m_nextOld < oldCount) {
            // The last batch may be short: 600 old items go in batches that end at 256, 512 and
            // 600.
            const qsizetype end = std::min(oldCount, m_nextOld + Grain);
            for (; m_nextOld < end; ++m_nextOld) {
                const std::shared_ptr<QVZRItem> &item = m_nextOld < m_oldVisible.size()
                    ? m_oldVisible.at(m_nextOld)
                    : m_oldInvisible.at(m_nextOld - m_oldVisible.size());
                item->addToRegisteredObjects(*m_registered);
            }
            if (deadline.hasExpired())
                return false;
        }
        // Reached only when all old items are registered. Looking up a new item earlier could miss
        // a twin that had not been entered yet.
        while (m_nextNew < m_newItems.size()) {
            const qsizetype end = std::min(m_newItems.size(), m_nextNew + Grain);
            for (; m_nextNew < end; ++m_nextNew)
                prepareItem(m_newItems.at(m_nextNew));
            if (deadline.hasExpired())
                return false;
        }
        // Not divided into slices: the rule's objects and lists change together here, so nothing
        // can see a half-merged rule between two steps. If the deadline ran out with the last
        // batch, this waits for the next call.
        apply();
        return true;
    }

private:
    // Items looked at between looks at the clock.
    static constexpr qsizetype Grain = 256;

    // Alert items have no resource locator, so all of a rule's are alike to
    // the registry: each scan's own stand, with the texts it gave.
    static bool isAlert(const std::shared_ptr<QVZRItem> &item)
    {
        return dynamic_cast<const QVZRAlertItem *>(item.get()) != nullptr;
    }
    // How far ahead the last step asks for the objects it merges.
    static constexpr size_t PrefetchDistance = 8;

    // Does the work on one new item that leaves the rule untouched, and adds exactly one entry
    // each to m_places, m_twins and m_built. These three run parallel to m_newItems, and apply()
    // relies on the shared index.
    void prepareItem(const std::shared_ptr<QVZRItem> &newItem)
    {
        // A null twin is not final. While apply() merges, further objects can be registered, so it
        // looks again for those left without one.
        std::shared_ptr<QVZRItem> twin = m_registered && !isAlert(newItem) ? m_registered->member(newItem) : nullptr;
        bool built = false;
        if (!twin) {
            const std::shared_ptr<QVZRObject> parent = newItem->parentObject();
            // With no table there will be no merge pass in apply(), so the search characters have
            // to be made now in any case. With a table, an item whose parent is itself an item
            // waits, because the merge still has to deal with that parent.
            if (!m_registered || !parent || !parent->isItem()) {
                newItem->initSearchCharacters();
                built = true;
            }
        }
        // Its place in the new lists: at the end of its list, as the object
        // found so far.
        QVZRItemList &list = newItem->isInvisible() ? m_invisible : m_visible;
        // Visible places are 0, 1, 2 and so on; invisible ones are -1, -2, -3. The shift by one
        // keeps the first invisible place apart from visible place 0. The place is taken before
        // the append, while the list's size is still the index of the coming entry.
        m_places.push_back(&list == &m_visible ? qint32(list.size()) : -qint32(list.size()) - 1);
        list.append(twin ? twin : newItem);
        m_twins.push_back(std::move(twin));
        m_built.push_back(built);
    }

    // The finishing step. It sets the run timestamp, checks that the rule's lists are still those
    // the merge started from, merges each item in scan order, then swaps the lists and announces
    // the change.
    void apply()
    {
        QVZRIndexingRule &rule = *m_rule;
        if (m_runTimestamp)
            rule.setLastIndexingRunTimestamp(*m_runTimestamp);
        // Comparing the data pointer and size is enough. The merge's own copies keep the old
        // arrays shared, so a change to the rule's list has to detach into a new array, and the
        // old address cannot be reused while the copies live.
        const auto same = [](const QVZRItemList &a, const QVZRItemList &b) {
            return a.constData() == b.constData() && a.size() == b.size();
        };
        if (!same(rule.m_visibleItems, m_oldVisible) || !same(rule.m_invisibleItems, m_oldInvisible)) {
            // Something replaced the lists between the steps: merge against
            // what the rule holds now.
            QVZRIndexingRuleMerge again(m_rule, m_newItems);
            // Runs the fresh merge to its end in one call. It is given no run timestamp because
            // that has been set above, and it does its own list swap and announcement, hence the
            // return.
            again.step(QDeadlineTimer(QDeadlineTimer::Forever));
            return;
        }
        if (m_registered) {
            for (qsizetype index = 0; index < m_newItems.size(); ++index) {
                // The objects lie apart on the heap: ask for those a little
                // ahead while this one is merged.
                if (size_t(index) + PrefetchDistance < m_twins.size()) {
                    // Entries this far ahead have not been moved out of m_twins yet, as the loop
                    // empties them one index at a time.
                    if (const QVZRItem *ahead = m_twins[size_t(index) + PrefetchDistance].get()) {
                        __builtin_prefetch(ahead);
                        __builtin_prefetch(reinterpret_cast<const char *>(ahead) + 64);
                    }
                }
                const std::shared_ptr<QVZRItem> &newItem = m_newItems.at(index);
                std::shared_ptr<QVZRItem> twin = std::move(m_twins[size_t(index)]);
                if (!twin && !isAlert(newItem)) {
                    twin = m_registered->member(newItem);
                    if (twin) {
                        // A twin found this late has to replace the new item already laid out in
                        // the lists. Place 4 is entry 4 of m_visible; place -3 is entry 2 of
                        // m_invisible, since -(-3) - 1 = 2.
                        const qint32 place = m_places[size_t(index)];
                        (place >= 0 ? m_visible[place] : m_invisible[-place - 1]) = twin;
                    }
                }
                if (twin) {
                    // The search characters are made after the merge, so that they reflect what
                    // the twin took over from the new item.
                    twin->mergeWithItem(newItem, *m_registered);
                    twin->initSearchCharacters();
                } else {
                    // An item without a twin still goes through the merge with null, which hands
                    // it the table of registered objects. Those marked in m_built have their
                    // search characters already.
                    newItem->mergeWithItem(nullptr, *m_registered);
                    if (!m_built[size_t(index)])
                        newItem->initSearchCharacters();
                }
            }
        }
        m_oldVisible.clear();
        m_oldInvisible.clear();
        rule.m_invisibleItems = std::move(m_invisible);
        rule.m_visibleItems = std::move(m_visible);
        // The scan's items that twins replaced, and the lookups, go away on a
        // pool thread: tens of thousands of items would hold the main loop.
        QThreadPool::globalInstance()->start(
            [newItems = std::move(m_newItems), registered = std::move(m_registered),
             twins = std::move(m_twins)]() mutable {
                newItems.clear();
                registered.reset();
                twins.clear();
            });
        // The lists are now in the scan's order, and 0 stands for "not sorted". Keeping the former
        // value would make itemsSortedBy() skip a sort it needs.
        rule.m_sortOrdering = 0;
        // Stamped before the signal, so a directly connected listener that compares stamps already
        // sees the new one.
        rule.noteIndexPartChanged();
        emit QVZRIndexingRule::announcements().itemsDidChange(&rule);
    }

    // Keeps the rule alive for as long as an unfinished merge exists.
    std::shared_ptr<QVZRIndexingRule> m_rule;
    QVZRItemList m_newItems;
    std::optional<QVTimestamp> m_runTimestamp;
    // The rule's lists when the merge began.
    QVZRItemList m_oldVisible;
    // Held until apply() has compared them with the rule's lists; besides giving the items to
    // register, these copies are what makes that comparison reliable.
    QVZRItemList m_oldInvisible;
    // Empty when the rule had no items at the start, which also tells apply() that there is
    // nothing to merge against.
    std::optional<QVZRRegisteredObjects> m_registered;
    // The next position in the old items and, below, in the new ones; both only grow, and together
    // they are the merge's progress between steps.
    qsizetype m_nextOld = 0;
    qsizetype m_nextNew = 0;
    // Each new item's twin as first looked up, or null.
    std::vector<std::shared_ptr<QVZRItem>> m_twins;
    // Whether a step gave the new item its search characters already.
    std::vector<bool> m_built;
    // The new lists as the steps found them, and each new item's place in
    // them (n: visible n; -n-1: invisible n).
    QVZRItemList m_visible;
    QVZRItemList m_invisible;
    std::vector<qint32> m_places;
};

// Created on first use and never deleted, so rules destroyed late at exit cannot meet a signal
// object that is already gone.
QVZRIndexingRuleAnnouncements &QVZRIndexingRule::announcements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVZRIndexingRuleAnnouncements;
    return *announcements;
}

// Constructing the first rule fixes the schedule's start time. A test clock has to be set with
// setCurrentDateFunction() before that to have an effect on it.
QVZRIndexingRule::QVZRIndexingRule()
{
    std::call_once(scheduleInitialized, &QVZRIndexingRule::initializeIndexingSchedule);
}

// Items are shared and may outlive the rule, for example in a result list, so each is told that
// its parent is gone. shared_from_this() no longer works at this point, so nothing here may call
// sharedRule().
QVZRIndexingRule::~QVZRIndexingRule()
{
    for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_visibleItems))
        item->invalidateParentObject();
    for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_invisibleItems))
        item->invalidateParentObject();
    if (m_ruleItem)
        m_ruleItem->invalidateParentObject();
}

// Valid only while a shared pointer owns the rule; called from a constructor or on a rule on the
// stack, shared_from_this() throws.
std::shared_ptr<QVZRIndexingRule> QVZRIndexingRule::sharedRule()
{
    return std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this());
}

// Uses the configuration the rule belongs to and falls back on the shared item store for a rule
// that is in none.
std::shared_ptr<QVZRConfiguration> QVZRIndexingRule::requireConfiguration() const
{
    if (std::shared_ptr<QVZRConfiguration> configuration = modelConfiguration())
        return configuration;
    return std::dynamic_pointer_cast<QVZRConfiguration>(QVZRItemStore::sharedStore());
}

// Gives the singular for exactly 1 and a number with the plural otherwise: with untranslated
// texts, 3 gives "3 Rules" and 0 gives "0 Rules". The placeholders are replaced by name, so a
// translation may change their order.
QString QVZRIndexingRule::undoActionSubject(qsizetype count) const
{
    if (count == 1)
        return QVLocalizedString(QStringLiteral("Rule"));
    return QVLocalizedString(QStringLiteral("%lu %@"))
        .replace(QLatin1String("%lu"), QString::number(count))
        .replace(QLatin1String("%@"), QVLocalizedString(QStringLiteral("Rules")));
}

// ---------------------------------------------------------------------------
// Key-value coding.

QVariant QVZRIndexingRule::valueForKey(const QString &key) const
{
    // Keys of this class are answered first and others go to the base class. A null string is
    // returned as an invalid QVariant, which keeps "no value" distinct from an empty text.
    if (key == ClassNameKey)
        return className();
    if (key == EnabledKey)
        return m_enabled;
    if (key == SubsearchOnlyKey)
        return m_subsearchOnly;
    if (key == UpdateIndexPeriodicallyKey)
        return m_updateIndexPeriodically;
    if (key == AliasNameKey)
        return m_aliasName.isNull() ? QVariant() : QVariant(m_aliasName);
    // Differs from the alias key: this gives the name as shown, falling back on the original rule
    // name, while the alias key gives just what the user has set.
    if (key == NameKey) {
        const QString ruleName = name();
        return ruleName.isNull() ? QVariant() : QVariant(ruleName);
    }
    if (key == DayOfWeekKey)
        return m_periodicIndexUpdateDayOfWeek;
    if (key == HourOfDayKey)
        return m_periodicIndexUpdateHourOfDay;
    if (key == IntervalKey)
        return m_periodicIndexUpdateInterval;
    if (key == LastRunKey)
        return storedTimestamp(m_lastIndexingRunTimestamp);
    if (key == LastDurationKey)
        return m_lastIndexingDuration;
    return QVZRModelObject::valueForKey(key);
}

// Passes each value to the ordinary setter, so stored values go through the same normalization and
// change notes as edits. The name key is written as an alias too: storing the value read from it
// leaves a rule without an alias as it was, provided the original name is unchanged.
void QVZRIndexingRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == ClassNameKey)
        return; // read by the configuration to choose the class, never set
    if (key == EnabledKey)
        setEnabled(value.toBool());
    else if (key == SubsearchOnlyKey)
        setSubsearchOnly(value.toBool());
    else if (key == UpdateIndexPeriodicallyKey)
        setUpdateIndexPeriodically(value.toBool());
    else if (key == AliasNameKey || key == NameKey)
        setAliasName(value.toString());
    else if (key == DayOfWeekKey)
        setPeriodicIndexUpdateDayOfWeek(value.toLongLong());
    else if (key == HourOfDayKey)
        setPeriodicIndexUpdateHourOfDay(value.toLongLong());
    else if (key == IntervalKey)
        setPeriodicIndexUpdateInterval(value.toLongLong());
    else if (key == LastRunKey)
        setLastIndexingRunTimestamp(timestampFromStored(value));
    else if (key == LastDurationKey)
        setLastIndexingDuration(value.toDouble());
    else
        QVZRModelObject::setValueForKey(value, key);
}

void QVZRIndexingRule::setValuesForKeysWithDictionary(const QVariantMap &values)
{
    QVZRModelObject::setValuesForKeysWithDictionary(values);
    // Evaluated after all values are in place, so the check sees the complete new state. The reset
    // has to precede the check, because checkIndexUpdatePrecondition() presents nothing while
    // m_didShowPreconditionAlert is set.
    if (shouldResetIndexUpdatePreconditionAlertForUpdatedValues(values)) {
        resetIndexUpdatePreconditionAlert();
        checkIndexUpdatePrecondition();
    }
}

// ---------------------------------------------------------------------------
// Defaults of the rule kinds' operations.

qint64 QVZRIndexingRule::indexingPriority() const
{
    return 1;
}

QString QVZRIndexingRule::indexScannerClass() const
{
    return QString();
}

QString QVZRIndexingRule::nonLocalizedRuleName() const
{
    return QString();
}

// Null when the rule kind gives no name key, and name() is then null as well unless there is an
// alias. compareName() handles that case.
QString QVZRIndexingRule::originalRuleName() const
{
    const QString key = nonLocalizedRuleName();
    return key.isNull() ? QString() : QVLocalizedStringFromTable(key, localizationTable());
}

bool QVZRIndexingRule::allowsMultipleInstances() const
{
    return false;
}

bool QVZRIndexingRule::isAvailable() const
{
    return true;
}

quint64 QVZRIndexingRule::grouping() const
{
    return 0;
}

bool QVZRIndexingRule::shouldBeIncludedInFactoryConfiguration() const
{
    return true;
}

bool QVZRIndexingRule::shouldBeIncludedInUserConfiguration() const
{
    return true;
}

bool QVZRIndexingRule::canEditUpdateOptions() const
{
    return false;
}

QString QVZRIndexingRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QString();
}

QString QVZRIndexingRule::revealActionName() const
{
    return QVLocalizedString(QStringLiteral("Show in Index"));
}

void QVZRIndexingRule::reveal()
{
    QVZRConfigurationManager::sharedInstance().revealIndexOfRule(sharedRule());
}

qint64 QVZRIndexingRule::comparingPrecedence() const
{
    // There is no default: a rule kind that is ever sorted by type has to override this, since
    // compareType() asks both rules for it.
    QVSubclassResponsibility(QStringLiteral("comparingPrecedence"), className());
}

// Two rules of the same class count as similar only if that kind is limited to one instance. Kinds
// that allow several never match here, whatever their contents.
bool QVZRIndexingRule::isSimilarToRule(const QVZRIndexingRule &rule) const
{
    return rule.className() == className() && !allowsMultipleInstances();
}

bool QVZRIndexingRule::canExportItems() const
{
    return false;
}

bool QVZRIndexingRule::canAddItemsFromPasteboard(const QVPasteboard &pasteboard) const
{
    Q_UNUSED(pasteboard)
    return false;
}

bool QVZRIndexingRule::addItemsFromPasteboard(const QVPasteboard &pasteboard)
{
    Q_UNUSED(pasteboard)
    return false;
}

// True means that the items are edited by hand. Overriding it changes much at once: the rule is no
// longer scheduled for indexing, addItems() and deleteItems() go through the configuration, and
// purgeObsoleteItems() leaves its items alone.
bool QVZRIndexingRule::indexIsMutable() const
{
    return false;
}

std::shared_ptr<QVZRItem> QVZRIndexingRule::createItem()
{
    return nullptr;
}

std::unique_ptr<QVZRIndexingRule::SteppedMerge>
QVZRIndexingRule::takeItemsFromScannerInSteps(const QVZRIndexScanner *scanner)
{
    // Without a scanner there is nothing to merge in steps, and null is returned. Emptying the
    // rule is left to takeItemsFromScanner(), which accepts null for that purpose.
    if (!scanner)
        return nullptr;
    return std::make_unique<QVZRIndexingRuleMerge>(sharedRule(), scanner->items(),
                                                   scanner->indexingStartTimestamp());
}

// The variant in one go. A null scanner empties the rule and clears its last run, as
// purgeObsoleteItems() needs. The timestamp is set first, so listeners told of the new items at
// the end of the merge find the matching run time.
void QVZRIndexingRule::takeItemsFromScanner(const QVZRIndexScanner *scanner)
{
    if (scanner) {
        setLastIndexingRunTimestamp(scanner->indexingStartTimestamp());
        mergeItems(scanner->items());
    } else {
        setLastIndexingRunTimestamp(std::nullopt);
        mergeItems({});
    }
}

// Keeps the items of the last good scan and replaces only the alerts, so a failure neither empties
// the index nor piles up alerts from repeated failures. The invisible items and the last run's
// timestamp are left as they are.
void QVZRIndexingRule::showAlertItemsOfFailedScan(const QVZRItemList &alerts)
{
    QVZRItemList items;
    items.reserve(m_visibleItems.size() + alerts.size());
    for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_visibleItems)) {
        if (!std::dynamic_pointer_cast<QVZRAlertItem>(item))
            items.append(item);
    }
    for (const std::shared_ptr<QVZRItem> &alert : alerts) {
        alert->initSearchCharacters();
        items.append(alert);
    }
    m_visibleItems = std::move(items);
    m_sortOrdering = 0;
    noteIndexPartChanged();
    emit announcements().itemsDidChange(this);
}

// Has to be called after a change to what the index shows, not before it: a reader that met the
// new stamp with the old lists would take them for current. It renews the rule's own stamp and
// also informs the store.
void QVZRIndexingRule::noteIndexPartChanged()
{
    m_indexPartStamp = QVZRItemStore::newIndexPartStamp();
    QVZRItemStore::noteIndexPartChanged();
}

bool QVZRIndexingRule::canContainUnownedItems() const
{
    return false;
}

QString QVZRIndexingRule::ruleItemResourceLocator() const
{
    return QString();
}

std::shared_ptr<QVZRItem> QVZRIndexingRule::createRuleItem()
{
    return QVZRItem::create<QVZRRuleItem>(sharedRule(), ruleItemResourceLocator());
}

// Made on first demand and then kept, so callers get the same object until dropRuleItem(). It
// cannot be made in the constructor, because createRuleItem() needs sharedRule().
std::shared_ptr<QVZRItem> QVZRIndexingRule::ruleItem()
{
    if (!m_ruleItem)
        m_ruleItem = createRuleItem();
    return m_ruleItem;
}

void QVZRIndexingRule::dropRuleItem()
{
    // Others may still hold the item, so it is cut off from the rule before the rule lets go of
    // it. The next ruleItem() call makes a new one.
    if (m_ruleItem) {
        m_ruleItem->invalidateParentObject();
        m_ruleItem.reset();
        noteIndexPartChanged();
    }
}

qint64 QVZRIndexingRule::itemListMode() const
{
    return 1;
}

QStringList QVZRIndexingRule::observedPaths() const
{
    return {};
}

bool QVZRIndexingRule::shouldObserveFileModifications() const
{
    return false;
}

bool QVZRIndexingRule::shouldObserveFileModificationDates() const
{
    return false;
}

// Builds new observers on each call and stores none; the callers own the result. No paths means no
// observers. Where a kind asks for both, watching modification dates takes precedence over
// watching file modifications.
QList<std::shared_ptr<QVZRIndexObserver>> QVZRIndexingRule::indexObservers()
{
    const QStringList paths = observedPaths();
    if (paths.isEmpty())
        return {};
    QVZRIndexObserverFactory &factory = QVZRIndexObserverFactory::sharedFactory();
    if (shouldObserveFileModificationDates())
        return {factory.appFileModificationDateObserver(sharedRule(), paths, QStringLiteral("com.apple.shortcuts"))};
    return {factory.pathObserver(sharedRule(), paths, shouldObserveFileModifications())};
}

void QVZRIndexingRule::performIndexObservation(bool observe)
{
    // The state is whether observers exist, not what was last asked: a rule
    // that had no paths to observe stays unobserved, so the next start makes
    // the observers of paths that appeared since, and a stop has nothing to
    // end.
    if (observe == isObserved())
        return;
    if (observe) {
        m_indexObservers = indexObservers();
        // What the observers did not take of the last scan is of no use now.
        m_folderListings.reset();
    } else {
        // Each observer is ended explicitly before it is released, since another holder of the
        // shared pointer could otherwise keep it reporting.
        for (const std::shared_ptr<QVZRIndexObserver> &observer : std::as_const(m_indexObservers))
            observer->invalidate();
        m_indexObservers.clear();
    }
    emit announcements().observationStateDidChange(this);
}

// For when the observed paths have changed. The old observers are ended before new ones are made,
// so no two sets report on the same paths. A rule that is not observed is left so; its paths are
// read when observation starts.
void QVZRIndexingRule::updateIndexObservers()
{
    if (!isObserved())
        return;
    for (const std::shared_ptr<QVZRIndexObserver> &observer : std::as_const(m_indexObservers))
        observer->invalidate();
    m_indexObservers = indexObservers();
}

QString QVZRIndexingRule::associatedApplication() const
{
    return QString();
}

QString QVZRIndexingRule::ruleDescription() const
{
    return localizedStringForClassNameAndSuffix(QStringLiteral("Description"));
}

QString QVZRIndexingRule::ruleHelpAnchor() const
{
    return QString();
}

QString QVZRIndexingRule::localizedDetailsColumnHeaderTitle() const
{
    return QVLocalizedString(QStringLiteral("Kind"));
}

QVariantList QVZRIndexingRule::inspectorUIConfiguration() const
{
    return {};
}

void QVZRIndexingRule::setEnabled(bool enabled)
{
    // The index part is stamped even if the value stays the same, which costs a needless refresh
    // at most.
    changeValue(m_enabled, enabled, EnabledKey);
    noteIndexPartChanged();
}

bool QVZRIndexingRule::hasDescendants() const
{
    return false;
}

// Returns a sorted list and leaves the rule's own order alone, unlike itemsSortedBy(), which
// reorders the rule's list.
QVZRItemList QVZRIndexingRule::sortedItems() const
{
    return QVZRSortItemsByPrecedence(m_visibleItems);
}

// Disabled items are left out in both branches. With one of the date bits set the options decide
// the order; otherwise the items come by precedence.
QVZRItemList QVZRIndexingRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    const auto isEnabled = [](const std::shared_ptr<QVZRItem> &item) { return item->isEnabled(); };
    if (browseOptions & BrowseSortedByDate)
        return QVZRSortChildrenForOptions(filter(m_visibleItems, isEnabled), browseOptions);
    return filter(sortedItems(), isEnabled);
}

// The gate for both scheduled and user-requested updates: a disabled rule is not scanned, and a
// hand-edited one has nothing to scan for.
bool QVZRIndexingRule::meetsRequirementsForUpdatingIndex() const
{
    return m_enabled && !indexIsMutable();
}

void QVZRIndexingRule::updateIndexForReason(const QString &reason)
{
    if (meetsRequirementsForUpdatingIndex())
        QVZRIndexingCenter::defaultCenter().scheduleIndexingForRule(sharedRule(), reason);
}

void QVZRIndexingRule::updateIndexOnUserRequest()
{
    if (meetsRequirementsForUpdatingIndex())
        QVZRIndexingCenter::defaultCenter().scheduleIndexingOnUserRequestForRule(sharedRule());
}

std::shared_ptr<QVZRItem>
QVZRIndexingRule::replacementItemForSelectedItemAfterIndexUpdate(const std::shared_ptr<QVZRItem> &selectedItem) const
{
    Q_UNUSED(selectedItem)
    return nullptr;
}

QVError QVZRIndexingRule::indexUpdatePreconditionError() const
{
    return QVError();
}

bool QVZRIndexingRule::shouldResetIndexUpdatePreconditionAlertForUpdatedValues(const QVariantMap &values) const
{
    Q_UNUSED(values)
    return false;
}

bool QVZRIndexingRule::isValid() const
{
    return true;
}

QString QVZRIndexingRule::localizedInvalidityInfo() const
{
    return localizedStringForClassNameAndSuffix(QStringLiteral("InvalidityInfo"));
}

bool QVZRIndexingRule::canAttemptInvalidityRecovery() const
{
    return false;
}

QString QVZRIndexingRule::localizedInvalidityRecoveryButtonTitle() const
{
    return localizedStringForClassNameAndSuffix(QStringLiteral("InvalidityRecoveryButtonTitle"));
}

void QVZRIndexingRule::attemptInvalidityRecovery() { }

std::unique_ptr<QVZRItemEnumerator> QVZRIndexingRule::indexEnumeratorWithOptions(qint64 options)
{
    return std::make_unique<QVZRIndexingRuleEnumerator>(sharedRule(), options);
}

// ---------------------------------------------------------------------------
// Names and texts.

QString QVZRIndexingRule::name() const
{
    return m_aliasName.isNull() ? originalRuleName() : m_aliasName;
}

// A text that is blank, or equal to the original name, is stored as no alias. If the original name
// is "Contacts", the input " Contacts " gives null, so the shown name goes on following the
// localization rather than being fixed in one language.
void QVZRIndexingRule::setAliasName(const QString &aliasName)
{
    const QString trimmed = stringByTrimmingWhitespaceCharacters(aliasName);
    const QString stored = trimmed.isEmpty() || trimmed == originalRuleName() ? QString() : trimmed;
    changeValue(m_aliasName, stored, AliasNameKey);
    // The rule item is found by the rule's name, so its search characters are out of date once the
    // name changes.
    if (m_ruleItem)
        m_ruleItem->invalidateSearchCharacters();
}

QString QVZRIndexingRule::localizedStringForClassNameAndSuffix(const QString &suffix) const
{
    const QString name = className();
    // Builds the key without the class prefix: QVZRCategoriesRule with "Description" gives
    // "CategoriesRuleDescription". A class name without the prefix is used whole.
    const QString key = (name.startsWith(QLatin1String("QVZR")) ? name.sliced(4) : name) + suffix;
    const QString localized = QVLocalizedStringFromTable(key, localizationTable());
    // A lookup that gives back the key itself is taken as a missing text. That is logged, and the
    // key is returned, so callers do get something to show.
    if (localized == key)
        qCWarning(lcIndexConfiguration).noquote() << QStringLiteral("No localized string found for key: %1").arg(key);
    return localized;
}

QString QVZRIndexingRule::sidebarExtraIconName() const
{
    // Being disabled takes precedence: a rule that is both disabled and invalid shows the disabled
    // icon, without isValid() being asked.
    if (!m_enabled)
        return QStringLiteral("DisabledRuleTemplate");
    return isValid() ? QString() : QStringLiteral("Caution");
}

QVComparisonResult QVZRIndexingRule::compareName(const QVZRIndexingRule &rule) const
{
    const QString ownName = name();
    const QString otherName = rule.name();
    // A rule without a name sorts before every named one, and two without a name are the same,
    // which keeps the order consistent in both directions.
    if (ownName.isNull() || otherName.isNull()) {
        if (ownName.isNull() == otherName.isNull())
            return QVComparisonResult::Same;
        return ownName.isNull() ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    }
    // Case is ignored, so "mail" and "Mail" compare as the same.
    const int order = ownName.compare(otherName, Qt::CaseInsensitive);
    return order < 0 ? QVComparisonResult::Ascending
                     : (order > 0 ? QVComparisonResult::Descending : QVComparisonResult::Same);
}

// Orders by precedence, the lower number first, and uses the name only to decide between equal
// precedences.
QVComparisonResult QVZRIndexingRule::compareType(const QVZRIndexingRule &rule) const
{
    const qint64 precedence = comparingPrecedence();
    const qint64 otherPrecedence = rule.comparingPrecedence();
    if (precedence != otherPrecedence)
        return precedence < otherPrecedence ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    return compareName(rule);
}

// ---------------------------------------------------------------------------
// Items.

qsizetype QVZRIndexingRule::numberOfDisabledItems() const
{
    return std::count_if(m_visibleItems.cbegin(), m_visibleItems.cend(),
                         [](const std::shared_ptr<QVZRItem> &item) { return !item->isEnabled(); });
}

// Sorts the rule's own list and returns a reference to it, which shows later changes, so copy it
// to keep it. An ordering of 0, or the one already in place, returns the list as it is. If a
// stepped merge is under way, the new array makes it start over against the sorted list.
const QVZRItemList &QVZRIndexingRule::itemsSortedBy(qint64 sortOrdering)
{
    if (sortOrdering != 0 && sortOrdering != m_sortOrdering) {
        const QVZRItem::ComparisonOperation operation = QVZRItem::sortSelectorForSortOrdering(sortOrdering);
        QVZRItemList sorted = m_visibleItems;
        // Works on a copy and puts it in place when done. The comparison is true only for a strict
        // Ascending, as the algorithm requires, and the stable sort leaves equal items in their
        // former order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [operation](const std::shared_ptr<QVZRItem> &a, const std::shared_ptr<QVZRItem> &b) {
                             return ((*a).*operation)(*b) == QVComparisonResult::Ascending;
                         });
        m_visibleItems = std::move(sorted);
        m_sortOrdering = sortOrdering;
        noteIndexPartChanged();
    }
    return m_visibleItems;
}

std::shared_ptr<QVZRObjectCollection> QVZRIndexingRule::itemCollection()
{
    return std::make_shared<QVZRIndexingRuleItemCollection>(sharedRule());
}

void QVZRIndexingRule::replaceVisibleItems(const QVZRItemList &items)
{
    // Replaces the visible list alone, without merging with the former items and without emitting
    // itemsDidChange. The new order is unknown, hence the reset of m_sortOrdering.
    m_visibleItems = items;
    m_sortOrdering = 0;
    noteIndexPartChanged();
}

void QVZRIndexingRule::addItems(const QVZRItemList &items)
{
    // For a hand-edited rule the configuration makes the change through itemCollection(), which
    // appends the items and stamps the index part. Only the sort order is left to reset here, as
    // items were added at the end.
    if (indexIsMutable()) {
        requireConfiguration()->insertObjects(QVZRObjectListOf(items), itemCollection(), QString());
        m_sortOrdering = 0;
        return;
    }
    m_visibleItems += items;
    m_sortOrdering = 0;
    noteIndexPartChanged();
    // The categories rule is asked to index again because its content can depend on the items of
    // other rules.
    if (const std::shared_ptr<QVZRCategoriesRule> categories = requireConfiguration()->categoriesRule())
        categories->updateIndexForReason(QStringLiteral("items added"));
}

void QVZRIndexingRule::deleteItems(const QVZRItemList &items)
{
    if (indexIsMutable()) {
        requireConfiguration()->deleteObjects(QVZRObjectListOf(items), itemCollection(), QString());
        return;
    }
    QVZRItemList kept;
    kept.reserve(m_visibleItems.size());
    for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_visibleItems)) {
        // Compares each item with each given one by isEqual(), so the work grows with the product
        // of both sizes. Unlike the collection's removal, this drops every equal entry.
        const bool deleted = std::any_of(items.cbegin(), items.cend(), [&item](const std::shared_ptr<QVZRItem> &other) {
            return item->isEqual(*other);
        });
        if (!deleted)
            kept.append(item);
    }
    // If nothing matched, the index part is not stamped and the categories rule is not asked to
    // update.
    if (kept.size() == m_visibleItems.size())
        return;
    // m_sortOrdering may stay as it is: taking items out of a sorted list leaves the rest sorted.
    m_visibleItems = std::move(kept);
    noteIndexPartChanged();
    if (const std::shared_ptr<QVZRCategoriesRule> categories = requireConfiguration()->categoriesRule())
        categories->updateIndexForReason(QStringLiteral("items deleted"));
}

void QVZRIndexingRule::purgeObsoleteItems()
{
    // A disabled rule gives up its scanned items and its last run time, and a later scan can bring
    // them back. Hand-edited items have no such source, so they are kept even while the rule is
    // disabled.
    if (!m_enabled && !indexIsMutable())
        takeItemsFromScanner(nullptr);
}

void QVZRIndexingRule::mergeItems(const QVZRItemList &newItems)
{
    // An unlimited deadline lets a single step() go through to the end. No timestamp is passed;
    // the caller has set it already.
    QVZRIndexingRuleMerge(sharedRule(), newItems).step(QDeadlineTimer(QDeadlineTimer::Forever));
}

// ---------------------------------------------------------------------------
// Updates and schedule.

bool QVZRIndexingRule::checkIndexUpdatePrecondition()
{
    // Returns whether the index may be updated, whether or not an alert is shown. The alert
    // appears once and is held back on later failures until the flag is reset.
    const QVError error = indexUpdatePreconditionError();
    if (error && !m_didShowPreconditionAlert) {
        QVZRConfigurationManager::sharedInstance().presentIndexUpdatePreconditionError(sharedRule(), error);
        m_didShowPreconditionAlert = true;
    }
    return error.isNull();
}

void QVZRIndexingRule::setSubsearchOnly(bool subsearchOnly)
{
    changeValue(m_subsearchOnly, subsearchOnly, SubsearchOnlyKey);
    noteIndexPartChanged();
}

void QVZRIndexingRule::setUpdateIndexPeriodically(bool updateIndexPeriodically)
{
    changeValue(m_updateIndexPeriodically, updateIndexPeriodically, UpdateIndexPeriodicallyKey);
}

void QVZRIndexingRule::setPeriodicIndexUpdateDayOfWeek(qint64 dayOfWeek)
{
    changeValue(m_periodicIndexUpdateDayOfWeek, dayOfWeek, DayOfWeekKey);
}

void QVZRIndexingRule::setPeriodicIndexUpdateHourOfDay(qint64 hourOfDay)
{
    changeValue(m_periodicIndexUpdateHourOfDay, hourOfDay, HourOfDayKey);
}

void QVZRIndexingRule::setPeriodicIndexUpdateInterval(qint64 minutes)
{
    changeValue(m_periodicIndexUpdateInterval, minutes, IntervalKey);
}

// Takes the old value before assigning, since the change note needs both. Both are given in the
// stored form, where no run is 0, so observers see the same values as valueForKey().
void QVZRIndexingRule::setLastIndexingRunTimestamp(std::optional<QVTimestamp> timestamp)
{
    const QVariant oldValue = storedTimestamp(m_lastIndexingRunTimestamp);
    m_lastIndexingRunTimestamp = timestamp;
    didChangeValueForKey(LastRunKey, oldValue, storedTimestamp(m_lastIndexingRunTimestamp));
}

void QVZRIndexingRule::setLastIndexingDuration(double seconds)
{
    changeValue(m_lastIndexingDuration, seconds, LastDurationKey);
}

// Gives the next due time in seconds since the reference date, or 0 if the rule has no periodic
// update. A time in the past is possible and means that the update is due.
double QVZRIndexingRule::nextScheduledTimestamp() const
{
    if (!m_updateIndexPeriodically || m_periodicIndexUpdateInterval == 0)
        return 0;
    double next;
    if (!m_lastIndexingRunTimestamp) {
        // A rule that has never run is due from the time the schedule was started, whatever its
        // interval.
        next = scheduleStartTime();
    } else if (m_periodicIndexUpdateInterval != DailyInterval && m_periodicIndexUpdateInterval != WeeklyInterval) {
        // Plain intervals count from the last run: 90 minutes puts the next one 5400 seconds after
        // it, regardless of the time of day.
        next = (*m_lastIndexingRunTimestamp + double(m_periodicIndexUpdateInterval) * 60).secondsSince2001();
    } else {
        const QDateTime lastRun = m_lastIndexingRunTimestamp->toDateTime().toLocalTime();
        QDateTime candidate = QVDate::midnight(currentDate()).addSecs(m_periodicIndexUpdateHourOfDay * 3600);
        // The hour of the last run decides between today and tomorrow. With the update set to 14,
        // a last run at 14:20 moves the candidate to tomorrow at 14:00, while one at 9:30 leaves
        // it today.
        if (m_periodicIndexUpdateHourOfDay <= lastRun.time().hour())
            candidate = QVDate::dateByAddingDays(candidate, 1);
        if (m_periodicIndexUpdateInterval == WeeklyInterval) {
            // Calendar weekdays: 1 Sunday ... 7 Saturday.
            const qint64 weekday = candidate.toLocalTime().date().dayOfWeek() % 7 + 1;
            qint64 days = m_periodicIndexUpdateDayOfWeek - weekday;
            if (days != 0) {
                // Moves forward only. For a candidate on Wednesday (4) and an update set to Monday
                // (2), the difference of -2 becomes 5, which is the following Monday.
                if (days < 0)
                    days += 7;
                candidate = QVDate::dateByAddingDays(candidate, days);
            }
        }
        next = QVTimestamp::fromDateTime(candidate).secondsSince2001();
    }
    // Rounded down to the full minute: 1000 becomes 960. Rules due within the same minute thus get
    // the same time.
    return next - std::fmod(next, 60.0);
}

QDateTime QVZRIndexingRule::currentDate()
{
    const std::function<QDateTime()> &function = currentDateFunction();
    // Without a function set, the system clock is used. Setting an empty function restores that.
    return function ? function() : QDateTime::currentDateTimeUtc();
}

void QVZRIndexingRule::setCurrentDateFunction(std::function<QDateTime()> function)
{
    currentDateFunction() = std::move(function);
}

void QVZRIndexingRule::initializeIndexingSchedule()
{
    // Uses currentDate(), so a replaced clock also governs the start time. Calling this again
    // moves the start for rules that have not run yet.
    scheduleStart() = QVTimestamp::fromDateTime(currentDate()).secondsSince2001();
}

double QVZRIndexingRule::scheduleStartTime()
{
    return scheduleStart();
}

} // namespace zinnor

#include "moc_QVZRIndexingRule.cpp"
