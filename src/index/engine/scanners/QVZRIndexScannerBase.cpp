/*
 * Runs a scan under a timer, collects its items and turns the outcome into a status, while
 * offering subclasses alert items, progress and cache files. The constructor copies the rule's
 * values first; timedScanItems() then stamps the start time and calls the virtual scanItems(),
 * which feeds addItem(). The start timestamp is shared state: a cache read replaces it with the
 * file's time, and both cache writers store whatever it holds at that moment. The atomic item
 * count exists beside the list so that progress() never touches the list itself.
 */
#include "QVZRIndexScannerBase.h"

#include "QVCacheManager.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVStringFormat.h"
#include "QVStringTransformations.h"
#include "QVTimestamp.h"
#include "QVZRAlertItem.h"
#include "QVZRCacheManager.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRURLItem.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zinnor {

namespace {

// These keys are part of the file format: a property list without a numeric value under the first
// one is ignored by readIndexCache().
const QString TimestampKey = QStringLiteral("timestamp");
const QString PropertiesKey = QStringLiteral("properties");

// Progress of a rule that held no items is counted against this many.
constexpr double ItemsExpectedOfEmptyRule = 400;
constexpr double ProgressCapWithKnownCount = 0.95;
constexpr double ProgressCapWithoutCount = 0.75;

// The lowest priorities a thread can ask for: nice 19, best-effort I/O level 7.
constexpr int LowestNiceValue = 19;
// The kernel takes class and level in one number, the class above bit 13: (2 << 13) | 7 = 16391.
constexpr int IOPriorityClassBestEffort = 2;
constexpr int IOPriorityClassShift = 13;
constexpr int IOPriorityLowestLevel = 7;
constexpr int IOPriorityWhoProcess = 1;

using URLItemRegistry = QVClassRegistry<QVZRItem, std::shared_ptr<QVZRObject>, QString, QString>;

} // namespace

QVZRIndexScannerBase::QVZRIndexScannerBase(std::shared_ptr<QVZRIndexingRule> rule)
    : m_indexingRule(std::move(rule))
{
    if (!m_indexingRule)
        return;
    // The properties supply only the keys; each value comes from valueForKey(), so the options
    // hold what the rule answers for a key.
    const QStringList keys = m_indexingRule->properties().keys();
    for (const QString &key : keys)
        m_ruleOptions.insert(key, m_indexingRule->valueForKey(key));
    m_ruleName = m_indexingRule->name();
    m_ruleItemCount = m_indexingRule->items().size();
    m_ruleLastIndexingRunTimestamp = m_indexingRule->lastIndexingRunTimestamp();
    m_ruleUpdatesIndexEachStartup = m_indexingRule->updateIndexEachStartup();
}

QVZRIndexScannerBase::~QVZRIndexScannerBase() = default;

bool QVZRIndexScannerBase::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                     const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    return false;
}

// The start time is set before scanItems() because a cache read inside the scan may overwrite it
// and a cache write stores it.
void QVZRIndexScannerBase::timedScanItems(QVZREngineIndexingCenter *center, std::atomic<bool> *showDetails,
                                          const std::atomic<bool> *stop)
{
    // The duration comes from an elapsed timer and not from two timestamps, so setting the system
    // clock during a scan does not distort it. 1,500,000,000 ns become 1.5 s.
    QElapsedTimer timer;
    timer.start();
    m_indexingStartTimestamp = currentTimestamp();
    const bool succeeded = scanItems(center, usesCache(), showDetails, stop);
    m_indexingDuration = double(timer.nsecsElapsed()) / 1e9;
    // The stop flag outranks the scan's answer: a scanner may return true or false on a stop, and
    // the status is Interrupted either way.
    if (stop && stop->load())
        m_status = Interrupted;
    else
        m_status = succeeded ? Completed : Failed;
}

void QVZRIndexScannerBase::lowerCurrentThreadPriority()
{
    // On Linux, nice values and I/O priorities belong to single threads, so the kernel's thread id
    // is passed; the process id would change the main thread instead. The results are ignored: a
    // refused call leaves the scan running at its old priority.
    const pid_t thread = pid_t(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, id_t(thread), LowestNiceValue);
    syscall(SYS_ioprio_set, IOPriorityWhoProcess, thread,
            (IOPriorityClassBestEffort << IOPriorityClassShift) | IOPriorityLowestLevel);
}

void QVZRIndexScannerBase::enterBackgroundPriority()
{
    // The exchange clears the flag as it reads it, so repeated calls lower the priority at most
    // once.
    if (std::exchange(m_lowersPriorityBeforeWalking, false))
        lowerCurrentThreadPriority();
}

void QVZRIndexScannerBase::addItem(std::shared_ptr<QVZRItem> item)
{
    if (!item)
        return;
    m_items.append(std::move(item));
    // Relaxed order is enough because the count is only a number for the estimate and publishes no
    // list contents to the reading thread. takeItems() empties the list but leaves this count as
    // it was.
    m_itemCount.store(m_items.size(), std::memory_order_relaxed);
}

