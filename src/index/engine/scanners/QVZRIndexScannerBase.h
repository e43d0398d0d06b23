// The base of every index scanner: the object that reads one source (a folder,
// another application's data, a system database) and turns it into the items
// of one indexing rule. The indexing centre makes a fresh scanner for each
// scan through the scanner class registry (by the rule's indexScannerClass()),
// runs one scan on its scan thread and hands the finished scanner to the
// rule's takeItemsFromScanner() on the main thread.
//
// The base owns what all scanners share: the result, the timing and status of
// the scan, the progress estimate of the progress window and the per-rule
// cache files ("<cache name>.cache" in the index cache folder) that let the
// first scan after launch be answered from disk. A cache file holds the start
// of the scan that wrote it and the scanner's own data: the path entries of
// the flat form (QVZRIndexCacheFile) that the scanners of path items write,
// read at the speed of memory, or, for other scanners, a property list
// {"timestamp": …, "properties": the scanner's own data}, which is also what
// every index cache was before and is read once to be written anew.
//
// Threads: a scanner is made on the main thread, where it copies what it
// needs of the rule (its options, its item count, its schedule and its cache
// name); the scan thread reads only that copy, never the rule. The item count
// that progress() reads while the scan runs is atomic; everything else of the
// result is read on the main thread after the scan thread has ended.
//
// Priority: a scan yields to the user's work (nice 19, the lowest
// best-effort I/O level), except while a first scan after launch reads its
// cache, which is what a user waits for right after a start: such a scan
// runs at the launcher's own priority until it has to walk after all, where
// the scanner calls enterBackgroundPriority().
//
// Subclasses override scanItems(center, usingCache, showDetails, stop) and,
// for the class side, hide the static scansSQLiteDatabase() and
// cacheNameForIndexingRule(); QVZRRegisterIndexScannerClass<T>() makes both
// known by the class name.
#pragma once

#include "QVClassRegistry.h"
#include "QVZRIndexCacheFile.h"
#include "QVZRIndexScanner.h"
#include "QVZRIndexingRule.h"

#include <QVariantMap>
#include <atomic>
#include <memory>
#include <utility>

namespace zinnor {

class QVZREngineIndexingCenter;

class QVZRIndexScannerBase : public QVZRIndexScanner
{
public:
    enum Status : quint64 { Completed = 0, Failed = 1, Interrupted = 2 };

    // Keeps the rule and copies what the scan will read of it (main thread).
    explicit QVZRIndexScannerBase(std::shared_ptr<QVZRIndexingRule> rule);
    ~QVZRIndexScannerBase() override;

    // A new scanner of the class T for the rule, its cache name taken from T's
    // class side (main thread).
    template<class T> static std::shared_ptr<T> make(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        auto scanner = std::make_shared<T>(rule);
        scanner->m_cacheName = T::cacheNameForIndexingRule(rule);
        return scanner;
    }

    // The class name under which the scanner is registered.
    static QString staticClassName() { return QStringLiteral("QVZRIndexScanner"); }
    virtual QString className() const { return staticClassName(); }

    // Class side: no SQLite database, no cache.
    static bool scansSQLiteDatabase() { return false; }
    static QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        Q_UNUSED(rule)
        return QString();
    }

    // QVZRIndexScanner.
    QVZRItemList items() const override { return m_items; }
    // Hands the result over and keeps none of it: the centre lets go of what
    // the rule did not keep away from the main thread.
    QVZRItemList takeItems() { return std::exchange(m_items, {}); }
    QVTimestamp indexingStartTimestamp() const override { return m_indexingStartTimestamp; }

    const std::shared_ptr<QVZRIndexingRule> &indexingRule() const { return m_indexingRule; }
    double indexingDuration() const { return m_indexingDuration; }
    Status status() const { return m_status; }

