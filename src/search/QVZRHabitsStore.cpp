/*
 * Remembers which items the user chose for which abbreviation, when and how often, together with
 * custom shortcuts, send-to targets and usage counters, and keeps all of it in two property lists.
 * load() reads and migrates the raw dictionaries before the constructor turns them into tables.
 * Methods that learn something change the tables in memory and call saveChanges(), which marks the
 * store dirty and schedules a write; saveChangesIfNeeded() does the writing and clears the mark
 * only when both files were written. Times are kept as seconds since 1 January 2001 and come from
 * the store's clock.
 */
#include "QVZRHabitsStore.h"

#include "QVDelayedCall.h"
#include "QVFileType.h"
#include "QVFileTypeSets.h"
#include "QVPropertyList.h"
#include "QVSearchLogging.h"
#include "QVTimestamp.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRCloudDocumentsRule.h"
#include "QVZRItem.h"
#include "QVZRItemGroup.h"
#include "QVZRModelMigration.h"
#include "QVZRMusicRule.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zinnor {

const QString QVZRHabitsStore::HabitsFileName = QStringLiteral("Habits.plist");
const QString QVZRHabitsStore::CustomShortcutsFileName = QStringLiteral("CustomShortcuts.plist");

namespace {

// These strings are the layout of the files on disk. Changing one makes the data stored under the
// old name unreachable at the next load.
const QString VersionKey = QStringLiteral("version");
const QString ItemIdentifierVersionKey = QStringLiteral("itemIdentifierVersion");
const QString AbbreviationHabitsKey = QStringLiteral("abbreviationHabits");
const QString ObjectHabitsKey = QStringLiteral("objectHabits");
const QString LastAccessTimestampsKey = QStringLiteral("lastAccessTimestamps");
const QString AccessCountsKey = QStringLiteral("accessCounts");
const QString InvocationTimestampsKey = QStringLiteral("invocationTimestamps");
const QString PreferredSendToTargetsKey = QStringLiteral("preferredSendToTargets");
const QString TotalInvocationCountKey = QStringLiteral("totalInvocationCount");
const QString InvocationStartTimestampKey = QStringLiteral("invocationStartTimestamp");
// Read by the constructor as a fallback for the invocation start, but not written back by
// habitsDictionary().
const QString StatisticsStartTimestampKey = QStringLiteral("statisticsStartTimestamp");
const QString AccessCountStartTimestampKey = QStringLiteral("accessCountStartTimestamp");
const QString ShortcutsKey = QStringLiteral("shortcuts");

// Whether a stored value is a number (property lists give integers, reals and
// booleans as such).
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The largest count the files hold: property-list integers are signed.
constexpr quint64 MaximumStoredCount = quint64(std::numeric_limits<qint64>::max());

// A stored usage count. Counts are whole numbers from 0 to MaximumStoredCount;
// anything else (a negative or too large number, something that is no number)
// comes from a damaged or hand-edited file and reads as 0 rather than as a
// wrapped-around count. A real is cut to a whole number.
quint64 storedCount(const QVariant &value)
{
    if (!isNumber(value))
        return 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // The test is written as a negated range so that NaN, for which both comparisons are
        // false, also ends up as 0. A stored 3.9 reads as 3.
        const double real = std::trunc(value.toDouble());
        // 2^63 is the first real above the range (MaximumStoredCount itself
        // has no real of its own).
        if (!(real >= 0 && real < 9223372036854775808.0))
            return 0;
        return quint64(real);
    }
    // Unsigned values are handled apart because one above the signed maximum would turn negative
    // in toLongLong().
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::UInt) {
        const quint64 count = value.toULongLong();
        return count <= MaximumStoredCount ? count : 0;
    }
    const qint64 count = value.toLongLong();
    return count >= 0 ? quint64(count) : 0;
}

// A dictionary of numbers as a table; entries of another type are skipped.
QVHabitTable numberTable(const QVariant &value)
{
    QVHabitTable table;
    const QVariantMap map = value.toMap();
    table.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (isNumber(it.value()))
            table.insert(it.key(), it.value().toLongLong());
    }
    return table;
}

QVariantMap numberDictionary(const QVHabitTable &table)
{
    QVariantMap map;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// Rewrites the item identifiers used as keys of the dictionary from the
// stored identifier version to the current one; whether anything changed.
bool migrateKeys(QVariantMap &dictionary, qint64 fromVersion)
{
    // Works on the dictionary in place, so the caller has to insert the changed copy back into the
    // map it came from.
    return QVZRModelMigration::updateItemIdentifierKeysInCollection(dictionary, fromVersion);
}

// load() takes a null result as no stored data: it skips the migration of that file and starts
// with empty tables.
QVariant dictionaryFile(const QString &name)
{
    return QVZRReadApplicationSupportFile(name, QMetaType::QVariantMap);
}

} // namespace

