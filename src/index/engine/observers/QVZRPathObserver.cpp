#include "QVZRPathObserver.h"

#include "QVDispatchQueue.h"
#include "QVFile.h"
#include "QVFileSystemEvent.h"
#include "QVFileSystemEventStream.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVUserDefaults.h"
#include "QVWorkspaceExtensions.h"
#include "QVXDGBaseFolder.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingRule.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace zinnor {

namespace {

// Changes are gathered this long before a stream hands them over.
constexpr double DefaultStreamLatency = 5.0;
// Paths that do not exist are looked for again this often.
constexpr double DefaultMissingPathRetryInterval = 600.0;
// While the rule is being scanned or waits for a scan, the request waits this long.
constexpr double IndexingRetryDelay = 5.0;
// A rule is rescanned no sooner than this many times its last scan's
// duration after that scan started.
constexpr double ScanDurationFactor = 10.0;

std::atomic<double> streamLatency{DefaultStreamLatency};
std::atomic<double> missingPathRetryInterval{DefaultMissingPathRetryInterval};

// The object whose timers run on the shared thread; it lives as long as the
// process, like the thread.
QObject *threadContext()
{
    static QObject *context = [] {
        auto *object = new QObject;
        object->moveToThread(QVZRPathObserver::fileSystemEventThread());
        return object;
    }();
    return context;
}

// Runs the work; an exception is logged and ignored so that the thread goes on.
template<class Work> void guarded(Work &&work)
{
    try {
        work();
    } catch (const std::exception &exception) {
        qCWarning(lcIndexEngine).noquote()
            << QStringLiteral("Exception on file system event thread ignored: %1.\nAdditional information: %2")
                   .arg(QString::fromUtf8(exception.what()), QString());
    } catch (...) {
        qCWarning(lcIndexEngine).noquote()
            << QStringLiteral("Exception on file system event thread ignored: %1.\nAdditional information: %2")
                   .arg(QStringLiteral("unknown exception"), QString());
    }
}

// Asked several times for every folder a stream comes across: no string is
// made for the answer.
bool isBelow(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(u'/');
    return path.startsWith(root) && (path.size() == root.size() || path.at(root.size()) == u'/');
}

// The part of a path below a folder that holds it ("" for the folder itself).
QString pathBelow(const QString &path, const QString &root)
{
    if (path == root)
        return QString();
    return root == QLatin1String("/") ? path.mid(1) : path.mid(root.size() + 1);
}

} // namespace

std::shared_ptr<QVZRPathObserver> QVZRPathObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                             const QStringList &observedPaths,
                                                             bool modificationTriggersReindexing)
{
    auto observer = std::make_shared<QVZRPathObserver>(rule, observedPaths, modificationTriggersReindexing);
    observer->startFileSystemEventStreams();
    return observer;
}

