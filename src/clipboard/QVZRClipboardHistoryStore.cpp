/*
 * Watches the clipboard and keeps its successive contents as entries, oldest first. A clipboard
 * change, a switch of the active window or a second press of the copy key leads to
 * checkPasteboard(), which turns the contents into an entry, may merge it with the one before,
 * moves duplicates to the end and trims the list. Changes are announced and, when persistence is
 * on, saved through the cache manager. At the start the list comes from the cache file, which can
 * be read ahead on a pool thread. The ignore flag must be set before the store writes the
 * clipboard itself, or its own write would be recorded.
 */
#include "QVZRClipboardHistoryStore.h"

#include "QVApplicationUtilities.h"
#include "QVBackgroundClipboard.h"
#include "QVCacheManager.h"
#include "QVCompletionSound.h"
#include "QVHotKey.h"
#include "QVHotKeyCenter.h"
#include "QVInterApplicationServices.h"
#include "QVKeyDownEventMonitor.h"
#include "QVKeySynthesizer.h"
#include "QVKeyedArchive.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVModifierTaps.h"
#include "QVMouseUpEventMonitor.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"
#include "QVUserDefaults.h"
#include "QVX11RawInput.h"
#include "QVZRActiveWindowProcessObserver.h"
#include "QVZRApplicationSupport.h"
#include "QVZRClipboardClock.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRClipboardLogging.h"
#include "QVZRClipboardSettings.h"
#include "QVZRHabits.h"
#include "QVZRReriZazerRequirementsController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QGuiApplication>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace zinnor {

namespace {

using QVZRClipboardSettings::defaults;

// A prefix is compared because Qt has more than one Wayland platform plugin: "wayland" and
// "wayland-egl" both count, "xcb" does not.
bool isWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The debug messages, when "DebugLogClipboardHistory" is on.
void debugLog(const QString &message)
{
    // The caller builds the message even when logging is off, so places with more formatting to
    // do, such as the change count report in checkPasteboard(), test the setting themselves first.
    if (QVZRClipboardDebugLogging())
        qCInfo(lcClipboard).noquote() << message;
}

// A name or identifier in a debug message; "(null)" for none.
QString described(const QString &value)
{
    // Only a null string is replaced; an empty one is printed as it is, so the log shows the
    // difference that checkPasteboard() makes when it turns away a null originator name.
    return value.isNull() ? QStringLiteral("(null)") : value;
}

// The cache holds what the user copied: written by the store for itself
// (after changes and at quit), readable by the user alone.
class CacheOwner : public QVCacheOwner
{
public:
    // The cache manager gets this owner through a shared pointer, so the owner may outlast the
    // store. The guarded pointer becomes null when the store is destroyed instead of dangling.
    explicit CacheOwner(QPointer<QVZRClipboardHistoryStore> store)
        : m_store(std::move(store))
    {
    }
    // The entries are encoded when the data is asked for, not when the change was noted, so one
    // save covers every change up to that moment. Without a store the list is empty, which is why
    // the store's destructor cancels a pending save.
    QVariant provideDataForCacheNamed(const QString &) override
    {
        QVariantList list;
        if (m_store) {
            for (const auto &entry : m_store->entries())
                list.append(entry->encoded());
        }
        return list;
    }

private:
    QPointer<QVZRClipboardHistoryStore> m_store;
};

// The registered defaults that decide whether the stored history is read:
// registered alone before the rest (whose password managers take a look
// around the system) when the history is read ahead.
QVariantMap readingDefaults()
{
    // registeredDefaults() merges these same values in, so the early registration and the full one
    // cannot disagree about whether the file is read.
    return {
        {QStringLiteral("ClipboardHistoryEnabled"), true},
        {QStringLiteral("PersistentClipboardHistory"), true},
    };
}

// The names of set-aside history files the user chose to keep aside, which
// are not offered again.
const QString KeptAsideKey = QStringLiteral("ClipboardHistoryKeptAside");

// Each of these names serves twice: as the user defaults key that holds the key combination, and
// as the identifier that hotKeyDown() and hotKeyUp() compare. The name with "Enabled" appended
// holds the switch for that hot key.
const QString ShowKey = QStringLiteral("ShowClipboardHistoryHotKey");
const QString SelectKey = QStringLiteral("SelectFromClipboardHistoryHotKey");
const QString PasteKey = QStringLiteral("PasteClipboardHistoryHotKey");

} // namespace

// Everything the store asks of the desktop goes through these replaceable functions and flags. The
// store tests most of the functions before calling them, so one left empty switches off its
// effect, for instance the merge sound.
QVZRClipboardHistoryStore::Environment QVZRClipboardHistoryStore::Environment::system()
{
    Environment environment;
    environment.frontProcess = [] {
        // The application itself while one of its windows has the keyboard.
        if (QGuiApplication::focusWindow())
            return QVProcess::currentProcess();
        // Reached only when no window of this application has the focus, since Qt reports a focus
        // window only for the application's own windows.
        return QVProcess::frontProcess();
    };
    // The front process function is captured as a copy, so the closure stays valid when the
    // environment is moved into the store. A null process means the caller knows no better source,
    // and the process in front now is taken.
    environment.originator = [front = environment.frontProcess](const QVProcessPtr &process) {
        return QVZRClipboardChangeOriginator(process ? process : front(), QVProcess::clipboardOwnerProcess());
    };
    environment.modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    environment.triggerPaste = [] { QVInterApplicationServices::triggerPasteInFrontProcess(); };
    environment.playMergeSound = [] {
        QVPlaySoundEffect(QVZRSoundPathForDefaultsKey(QStringLiteral("ReriZazerSoundEffect"), QStringLiteral("ReriZazer")),
                          "complete");
    };
    environment.canSample = !isWayland();
    // The background clipboard is asked for only where ordinary sampling is impossible. It may be
    // null, and then setEnabled() falls back to looking at the clipboard when a window gains the
    // focus.
    if (!environment.canSample)
        environment.backgroundClipboard = QVBackgroundClipboard::shared();
    return environment;
}