// ---------------------------------------------------------------------------
// Re-ranking.

QVHabitTable QVRankAbbreviationHabitKeys(const QVHabitTable &places, const QString &key, bool assignToTopRank,
                                         const QSet<QString> *shown)
{
    // The keys by place, highest first; equal places (only a hand-edited file
    // has them) by key, so that the order does not depend on hashing.
    QStringList order = places.keys();
    std::sort(order.begin(), order.end(), [&places](const QString &a, const QString &b) {
        const qint64 placeA = places.value(a), placeB = places.value(b);
        return placeA != placeB ? placeA > placeB : a < b;
    });
    // The lead is what the first key has beyond the one place that separates neighbours. Places 4,
    // 2, 1 give 4 - 2 - 1 = 1, while 3, 2, 1 give 0; a single key leads when its place is above 1.
    // The lead marks a first key that was confirmed there.
    qint64 lead = 0;
    if (order.size() >= 2)
        lead = places.value(order[0]) - places.value(order[1]) - 1;
    else if (order.size() == 1)
        lead = places.value(order[0]) - 1;
    // This is -1 for a key that is new to the abbreviation; moveKey() then only inserts.
    const qsizetype i = order.indexOf(key);

    auto moveKey = [&order, &key, i](qsizetype position) {
        if (i >= 0)
            order.removeAt(i);
        // The bound is needed because removing the key has just shortened the list, so a position
        // computed before may lie past its end.
        order.insert(std::min(position, order.size()), key);
    };

    qint64 bonus = 0;
    if (assignToTopRank) {
        // One choice is enough here: the key goes first and gets the lead as well. With three keys
        // the places become 4, 2, 1.
        moveKey(0);
        bonus = 1;
    } else if (shown) {
        // With a list of results known, the key's new position depends on which leading keys the
        // user saw and passed over. If the first was shown, the chosen key takes its place; if
        // only the second was, it goes second; otherwise it goes third at best. An existing lead
        // survives unless the first place changes hands. A key that is already first stays as it
        // is.
        bonus = lead > 0 ? 1 : 0;
        if (i != 0) {
            qsizetype p;
            if (!order.isEmpty() && shown->contains(order[0]))
                p = 0;
            else if (order.size() >= 2 && shown->contains(order[1]))
                p = 1;
            else
                p = std::min<qsizetype>(2, order.size());
            if (p != i) {
                moveKey(p);
                if (p == 0)
                    bonus = 0;
            }
        }
    } else if (i == 0) {
        bonus = 1;
    } else {
        // Without a list of results, a leading key has to be beaten twice. From a=3, b=1, choosing
        // b gives a=2, b=1, which only costs a its lead; choosing b again gives b=2, a=1; a third
        // time gives b=3, a=1.
        moveKey(lead > 0 ? 1 : 0);
        bonus = 0;
    }

    // Places are numbered afresh from n down to 1, and the lead is added to the first. Keys beyond
    // the maximum are dropped, so an abbreviation's table cannot grow without limit.
    const qsizetype n = std::min(QVZRHabitsStore::MaximumAbbreviationPlaces, order.size());
    QVHabitTable result;
    result.reserve(n);
    for (qsizetype j = 0; j < n; ++j)
        result.insert(order[j], n - j + (j == 0 ? bonus : 0));
    return result;
}

// ---------------------------------------------------------------------------
// Loading.

QVZRHabitsStore &QVZRHabitsStore::sharedStore()
{
    // Built on the first call and kept until the program ends. The application's signals are
    // connected and the store is made the default habits before any caller gets it.
    static const std::shared_ptr<QVZRHabitsStore> store = [] {
        std::shared_ptr<QVZRHabitsStore> loaded = load();
        loaded->observeApplication();
        QVZRHabits::setDefaultHabits(loaded);
        return loaded;
    }();
    return *store;
}