QVZRPathObserver::QVZRPathObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QStringList &observedPaths,
                                   bool modificationTriggersReindexing)
    : QVZREngineIndexObserver(rule)
    , m_modificationTriggersReindexing(modificationTriggersReindexing)
    , m_observedPaths(observedPaths)
{
    if (observedPaths.isEmpty())
        throw std::logic_error("Initializing QVZRPathObserver with no paths");
    m_fileSystemEventStreams.reserve(observedPaths.size());
    m_fileSystemEventStreamsObservingDirectories.reserve(observedPaths.size());

    // What the shared thread needs of the rule is copied here: the rule
    // belongs to the main thread.
    if (rule) {
        const std::optional<QVTimestamp> lastRun = rule->lastIndexingRunTimestamp();
        if (lastRun && *lastRun > QVTimestamp()) {
            const QVTimestamp lastTermination(
                QVUserDefaults::standardUserDefaults().doubleForKey(QStringLiteral("LastTerminationTimestamp")));
            m_sinceDate = std::max(*lastRun, lastTermination).toDateTime();
        }
        m_folderListings = rule->takeFolderListings();
        if (rule->className() == QVZRFolderContentsRule::staticClassName()) {
            m_filter.folderRule = true;
            const QVariant levels = rule->valueForKey(QStringLiteral("subfolderLevels"));
            m_filter.subfolderLevels = levels.isValid() ? levels.toLongLong() : -1;
            m_filter.searchFilePackageContents
                = rule->valueForKey(QStringLiteral("searchFilePackageContents")).toBool();
            QStringList skip;
            for (const QVariant &qualifier : rule->valueForKey(QStringLiteral("skipQualifiers")).toList())
                skip.append(qualifier.toString());
            m_filter.skipQualifiers = QVZRExpandQualifiers(skip, observedPaths.first());
        }
    }
    m_filter.root = observedPaths.first();
    m_filter.resolvedRoot = stringByResolvingSymlinksInPathUsingRealpath(m_filter.root);
    m_filter.libraryFolders = libraryFolderPaths();
    m_filter.cleanRoot = QDir::cleanPath(m_filter.root);
    m_filter.rootInLibraryFolder = std::any_of(
        m_filter.libraryFolders.cbegin(), m_filter.libraryFolders.cend(), [this](const QString &folder) {
            return isBelow(m_filter.root, folder) || isBelow(m_filter.resolvedRoot, folder);
        });
    for (const QString &path : observedPaths) {
        m_filter.roots.append(QDir::cleanPath(path));
        const QString resolved = stringByResolvingSymlinksInPathUsingRealpath(path);
        if (!m_filter.roots.contains(resolved))
            m_filter.roots.append(resolved);
    }
}

QVZRPathObserver::~QVZRPathObserver()
{
    if (!m_wasInvalidated.load()) {
        m_wasInvalidated.store(true);
        QVPerformSyncOnThread(fileSystemEventThread(), [this] { invalidateInBackground(); });
    }
}

std::weak_ptr<QVZRPathObserver> QVZRPathObserver::weakSelf()
{
    return std::static_pointer_cast<QVZRPathObserver>(shared_from_this());
}

QThread *QVZRPathObserver::fileSystemEventThread()
{
    static QThread *thread = [] {
        auto *created = new QThread;
        created->setObjectName(QStringLiteral("File system event thread"));
        created->start();
        return created;
    }();
    return thread;
}

void QVZRPathObserver::setStreamLatency(double seconds)
{
    streamLatency.store(seconds < 0 ? DefaultStreamLatency : seconds);
}

void QVZRPathObserver::setMissingPathRetryInterval(double seconds)
{
    missingPathRetryInterval.store(seconds < 0 ? DefaultMissingPathRetryInterval : seconds);
}

QStringList QVZRPathObserver::libraryFolderPaths()
{
    return {QVXDGBaseFolder("XDG_CACHE_HOME", QStringLiteral(".cache")),
            QVXDGBaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")),
            QVXDGBaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")),
            QVXDGBaseFolder("XDG_STATE_HOME", QStringLiteral(".local/state"))};
}

QStringList QVZRPathObserver::actualPathsToObserve(const QStringList &paths)
{
    QStringList resolved;
    resolved.reserve(paths.size());
    for (const QString &path : paths)
        resolved.append(stringByResolvingSymlinksInPathUsingRealpath(path));
    std::sort(resolved.begin(), resolved.end());
    QStringList kept;
    for (const QString &path : std::as_const(resolved)) {
        const bool nested = std::any_of(kept.cbegin(), kept.cend(), [&path](const QString &outer) {
            return path.startsWith(outer.endsWith(u'/') ? outer : outer + u'/') || path == outer;
        });
        if (!nested)
            kept.append(path);
    }
    return kept;
}

void QVZRPathObserver::startFileSystemEventStreams()
{
    std::weak_ptr<QVZRPathObserver> weak = weakSelf();
    QVPerformAsyncOnThread(fileSystemEventThread(), [weak] {
        if (const std::shared_ptr<QVZRPathObserver> self = weak.lock())
            guarded([&self] { self->startFileSystemEventStreamsInBackground(); });
    });
}