// These values apply only where the user has set nothing. A negative capacity counts days and not
// entries, so the -1 here keeps entries for one day; see trimToCapacity(). The sample interval is
// in milliseconds.
QVariantMap QVZRClipboardHistoryStore::registeredDefaults()
{
    const QString sounds = QVZRApplicationSupport::sharedInstance().soundsFolder();
    QVariantMap registered{
        {QStringLiteral("ClipboardHistoryAction"), 1},
        {QStringLiteral("ClipboardHistoryPreferPlainText"), false},
        {QStringLiteral("ClipboardHistoryCapacity"), -1},
        {QStringLiteral("ClipboardHistoryIgnoreApplications"), QVariant(QVZRInstalledPasswordManagerIdentifiers())},
        {QStringLiteral("ClipboardHistoryIgnoreApplicationsEnabled"), false},
        {QStringLiteral("ClipboardHistoryMaxDataSize"), 0},
        {QStringLiteral("ClipboardHistorySampleInterval"), 500},
        {QStringLiteral("ReriZazerEnabled"), true},
        {ShowKey, QStringLiteral("Option-Command-42")},
        {SelectKey, QStringLiteral("Command-42")},
        {PasteKey, QStringLiteral("Control-Option-Command-9")},
        {ShowKey + QStringLiteral("Enabled"), true},
        {SelectKey + QStringLiteral("Enabled"), true},
        {PasteKey + QStringLiteral("Enabled"), true},
        {QStringLiteral("ReriZazerSoundEffect"),
         sounds.isEmpty() ? QString(QStringLiteral("")) : sounds + QStringLiteral("/ReriZazer")},
    };
    registered.insert(readingDefaults());
    return registered;
}

// Besides registering, this brings the list of ignored applications into normalised form, because
// checkPasteboard() looks for an exact match of the identifier in it.
void QVZRClipboardHistoryStore::registerDefaults()
{
    QVUserDefaults &userDefaults = defaults();
    userDefaults.registerDefaults(registeredDefaults());
    const QStringList stored = userDefaults.stringArrayForKey(QStringLiteral("ClipboardHistoryIgnoreApplications"));
    QSet<QString> normalized;
    for (const QString &identifier : stored)
        normalized.insert(QVZRNormalizeAppBundleIdentifier(identifier));
    // Comparing as sets disregards order and repeats, so the setting is written only when
    // normalising really changed an identifier. Otherwise the registered list would be stored as a
    // choice of the user for no reason.
    if (normalized != QSet<QString>(stored.cbegin(), stored.cend()))
        userDefaults.setObject(QVariant(QStringList(normalized.cbegin(), normalized.cend())),
                               QStringLiteral("ClipboardHistoryIgnoreApplications"));
}

QVZRClipboardHistoryStore::QVZRClipboardHistoryStore(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_requirements(std::make_unique<QVZRReriZazerRequirementsController>())
{
    // Has to come first: setEnabled() below and the observers read settings that would have no
    // fallback values before this.
    registerDefaults();
    // Listeners outside the clipboard library know only the interface.
    connect(this, &QVZRClipboardHistoryStore::itemsChanged, this,
            [this] { emit announcements().itemsDidChange(this); });
    // Set before anything can be saved, so that the history file is restricted to the user from
    // its first write.
    QVCacheManager::setCacheOwnerOnly(cacheName());
    QVUserDefaults &userDefaults = defaults();
    userDefaults.observe(QStringLiteral("ClipboardHistoryCapacity"), this, [this] { trimToCapacity(); });
    userDefaults.observe(QStringLiteral("ClipboardHistoryEnabled"), this, [this] {
        setEnabled(defaults().boolForKey(QStringLiteral("ClipboardHistoryEnabled")));
    });
    userDefaults.observe(QStringLiteral("ReriZazerEnabled"), this, [this] { updateCopyObservation(); });
    // Persistence switched off: what is stored goes at once.
    userDefaults.observe(QStringLiteral("PersistentClipboardHistory"), this, [] {
        if (!defaults().boolForKey(QStringLiteral("PersistentClipboardHistory")))
            QVCacheManager::removeCacheNamed(cacheName());
    });
    // Starts the history with the same code that later changes of the setting use. The cache may
    // be read in this call, and the constructor then waits for it.
    setEnabled(userDefaults.boolForKey(QStringLiteral("ClipboardHistoryEnabled")));
    // Put off to the event loop because the alert is modal: shown directly, it would hold up the
    // constructor and whatever is waiting for the store.
    if (m_environment.canSample && m_environment.installsHooks)
        QTimer::singleShot(0, this, [this] { m_requirements->runModalAccessibilityAlertIfNecessary(); });
    connect(&QVInterApplicationServices::announcements(),
            &QVInterApplicationServicesAnnouncements::transientDataWillBeWrittenToPasteboard, this,
            [this] { ignoreNextChange(); });
    // Merging depends on accessibility as well as on its own setting, so a change of either one
    // decides anew whether copy keys are observed.
    connect(m_requirements.get(), &QVZRReriZazerRequirementsController::accessibilityEnabledChanged, this,
            [this] { updateCopyObservation(); });
}

// Unlike setEnabled(false), this keeps the cache file. The pending save is cancelled first, since
// its owner would find no store any more and provide an empty list.
QVZRClipboardHistoryStore::~QVZRClipboardHistoryStore()
{
    if (m_enabled) {
        // Leaves the stored list as it is: only quitting and the settings change it.
        QVCacheManager::cancelPendingSave(cacheName());
        delete m_timer;
        m_timer = nullptr;
        // The same condition as where setEnabled() installs these hooks. The monitors and the hot
        // key center hold this store as observer or responder, so each must let go of it before
        // its memory does.
        if (m_environment.canSample && m_environment.installsHooks) {
            QVHotKeyCenter::defaultCenter().unregisterHotKeyResponder(this);
            QVMouseUpEventMonitor::defaultMonitor().removeObserver(this);
            QVKeyDownEventMonitor::defaultMonitor().removeObserver(this);
        }
    }
}

// The internal list runs from oldest to newest, and callers get it reversed, with the newest
// first: a, b, c is returned as c, b, a. An index into this result is therefore not an index into
// m_items.
QList<std::shared_ptr<QVZRItem>> QVZRClipboardHistoryStore::items() const
{
    QList<std::shared_ptr<QVZRItem>> items;
    items.reserve(m_items.size());
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
        items.append(*it);
    return items;
}

// Zero or more is a number of entries, a negative value a number of days. It is read from the
// settings at each call, so no copy can become stale.
qint64 QVZRClipboardHistoryStore::capacity() const
{
    return defaults().integerForKey(QStringLiteral("ClipboardHistoryCapacity"));
}

// The setting alone is not enough: where the general clipboard cannot be sampled, merging stays
// off whatever the requirements say.
bool QVZRClipboardHistoryStore::isReriZazerEnabled() const
{
    return m_environment.canSample && m_requirements->isReriZazerEnabled();
}

bool QVZRClipboardHistoryStore::isAccessibilityEnabled() const
{
    return m_requirements->isAccessibilityEnabled();
}

// An empty result means copies are noticed while other applications have the focus, directly or
// through the background clipboard. Otherwise the text explains to the user what is missing.
QString QVZRClipboardHistoryStore::limitations() const
{
    if (m_environment.canSample || m_environment.backgroundClipboard)
        return QString();
    return QVLocalizedString(QStringLiteral("_clipboardHistory.waylandLimitations"));
}

namespace {

// A hash that equal values share (QVariant has none): the bytes of the kinds
// a fingerprint holds, only the kind of anything else.
size_t fingerprintValueHash(const QVariant &value, size_t seed)
{
    // The seed is threaded through the elements of a list, so their order counts. Nested lists are
    // handled by recursion.
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return qHash(value.toByteArray(), seed);
    case QMetaType::QString:
        return qHash(value.toString(), seed);
    case QMetaType::QStringList:
        return qHash(value.toStringList(), seed);
    case QMetaType::QVariantList: {
        for (const QVariant &element : value.toList())
            seed = fingerprintValueHash(element, seed);
        return seed;
    }
    // A value left out only makes collisions likelier. They cost extra comparisons but never a
    // wrong result, because DistinctEntries asks isEqual() before it drops an entry.
    default:
        // Numbers of different kinds can be equal: no kind, no value.
        return seed;
    }
}

size_t fingerprintHash(const QVariantMap &fingerprint)
{
    size_t seed = 0;
    // The map iterates in key order, so equal fingerprints pass through the seed in the same
    // sequence and end with the same hash, however they were filled.
    for (auto it = fingerprint.cbegin(); it != fingerprint.cend(); ++it)
        seed = fingerprintValueHash(it.value(), qHash(it.key(), seed));
    return seed;
}

size_t snapshotHash(const QVPasteboardSnapshot &snapshot)
{
    // Type and data both enter the seed, so the same bytes under another type normally give
    // another hash.
    size_t seed = 0;
    for (const auto &[type, data] : snapshot)
        seed = qHash(data, qHash(type, seed));
    return seed;
}

} // namespace