std::shared_ptr<QVZRHabitsStore> QVZRHabitsStore::load(Clock clock)
{
    // Migration happens on the raw dictionaries, before the constructor fills the tables, so
    // lookups by current identifiers find the old entries. Any change made here sets needsSave, so
    // that the migrated form also reaches the disk.
    const qint64 currentIdentifierVersion = QVZRModelMigration::itemIdentifierVersion();
    bool needsSave = false;

    const QVariant habitsFile = dictionaryFile(HabitsFileName);
    QVariantMap habits = habitsFile.toMap();
    if (!habitsFile.isNull()) {
        const qint64 version = habits.value(VersionKey).toLongLong();
        // Files without an identifier version of their own are taken as identifier version 1 from
        // file version 2 on, and as 0 before that. A stored identifier version takes precedence.
        qint64 identifierVersion = version >= 2 ? 1 : 0;
        if (habits.contains(ItemIdentifierVersionKey))
            identifierVersion = QVZRReadItemIdentifierVersion(habits.value(ItemIdentifierVersionKey));
        if (version < HabitsFileVersion) {
            // Counts of earlier versions were counted differently: they start again.
            habits.remove(AccessCountsKey);
            // With the start time gone, the constructor sets it to the present, so the start date
            // matches the counts that begin again.
            habits.remove(AccessCountStartTimestampKey);
            needsSave = true;
        }
        // Both sides go through versionNumber() before they are compared; the raw values are what
        // is stored and what migrateKeys() receives.
        if (QVZRModelMigration::versionNumber(identifierVersion)
            < QVZRModelMigration::versionNumber(currentIdentifierVersion)) {
            for (const QString &tableKey : {LastAccessTimestampsKey, ObjectHabitsKey}) {
                QVariantMap table = habits.value(tableKey).toMap();
                if (migrateKeys(table, identifierVersion)) {
                    habits.insert(tableKey, table);
                    needsSave = true;
                }
            }
            // This table has two levels: the outer keys are abbreviations and stay, and only the
            // inner keys are item identifiers. The inner maps are copies, so a changed one is put
            // back, and then the outer map too.
            QVariantMap abbreviations = habits.value(AbbreviationHabitsKey).toMap();
            bool changed = false;
            for (auto it = abbreviations.begin(); it != abbreviations.end(); ++it) {
                QVariantMap inner = it.value().toMap();
                if (migrateKeys(inner, identifierVersion)) {
                    it.value() = inner;
                    changed = true;
                }
            }
            if (changed) {
                habits.insert(AbbreviationHabitsKey, abbreviations);
                needsSave = true;
            }
        }
    }

    const QVariant shortcutsFile = dictionaryFile(CustomShortcutsFileName);
    QVariantMap shortcuts;
    if (!shortcutsFile.isNull()) {
        const QVariantMap stored = shortcutsFile.toMap();
        qint64 identifierVersion = 0;
        if (!stored.contains(VersionKey)) {
            // The earlier layout: the file is the shortcuts themselves.
            shortcuts = stored;
        } else {
            shortcuts = stored.value(ShortcutsKey).toMap();
            // A file that has a version but no identifier version counts as identifier version 1;
            // one in the earlier layout keeps the 0 set above.
            identifierVersion = stored.contains(ItemIdentifierVersionKey)
                ? QVZRReadItemIdentifierVersion(stored.value(ItemIdentifierVersionKey))
                : 1;
        }
        if (QVZRModelMigration::versionNumber(identifierVersion)
                < QVZRModelMigration::versionNumber(currentIdentifierVersion)
            && migrateKeys(shortcuts, identifierVersion))
            needsSave = true;
    }

    std::shared_ptr<QVZRHabitsStore> store(new QVZRHabitsStore(std::move(clock), habits, shortcuts));
    if (needsSave) {
        // Has to be set first, since saveChangesIfNeeded() returns at once for a store without
        // changes.
        store->m_hasChanges = true;
        // A folder that cannot be written now is tried again on the usual schedule.
        if (!store->saveChangesIfNeeded())
            store->saveChanges();
    }
    return store;
}