    // The scan itself: fills the result with addItem() and answers whether it
    // succeeded. The centre is where detail lines go (setDetailsString());
    // showDetails is set while the progress window wants one (sending one
    // clears it); stop is the centre's stop flag, to be polled between units
    // of work. With usingCache the scanner may answer from its cache file.
    // The base scans nothing and fails.
    virtual bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                           const std::atomic<bool> *stop);

    // The timed scan the centre runs on its scan thread (apart in name from
    // the scan that subclasses override, so that overriding it hides
    // nothing): sets the start time,
    // decides whether the cache may be used (a rule not scanned since launch
    // that does not rescan at each start-up), scans, and sets the duration and
    // the status (interrupted when the stop flag is set at the end, else
    // completed or failed as the scan answered).
    void timedScanItems(QVZREngineIndexingCenter *center, std::atomic<bool> *showDetails,
                        const std::atomic<bool> *stop);

    // Whether the scan may be answered from the scanner's cache file: the
    // rule's first scan since launch that timedScanItems() lets use the
    // cache, of a scanner that keeps one.
    bool mayAnswerFromCache() const { return usesCache() && !m_cacheName.isEmpty(); }
    // Makes enterBackgroundPriority() lower the priority of the thread it is
    // called on: the centre sets it for a scan that it starts at the
    // launcher's own priority.
    void setLowersPriorityBeforeWalking(bool lowers) { m_lowersPriorityBeforeWalking = lowers; }
    // The calling thread yields to everything else, for the CPU and for the
    // disk: nice 19 and the lowest best-effort I/O level. A process without
    // privileges cannot raise them again, so this is for scan threads only.
    static void lowerCurrentThreadPriority();

    // Appends an item to the result (scan thread).
    void addItem(std::shared_ptr<QVZRItem> item);
    // Reports a source the scan could not read as an alert item of the rule
    // (QVZRAlertItem) among the result: the title and the subtitle show in
    // the list, the message and the details in the alert it opens. Logged.
    // A scan that fails after this keeps the rule's items from before and
    // shows the alert beside them; one that completes shows it with what it
    // read.
    void addAlertItem(const QString &title, const QString &subtitle, const QString &messageText,
                      const QString &informativeText);
    // The alert item of a file the scan could not read: named by the file,
    // its path as subtitle, the rule's name in the message and the reason
    // (null: the reason unreadableFileReason() finds) in the details.
    void addAlertItemForUnreadableFile(const QString &path, const QString &reason = QString());
    // Why a file that failed to read cannot be read: that it is a folder or
    // another kind of file than a regular one, the system's reason when it
    // cannot be opened at all (no permission, gone), else that its contents
    // are not what the scan reads (damaged, or another format). A folder
    // whose file list cannot be read gets the system's reason too.
    static QString unreadableFileReason(const QString &path);
    // The same of a folder whose list of files the scan could not read: the
    // system's reason, or that it is no folder.
    void addAlertItemForUnreadableFolder(const QString &path);
    // The alert item of a helper program whose answer the scan needed and
    // did not get: named by the helper, its path as subtitle, the rule's
    // name in the message and why (one of the reasons below) in the details.
    void addAlertItemForFailedHelper(const QString &helperPath, const QString &reason);
    // The reasons of a failed helper: it stopped unexpectedly (a crash, a
    // kill, an end while it worked), it did not answer in time, or it could
    // not be started (why: also an end before it said hello).
    static QString helperCrashedReason();
    static QString helperTimedOutReason(int seconds);
    static QString helperNotStartedReason(const QString &why);
    // The alert items of the result.
    QVZRItemList alertItems() const;
    // Appends a URL item whose parent is the rule (the URL item class
    // "QVZRURLItem" of the item kinds, made through the item class registry).
    void addURLItemWithName(const QString &name, const QString &urlString);

    // The estimate for the progress bar, below 1 while the scan runs: the
    // items found against those the rule held (at most 0.95), or, for a rule
    // that held none, against 400 (at most 0.75). Any thread.
    virtual double progress() const;

    // The largest index cache file that is read. A cache of a million
    // indexed paths takes about a hundred megabytes.
    static constexpr qint64 MaximumCacheFileSize = qint64(1) << 30;

    // The cache name the scanner's class gives for its rule; null: no cache.
    const QString &cacheName() const { return m_cacheName; }
    // An index cache file as read: the entries of the flat form that the
    // scanners of path items write (QVZRIndexCacheFile), or the
    // "properties" of the property-list form, which other scanners write and
    // every index cache had before.
    struct IndexCache
    {
        std::optional<QVZRIndexCacheFile> entries;
        QVariant properties;
    };
    // Reads the cache file of the name in whichever form it has, with the
    // start timestamp set to the file's; nothing (timestamp unchanged) when
    // the file is missing, unreadable, not a regular file, larger than
    // MaximumCacheFileSize or crash-marked, when a flat file is refused
    // (short, truncated, of another version, damaged or inconsistent: logged)
    // or a property list is not of the cache's shape.
    IndexCache readIndexCache(const QString &name);
    // The properties of a property-list cache file of the name, as
    // readIndexCache() reads them; null (timestamp unchanged) for anything
    // else, a flat file included.
    QVariant indexCacheNamed(const QString &name);
    // Writes the cache file of the name in the property-list form with the
    // current start timestamp; failures are not reported.
    void writeIndexCache(const QVariant &properties, const QString &name);
    // Writes the entries as the cache file of the name in the flat form with
    // the current start timestamp; failures are not reported. Entries that
    // no file can hold remove the file, so that no older result stands in.
    void writeIndexCache(const QVZRIndexCacheFile::Writer &entries, const QString &name, quint32 flags = 0);

    // What the scanner copied of its rule when it was made.
    const QVariantMap &ruleOptions() const { return m_ruleOptions; }
    const QString &ruleName() const { return m_ruleName; }
    qsizetype ruleItemCount() const { return m_ruleItemCount; }
    std::optional<QVTimestamp> ruleLastIndexingRunTimestamp() const { return m_ruleLastIndexingRunTimestamp; }
    bool ruleUpdatesIndexEachStartup() const { return m_ruleUpdatesIndexEachStartup; }

    // The path of a cache file of the name in the index cache folder.
    static QString indexCacheFilePath(const QString &name);
    // The current time.
    static QVTimestamp currentTimestamp();