namespace {

using Entries = QList<std::shared_ptr<QVZRClipboardHistoryItem>>;

// Entries without two equal ones, as a search through the list would find
// them: equal entries share the hash of their fingerprints (both have one)
// or of their snapshots (otherwise), so only those are compared, and
// thousands of entries are taken in linear time.
class DistinctEntries
{
public:
    // Takes the entry unless one taken before is equal to it; whether it did.
    bool add(const std::shared_ptr<QVZRClipboardHistoryItem> &entry)
    {
        // An entry without a fingerprint is never put in the fingerprint table, so the 0 used for
        // it here is not looked up either. It is compared through the snapshot table alone.
        const bool hasFingerprint = !entry->fingerprint().isEmpty();
        const size_t fingerprint = hasFingerprint ? fingerprintHash(entry->fingerprint()) : 0;
        const size_t snapshot = snapshotHash(entry->snapshot());
        const auto equalAmong = [this, &entry](const QList<qsizetype> &indexes) {
            return std::any_of(indexes.cbegin(), indexes.cend(),
                               [this, &entry](qsizetype index) { return m_entries.at(index)->isEqual(*entry); });
        };
        // The hashes only choose candidates and isEqual() decides. Each entry is in the snapshot
        // table, with or without a fingerprint, so a pair where only one side has a fingerprint is
        // still found when the snapshots agree.
        if ((hasFingerprint && equalAmong(m_byFingerprint.values(fingerprint))) || equalAmong(m_bySnapshot.values(snapshot)))
            return false;
        // The size before appending is the index the entry is about to get: with two entries held,
        // at 0 and 1, the third is filed as 2 and then appended there. Appending first would make
        // both tables point one too far.
        if (hasFingerprint)
            m_byFingerprint.insert(fingerprint, m_entries.size());
        m_bySnapshot.insert(snapshot, m_entries.size());
        m_entries.append(entry);
        return true;
    }
    void reserve(qsizetype size) { m_entries.reserve(size); }
    // Call this last. The list is emptied but the tables keep their indexes, so a later add()
    // could look up entries that are no longer there.
    Entries take() { return std::exchange(m_entries, {}); }

private:
    Entries m_entries;
    QMultiHash<size_t, qsizetype> m_byFingerprint;
    QMultiHash<size_t, qsizetype> m_bySnapshot;
};

// The entries of stored values, each kept unless an entry kept before is
// equal to it. The values are held by this list alone, and each is let go of
// once its item is made: the items then take the room of the values before
// them instead of lying scattered among the whole decoded file, whose pages
// could not be given back afterwards. Any thread.
Entries entriesOfValues(QVariantList values)
{
    DistinctEntries entries;
    entries.reserve(values.size());
    for (QVariant &value : values) {
        // A value that cannot be decoded gives null and is skipped, so one malformed entry does
        // not cost the rest of the history.
        if (std::shared_ptr<QVZRClipboardHistoryItem> entry
            = QVZRClipboardHistoryItem::decoded(std::exchange(value, {})))
            entries.add(entry);
    }
    return entries.take();
}

// The stored entries of the cache file. Any thread.
Entries storedEntries(const QString &path)
{
    // A file that yields no list gives no entries: toList() of an invalid value is an empty list.
    // A missing cache is therefore the same as an empty history.
    return entriesOfValues(QVCacheManager::cacheWithContentsOfFile(path, QMetaType::QVariantList).toList());
}

// The entries of a history file that was set aside, or nothing when it
// cannot be read. Unlike the cache's own read, a file that cannot be decoded
// stays where it is, under its name. Any thread.
std::optional<Entries> setAsideEntries(const QString &path)
{
    // Stays unset unless a list was decoded, which lets the caller tell an unreadable file from a
    // readable one that holds no entries. The callback fills it before readCacheFile() returns,
    // since it is tested right after.
    std::optional<QVariantList> values;
    QVCacheManager::readCacheFile(path, QVCacheManager::DefaultMaximumFileSize, [&values](QByteArray data) {
        QVError error;
        const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(data, &error);
        if (!error && value.typeId() == QMetaType::QVariantList)
            values = value.toList();
    });
    if (!values)
        return std::nullopt;
    return entriesOfValues(std::move(*values));
}

// The history files the cache's crash guard or a failed decoding set aside,
// oldest first.
QStringList setAsideHistoryFiles()
{
    // The search starts from the cache's own name, so set-aside files of other caches are not
    // picked up. Sorting by name gives the order that offerSetAsideHistory() relies on when it
    // searches from the end.
    const QString prefix = QVZRClipboardHistoryStore::cacheName() + QStringLiteral(".cache-disabled-");
    QStringList files = QDir(QVCacheManager::cacheFolderPath())
                            .entryList({prefix + u'*'}, QDir::Files | QDir::Hidden, QDir::Name);
    for (QString &file : files)
        file = QVCacheManager::cacheFolderPath() + u'/' + file;
    return files;
}

// What tells one file at a path from another: a file written again (by
// rename, as caches are) has another inode or date.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    // When the file cannot be examined the stamp keeps its default values, so two stamps of a
    // missing file are equal. An early read that found no file then stays valid as long as none
    // has appeared.
    static FileStamp of(const QString &path)
    {
        FileStamp stamp;
        struct stat status{};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = status.st_dev;
        stamp.inode = status.st_ino;
        stamp.size = status.st_size;
        stamp.modifiedSeconds = status.st_mtim.tv_sec;
        stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
        stamp.changedSeconds = status.st_ctim.tv_sec;
        stamp.changedNanoseconds = status.st_ctim.tv_nsec;
        return stamp;
    }
    bool operator==(const FileStamp &) const = default;
};