void QVZRIndexScannerBase::addAlertItem(const QString &title, const QString &subtitle, const QString &messageText,
                                        const QString &informativeText)
{
    qCWarning(lcIndexEngine).noquote() << QStringLiteral("%1: %2").arg(m_ruleName, informativeText);
    // The alert passes through addItem() like a found item, so it also counts towards progress().
    addItem(QVZRAlertItem::alertItemWithParent(m_indexingRule, title, subtitle, messageText, informativeText));
}

void QVZRIndexScannerBase::addAlertItemForUnreadableFile(const QString &path, const QString &reason)
{
    const auto text = [](const QString &key) {
        return QVLocalizedStringFromTable(key, QVZREngineIndexingCenter::localizationTable());
    };
    const QString shownPath = stringByAbbreviatingWithTildeInPath(path);
    addAlertItem(QVStringWithFormat(text(QStringLiteral("Cannot Read %@")), {QFileInfo(path).fileName()}), shownPath,
                 QVStringWithFormat(text(QStringLiteral("Cannot Index %@")), {m_ruleName}),
                 QVStringWithFormat(text(QStringLiteral("Cannot Read File %@ %@")),
                                    {shownPath, reason.isEmpty() ? unreadableFileReason(path) : reason}));
}

namespace {

QString indexingCenterText(const QString &key)
{
    return QVLocalizedStringFromTable(key, QVZREngineIndexingCenter::localizationTable());
}

} // namespace

// The tests run from the file's kind to its permissions to its contents, so the first that applies
// gives the most specific reason. The last text is reached only by a path that is readable and not
// a folder or special file.
QString QVZRIndexScannerBase::unreadableFileReason(const QString &path)
{
    // A file the scan cannot open says why; one it opens was not what it
    // reads. Where a file belongs, a folder or a FIFO is no such file; a
    // folder that could not be listed says why as a file does.
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(path);
    if (info.isDir()) {
        // Listing a folder takes read permission and reaching its entries takes execute
        // permission, so both are asked for. errno must be read straight after access(), before
        // another call can change it.
        if (::access(name.constData(), R_OK | X_OK) != 0)
            return qt_error_string(errno);
        return indexingCenterText(QStringLiteral("Folder Where File Expected"));
    }
    // The exists() test lets a missing path fall through to access() below, which then supplies
    // the system's "no such file" text.
    if (info.exists() && !info.isFile())
        return indexingCenterText(QStringLiteral("Not A Regular File"));
    if (::access(name.constData(), R_OK) != 0)
        return qt_error_string(errno);
    return indexingCenterText(QStringLiteral("File Not Readable As Expected"));
}

void QVZRIndexScannerBase::addAlertItemForUnreadableFolder(const QString &path)
{
    // Only something that exists and is not a folder gets the text of its own; a missing or locked
    // folder gets the system's reason through unreadableFileReason().
    const QFileInfo info(path);
    addAlertItemForUnreadableFile(path, info.exists() && !info.isDir()
                                            ? indexingCenterText(QStringLiteral("File Where Folder Expected"))
                                            : unreadableFileReason(path));
}

void QVZRIndexScannerBase::addAlertItemForFailedHelper(const QString &helperPath, const QString &reason)
{
    const QString name = QFileInfo(helperPath).fileName();
    addAlertItem(QVStringWithFormat(indexingCenterText(QStringLiteral("Helper Failed %@")), {name}),
                 stringByAbbreviatingWithTildeInPath(helperPath),
                 QVStringWithFormat(indexingCenterText(QStringLiteral("Cannot Index %@")), {m_ruleName}),
                 QVStringWithFormat(indexingCenterText(QStringLiteral("Helper Failed %@ %@")), {name, reason}));
}

QString QVZRIndexScannerBase::helperCrashedReason()
{
    return indexingCenterText(QStringLiteral("Helper Crashed"));
}

QString QVZRIndexScannerBase::helperTimedOutReason(int seconds)
{
    return QVStringWithFormat(indexingCenterText(QStringLiteral("Helper Timed Out %@")), {QString::number(seconds)});
}

QString QVZRIndexScannerBase::helperNotStartedReason(const QString &why)
{
    return QVStringWithFormat(indexingCenterText(QStringLiteral("Helper Not Started %@")), {why});
}

QVZRItemList QVZRIndexScannerBase::alertItems() const
{
    // Alerts are recognised by their type. The list shares the items and keeps their order, and
    // the result itself is unchanged.
    QVZRItemList alerts;
    for (const std::shared_ptr<QVZRItem> &item : m_items) {
        if (std::dynamic_pointer_cast<QVZRAlertItem>(item))
            alerts.append(item);
    }
    return alerts;
}

void QVZRIndexScannerBase::addURLItemWithName(const QString &name, const QString &urlString)
{
    const QString itemClass = QVZRURLItem::staticClassName();
    // The item is made by class name, so that class must be registered before a scan runs;
    // otherwise the URL is logged and left out.
    if (!URLItemRegistry::contains(itemClass)) {
        qCWarning(lcIndexEngine).noquote() << QStringLiteral("No item class %1 for %2").arg(itemClass, urlString);
        return;
    }
    addItem(URLItemRegistry::create(itemClass, m_indexingRule, name, urlString));
}