void QVZRPathObserver::startFileSystemEventStreamsInBackground()
{
    if (m_wasInvalidated.load())
        return;
    const qsizetype running = m_fileSystemEventStreams.size();
    const QStringList paths = actualPathsToObserve(m_observedPaths);
    std::weak_ptr<QVZRPathObserver> weak = weakSelf();
    for (const QString &path : paths) {
        if (m_fileSystemEventStreams.contains(path))
            continue;
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        const bool folder = info.isDir();
        std::shared_ptr<QVFileSystemEventStream> stream = m_sinceDate.isValid()
            ? QVFileSystemEventStream::streamForPath(path, m_sinceDate)
            : QVFileSystemEventStream::streamForPath(path);
        stream->setEventHandler([weak, folder](QVFileSystemEventStream &stream, const QVFileSystemEvent &event) {
            if (const std::shared_ptr<QVZRPathObserver> self = weak.lock()) {
                guarded([&] {
                    self->fileSystemEventOccurred(folder, event,
                                                  event.isHistoric() ? stream.changedSinceStart() : QStringList());
                });
            }
        });
        // Latency counts from the first change, so that a burst of changes
        // arrives as one delivery and asks once; with no-defer the first
        // change of a burst would go alone and the rest ask again.
        stream->setNoDefer(false);
        stream->setLatency(streamLatency.load());
        stream->setWatchRoot(true);
        stream->setIncludeFileEvents(true);
        // What changed since the date is found while the watches are set:
        // the folders, and the files when a change of content counts.
        stream->setHistoryIncludesFiles(folder && m_modificationTriggersReindexing);
        if (folder && m_folderListings && path == m_filter.resolvedRoot) {
            stream->setFolderListings(m_folderListings);
            m_folderListings.reset();
        }
        if (folder) {
            // A copy of the filter: the stream may ask while this observer
            // is being released.
            stream->setFolderFilter(
                [filter = std::make_shared<const FilterSnapshot>(m_filter)](const QString &candidate) {
                    return folderIsObserved(*filter, candidate, true);
                });
        }
        if (!stream->start())
            continue;
        m_fileSystemEventStreams.insert(path, stream);
        if (folder)
            m_fileSystemEventStreamsObservingDirectories.insert(path);
        stream->flushAsync();
        // A path that comes into existence late counts as a change.
        if (running > 0)
            scheduleDelayedIndexUpdateForPath(path);
    }
    if (m_fileSystemEventStreams.size() < paths.size()) {
        const int milliseconds = int(std::min(missingPathRetryInterval.load() * 1000.0, double(INT_MAX)));
        QTimer::singleShot(milliseconds, threadContext(), [weak] {
            if (const std::shared_ptr<QVZRPathObserver> self = weak.lock())
                guarded([&self] { self->startFileSystemEventStreamsInBackground(); });
        });
    }
}

QStringList QVZRPathObserver::watchedPaths() const
{
    QStringList paths;
    QVPerformSyncOnThread(fileSystemEventThread(), [this, &paths] { paths = m_fileSystemEventStreams.keys(); });
    std::sort(paths.begin(), paths.end());
    return paths;
}

QStringList QVZRPathObserver::watchedFolders() const
{
    QStringList folders;
    QVPerformSyncOnThread(fileSystemEventThread(), [this, &folders] {
        for (const std::shared_ptr<QVFileSystemEventStream> &stream : m_fileSystemEventStreams)
            folders.append(stream->watchedFolders());
    });
    folders.sort();
    folders.removeDuplicates();
    return folders;
}

int QVZRPathObserver::watchCount() const
{
    int count = 0;
    QVPerformSyncOnThread(fileSystemEventThread(), [this, &count] {
        for (const std::shared_ptr<QVFileSystemEventStream> &stream : m_fileSystemEventStreams)
            count += stream->watchCount();
    });
    return count;
}