// The path is kept with the entries so that readCache() can reject a read of a different file, and
// the stamp so that it can reject one of an older state.
struct CacheRead
{
    QString path;
    FileStamp stamp;
    Entries entries;
};

// The read begun by beginReadingCache(), until a store takes it (main
// thread).
QFuture<CacheRead> &pendingCacheRead()
{
    // Being a reference to one static object, the result can be assigned to: putting an empty
    // future there marks the read as taken.
    static QFuture<CacheRead> pending;
    return pending;
}

} // namespace

// Starts loading the history before a store exists. It is optional, because readCache() reads the
// file itself when nothing was begun. An earlier read is dropped first, so only one is ever
// pending.
void QVZRClipboardHistoryStore::beginReadingCache()
{
    dropCacheRead();
    defaults().registerDefaults(readingDefaults());
    if (!defaults().boolForKey(QStringLiteral("ClipboardHistoryEnabled"))
        || !defaults().boolForKey(QStringLiteral("PersistentClipboardHistory")))
        return;
    // A promise can be moved but not copied. The shared pointer lets the closure given to the pool
    // be copied and keeps the promise alive until the job ends.
    auto promise = std::make_shared<QPromise<CacheRead>>();
    pendingCacheRead() = promise->future();
    promise->start();
    // Ahead of whatever else waits for a pool thread: the launcher's start
    // waits for it.
    QThreadPool::globalInstance()->start(
        [promise, path = QVCacheManager::cacheFilePath(cacheName())] {
            CacheRead read;
            read.path = path;
            // Taken before the content is read. If the file is replaced in between, the stamp is
            // the old one and readCache() reads again; taken afterwards, it would vouch for
            // entries that came from the former file.
            read.stamp = FileStamp::of(path);
            read.entries = storedEntries(path);
            promise->addResult(std::move(read));
            promise->finish();
        },
        QThread::HighestPriority);
}

// Waits for a running job instead of abandoning it, so no pool thread is still reading the file
// when this returns. Nothing happens when no read was begun.
void QVZRClipboardHistoryStore::dropCacheRead()
{
    if (pendingCacheRead().isValid()) {
        pendingCacheRead().waitForFinished();
        pendingCacheRead() = QFuture<CacheRead>();
    }
}

// With no read pending, or a finished one, the function is called from the event loop and not
// within this call, so the caller can complete its own setup first.
void QVZRClipboardHistoryStore::whenCacheReadDone(QObject *context, std::function<void()> then)
{
    QFuture<CacheRead> &pending = pendingCacheRead();
    if (!pending.isValid() || pending.isFinished()) {
        QTimer::singleShot(0, context, std::move(then));
        return;
    }
    // The continuation receives the future and not the entries, so the result stays in place for
    // readCache() to take.
    pending.then(context, [then = std::move(then)](const QFuture<CacheRead> &) { then(); });
}

void QVZRClipboardHistoryStore::readCache()
{
    const QString path = QVCacheManager::cacheFilePath(cacheName());
    if (pendingCacheRead().isValid()) {
        pendingCacheRead().waitForFinished();
        // A read that ended without a result becomes an empty record. Its path matches no cache
        // file, so the check below sends it on to the direct read.
        CacheRead read = pendingCacheRead().resultCount() > 0 ? pendingCacheRead().result() : CacheRead();
        pendingCacheRead() = QFuture<CacheRead>();
        // Read before the file was replaced or moved aside (a damaged one):
        // what the file holds now counts.
        if (read.path == path && read.stamp == FileStamp::of(path)) {
            m_items = std::move(read.entries);
            return;
        }
    }
    // Reads on the calling thread, when no read was begun ahead or its result does not fit the
    // present file.
    m_items = storedEntries(path);
}

// Asks about one set-aside file at a time. Each answer that settles a file comes back here for the
// next, until none is left or the user leaves the question unanswered.
void QVZRClipboardHistoryStore::offerSetAsideHistory()
{
    if (m_offeringSetAside || !m_enabled || !defaults().boolForKey(QStringLiteral("PersistentClipboardHistory")))
        return;
    // Each file is offered until the user restores it or keeps it aside.
    const QStringList files = setAsideHistoryFiles();
    QStringList keptAside = defaults().stringArrayForKey(KeptAsideKey);
    const qsizetype known = keptAside.size();
    // Names whose files have since disappeared are taken out, so the stored list does not grow for
    // ever. It is written only when something was removed.
    keptAside.removeIf([&files](const QString &name) {
        return std::none_of(files.cbegin(), files.cend(),
                            [&name](const QString &file) { return QFileInfo(file).fileName() == name; });
    });
    if (keptAside.size() != known)
        defaults().setObject(QVariant(keptAside), KeptAsideKey);
    // Searching from the end finds the newest file first. With files 1, 2 and 3 and 3 kept aside,
    // 2 is offered; if that is kept aside too, 1 follows.
    const auto offered = std::find_if(files.crbegin(), files.crend(), [&keptAside](const QString &file) {
        return !keptAside.contains(QFileInfo(file).fileName());
    });
    if (offered == files.crend())
        return;
    const QString path = *offered;
    qCWarning(lcClipboard, "The clipboard history was set aside as %s", qUtf8Printable(path));
    // Blocks a second question until this one is answered. Every way out of the answer and of the
    // restoring has to clear it again, or no file would be offered for as long as the store lives.
    m_offeringSetAside = true;
    QVAlertRequest alert;
    alert.style = QVAlertRequest::Style::warning;
    alert.messageText = QVLocalizedString(QStringLiteral("_clipboardHistory.setAside.messageText"));
    alert.informativeText = QVStringWithFormat(
        QVLocalizedString(QStringLiteral("_clipboardHistory.setAside.informativeText %@")),
        {stringByAbbreviatingWithTildeInPath(path)});
    alert.buttonTitles = {QVLocalizedString(QStringLiteral("_clipboardHistory.setAside.restore")),
                          QVLocalizedString(QStringLiteral("_clipboardHistory.setAside.keepAside"))};
    // The answer can arrive after the store is gone, hence the guarded pointer. The numbers follow
    // the order of the button titles: 0 restores, 1 keeps aside.
    QVShowAlert(alert, [store = QPointer<QVZRClipboardHistoryStore>(this), path](int answer) {
        if (!store)
            return;
        store->m_offeringSetAside = false;
        if (answer == 0) {
            store->restoreSetAsideHistory(path);
            return;
        }
        if (answer == 1) {
            // Read again from the settings and not taken from the list above, which may be out of
            // date by the time the user answers.
            QStringList kept = defaults().stringArrayForKey(KeptAsideKey);
            kept.append(QFileInfo(path).fileName());
            defaults().setObject(QVariant(kept), KeptAsideKey);
            store->offerSetAsideHistory();
        }
        // Unanswered: offered again at the next start.
    });
}