// Without a clock the store uses the system time in UTC. The dictionaries must already be
// migrated. Entries of the wrong type are skipped one by one, so a damaged entry does not cost the
// rest of the file.
QVZRHabitsStore::QVZRHabitsStore(Clock clock, const QVariantMap &habits, const QVariantMap &shortcuts)
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_saveRequest(new QVDelayedCall(this))
    , m_resignActiveSaveRequest(new QVDelayedCall(this))
    , m_featureNotification(new QVDelayedCall(this))
{
    m_objectHabits = numberTable(habits.value(ObjectHabitsKey));
    m_lastAccessTimestamps = numberTable(habits.value(LastAccessTimestampsKey));
    const QVariantMap abbreviations = habits.value(AbbreviationHabitsKey).toMap();
    for (auto it = abbreviations.cbegin(); it != abbreviations.cend(); ++it) {
        QVHabitTable places = numberTable(it.value());
        // An abbreviation left without any valid entry is not kept, so a lookup finds nothing
        // rather than an empty table.
        if (!places.isEmpty())
            m_abbreviationHabits.insert(it.key(), std::move(places));
    }
    for (auto it = shortcuts.cbegin(); it != shortcuts.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString && !it.value().toString().isEmpty())
            m_customShortcuts.insert(it.key(), it.value().toString());
    }
    const QVariantMap targets = habits.value(PreferredSendToTargetsKey).toMap();
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
        QStringList identifiers;
        for (const QVariant &identifier : it.value().toList()) {
            if (identifier.typeId() == QMetaType::QString)
                identifiers.append(identifier.toString());
        }
        // The limit is applied on reading too, because a file may hold more targets than
        // registerSendToTargetItem() would keep.
        if (!identifiers.isEmpty())
            m_preferredSendToTargets.insert(it.key(), identifiers.mid(0, MaximumSendToTargets));
    }

    const QVariantMap counts = habits.value(AccessCountsKey).toMap();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (isNumber(it.value()))
            m_featureAccessCounts.insert(it.key(), storedCount(it.value()));
    }
    for (const QVariant &timestamp : habits.value(InvocationTimestampsKey).toList()) {
        if (isNumber(timestamp))
            m_invocationTimestamps.append(timestamp.toDouble());
    }
    m_totalInvocationCount = storedCount(habits.value(TotalInvocationCountKey));
    // Read once, so that both start times agree when neither is stored. The clock is already
    // usable, being set in the initializer list.
    const double current = now();
    if (isNumber(habits.value(InvocationStartTimestampKey)))
        m_invocationsStartTimestamp = habits.value(InvocationStartTimestampKey).toDouble();
    else if (isNumber(habits.value(StatisticsStartTimestampKey)))
        m_invocationsStartTimestamp = habits.value(StatisticsStartTimestampKey).toDouble();
    else
        m_invocationsStartTimestamp = current;
    m_featuresAccessCountStartTimestamp = isNumber(habits.value(AccessCountStartTimestampKey))
        ? habits.value(AccessCountStartTimestampKey).toDouble()
        : current;
}

QVZRHabitsStore::~QVZRHabitsStore() = default;

// Kept apart from load(), which by itself connects nothing. Without an application object there is
// nothing to connect to, and writes then depend on the delayed saves alone. Losing the active
// state can only be observed in a GUI application, hence the cast.
void QVZRHabitsStore::observeApplication()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    connect(application, &QCoreApplication::aboutToQuit, this, &QVZRHabitsStore::applicationWillTerminate);
    if (auto *gui = qobject_cast<QGuiApplication *>(application)) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                applicationDidResignActive();
        });
    }
}

double QVZRHabitsStore::now() const
{
    return QVTimestamp::fromDateTime(m_clock()).secondsSince2001();
}

// ---------------------------------------------------------------------------
// Tables.

const QVHabitTable *QVZRHabitsStore::abbreviationHabitsForAbbreviation(const QString &abbreviation) const
{
    // The pointer leads into the store's own table, so it holds only until that table is next
    // changed. constFind() keeps the lookup from adding an entry.
    const auto found = m_abbreviationHabits.constFind(abbreviation);
    return found == m_abbreviationHabits.cend() ? nullptr : &*found;
}

QHash<QString, QString> QVZRHabitsStore::customShortcuts() const
{
    // The mutex covers two tables, the custom shortcuts and the last access times. Both are handed
    // out as copies made under the lock, and registerObjectKey() takes it to change them. The
    // other tables are used without it, so their callers have to stay on one thread.
    QMutexLocker locker(&m_mutex);
    return m_customShortcuts;
}

QHash<QString, qint64> QVZRHabitsStore::lastAccessTimestamps() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastAccessTimestamps;
}

// ---------------------------------------------------------------------------
// Learning.

void QVZRHabitsStore::registerObjectKey(const QString &key, const QString &abbreviation,
                                        const QVZRItemList *subsearchResult, bool customShortcut, bool assignToTopRank)
{
    // Assigning a custom shortcut is not a use of the item: neither the access time nor the object
    // count changes. An empty abbreviation removes the shortcut.
    if (customShortcut) {
        QMutexLocker locker(&m_mutex);
        if (abbreviation.isEmpty())
            m_customShortcuts.remove(key);
        else
            m_customShortcuts.insert(key, abbreviation);
    } else {
        const qint64 seconds = qint64(std::trunc(now()));
        {
            QMutexLocker locker(&m_mutex);
            m_lastAccessTimestamps.insert(key, seconds);
        }
        // A key that is not in the table yet starts at 0, so its first use makes it 1.
        ++m_objectHabits[key];
    }

    // Runs for custom shortcuts too, so the assigned abbreviation also ranks its item.
    if (!abbreviation.isEmpty()) {
        // Only as many results as an abbreviation has places are looked at. An empty set and no
        // set mean different things to the ranking: with an empty one none of the known keys was
        // seen, while a null pointer selects the rule without results.
        QSet<QString> shown;
        if (subsearchResult) {
            for (qsizetype i = 0; i < std::min<qsizetype>(MaximumAbbreviationPlaces, subsearchResult->size()); ++i) {
                if (const auto &item = subsearchResult->at(i))
                    shown.insert(item->itemIdentifier().toString());
            }
        }
        m_abbreviationHabits.insert(abbreviation,
                                    QVRankAbbreviationHabitKeys(m_abbreviationHabits.value(abbreviation), key,
                                                                assignToTopRank, subsearchResult ? &shown : nullptr));
    }
    saveChanges();
}