protected:
    void setIndexingStartTimestamp(QVTimestamp timestamp) { m_indexingStartTimestamp = timestamp; }
    // Before a scan that may have read its cache walks what the cache stands
    // for: from here on it yields to the user's work, as every other scan
    // does from its start. Does nothing the second time, nor for a scan the
    // centre did not start at the launcher's priority (one that a test or a
    // bench runs on its own thread).
    void enterBackgroundPriority();

private:
    // The rule's first scan since launch, unless it rescans at each start-up.
    bool usesCache() const { return !m_ruleLastIndexingRunTimestamp && !m_ruleUpdatesIndexEachStartup; }

    std::shared_ptr<QVZRIndexingRule> m_indexingRule;
    QVZRItemList m_items;
    std::atomic<qsizetype> m_itemCount{0};
    QVTimestamp m_indexingStartTimestamp;
    double m_indexingDuration = 0;
    Status m_status = Completed;
    QString m_cacheName;
    QVariantMap m_ruleOptions;
    QString m_ruleName;
    qsizetype m_ruleItemCount = 0;
    std::optional<QVTimestamp> m_ruleLastIndexingRunTimestamp;
    bool m_ruleUpdatesIndexEachStartup = false;
    bool m_lowersPriorityBeforeWalking = false;
};

// Makes scanners by class name: QVZRIndexScannerFactory::create(name, rule).
using QVZRIndexScannerFactory = QVClassRegistry<QVZRIndexScannerBase, std::shared_ptr<QVZRIndexingRule>>;

// The class side of the scanner class T, answered by T's static members.
template<class T> class QVZRIndexScannerClassOf : public QVZRIndexScannerClass
{
public:
    bool scansSQLiteDatabase() const override { return T::scansSQLiteDatabase(); }
    QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule) const override
    {
        return T::cacheNameForIndexingRule(rule);
    }
};

// Registers the scanner class T under the given name: its factory and its
// class side. A stand-in (a test's scanner) may take any name.
template<class T> void QVZRRegisterIndexScannerClass(const QString &className)
{
    QVZRIndexScannerFactory::registerClass(className, [](std::shared_ptr<QVZRIndexingRule> rule) {
        return std::static_pointer_cast<QVZRIndexScannerBase>(QVZRIndexScannerBase::make<T>(rule));
    });
    QVZRIndexScanner::registerScannerClass(className, std::make_shared<QVZRIndexScannerClassOf<T>>());
}

// Registers the scanner class T under its own name, T::staticClassName().
template<class T> void QVZRRegisterIndexScannerClass()
{
    QVZRRegisterIndexScannerClass<T>(T::staticClassName());
}

// Helpers of the scans that report to the progress window. Whether the scan
// was asked to stop (never without a flag).
bool QVZRScanIsStopped(const std::atomic<bool> *stop);
// Shows the details line of the scan in the progress window (nothing without
// a centre).
void QVZRShowScanDetails(QVZREngineIndexingCenter *center, const QString &details);
// A step of the scan for the details line, from the engine's table and
// ending in an ellipsis: "Reading Cache…".
QString QVZRLocalizedScanStep(const QString &key);

} // namespace zinnor