void QVZRClipboardHistoryStore::restoreSetAsideHistory(const QString &path)
{
    // Set again because the answer handler has just cleared it: while the file is being read, no
    // other question may come up.
    m_offeringSetAside = true;
    auto promise = std::make_shared<QPromise<std::optional<Entries>>>();
    QFuture<std::optional<Entries>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(setAsideEntries(path));
        promise->finish();
    });
    // Naming the store as context runs this on the store's thread, where the list may be changed,
    // and not at all once the store has been destroyed.
    future.then(this, [this, path](const std::optional<Entries> &restored) {
        m_offeringSetAside = false;
        // The history may have been switched off during the read. The entries are then discarded,
        // and the file stays for a later offer.
        if (!m_enabled)
            return;
        if (!restored) {
            qCWarning(lcClipboard, "The clipboard history set aside as %s could not be read", qUtf8Printable(path));
            QVAlertRequest alert;
            alert.style = QVAlertRequest::Style::warning;
            alert.messageText = QVLocalizedString(QStringLiteral("_clipboardHistory.restoreFailed.messageText"));
            alert.informativeText = QVStringWithFormat(
                QVLocalizedString(QStringLiteral("_clipboardHistory.restoreFailed.informativeText %@")),
                {stringByAbbreviatingWithTildeInPath(path)});
            QVShowAlert(alert, {});
            // Kept aside: not offered again.
            QStringList kept = defaults().stringArrayForKey(KeptAsideKey);
            kept.append(QFileInfo(path).fileName());
            defaults().setObject(QVariant(kept), KeptAsideKey);
            offerSetAsideHistory();
            return;
        }
        // The set-aside entries come before the present ones, which are
        // newer; an entry the history holds already stays where it is.
        DistinctEntries merged;
        // The present entries go in first, so of two equal ones the present one wins. With d, e in
        // the history and a, d, b restored, older becomes a, b and the result is a, b, d, e.
        for (const auto &entry : std::as_const(m_items))
            merged.add(entry);
        Entries older;
        for (const auto &entry : *restored) {
            if (merged.add(entry))
                older.append(entry);
        }
        m_items = older + m_items;
        noteChanged();
        // The file goes only once the whole history is written in its place.
        QVariantList list;
        for (const auto &entry : std::as_const(m_items))
            list.append(entry->encoded());
        // Saved at once, because noteChanged() has only announced a save to come. Removing the
        // set-aside file before the entries are on disk could lose both copies.
        if (QVCacheManager::saveCache(list, cacheName())) {
            QFile::remove(path);
            qCInfo(lcClipboard, "Restored %lld entries of the clipboard history set aside as %s",
                   qint64(older.size()), qUtf8Printable(path));
        } else {
            qCWarning(lcClipboard, "The clipboard history could not be saved; %s is kept", qUtf8Printable(path));
        }
        offerSetAsideHistory();
    });
}