// Reduces an item to the kind of thing it is, the key under which its send-to targets are
// remembered. A group has the category its members share: two images give "imageFile", an image
// and a folder give "group", and a group without members gives "string".
QString QVZRHabitsStore::sendToCategoryForItem(const QVZRItem &item)
{
    QList<const QVZRItem *> contributed;
    QVZRItemList members; // keeps the members alive while they are looked at
    if (const auto *group = dynamic_cast<const QVZRItemGroup *>(&item)) {
        members = group->items();
        for (const auto &member : std::as_const(members)) {
            if (member)
                contributed.append(member.get());
        }
    } else {
        contributed.append(&item);
    }

    // A path decides before a URL does, and the first matching file type wins, so the order of
    // these tests matters. An item with neither a path nor a usable URL counts as text.
    auto categoryOf = [](const QVZRItem &one) -> QString {
        if (!one.path().isEmpty()) {
            const QString type = one.itemType();
            if (QVFileTypeIsApplication(type))
                return QStringLiteral("application");
            if (QVFileTypeIsContainer(type))
                return QStringLiteral("folder");
            if (QVImageFileTypes().contains(type))
                return QStringLiteral("imageFile");
            if (QVSoundFileTypes().contains(type))
                return QStringLiteral("audioFile");
            if (QVTextFileTypes().contains(type))
                return QStringLiteral("textFile");
            if (QVMovieFileTypes().contains(type))
                return QStringLiteral("movieFile");
            return QStringLiteral("file");
        }
        const QUrl url = one.URL();
        return url.isValid() && !url.isEmpty() ? QStringLiteral("url") : QStringLiteral("string");
    };

    QString category;
    for (const QVZRItem *one : std::as_const(contributed)) {
        const QString next = categoryOf(*one);
        if (category.isNull())
            category = next;
        else if (next != category)
            return QStringLiteral("group");
    }
    return category.isNull() ? QStringLiteral("string") : category;
}

void QVZRHabitsStore::registerSendToTargetItem(const QVZRItem &target, const QVZRItem &source)
{
    // The reference creates an empty list for a category seen for the first time.
    QStringList &targets = m_preferredSendToTargets[sendToCategoryForItem(source)];
    const QString identifier = target.itemIdentifier().toString();
    // Removed before it is put in front, so the list runs from the latest target to the oldest
    // without duplicates: a, b, c becomes c, a, b when c is used. The cut at the end therefore
    // drops the oldest.
    targets.removeAll(identifier);
    targets.prepend(identifier);
    if (targets.size() > MaximumSendToTargets)
        targets.resize(MaximumSendToTargets);
    saveChanges();
}

QStringList QVZRHabitsStore::registeredSendToTargetItemIdentifiersForSourceItem(const QVZRItem &source) const
{
    return m_preferredSendToTargets.value(sendToCategoryForItem(source));
}

// ---------------------------------------------------------------------------
// Saving.

void QVZRHabitsStore::saveChanges()
{
    // Marked at once, not when the timer fires, so that quitting before the delay has passed still
    // writes the change.
    m_hasChanges = true;
    m_saveRequest->schedule(SaveDelay, [this] { saveChangesIfNeeded(); });
}

void QVZRHabitsStore::applicationDidResignActive()
{
    // This save waits its own delay and then passes a minimum interval, so switching between
    // programs again and again does not write the files each time.
    m_resignActiveSaveRequest->schedule(ResignActiveSaveDelay,
                                        [this] { saveChangesIfNeeded(ResignActiveMinimumSaveInterval); });
}

void QVZRHabitsStore::applicationWillTerminate()
{
    // Writes directly, as a delayed call might not run any more once the event loop ends.
    saveChangesIfNeeded();
}