// For a rule that held 200 items, 50 found give 0.25 and 300 found give the cap of 0.95. For a
// rule that held none, 100 found give 0.25 and 300 or more give 0.75.
double QVZRIndexScannerBase::progress() const
{
    const double found = double(m_itemCount.load(std::memory_order_relaxed));
    if (m_ruleItemCount != 0)
        return std::min(found / double(m_ruleItemCount), ProgressCapWithKnownCount);
    return std::min(found / ItemsExpectedOfEmptyRule, ProgressCapWithoutCount);
}

QString QVZRIndexScannerBase::indexCacheFilePath(const QString &name)
{
    return QVZRCacheManager::indexCacheFolderPath() + u'/' + name + QStringLiteral(".cache");
}

QVTimestamp QVZRIndexScannerBase::currentTimestamp()
{
    return QVTimestamp::now();
}

// An empty name means no cache, and the result is then empty with the start time untouched. The
// file's first bytes decide the form: flat data fills entries, anything else is tried as a
// property list and fills properties.
QVZRIndexScannerBase::IndexCache QVZRIndexScannerBase::readIndexCache(const QString &name)
{
    IndexCache cache;
    if (name.isEmpty())
        return cache;
    const QString path = indexCacheFilePath(name);
    QString problem;
    QVCacheManager::readCacheFile(path, MaximumCacheFileSize, [&](QByteArray data) {
        if (QVZRIndexCacheFile::hasMagic(data)) {
            // The bytes are moved into the parser, so this branch has to return before the
            // property-list code below uses them.
            cache.entries = QVZRIndexCacheFile::fromData(std::move(data), &problem);
            return;
        }
        const QVariantMap stored = QVCacheManager::cacheFromData(data, path, QMetaType::QVariantMap).toMap();
        // A file of another shape (no numeric timestamp) is no cache of ours.
        const QVariant timestamp = stored.value(TimestampKey);
        const int type = timestamp.typeId();
        if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int
            && type != QMetaType::ULongLong && type != QMetaType::UInt)
            return;
        m_indexingStartTimestamp = QVTimestamp(timestamp.toDouble());
        cache.properties = stored.value(PropertiesKey);
    });
    // The flat form sets the start time only once the whole file was accepted. A refused file
    // leaves a problem text to log, while a missing one leaves none and stays silent.
    if (cache.entries)
        m_indexingStartTimestamp = QVTimestamp(cache.entries->timestamp());
    else if (!problem.isEmpty())
        qCInfo(lcIndexEngine).noquote() << QStringLiteral("Index cache %1 is %2; it is not read").arg(path, problem);
    return cache;
}

QVariant QVZRIndexScannerBase::indexCacheNamed(const QString &name)
{
    // readIndexCache() moves the start time to that of a flat file, which this method cannot
    // return, so the earlier value is kept here and put back.
    const QVTimestamp timestamp = m_indexingStartTimestamp;
    IndexCache cache = readIndexCache(name);
    if (cache.entries) {
        m_indexingStartTimestamp = timestamp;
        return QVariant();
    }
    return cache.properties;
}

// After a successful cache read the start time is the file's, and it is written out again unless
// setIndexingStartTimestamp() has been called since.
void QVZRIndexScannerBase::writeIndexCache(const QVariant &properties, const QString &name)
{
    if (name.isEmpty())
        return;
    // An index cache is made again by the next scan: no wait for the disk.
    QVCacheManager::writeCache(
        QVariantMap{{TimestampKey, m_indexingStartTimestamp.secondsSince2001()}, {PropertiesKey, properties}},
        indexCacheFilePath(name), QVCacheManager::Durability::Rebuildable);
}

void QVZRIndexScannerBase::writeIndexCache(const QVZRIndexCacheFile::Writer &entries, const QString &name,
                                           quint32 flags)
{
    if (name.isEmpty())
        return;
    const QString path = indexCacheFilePath(name);
    const QByteArray data = entries.data(m_indexingStartTimestamp.secondsSince2001(), flags);
    // Null means that the entries cannot be stored. The old file is removed because the next
    // launch would otherwise answer from it.
    if (data.isNull()) {
        QFile::remove(path);
        return;
    }
    QVCacheManager::writeCacheData(data, path, QVCacheManager::Durability::Rebuildable);
}

bool QVZRScanIsStopped(const std::atomic<bool> *stop)
{
    // Relaxed order suffices since the flag carries no other data; a stop is noticed at a later
    // poll.
    return stop && stop->load(std::memory_order_relaxed);
}

void QVZRShowScanDetails(QVZREngineIndexingCenter *center, const QString &details)
{
    if (center)
        center->setDetailsString(details);
}

QString QVZRLocalizedScanStep(const QString &key)
{
    return stringByAppendingEllipsis(QVLocalizedStringFromTable(key, QVZREngineIndexingCenter::localizationTable()));
}

} // namespace zinnor