void QVZRClipboardHistoryStore::setEnabled(bool enabled)
{
    // Makes repeated calls harmless: without it, a second switching on would install a second
    // timer and every hook twice.
    if (enabled == m_enabled)
        return;
    if (enabled) {
        // What the clipboard holds at this moment counts as seen, so switching the history on does
        // not record a copy made earlier.
        m_changeCount = sampledPasteboard().changeCount();
        m_items.clear();
        if (defaults().boolForKey(QStringLiteral("PersistentClipboardHistory"))) {
            readCache();
            // Once the history works: the question blocks nothing.
            QTimer::singleShot(0, this, [this] { offerSetAsideHistory(); });
        }
        if (m_environment.canSample || m_environment.backgroundClipboard) {
            // The change count moves only when the clipboard tells of a
            // change (on X11 the XFixes event of a new owner): the history
            // looks at it once per change, a sample interval after the first
            // one, so that the writes of one copy are looked at together,
            // and does nothing while the clipboard stays as it is.
            m_timer = new QTimer(this);
            m_timer->setSingleShot(true);
            // The interval is read only here, so a changed setting takes effect the next time the
            // history is switched on.
            m_timer->setInterval(int(defaults().integerForKey(QStringLiteral("ClipboardHistorySampleInterval"))));
            connect(m_timer, &QTimer::timeout, this, [this] {
                // An exception must not travel through Qt's event loop, which does not support it.
                // The change count was already stored when the content is read, so a failing
                // clipboard is not tried again until it changes.
                try {
                    checkPasteboard();
                } catch (const std::exception &exception) {
                    qCWarning(lcClipboard, "Exception raised while reading pasteboard contents: %s", exception.what());
                }
            });
            // A running timer is not restarted. With 500 ms, changes at 0, 200 and 400 ms lead to
            // one check at 500 ms; restarting would move it to 900 ms, and steady changes could
            // delay it without end. The connections belong to the timer and end with it.
            const auto sampleSoon = [timer = m_timer] {
                if (!timer->isActive())
                    timer->start();
            };
            if (m_environment.backgroundClipboard)
                connect(m_environment.backgroundClipboard, &QVBackgroundClipboard::changed, m_timer, sampleSoon);
            else
                connect(&QVPasteboard::generalPasteboard(), &QVPasteboard::changed, m_timer, sampleSoon);
        }
        if (m_environment.canSample && m_environment.installsHooks) {
            // When the active window changes, the copy is credited to the process just left, as
            // the new one can hardly have made it. The connections are kept in a list so that
            // switching off can cut exactly these.
            m_hookConnections = {
                connect(&QVZRActiveWindowProcessObserver::announcements(),
                        &QVZRActiveWindowProcessAnnouncements::activeWindowProcessDidChange, this,
                        [this](const QVProcessPtr &, const QVProcessPtr &oldProcess) { checkPasteboard(oldProcess); }),
                connect(&QVModifierTaps::sharedInstance(), &QVModifierTaps::modifierFlagsChanged, this,
                        &QVZRClipboardHistoryStore::modifierFlagsChanged),
            };
            QVMouseUpEventMonitor::defaultMonitor().addObserver(this, [this] { mouseUp(); });
            for (const QString &key : {ShowKey, SelectKey, PasteKey})
                QVHotKeyCenter::defaultCenter().registerManagedHotKeyWithUserDefaultsKey(key, this);
        }
        if (!m_environment.canSample && !m_environment.backgroundClipboard) {
            // Wayland: the clipboard is ours to read only while we have the focus.
            if (!m_loggedWayland) {
                qCInfo(lcClipboard, "Clipboard History: this desktop gives the clipboard to Zinnor only while it has "
                                    "the focus; copies are recorded when its window is shown");
                m_loggedWayland = true;
            }
            if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
                connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
                    if (window && m_enabled)
                        checkPasteboard();
                });
            }
        }
        m_enabled = true;
        debugLog(QStringLiteral("Clipboard History: On"));
    } else {
        // Deleting the timer also ends the clipboard connections made with it as context, so no
        // further check is started from there.
        delete m_timer;
        m_timer = nullptr;
        m_items.clear();
        emit itemsChanged();
        m_keyDownCopyFrontProcess.reset();
        // The member is emptied as it is read, so no stale connections remain when the history is
        // switched on again.
        for (const QMetaObject::Connection &connection : std::exchange(m_hookConnections, {}))
            disconnect(connection);
        if (m_environment.canSample && m_environment.installsHooks) {
            QVMouseUpEventMonitor::defaultMonitor().removeObserver(this);
            QVHotKeyCenter::defaultCenter().unregisterHotKeyResponder(this);
        } else if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            disconnect(application, &QGuiApplication::focusWindowChanged, this, nullptr);
        }
        // Switching the history off discards it, stored copy included.
        QVCacheManager::removeCacheNamed(cacheName());
        m_enabled = false;
        debugLog(QStringLiteral("Clipboard History: Off"));
    }
    // Runs after m_enabled has its new value in both branches, because the decision there depends
    // on it.
    updateCopyObservation();
}

void QVZRClipboardHistoryStore::updateCopyObservation()
{
    // The single place that decides whether copy keys are watched. The setting, the accessibility
    // state and switching on or off all lead here, and nothing happens unless the outcome differs
    // from the present state.
    const bool observe = m_enabled && m_environment.canSample && m_environment.installsHooks
        && m_requirements->isReriZazerEnabled();
    if (observe == m_observingCopyEvents)
        return;
    if (observe) {
        QVKeyDownEventMonitor::defaultMonitor().addObserver(this,
                                                            [this](bool isARepeat) { copyKeyPressed(isARepeat); });
    } else {
        QVKeyDownEventMonitor::defaultMonitor().removeObserver(this);
    }
    m_observingCopyEvents = observe;
}

QVZRClipboardOriginator QVZRClipboardHistoryStore::currentOriginator(const QVProcessPtr &process) const
{
    if (!m_environment.canSample)
        return {QStringLiteral(""), QString()}; // no originator to be had
    // An explicit process goes first, then the one in front when the copy key was pressed, which
    // may have lost the focus since. If both are null, the system environment asks for the process
    // in front now.
    QVProcessPtr source = process ? process : m_keyDownCopyFrontProcess;
    if (m_environment.originator)
        return m_environment.originator(source);
    return QVZROriginatorOfProcess(source);
}

// The count and the content must come from the same pasteboard, or counts that have nothing to do
// with each other would be compared. All sampling therefore goes through here.
const QVPasteboard &QVZRClipboardHistoryStore::sampledPasteboard() const
{
    if (m_environment.backgroundClipboard)
        return m_environment.backgroundClipboard->pasteboard();
    return QVPasteboard::generalPasteboard();
}