// Returns true only when both files were written. False covers three cases: nothing to save, a
// save put off because the last was too recent, and a failed write. In the last two the store
// stays dirty.
bool QVZRHabitsStore::saveChangesIfNeeded(double minimumInterval)
{
    if (!m_hasChanges)
        return false;
    const QDateTime current = m_clock();
    // Only a request with an interval waits for it. One without (quitting, the
    // save after a change) writes whatever the clock did since the last save:
    // in the same second, or after the clock was set back, the change would
    // otherwise be lost at quit.
    if (minimumInterval > 0 && m_lastSaveDate.isValid()
        && double(m_lastSaveDate.msecsTo(current)) / 1000.0 <= minimumInterval)
        return false; // the change waits for the next request
    // Both files are written even when the first fails: each holds its own data.
    const bool habitsWritten = QVZRWriteApplicationSupportFile(HabitsFileName, habitsDictionary());
    const bool shortcutsWritten = QVZRWriteApplicationSupportFile(CustomShortcutsFileName, customShortcutsDictionary());
    if (!habitsWritten)
        qCWarning(lcSearch, "Could not save the habits to %s", qPrintable(QVZRApplicationSupportPath(HabitsFileName)));
    if (!shortcutsWritten)
        qCWarning(lcSearch, "Could not save the custom shortcuts to %s",
                  qPrintable(QVZRApplicationSupportPath(CustomShortcutsFileName)));
    if (!habitsWritten || !shortcutsWritten)
        return false; // still dirty: the next request writes again
    m_hasChanges = false;
    // Moves on only after a complete save, so a failed attempt does not make the next request wait
    // out the interval.
    m_lastSaveDate = current;
    return true;
}

// Builds the counterpart of what the constructor reads. The current identifier version can be
// stored with the tables because load() has already brought their keys up to it.
QVariantMap QVZRHabitsStore::habitsDictionary() const
{
    QVariantMap abbreviations;
    for (auto it = m_abbreviationHabits.cbegin(); it != m_abbreviationHabits.cend(); ++it)
        abbreviations.insert(it.key(), numberDictionary(it.value()));
    QVariantMap counts;
    // Counts are unsigned in memory but signed in the file. Without the cap, a count above the
    // signed maximum would be written as a negative number and read back as 0.
    for (auto it = m_featureAccessCounts.cbegin(); it != m_featureAccessCounts.cend(); ++it)
        counts.insert(it.key(), qint64(std::min(it.value(), MaximumStoredCount)));
    QVariantList timestamps;
    timestamps.reserve(m_invocationTimestamps.size());
    for (double timestamp : m_invocationTimestamps)
        timestamps.append(timestamp);
    QVariantMap targets;
    for (auto it = m_preferredSendToTargets.cbegin(); it != m_preferredSendToTargets.cend(); ++it)
        targets.insert(it.key(), it.value());
    return {
        {VersionKey, HabitsFileVersion},
        {ItemIdentifierVersionKey, QVZRModelMigration::itemIdentifierVersion()},
        {AbbreviationHabitsKey, abbreviations},
        {ObjectHabitsKey, numberDictionary(m_objectHabits)},
        {LastAccessTimestampsKey, numberDictionary(m_lastAccessTimestamps)},
        {AccessCountsKey, counts},
        {InvocationTimestampsKey, timestamps},
        {PreferredSendToTargetsKey, targets},
        {TotalInvocationCountKey, qint64(std::min(m_totalInvocationCount, MaximumStoredCount))},
        {InvocationStartTimestampKey, m_invocationsStartTimestamp},
        {AccessCountStartTimestampKey, m_featuresAccessCountStartTimestamp},
    };
}

QVariantMap QVZRHabitsStore::customShortcutsDictionary() const
{
    QVariantMap shortcuts;
    for (auto it = m_customShortcuts.cbegin(); it != m_customShortcuts.cend(); ++it)
        shortcuts.insert(it.key(), it.value());
    // The version entry is what tells load() that the shortcuts are nested under their own key
    // rather than being the file itself.
    return {
        {VersionKey, CustomShortcutsFileVersion},
        {ItemIdentifierVersionKey, QVZRModelMigration::itemIdentifierVersion()},
        {ShortcutsKey, shortcuts},
    };
}

// ---------------------------------------------------------------------------
// The usage counters of the habits store: activations of the program per
// local calendar day over the last 28 days and in total, and uses of each
// feature, for the usage statistics. An activation counts only at the first
// feature use after the window appeared (showing the window and leaving it
// counts nothing), and browsing-type features count once per run of browsing.