void QVZRPathObserver::fileSystemEventOccurred(bool folderStream, const QVFileSystemEvent &event,
                                               const QStringList &changedSinceStart)
{
    // One delivery asks at most once: its first change's request can go
    // through on the main thread (and clear the flag below) while the rest
    // of the delivery is still being handed over here.
    const auto endOfDelivery = qScopeGuard([this, &event] {
        if (!event.moreComing())
            m_askedDuringDelivery = false;
    });
    if (m_askedDuringDelivery || m_delayedIndexUpdateScheduled.load() || m_wasInvalidated.load())
        return;
    if (event.isHistoric()) {
        if (m_ignoreHistoricEvents.load())
            return;
        if (event.isHistoryDone()) {
            m_ignoreHistoricEvents.store(true);
            return;
        }
        // The replay of a stream is one "rescan below": what changed below
        // it since the date, as the stream found it while setting its watches.
        if (event.flags() & QVFileSystemEvent::MustScanSubDirs) {
            if (handleHistoricRescan(changedSinceStart)) {
                m_ignoreHistoricEvents.store(true);
                m_askedDuringDelivery = true;
            }
            return;
        }
    }
    const quint32 mask = (folderStream
                              ? (m_modificationTriggersReindexing ? FolderModificationEventMask : FolderEventMask)
                              : FileEventMask)
        | (m_attributeChangesTriggerReindexing
               ? quint32(QVFileSystemEvent::ItemInodeMetaMod | QVFileSystemEvent::ItemXattrMod)
               : 0u);
    if (!(event.flags() & mask))
        return;
    if (shouldUpdateIndexForPath(event.absolutePath())) {
        m_ignoreHistoricEvents.store(true);
        m_askedDuringDelivery = true;
        scheduleDelayedIndexUpdateForPath(event.absolutePath());
    }
}

bool QVZRPathObserver::handleHistoricRescan(const QStringList &changedSinceStart)
{
    if (!m_sinceDate.isValid())
        return false;
    // The stream looked at what it watches (the folders, whose entries change
    // when one is added, removed or renamed, and the files when a change of
    // their content counts) while it set its watches, so nothing is walked
    // here: the first path the filter accepts asks for the update.
    for (const QString &path : changedSinceStart) {
        if (m_wasInvalidated.load())
            return false;
        if (shouldUpdateIndexForPath(path)) {
            scheduleDelayedIndexUpdateForPath(path);
            return true;
        }
    }
    return false;
}

bool QVZRPathObserver::shouldObserveFolder(const QString &path) const
{
    return folderIsObserved(m_filter, path, false);
}

bool QVZRPathObserver::folderIsObserved(const FilterSnapshot &filter, const QString &path, bool listedFolder)
{
    // A folder on the way to an observed path is watched for it.
    QString below;
    qsizetype longest = -1;
    for (const QString &root : filter.roots) {
        if (isBelow(root, path))
            return true;
        if (root.size() > longest && isBelow(path, root)) {
            longest = root.size();
            below = pathBelow(path, root);
        }
    }
    // Everything that changes in a hidden folder is refused.
    if (below.startsWith(u'.') || below.contains(QLatin1String("/.")))
        return false;
    if (!filter.folderRule)
        return true;

    // What a folder rule's scan does not enter. Its paths are those below
    // the rule's folder as given.
    QString relative;
    bool inRule = false;
    for (const QString *root : {&filter.cleanRoot, &filter.resolvedRoot}) {
        if (!root->isEmpty() && isBelow(path, *root)) {
            relative = pathBelow(path, *root);
            inRule = true;
            break;
        }
    }
    if (!inRule || relative.isEmpty())
        return true;
    if (filter.subfolderLevels >= 0 && relative.count(u'/') + 1 > filter.subfolderLevels)
        return false;
    if (!filter.rootInLibraryFolder
        && std::any_of(filter.libraryFolders.cbegin(), filter.libraryFolders.cend(),
                       [&path](const QString &folder) { return isBelow(path, folder); }))
        return false;
    const QString &ruleRoot = filter.cleanRoot;
    const QString rulePath = ruleRoot == QLatin1String("/") ? u'/' + relative : ruleRoot + u'/' + relative;
    if (!filter.skipQualifiers.isEmpty()
        && QVZRPathMatchesQualifiers(rulePath, rulePath.mid(rulePath.lastIndexOf(u'/') + 1), filter.skipQualifiers,
                                     nullptr))
        return false;
    // The streams ask only about folders their listings or watches gave,
    // never links: whether such a folder is a package takes one look-up.
    if (!filter.searchFilePackageContents
        && (listedFolder ? QVFile::isPackageFolderAtPath(path) : isFilePackageAtPath(path, false)))
        return false;
    return true;
}