// The path of each recorded change. It may be called at any time, as an unchanged count ends it
// early. The process is the one to credit with the copy, or null when the caller does not know it.
void QVZRClipboardHistoryStore::checkPasteboard(const QVProcessPtr &process)
{
    const QVPasteboard &general = sampledPasteboard();
    const qint64 changeCount = general.changeCount();
    // Taken and cleared at once, so a request to merge does not outlive a check that finds no
    // change or an ignored one. It is put back below only when there is new content to merge.
    const bool pending = m_reriZazerPending;
    m_reriZazerPending = false;
    if (changeCount <= m_changeCount)
        return;
    if (QVZRClipboardDebugLogging()) {
        const QString shift = m_shiftClickTimestamp ? QStringLiteral(" (%1 seconds after Shift-click)")
                                                          .arg(QVZRClipboardNow() - *m_shiftClickTimestamp, 0, 'f', 6)
                                                    : QString();
        qCInfo(lcClipboard, "Clipboard History: Clipboard changeCount did change from %lld to %lld%s",
               qint64(m_changeCount), qint64(changeCount), qUtf8Printable(shift));
    }
    // Stored before any of the later returns, so content that is refused is not examined again at
    // the next check.
    m_changeCount = changeCount;
    // One announced write uses up the flag. The remembered process goes as well, since it belonged
    // to a copy key press and not to this write.
    if (m_ignoreNextChange) {
        m_ignoreNextChange = false;
        m_keyDownCopyFrontProcess.reset();
        debugLog(QStringLiteral("Clipboard History: Ignoring clipboard change"));
        return;
    }
    m_reriZazerPending = pending;
    const QVZRClipboardOriginator originator = currentOriginator(process);
    const auto finish = [this] {
        m_keyDownCopyFrontProcess.reset();
        m_reriZazerPending = false;
    };
    // Password managers first, before any of the content is read.
    if (originator.name.isNull() || QVZRIsPasswordManager(originator.bundleIdentifier)
        || (!originator.bundleIdentifier.isEmpty()
            && defaults().boolForKey(QStringLiteral("ClipboardHistoryIgnoreApplicationsEnabled"))
            && defaults()
                   .stringArrayForKey(QStringLiteral("ClipboardHistoryIgnoreApplications"))
                   .contains(originator.bundleIdentifier))) {
        debugLog(QStringLiteral("Clipboard History: Ignoring data from: %1 (%2)")
                     .arg(described(originator.name), described(originator.bundleIdentifier)));
        finish();
        return;
    }
    std::shared_ptr<QVZRClipboardHistoryItem> entry
        = QVZRClipboardHistoryItem::itemWithPasteboard(general, originator.name);
    // Content that makes no entry leaves the list untouched, but the state of the copy sequence
    // still has to be cleared, so that it does not affect the next copy.
    if (!entry) {
        finish();
        return;
    }
    // Comes before the search for duplicates, because a merged entry can itself equal an older
    // one. The call may also take entries out of the list, so an index found earlier would be
    // wrong.
    entry = reriZazer(std::move(entry), originator.bundleIdentifier);
    const qsizetype existing = indexOfEqualEntry(*entry);
    if (existing >= 0) {
        debugLog(QStringLiteral("Clipboard History: Duplicate clipboard data detected"));
        // The history itself wrote this content, so the entry already held is kept with a new
        // time. For a copy from elsewhere the new entry replaces it and brings its own originator
        // and time.
        if (entry->marker() == u"local") {
            std::shared_ptr<QVZRClipboardHistoryItem> kept = m_items.at(existing);
            kept->touch();
            entry = kept;
        }
        m_items.removeAt(existing);
        // Remembers where the repeat stood, so that reriZazer() can undo the move. Copying a again
        // in a, b, c gives b, c, a with index 0.
        m_indexOfMostRecentDuplicate = existing;
    } else {
        m_indexOfMostRecentDuplicate = -1;
    }
    debugLog(QStringLiteral("Clipboard History: Adding data from %1").arg(described(originator.bundleIdentifier)));
    // New content goes to the end, the newest place. Trimming follows, so a capacity of 0 removes
    // the entry again straight away.
    m_items.append(entry);
    trimToCapacity();
    noteChanged();
    finish();
}

// Joins the new entry to the previous one after a second press of the copy key or a recent
// Shift-click. It returns the merged entry, with its predecessor taken out of the list, or the
// given entry when nothing is joined. Either way the caller appends what is returned.
std::shared_ptr<QVZRClipboardHistoryItem>
QVZRClipboardHistoryStore::reriZazer(std::shared_ptr<QVZRClipboardHistoryItem> entry, const QString &bundleIdentifier)
{
    Q_UNUSED(bundleIdentifier)
    if (!isReriZazerEnabled() || m_items.isEmpty())
        return entry;
    std::shared_ptr<QVZRClipboardHistoryItem> target;
    if (m_reriZazerPending) {
        const std::shared_ptr<QVZRClipboardHistoryItem> newest = m_items.last();
        // An entry newer than the first key press was made by that press. The second press then
        // copied the same content again, and the entry to extend is the one before it.
        if (newest->timestamp() > m_copyTimestamp) {
            // The first copy of this sequence made an entry already.
            if (!newest->isEqual(*entry))
                return entry;
            // A repeat goes back where it stood before it was moved to the front.
            if (m_indexOfMostRecentDuplicate >= 0 && m_indexOfMostRecentDuplicate < m_items.size())
                m_items.insert(m_indexOfMostRecentDuplicate, newest);
            // With a, b, c in the list, copying a gave b, c, a and index 0. Inserting a at 0 and
            // dropping the last restores a, b, c, and c becomes the target. Without the insertion,
            // a would vanish from its old place.
            m_items.removeLast();
            if (m_items.isEmpty())
                return entry;
        }
        target = m_items.last();
    } else {
        if (!m_shiftClickTimestamp)
            return entry;
        // Reading the time also clears it, so one Shift-click leads to at most one merge. At 1.9
        // seconds the merge goes ahead, at 2.0 it does not.
        const double elapsed = QVZRClipboardNow() - *std::exchange(m_shiftClickTimestamp, std::nullopt);
        if (elapsed >= 2.0) {
            if (QVZRClipboardDebugLogging())
                qCInfo(lcClipboard, "Clipboard History: Ignoring ReriZazer %f seconds after Shift-click", elapsed);
            return entry;
        }
        if (QVZRClipboardDebugLogging())
            qCInfo(lcClipboard, "Clipboard History: ReriZazer %f seconds after Shift-click", elapsed);
        target = m_items.last();
    }
    std::shared_ptr<QVZRClipboardHistoryItem> merged = target->itemByAppendingItem(*entry);
    // Contents that cannot be joined stay separate. An entry taken off the end above is not lost,
    // as the caller appends its equal.
    if (!merged)
        return entry;
    m_items.removeOne(target);
    // Set before the clipboard is written, so that the change caused by the merged content is
    // skipped. The empty list of types writes all of them.
    m_ignoreNextChange = true;
    merged->restoreGeneralPasteboardWithTypes({});
    if (m_environment.playMergeSound)
        m_environment.playMergeSound();
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("ReriZazer"));
    return merged;
}

// Searches from the oldest entry and gives the first match, or -1. Only this one comparison per
// copy is needed, so unlike loading it needs no hash tables.
qsizetype QVZRClipboardHistoryStore::indexOfEqualEntry(const QVZRClipboardHistoryItem &entry) const
{
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (m_items.at(index)->isEqual(entry))
            return index;
    }
    return -1;
}

// Applies either limit. 200 keeps the 200 newest entries; -7 keeps those of the last 7 days, that
// is 604800 seconds.
void QVZRClipboardHistoryStore::trimToCapacity()
{
    const qint64 limit = capacity();
    const qsizetype before = m_items.size();
    if (limit >= 0) {
        while (m_items.size() > limit)
            m_items.removeFirst();
    } else {
        const QVTimestamp oldest = QVZRClipboardNow() - double(-limit) * 86400.0;
        // Tests every entry and does not stop at the first young one, because promoteItem() moves
        // entries without changing their times, so the list need not be in order of time.
        m_items.removeIf([oldest](const auto &entry) { return entry->timestamp() < oldest; });
    }
    // Both branches only remove, so a different size is enough to show a change, and listeners are
    // not told of a trimming that removed nothing.
    if (m_items.size() != before)
        noteChanged();
}