namespace {

// The days of activations kept: the by-day table covers these and today.
constexpr double InvocationHistorySeconds = 2419200; // 28 days

const QString LogStatisticsKey = QStringLiteral("LogStatistics");

// Feature key to English display name.
const QHash<QString, QString> &featureDisplayNames()
{
    // Built once and shared. Its keys also serve as the list of known features in featureKeys(),
    // so a feature added here appears there as well.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const char *same : {"Actions", "Calendars", "Categories", "Contacts", "Emoji", "iPhoto", "Reminders",
                                 "Services", "Snippets", "Tags", "Workflows", "Browsing", "Calculator", "ReriZazer"})
            table.insert(QString::fromLatin1(same), QString::fromLatin1(same));
        const std::pair<const char *, const char *> named[] = {
            {"LaunchingApplications", "Accessing Applications"},
            {"OpeningDocuments", "Accessing Documents"},
            {"ClipboardHistory", "Clipboard History"},
            {"DevelopmentResources", "Development Resources"},
            {"FastUserSwitching", "Fast User Switching"},
            // Named by their rules (nonlocalizedDisplayNameOfFeature).
            {"iCloudDocuments", ""},
            {"iTunes", ""},
            {"NetworkLocations", "Network Locations"},
            {"RecentDocuments", "Recent Documents"},
            {"SearchTemplates", "Search Templates"},
            {"SystemPreferences", "System Preferences"},
            {"ThirdParty", "Third Party App Data"},
            {"WebBookmarks", "Web Bookmarks"},
            {"WebHistory", "Web History"},
            {"ApplicationSwitching", "Application Switching"},
            {"CommandLine", "Command Line"},
            {"FileContentBrowsing", "File Content Browsing"},
            {"FileOperations", "File Operations"},
            {"FullIndexSearch", "Full Index Search"},
            {"InstantOpen", "Instant Open"},
            {"InstantSend", "Instant Send"},
            {"InstantSendPath", "Instant Send (Files & Folders)"},
            {"InstantSendText", "Instant Send (Text)"},
            {"ModifierTaps", "Modifier Taps"},
            {"OpenLocation", "Open Location"},
            {"QuickLook", "Quick Look"},
            {"RecentItems", "Recent Items"},
            {"SendTo", "Send To"},
            {"Staging", "Multiple Selection"},
            {"Subsearch", "Sub-search"},
            {"UnixExpertBrowsing", "Unix Expert Browsing"},
            {"InfoBrowsing", "Info Browsing"},
        };
        for (const auto &[key, name] : named)
            table.insert(QString::fromLatin1(key), QString::fromUtf8(name));
        return table;
    }();
    return names;
}

// Features that a run of browsing uses at every step: counted once per run.
bool isBrowsingFeature(const QString &featureKey)
{
    static const QSet<QString> keys{QStringLiteral("Browsing"),        QStringLiteral("FileContentBrowsing"),
                                    QStringLiteral("FullIndexSearch"), QStringLiteral("InfoBrowsing"),
                                    QStringLiteral("Subsearch"),       QStringLiteral("UnixExpertBrowsing")};
    return keys.contains(featureKey);
}

bool logsStatistics()
{
    // Read at each use, so turning the setting on or off takes effect without a restart.
    return QVUserDefaults::standardUserDefaults().boolForKey(LogStatisticsKey);
}

// The local calendar day of a time in seconds since 1 January 2001 UTC.
QDate localDay(double seconds)
{
    // The day depends on the time zone in force when this is called, so the same timestamp can
    // fall on another day after the zone changes.
    return QVTimestamp(seconds).toDateTime().toLocalTime().date();
}

double startOfDay(const QDate &day)
{
    // Uses the calendar's own start of the day, which need not be midnight where the clocks change
    // at that hour.
    return QVTimestamp::fromDateTime(day.startOfDay()).secondsSince2001();
}

} // namespace

QSet<QString> QVZRHabitsStore::featureKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> all;
        for (auto it = featureDisplayNames().cbegin(); it != featureDisplayNames().cend(); ++it)
            all.insert(it.key());
        // Features of the other system that no statistics window shows.
        all.remove(QStringLiteral("SystemPreferences"));
        all.remove(QStringLiteral("NetworkLocations"));
        all.remove(QStringLiteral("FastUserSwitching"));
        return all;
    }();
    return keys;
}

QString QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(const QString &featureKey)
{
    // The cloud documents go by their rule's name, the music library by the
    // music application's, which the desktop's settings decide.
    if (featureKey == QLatin1String("iCloudDocuments"))
        return QVZRCloudDocumentsRule::staticNonLocalizedRuleName();
    if (featureKey == QLatin1String("iTunes"))
        return QVZRMusicRule::musicAppName();
    return featureDisplayNames().value(featureKey);
}

// Counts one use of a feature, and with it a pending activation. Browsing features are counted
// once until another kind of feature is used: Browsing, Subsearch, Browsing adds one to each of
// the two; after a Quick Look, the next Browsing counts again.
void QVZRHabitsStore::incrementAccessCountForFeature(const QString &featureKey)
{
    if (isBrowsingFeature(featureKey)) {
        // Leaves before the activation check as well. A pending activation then waits for the next
        // use that is counted.
        if (m_accessCountIncrementSuspensionKeys.contains(featureKey))
            return;
        m_accessCountIncrementSuspensionKeys.insert(featureKey);
    } else {
        m_accessCountIncrementSuspensionKeys.clear();
    }
    // Done before the save is requested below, so one save covers both the activation and the
    // feature.
    if (m_incrementInvocationCountAtNextFeatureAccess)
        countArmedInvocation();
    if (logsStatistics())
        qCInfo(lcSearch, "Incrementing access count for feature: %s",
               qPrintable(nonlocalizedDisplayNameOfFeature(featureKey)));
    m_featureAccessCounts.insert(featureKey, accessCountForFeature(featureKey) + 1);
    m_modifiedFeatureAccessCountKeys.insert(featureKey);
    saveChanges();
    // Several uses handled in one turn of the event loop post one notification.
    m_featureNotification->schedule(0, [this] { postFeatureAccessCountChange(); });
}