bool QVZRPathObserver::shouldUpdateIndexForPath(const QString &path) const
{
    // A hidden entry below the watched root is refused; the root itself may
    // lie in a hidden folder (a rule on ~/.config).
    QString below = path;
    qsizetype longest = -1;
    for (const QString &root : m_filter.roots) {
        if (root.size() > longest && isBelow(path, root)) {
            longest = root.size();
            below = root == QLatin1String("/") ? path.mid(1) : path.mid(root.size() + 1);
        }
    }
    if (below.startsWith(u'.') || below.contains(QLatin1String("/.")))
        return false;
    if (!m_filter.folderRule)
        return true;
    const QString &root = m_filter.root;
    const auto inside = [](const QString &candidate, const QStringList &folders) {
        return std::any_of(folders.cbegin(), folders.cend(),
                           [&candidate](const QString &folder) { return candidate.startsWith(folder); });
    };
    if (!inside(root, m_filter.libraryFolders) && inside(path, m_filter.libraryFolders))
        return false;
    if (m_filter.subfolderLevels != -1 && path.startsWith(root) && path.size() > root.size()) {
        QString relative = path.mid(root.size() + 1);
        if (relative.endsWith(u'/'))
            relative = stringByDeletingLastPathComponent(relative);
        const qsizetype components = relative.split(u'/').size();
        if (components - 1 > m_filter.subfolderLevels)
            return false;
    }
    if (!m_filter.searchFilePackageContents && isFilePackageAtPath(path, true))
        return false;
    return true;
}

void QVZRPathObserver::scheduleDelayedIndexUpdateForPath(const QString &path)
{
    m_delayedIndexUpdateScheduled.store(true);
    std::weak_ptr<QVZRPathObserver> weak = weakSelf();
    QVDispatchQueue::performAsyncOnMainQueue([weak, path] {
        if (const std::shared_ptr<QVZRPathObserver> self = weak.lock())
            self->scheduleIndexUpdateForPath(path);
    });
}

void QVZRPathObserver::scheduleIndexUpdateForPath(const QString &path)
{
    if (m_wasInvalidated.load())
        return;
    const std::shared_ptr<QVZRIndexingRule> rule = indexingRule();
    if (!rule)
        return;
    std::weak_ptr<QVZRPathObserver> weak = weakSelf();
    QVZRObserverClock &clock = QVZRObserverClock::sharedClock();
    if (QVZRIndexingCenter::defaultCenter().ruleIsIndexing(rule)) {
        m_pendingUpdate = clock.schedule(IndexingRetryDelay, [weak, path] {
            if (const std::shared_ptr<QVZRPathObserver> self = weak.lock())
                self->scheduleIndexUpdateForPath(path);
        });
        return;
    }
    const double due
        = (rule->lastIndexingRunTimestamp().value_or(QVTimestamp()) + ScanDurationFactor * rule->lastIndexingDuration())
              .secondsSince2001();
    m_pendingUpdate = clock.schedule(std::max(0.0, due - clock.now()), [weak, path] {
        if (const std::shared_ptr<QVZRPathObserver> self = weak.lock())
            self->performIndexUpdateForPath(path);
    });
}

void QVZRPathObserver::performIndexUpdateForPath(const QString &path)
{
    m_delayedIndexUpdateScheduled.store(false);
    if (!m_wasInvalidated.load())
        updateIndexDueToChangeInDataSource(stringByAbbreviatingWithTildeInPath(path));
}

void QVZRPathObserver::invalidate()
{
    if (m_wasInvalidated.exchange(true))
        return;
    if (m_pendingUpdate)
        m_pendingUpdate->cancel();
    QVPerformSyncOnThread(fileSystemEventThread(), [this] { invalidateInBackground(); });
}

void QVZRPathObserver::invalidateInBackground()
{
    for (const std::shared_ptr<QVFileSystemEventStream> &stream : std::as_const(m_fileSystemEventStreams))
        stream->stop();
    m_fileSystemEventStreams.clear();
    m_fileSystemEventStreamsObservingDirectories.clear();
}

} // namespace zinnor