// Every lasting change of the list should end here. Listeners are told in any case, but a save is
// requested only while the history is on and persistent, so a file removed with either setting is
// not created anew.
void QVZRClipboardHistoryStore::noteChanged()
{
    emit itemsChanged();
    if (m_enabled && defaults().boolForKey(QStringLiteral("PersistentClipboardHistory")))
        QVCacheManager::noteCacheChanged(cacheName(), std::make_shared<CacheOwner>(this));
}

// Recognises a second copy soon after the first. A press at 0 seconds starts the sequence; another
// at 0.3 asks for a merge, one at 0.05 is too close and does nothing, and one at 0.6 starts a new
// sequence.
void QVZRClipboardHistoryStore::copyKeyPressed(bool isARepeat)
{
    if (isARepeat) {
        // Of a key held down, only the first automatic repeat passes; later ones are dropped. A
        // key held long enough thus counts as a double press, but only once.
        if (++m_copyEventRepeatCount > 1)
            return;
    } else {
        m_copyEventRepeatCount = 0;
    }
    const QVTimestamp now = QVZRClipboardNow();
    const double elapsed = now - m_copyTimestamp;
    if (elapsed >= 0.5) {
        m_copyTimestamp = now;
        // The process is noted at the press, because by the time the clipboard is examined another
        // application may be in front.
        m_keyDownCopyFrontProcess = m_environment.frontProcess ? m_environment.frontProcess() : nullptr;
    } else if (elapsed > 0.07) {
        m_reriZazerPending = true;
        // The flag is set first and the check follows 200 ms later, which leaves the application
        // time to write its second copy. A check with no change by then drops the request.
        QTimer::singleShot(200, this, [this] { checkPasteboard(); });
    }
}

void QVZRClipboardHistoryStore::mouseUp()
{
    const Qt::KeyboardModifiers modifiers = m_environment.modifiers ? m_environment.modifiers() : Qt::NoModifier;
    // Bits such as the keypad modifier are masked out before the comparison, which demands Shift
    // alone: Shift with Control is not a Shift-click here.
    const Qt::KeyboardModifiers relevant
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (relevant == Qt::ShiftModifier) {
        m_shiftClickTimestamp = QVZRClipboardNow();
        debugLog(QStringLiteral("Clipboard History: Shift-click detected"));
    }
}

void QVZRClipboardHistoryStore::modifierFlagsChanged()
{
    if (!m_shiftClickTimestamp)
        return;
    // Forgets the waiting click, so reriZazer() finds no time and leaves the next entry unmerged.
    m_shiftClickTimestamp.reset();
    debugLog(QStringLiteral("Clipboard History: Shift-click ignored due to modifier change"));
}

// Works through the history from the newest entry backwards, one entry for each call. With nothing
// left it beeps and leaves the clipboard alone.
void QVZRClipboardHistoryStore::pasteAndRemoveLastItemFromHistory()
{
    if (m_items.isEmpty()) {
        QVBeep();
        return;
    }
    // Must precede the write, or the pasted entry would be recorded as new and return to the
    // history it is being removed from.
    m_ignoreNextChange = true;
    const bool plain = defaults().boolForKey(QStringLiteral("ClipboardHistoryPreferPlainText"));
    // Written before the paste is triggered, since the other application pastes what the clipboard
    // holds. With plain text preferred only the string type is offered, otherwise an empty list
    // stands for all types.
    m_items.last()->restoreGeneralPasteboardWithTypes(plain ? QStringList{QVPasteboardTypeString} : QStringList());
    if (m_environment.triggerPaste)
        m_environment.triggerPaste();
    m_items.removeLast();
    noteChanged();
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("ClipboardHistory"));
}

// Announces the change itself and avoids noteChanged(), which would request a save of the empty
// list. The file is removed instead. The history stays on and records the next copy.
void QVZRClipboardHistoryStore::clearHistory()
{
    m_items.clear();
    emit itemsChanged();
    QVCacheManager::removeCacheNamed(cacheName());
}

// Entries are matched by address and not by content, so only the very objects passed in are
// removed. Items that are not in the list are passed over.
void QVZRClipboardHistoryStore::removeItems(const QList<std::shared_ptr<QVZRItem>> &items)
{
    const qsizetype before = m_items.size();
    m_items.removeIf([&](const auto &entry) {
        return std::any_of(items.cbegin(), items.cend(), [&](const auto &item) { return item.get() == entry.get(); });
    });
    if (m_items.size() != before)
        noteChanged();
}

// Moves the entry to the newest place without touching its time: promoting a in a, b, c gives b,
// c, a. An item that is not in the list changes nothing.
void QVZRClipboardHistoryStore::promoteItem(const std::shared_ptr<QVZRItem> &item)
{
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (m_items.at(index).get() == item.get()) {
            m_items.move(index, m_items.size() - 1);
            noteChanged();
            return;
        }
    }
}

// Writes the final list directly, so a save still pending is cancelled first as superfluous. The
// preview files go even when the history is off.
void QVZRClipboardHistoryStore::applicationWillTerminate()
{
    QVCacheManager::cancelPendingSave(cacheName());
    QVZRClipboardHistoryItem::emptyQuickLookCache();
    if (!m_enabled)
        return;
    // With persistence off nothing may stay on disk, so the file is removed at quit in place of
    // being written.
    if (!defaults().boolForKey(QStringLiteral("PersistentClipboardHistory"))) {
        QVCacheManager::removeCacheNamed(cacheName());
        return;
    }
    QVariantList list;
    for (const auto &entry : std::as_const(m_items))
        list.append(entry->encoded());
    QVCacheManager::saveCache(list, cacheName());
}

// Shows or selects on the press. The paste hot key also arrives here but matches neither name, and
// acts only when released.
void QVZRClipboardHistoryStore::hotKeyDown(QVHotKey &hotKey)
{
    QVZRClipboardHistoryHotKeyResponder *responder = hotKeyResponder();
    if (!responder)
        return;
    if (hotKey.identifier() == ShowKey)
        responder->showClipboardHistory();
    else if (hotKey.identifier() == SelectKey)
        responder->selectFromClipboardHistory();
}

// Only the paste hot key acts on release. The other two have already acted on the press and are
// turned away here, so one stroke cannot run twice.
void QVZRClipboardHistoryStore::hotKeyUp(QVHotKey &hotKey)
{
    if (hotKey.identifier() != PasteKey)
        return;
    if (QVZRClipboardHistoryHotKeyResponder *responder = hotKeyResponder())
        responder->pasteAndRemoveFromClipboardHistory();
}

} // namespace zinnor

#include "moc_QVZRClipboardHistoryStore.cpp"