void QVZRHabitsStore::postFeatureAccessCountChange()
{
    if (m_modifiedFeatureAccessCountKeys.isEmpty())
        return;
    // The set has no fixed order, so the keys are sorted to give receivers the same order for the
    // same features.
    QStringList keys(m_modifiedFeatureAccessCountKeys.cbegin(), m_modifiedFeatureAccessCountKeys.cend());
    keys.sort();
    // Emptied before the signal, so that a use registered by a receiver goes into a new batch and
    // is not wiped out afterwards.
    m_modifiedFeatureAccessCountKeys.clear();
    emit featureAccessCountDidChange(keys);
}

quint64 QVZRHabitsStore::accessCountForFeature(const QString &featureKey) const
{
    // This count is not looked up but derived: the sum of the text and the path variants, so 3 and
    // 2 are reported as 5.
    if (featureKey == QLatin1String("InstantSend"))
        return m_featureAccessCounts.value(QStringLiteral("InstantSendText"))
            + m_featureAccessCounts.value(QStringLiteral("InstantSendPath"));
    return m_featureAccessCounts.value(featureKey);
}

void QVZRHabitsStore::incrementInvocationCountAtNextFeatureAccess()
{
    // A flag rather than a counter: showing the window several times before a feature is used
    // still makes one activation.
    m_incrementInvocationCountAtNextFeatureAccess = true;
}

void QVZRHabitsStore::resetAccessCountIncrementSuspension()
{
    // Ends the current run of browsing without a feature use, so the next browsing step counts
    // again.
    m_accessCountIncrementSuspensionKeys.clear();
}

void QVZRHabitsStore::countArmedInvocation()
{
    m_incrementInvocationCountAtNextFeatureAccess = false;
    if (logsStatistics())
        qCInfo(lcSearch, "Incrementing invocation count");
    ++m_totalInvocationCount;
    // Has to come before the new time is appended. The rebuild counts the listed timestamps, so
    // with the new one already among them the increment below would count this activation twice.
    updateInvocationCountsByDay();
    const double current = now();
    m_invocationTimestamps.append(current);
    ++m_invocationCountsByDay[localDay(current)];
    emit invocationCountDidChange();
}

// Rebuilds the table by day from the timestamps and drops those that have become too old. After
// the first call this happens at most once per local day; until then the table is kept current by
// countArmedInvocation(). The total count is separate and loses nothing.
void QVZRHabitsStore::updateInvocationCountsByDay()
{
    const QDate todayDate = localDay(now());
    const double today = startOfDay(todayDate);
    // If the clock is set back to an earlier day, the existing table stays in use, too.
    if (m_hasInvocationCountsByDay && today <= m_lastGarbageCollectionTimestamp)
        return;
    // On 29 March the cutoff is the start of 1 March: 28 past days and today. A change to or from
    // daylight saving time can move the subtraction off the start of a day, so the result is
    // rounded to one again and no day is kept in part.
    const double cutoff = startOfDay(localDay(today - InvocationHistorySeconds));
    m_invocationCountsByDay.clear();
    QList<double> kept;
    kept.reserve(m_invocationTimestamps.size());
    for (double timestamp : std::as_const(m_invocationTimestamps)) {
        if (timestamp >= cutoff) {
            ++m_invocationCountsByDay[localDay(timestamp)];
            kept.append(timestamp);
        }
    }
    m_invocationTimestamps = std::move(kept);
    m_hasInvocationCountsByDay = true;
    m_lastGarbageCollectionTimestamp = today;
}

QMap<QDate, quint64> QVZRHabitsStore::invocationCountsByDay()
{
    // Refreshing first makes a new day take effect even without an activation. It may shorten the
    // list of timestamps, but requests no save; the shorter list is written with the next change.
    updateInvocationCountsByDay();
    return m_invocationCountsByDay;
}

QDateTime QVZRHabitsStore::invocationsStartDate() const
{
    return QVTimestamp(m_invocationsStartTimestamp).toDateTime();
}

QDateTime QVZRHabitsStore::featureAccessCountStartDate() const
{
    // This is the time of loading when the file had no start time, or when load() discarded the
    // counts of an earlier version.
    return QVTimestamp(m_featuresAccessCountStartTimestamp).toDateTime();
}

} // namespace zinnor

#include "moc_QVZRHabitsStore.cpp"
