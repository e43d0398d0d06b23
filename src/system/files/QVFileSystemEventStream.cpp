#include "QVFileSystemEventStream.h"

#include "QVFileSystemEventStreamDelegate.h"
#include "QVFileSystemNames.h"
#include "QVPathExtensions.h"
#include "QVSystemLogging.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// What a folder of the tree reports: changes of its entries, and its own
// removal or move (which matters for the watched folder itself). Watches only
// ever add to a folder's mask, so a folder reached in two roles (through a
// bind mount, or by two streams of the thread, which share its one watch)
// keeps what each asked for.
constexpr quint32 TreeMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE
    | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK | IN_MASK_ADD;
// Every folder above the watched path: its own move or removal.
constexpr quint32 AncestorMask = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_MASK_ADD;
// The deepest existing folder above a watched path that is not a watched
// folder (missing, a file, or refused): its entries too, so that the next
// component of the path is seen appearing, leaving or changing.
constexpr quint32 AnchorMask
    = AncestorMask | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;

// How often the watches are set up again in one go while the folders on the
// way to the watched path keep changing under them; more means someone is
// making and removing them in a loop, and the next event tries again.
constexpr int MaximumRearmAttempts = 64;
// The longest latency a timer can wait (about 24.8 days); longer ones are cut
// to it.
constexpr qint64 MaximumLatencyMs = INT_MAX;

std::atomic<quint64> lastIssuedEventID{0};

// Wall-clock microseconds since 1970, but never less than one more than the
// last identifier given out in this process.
quint64 nextEventID()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    const quint64 now = micros > 0 ? quint64(micros) : 0;
    quint64 last = lastIssuedEventID.load(std::memory_order_relaxed);
    quint64 next;
    do {
        next = std::max(now, last + 1);
    } while (!lastIssuedEventID.compare_exchange_weak(last, next, std::memory_order_relaxed));
    return next;
}

QByteArray childPath(const QByteArray &folder, const QByteArray &name)
{
    if (name.isEmpty())
        return folder;
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The change flags of an inotify event, without the item type.
quint32 changeFlags(quint32 mask)
{
    quint32 flags = 0;
    if (mask & IN_CREATE)
        flags |= QVFileSystemEvent::ItemCreated;
    if (mask & IN_DELETE)
        flags |= QVFileSystemEvent::ItemRemoved;
    if (mask & (IN_MOVED_FROM | IN_MOVED_TO))
        flags |= QVFileSystemEvent::ItemRenamed;
    if (mask & (IN_MODIFY | IN_CLOSE_WRITE))
        flags |= QVFileSystemEvent::ItemModified;
    if (mask & IN_ATTRIB)
        flags |= QVFileSystemEvent::ItemInodeMetaMod;
    return flags;
}

// The type flag of what is at the path now (a file when nothing is).
quint32 typeFlag(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return QVFileSystemEvent::ItemIsFile;
    if (S_ISLNK(status.st_mode))
        return QVFileSystemEvent::ItemIsSymlink;
    return S_ISDIR(status.st_mode) ? QVFileSystemEvent::ItemIsDir : QVFileSystemEvent::ItemIsFile;
}

// The type flag of an inotify event about an entry: folders are marked by
// the kernel; what was created or moved in is looked at, the rest is a file.
quint32 entryTypeFlag(quint32 mask, const QByteArray &path)
{
    if (mask & IN_ISDIR)
        return QVFileSystemEvent::ItemIsDir;
    return (mask & (IN_CREATE | IN_MOVED_TO)) ? typeFlag(path) : quint32(QVFileSystemEvent::ItemIsFile);
}

bool isFolder(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Calls visit(name, isFolder, isLink) for each entry of the folder, links not
// followed; nothing when the folder cannot be read. The name is valid during
// the call only (copy it to keep it). opened(fd) is called first with the
// open folder, whose entries visit may look at through it. The entries are
// read straight from the kernel into one buffer: a stream sets up a watch on
// thousands of folders, and the directory stream's own look at the folder
// (a status and a flags call) would add a third to the calls of each.
template<class Visit, class Opened = void (*)(int)>
void forEachEntry(const QByteArray &folder, Visit &&visit, Opened &&opened = [](int) {})
{
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return;
    opened(folderFd);
    alignas(struct dirent64) char buffer[32768];
    while (true) {
        const ssize_t filled = ::getdents64(folderFd, buffer, sizeof buffer);
        if (filled <= 0)
            break;
        for (ssize_t offset = 0; offset < filled;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer + offset);
            offset += entry->d_reclen;
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            bool isDir = entry->d_type == DT_DIR;
            bool isLink = entry->d_type == DT_LNK;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat status;
                if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                isDir = S_ISDIR(status.st_mode);
                isLink = S_ISLNK(status.st_mode);
            }
            visit(QByteArray::fromRawData(name, qsizetype(std::strlen(name))), isDir, isLink);
        }
    }
    ::close(folderFd);
}

// How long before a walk's start a folder must have last changed for the
// walk's listing of it to be taken as current, in microseconds: file systems
// keep times of a coarse grain, and some clocks run apart.
constexpr quint64 ListingTimeMargin = 2000000;

// Whether the status says the entry changed after the moment, a wall-clock
// count of microseconds since 1970: its content or its entries (modification
// time) or its status (status-change time, which a rename also moves). The
// kernel's own times are compared as they are.
bool changedAfter(const struct stat &status, quint64 sinceMicroseconds)
{
    const auto seconds = qint64(sinceMicroseconds / 1000000);
    const auto nanoseconds = qint64(sinceMicroseconds % 1000000) * 1000;
    const auto after = [&](const timespec &time) {
        return time.tv_sec > seconds || (time.tv_sec == seconds && time.tv_nsec > nanoseconds);
    };
    return after(status.st_mtim) || after(status.st_ctim);
}

// The folders above an absolute path, from "/" down to its parent.
QList<QByteArray> ancestorsOf(const QByteArray &path)
{
    QList<QByteArray> ancestors;
    if (path == "/")
        return ancestors;
    ancestors.append("/");
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ancestors.append(path.first(slash));
    return ancestors;
}

} // namespace

std::shared_ptr<QVFileSystemEventStream> QVFileSystemEventStream::streamForPath(const QString &path)
{
    return std::make_shared<QVFileSystemEventStream>(path, EventIdSinceNow);
}

std::shared_ptr<QVFileSystemEventStream> QVFileSystemEventStream::streamForPath(const QString &path,
                                                                                quint64 sinceEventID)
{
    return std::make_shared<QVFileSystemEventStream>(path, sinceEventID);
}

std::shared_ptr<QVFileSystemEventStream> QVFileSystemEventStream::streamForPath(const QString &path,
                                                                                const QDateTime &sinceDate)
{
    // Identifiers are microseconds since 1970, so the date is its own
    // identifier; a path whose file system cannot be asked has no history.
    quint64 since = EventIdSinceNow;
    struct stat status;
    if (sinceDate.isValid() && ::stat(QVEncodeFileName(path).constData(), &status) == 0 && status.st_dev != 0)
        since = quint64(std::max<qint64>(sinceDate.toMSecsSinceEpoch(), 0)) * 1000;
    return std::make_shared<QVFileSystemEventStream>(path, since);
}

QVFileSystemEventStream::QVFileSystemEventStream(const QString &path, quint64 sinceEventID)
    : m_path(path)
    , m_sinceWhen(sinceEventID)
    , m_watchedPath(path)
{ }

QVFileSystemEventStream::~QVFileSystemEventStream()
{
    *m_alive = false;
    m_eventHandler.reset();
    m_delegate.reset();
    if (!m_inotify)
        return;
    // Its watches go with it (the kernel's only where no other stream of the
    // thread still holds them), and no event reaches it afterwards; the
    // instance goes with the last stream of its thread.
    m_inotify->detach(this);
    m_timer->disconnect();
    if (QThread *thread = m_context->thread(); thread != QThread::currentThread()) {
        // Freed away from its thread: the timer is let go there, on a later
        // pass of its event loop. A thread that is not running (ended, or
        // never started) has no pass to come, and no one there uses the
        // timer any more: it goes here.
        if (thread->isRunning())
            m_context->deleteLater();
        else
            delete m_context;
        return;
    }
    m_timer->stop();
    // Inside one of its own callbacks the timer is still in use by Qt; it
    // goes once that has returned.
    if (m_callbackDepth > 0)
        m_context->deleteLater();
    else
        delete m_context;
}

QVFileSystemEventStreamDelegate *QVFileSystemEventStream::delegate() const
{
    const std::shared_ptr<QVFileSystemEventStreamDelegate *> delegate = m_delegate.lock();
    return delegate ? *delegate : nullptr;
}

void QVFileSystemEventStream::setDelegate(QVFileSystemEventStreamDelegate *delegate)
{
    m_delegate = delegate ? std::weak_ptr(delegate->m_lifetime) : std::weak_ptr<QVFileSystemEventStreamDelegate *>();
}

void QVFileSystemEventStream::setEventHandler(EventHandler handler)
{
    // Shared, so that a handler that replaces itself while it runs is not
    // destroyed under its own feet.
    m_eventHandler = handler ? std::make_shared<const EventHandler>(std::move(handler)) : nullptr;
}

void QVFileSystemEventStream::setAddWatchFunction(AddWatchFunction function)
{
    m_addWatch = function;
}

// ---------------------------------------------------------------------------
// Preparing, starting, stopping.

bool QVFileSystemEventStream::prepare()
{
    return prepareForStartingOnThread(QThread::currentThread());
}

bool QVFileSystemEventStream::prepareForStartingOnThread(QThread *thread)
{
    if (m_inotify)
        return true;
    if (m_path.isEmpty())
        return false;

    QString path = QDir::isAbsolutePath(m_path) ? m_path : QDir::currentPath() + u'/' + m_path;
    const QString resolved = stringByResolvingValidSymlinksInPath(path);
    if (!resolved.isEmpty())
        path = resolved;
    path = QDir::cleanPath(path);

    const std::shared_ptr<QVInotifyInstance> inotify = QVInotifyInstance::forThread(thread);
    if (!inotify) {
        qCWarning(lcSystem, "Cannot make an inotify instance to watch %s: %s", qUtf8Printable(path), strerror(errno));
        return false;
    }
    // Prepared from another thread, the instance may be handing out events
    // there meanwhile: none reaches this stream before it is made.
    const std::unique_lock lock = inotify->lock();
    m_inotify = inotify;
    m_inotify->attach(this);
    m_root = QVEncodeFileName(path);
    m_ancestors = ancestorsOf(m_root);
    m_tree.reset(m_root);
    m_activeFileEvents = m_includeFileEvents;
    m_activeWatchRoot = m_watchRoot;
    m_activeNoDefer = m_noDefer;
    m_activeFolderFilter = m_folderFilter;
    m_activeLatencyMs = 0;
    if (m_latency > 0)
        m_activeLatencyMs = qint64(std::min(std::ceil(m_latency * 1000), double(MaximumLatencyMs)));

    m_rootKind = RootKind::Missing;
    m_activeHistoryIncludesFiles = m_historyIncludesFiles;
    m_lookingAtHistory = m_sinceWhen != EventIdSinceNow;
    m_changedSinceStart.clear();
    const AddResult prepared = rearm(RearmMode::Preparing);
    m_lookingAtHistory = false;
    m_folderListings.reset();
    if (prepared == AddResult::Refused) {
        // Nothing to watch at all: the stream is not made.
        m_inotify->detach(this);
        m_inotify.reset();
        m_tree.reset({});
        m_outerWatchesByWd.clear();
        m_outerWatches.clear();
        m_heldSpecialFlags = 0;
        m_loggedRefusal = false;
        m_changedSinceStart.clear();
        return false;
    }

    if (m_sinceWhen != EventIdSinceNow) {
        // No history is kept: whoever asks for the past is told to look again.
        m_processingHistoricEvents = true;
        m_history.push_back({m_root, QVFileSystemEvent::MustScanSubDirs, nextEventID()});
        m_history.push_back({m_root, QVFileSystemEvent::HistoryDone, nextEventID()});
    }

    m_context = new QObject;
    m_timer = new QTimer(m_context);
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, m_context, [this, alive = m_alive] {
        if (*alive)
            onTimer();
    });
    m_watchedPath = path;
    if (thread && thread != QThread::currentThread())
        m_context->moveToThread(thread);
    return true;
}

bool QVFileSystemEventStream::start()
{
    if (m_watching)
        return true;
    if (!prepare())
        return false;
    m_watching = true;
    if (const quint32 held = std::exchange(m_heldSpecialFlags, 0))
        recordSpecial(m_root, held);
    scheduleDelivery();
    return true;
}

void QVFileSystemEventStream::stop()
{
    if (!m_watching)
        return;
    m_watching = false;
    m_pending.clear();
    m_pendingIndex.clear();
    m_timer->stop();
}

void QVFileSystemEventStream::flushSync()
{
    if (!m_inotify)
        return;
    // Reads for every stream of the thread; each schedules what it got.
    m_inotify->readEvents();
    const std::shared_ptr<std::atomic_bool> alive = m_alive;
    ++m_callbackDepth;
    deliverPending(true);
    if (*alive)
        --m_callbackDepth;
}

void QVFileSystemEventStream::flushAsync()
{
    if (!m_context)
        return;
    QMetaObject::invokeMethod(
        m_context,
        [this, alive = m_alive] {
            if (*alive)
                flushSync();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Watches and the events they give.

void QVFileSystemEventStream::inotifyReadEnded()
{
    resolveUnmatchedMoves();
    scheduleDelivery();
}

int QVFileSystemEventStream::addWatch(const QByteArray &path, quint32 mask)
{
    return m_inotify->addWatch(this, path.constData(), mask, m_addWatch);
}

void QVFileSystemEventStream::releaseWatch(int wd)
{
    m_inotify->release(this, wd);
}

void QVFileSystemEventStream::inotifyEvent(int wd, quint32 mask, quint32 cookie, const QByteArray &name)
{
    // IN_IGNORED: the kernel dropped the watch (the folder is gone or
    // unmounted). Copies: handling the event changes the tables.
    if (const auto outer = m_outerWatchesByWd.constFind(wd); outer != m_outerWatchesByWd.cend()) {
        const OuterWatch watch = *outer;
        if (mask & IN_IGNORED) {
            forgetWatch(wd);
            rearm(RearmMode::Reporting);
            return;
        }
        handleOuterEvent(watch, mask, name);
        return;
    }
    const QByteArray folder = m_tree.pathOfWatch(wd);
    if (folder.isEmpty())
        return;
    if (mask & IN_IGNORED) {
        forgetWatch(wd);
        if (folder == m_root)
            rootGone(0);
        return;
    }
    handleTreeEvent(folder, mask, cookie, name);
}

void QVFileSystemEventStream::handleTreeEvent(const QByteArray &folder, quint32 mask, quint32 cookie,
                                              const QByteArray &name)
{
    if (mask & IN_UNMOUNT) {
        recordSpecial(folder, QVFileSystemEvent::Unmount);
        return;
    }
    if (name.isEmpty()) {
        // The folder itself. Below the watched folder the parent's watch
        // reports the same change, so only the watched folder speaks here.
        if (folder != m_root)
            return;
        if (mask & (IN_DELETE_SELF | IN_MOVE_SELF))
            rootGone((mask & IN_MOVE_SELF ? QVFileSystemEvent::ItemRenamed : QVFileSystemEvent::ItemRemoved)
                     | QVFileSystemEvent::ItemIsDir);
        else if (mask & IN_ATTRIB)
            recordItem(m_root, {}, QVFileSystemEvent::ItemInodeMetaMod | QVFileSystemEvent::ItemIsDir);
        return;
    }

    const QByteArray path = childPath(folder, name);
    recordItem(folder, name, changeFlags(mask) | entryTypeFlag(mask, path));
    if (!(mask & IN_ISDIR))
        return;
    const auto watchNewFolder = [&] {
        if (watchTree(path, true) == AddResult::Refused)
            refused(path, m_lastAddError);
    };
    if (mask & IN_MOVED_FROM) {
        m_movedFolders.insert(cookie, path);
    } else if (mask & IN_MOVED_TO) {
        const QByteArray from = m_movedFolders.take(cookie);
        if (!from.isEmpty() && m_tree.watchAt(from) >= 0) {
            moveSubtree(from, path);
            // What the filter lets in may differ at the new place.
            if (m_activeFolderFilter)
                conformSubtree(path);
        } else {
            watchNewFolder();
        }
    } else if (mask & IN_CREATE) {
        watchNewFolder();
    } else if ((mask & IN_ATTRIB) && m_tree.watchAt(path) < 0) {
        // A folder that refused its watch may have become readable.
        watchNewFolder();
    }
}

void QVFileSystemEventStream::handleOuterEvent(const OuterWatch &watch, quint32 mask, const QByteArray &name)
{
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        // A folder on the way to the watched path moved or went away: the
        // watched tree is not reached through the path any more.
        if (m_activeWatchRoot)
            recordSpecial(m_root, QVFileSystemEvent::RootChanged);
        dropTree();
        rearm(RearmMode::Reporting);
        return;
    }
    // Entries are looked at only in the folder watched for the next
    // component of the path, and only for that component.
    if (name.isEmpty() || !(watch.mask & IN_CREATE))
        return;
    const qsizetype index = m_ancestors.indexOf(watch.path);
    const QByteArray next = index + 1 < m_ancestors.size() ? m_ancestors.at(index + 1) : m_root;
    const QByteArray path = childPath(watch.path, name);
    if (index < 0 || path != next)
        return;
    if (path == m_root)
        recordItem(m_root, {}, changeFlags(mask) | entryTypeFlag(mask, path));
    if (mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
        if (m_activeWatchRoot)
            recordSpecial(m_root, QVFileSystemEvent::RootChanged);
        rearm(RearmMode::Reporting);
    } else if ((mask & IN_ATTRIB) && (mask & IN_ISDIR)) {
        // Perhaps a folder on the way became readable.
        rearm(RearmMode::Reporting);
    }
}

void QVFileSystemEventStream::resolveUnmatchedMoves()
{
    // A folder that left without arriving elsewhere in the tree has moved out
    // of it: its watches would report its new place under the old path.
    for (const QByteArray &path : std::as_const(m_movedFolders))
        removeSubtree(path);
    m_movedFolders.clear();
}

QVFileSystemEventStream::AddResult QVFileSystemEventStream::addTreeWatch(const QByteArray &path)
{
    const int wd = addWatch(path, TreeMask);
    if (wd < 0) {
        m_lastAddError = errno;
        return m_lastAddError == ENOENT || m_lastAddError == ENOTDIR ? AddResult::Gone : AddResult::Refused;
    }
    if (m_outerWatchesByWd.contains(wd))
        return AddResult::AlreadyWatched;
    const QByteArray known = m_tree.pathOfWatch(wd);
    if (known.isEmpty()) {
        int displaced = -1;
        m_tree.insert(path, wd, &displaced);
        // A watch left at this path from a folder that is no longer there.
        if (displaced >= 0)
            releaseWatch(displaced);
        return AddResult::Watched;
    }
    if (known == path)
        return AddResult::AlreadyWatched;
    // Known under another path: either that path still reaches the same
    // folder (a bind mount; it stays watched once, where it was first seen,
    // and is not walked again) or the folder moved there without its move
    // being seen (it went before the watch on its new parent existed).
    struct stat here;
    struct stat there;
    if (::lstat(path.constData(), &here) == 0 && ::lstat(known.constData(), &there) == 0
        && here.st_dev == there.st_dev && here.st_ino == there.st_ino)
        return AddResult::AlreadyWatched;
    moveSubtree(known, path);
    return AddResult::Moved;
}

QVFileSystemEventStream::AddResult QVFileSystemEventStream::watchTree(const QByteArray &top, bool reportContents)
{
    if (!folderWanted(top)) {
        removeSubtree(top);
        return AddResult::Excluded;
    }
    const AddResult first = addTreeWatch(top);
    if (first != AddResult::Watched && first != AddResult::Moved)
        return first;
    // Each folder with whether it lies in a moved subtree, whose folders
    // are watched already but whose contents are still to be reported.
    std::vector<std::pair<QByteArray, bool>> folders{{top, first == AddResult::Moved}};
    while (!folders.empty()) {
        // Plain variables, not a structured binding: the lambdas below
        // capture them, which clang before 16 refuses for bindings.
        const QByteArray folder = std::move(folders.back().first);
        const bool moved = folders.back().second;
        folders.pop_back();
        if (folder != top) {
            const AddResult result = addTreeWatch(folder);
            if (result == AddResult::Refused)
                refused(folder, m_lastAddError);
            if (result != AddResult::Watched && result != AddResult::Moved
                && !(moved && result == AddResult::AlreadyWatched))
                continue;
        }
        // A moved subtree is walked only to report its contents, or to keep
        // out at its new place what the filter refuses there.
        if (moved && !reportContents && !m_activeFolderFilter)
            continue;
        // While the watches are first set, the open folder tells whether it
        // changed since the start point: its watch exists already, so what
        // changes later is reported as it happens.
        bool historyLookedAt = false;
        if (m_lookingAtHistory && m_folderListings && !moved && !reportContents && !m_activeHistoryIncludesFiles) {
            if (const QList<QVFolderListings::Subfolder> *subfolders = m_folderListings->subfoldersOf(folder)) {
                struct stat status;
                if (::lstat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
                    historyLookedAt = true;
                    if (changedAfter(status, m_sinceWhen))
                        m_changedSinceStart.append(folder);
                    // Its entries have not changed since before the walk read
                    // them (with a margin for file systems whose times are
                    // coarse): the walk's listing is what a listing now gives.
                    const quint64 listed = std::min(m_sinceWhen, m_folderListings->listedAfter());
                    if (listed > ListingTimeMargin && !changedAfter(status, listed - ListingTimeMargin)) {
                        for (const QVFolderListings::Subfolder &subfolder : *subfolders) {
                            QByteArray path = childPath(folder, subfolder.name);
                            struct stat entry;
                            if (subfolder.kindUnknown
                                && (::lstat(path.constData(), &entry) != 0 || !S_ISDIR(entry.st_mode)))
                                continue;
                            if (folderWanted(path))
                                folders.emplace_back(std::move(path), moved);
                        }
                        continue;
                    }
                }
            }
        }
        int folderFd = -1;
        const auto opened = [&](int fd) {
            folderFd = fd;
            struct stat status;
            if (m_lookingAtHistory && !historyLookedAt && ::fstat(fd, &status) == 0
                && changedAfter(status, m_sinceWhen))
                m_changedSinceStart.append(folder);
        };
        forEachEntry(
            folder,
            [&](const QByteArray &name, bool isDir, bool isLink) {
                // Most entries are files that need no path of their own.
                if (isDir) {
                    QByteArray path = childPath(folder, name);
                    if (folderWanted(path))
                        folders.emplace_back(std::move(path), moved);
                    else if (moved)
                        removeSubtree(path);
                } else if (m_lookingAtHistory && m_activeHistoryIncludesFiles) {
                    // A file's times are those of what a link leads to, or
                    // the link's own when it leads nowhere.
                    struct stat status;
                    if ((::fstatat(folderFd, name.constData(), &status, 0) == 0
                         || ::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
                        && changedAfter(status, m_sinceWhen))
                        m_changedSinceStart.append(childPath(folder, name));
                }
                if (reportContents) {
                    const quint32 type = isDir ? QVFileSystemEvent::ItemIsDir
                        : isLink               ? QVFileSystemEvent::ItemIsSymlink
                                               : QVFileSystemEvent::ItemIsFile;
                    recordItem(folder, name, QVFileSystemEvent::ItemCreated | type);
                }
            },
            opened);
    }
    return AddResult::Watched;
}

bool QVFileSystemEventStream::folderWanted(const QByteArray &path) const
{
    return path == m_root || !m_activeFolderFilter || m_activeFolderFilter(QVDecodeFileName(path));
}

void QVFileSystemEventStream::conformSubtree(const QByteArray &top)
{
    if (!folderWanted(top)) {
        removeSubtree(top);
        return;
    }
    // The folders let in get a watch where they lack one (their contents were
    // there before the move and are not reported), the others lose theirs.
    std::vector<QByteArray> folders{top};
    while (!folders.empty()) {
        const QByteArray folder = std::move(folders.back());
        folders.pop_back();
        if (m_tree.watchAt(folder) < 0) {
            const AddResult result = addTreeWatch(folder);
            if (result == AddResult::Refused)
                refused(folder, m_lastAddError);
            if (result != AddResult::Watched && result != AddResult::Moved)
                continue;
        }
        forEachEntry(folder, [&](const QByteArray &name, bool isDir, bool) {
            if (!isDir)
                return;
            const QByteArray path = childPath(folder, name);
            if (folderWanted(path))
                folders.push_back(path);
            else
                removeSubtree(path);
        });
    }
}

QStringList QVFileSystemEventStream::changedSinceStart() const
{
    QStringList paths;
    paths.reserve(m_changedSinceStart.size());
    for (const QByteArray &path : m_changedSinceStart)
        paths.append(QVDecodeFileName(path));
    return paths;
}

QStringList QVFileSystemEventStream::watchedFolders() const
{
    QStringList folders;
    const QList<QByteArray> paths = m_tree.watchedPaths();
    folders.reserve(paths.size());
    for (const QByteArray &folder : paths)
        folders.append(QVDecodeFileName(folder));
    folders.sort();
    return folders;
}

void QVFileSystemEventStream::removeSubtree(const QByteArray &path)
{
    std::vector<int> removed;
    m_tree.removeSubtree(path, removed);
    for (const int wd : removed)
        releaseWatch(wd);
}

void QVFileSystemEventStream::moveSubtree(const QByteArray &from, const QByteArray &to)
{
    // What was watched at the new place is not there any more.
    std::vector<int> displaced;
    m_tree.move(from, to, displaced);
    for (const int wd : displaced)
        releaseWatch(wd);
}

void QVFileSystemEventStream::forgetWatch(int wd)
{
    if (const auto outer = m_outerWatchesByWd.find(wd); outer != m_outerWatchesByWd.end()) {
        if (m_outerWatches.value(outer->path, -1) == wd)
            m_outerWatches.remove(outer->path);
        m_outerWatchesByWd.erase(outer);
        return;
    }
    m_tree.forgetWatch(wd);
}

void QVFileSystemEventStream::dropTree()
{
    for (const int wd : m_tree.watches())
        releaseWatch(wd);
    m_tree.reset(m_root);
    m_movedFolders.clear();
}

void QVFileSystemEventStream::rootGone(quint32 itemFlags)
{
    if (itemFlags)
        recordItem(m_root, {}, itemFlags);
    if (m_activeWatchRoot)
        recordSpecial(m_root, QVFileSystemEvent::RootChanged);
    dropTree();
    rearm(RearmMode::Reporting);
}

QVFileSystemEventStream::RootKind QVFileSystemEventStream::rootKind() const
{
    struct stat status;
    if (::lstat(m_root.constData(), &status) != 0)
        return RootKind::Missing;
    return S_ISDIR(status.st_mode) ? RootKind::Directory : RootKind::Other;
}

int QVFileSystemEventStream::existingAncestorCount() const
{
    int count = 0;
    while (count < m_ancestors.size() && isFolder(m_ancestors.at(count)))
        ++count;
    return count;
}

QVFileSystemEventStream::AddResult QVFileSystemEventStream::rearm(RearmMode mode)
{
    AddResult result = AddResult::Watched;
    for (int attempt = 0; attempt < MaximumRearmAttempts; ++attempt) {
        const RootKind kind = rootKind();
        if (kind == RootKind::Directory && m_tree.watchAt(m_root) < 0) {
            if (mode == RearmMode::Reporting) {
                recordItem(m_root, {}, QVFileSystemEvent::ItemCreated | QVFileSystemEvent::ItemIsDir);
                if (m_activeWatchRoot)
                    recordSpecial(m_root, QVFileSystemEvent::RootChanged);
            }
            result = watchTree(m_root, mode == RearmMode::Reporting);
            if (result == AddResult::Refused) {
                if (mode == RearmMode::Preparing)
                    return result;
                refused(m_root, m_lastAddError);
            }
        } else if (kind == RootKind::Other && m_rootKind != RootKind::Other && mode == RearmMode::Reporting) {
            recordItem(m_root, {}, QVFileSystemEvent::ItemCreated | typeFlag(m_root));
        } else if (kind == RootKind::Other && m_lookingAtHistory && m_changedSinceStart.isEmpty()) {
            // A watched file: its own times, through a link to what it leads to.
            struct stat status;
            if (::stat(m_root.constData(), &status) == 0 && changedAfter(status, m_sinceWhen))
                m_changedSinceStart.append(m_root);
        }
        m_rootKind = kind;
        const int ancestors = existingAncestorCount();
        updateOuterWatches(ancestors);
        // Settled when nothing on the way changed while the watches were set.
        if (rootKind() == kind && existingAncestorCount() == ancestors)
            break;
    }
    // A walk of the whole tree may leave room to spare in its tables.
    m_tree.squeeze();
    return result;
}

void QVFileSystemEventStream::updateOuterWatches(int existingAncestors)
{
    QHash<QByteArray, quint32> wanted;
    for (int i = 0; i < existingAncestors; ++i)
        wanted.insert(m_ancestors.at(i), AncestorMask);
    // Without a watched folder at the path, the deepest folder that exists
    // on the way waits for the next component.
    if (existingAncestors > 0 && m_tree.watchAt(m_root) < 0)
        wanted.insert(m_ancestors.at(existingAncestors - 1), AnchorMask);

    for (auto it = m_outerWatches.begin(); it != m_outerWatches.end();) {
        if (wanted.value(it.key()) != m_outerWatchesByWd.value(it.value()).mask) {
            releaseWatch(it.value());
            m_outerWatchesByWd.remove(it.value());
            it = m_outerWatches.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (m_outerWatches.contains(it.key()))
            continue;
        // A folder above the path that cannot be watched costs only the
        // noticing of moves above the path; nothing is dropped below it.
        const int wd = addWatch(it.key(), it.value());
        if (wd < 0 || m_outerWatchesByWd.contains(wd) || m_tree.holdsWatch(wd))
            continue;
        m_outerWatchesByWd.insert(wd, OuterWatch{it.key(), it.value()});
        m_outerWatches.insert(it.key(), wd);
    }
}

void QVFileSystemEventStream::refused(const QByteArray &path, int error)
{
    if (!m_loggedRefusal) {
        m_loggedRefusal = true;
        qCWarning(lcSystem, "Cannot watch %s for changes (%s); changes below %s will be reported as a rescan",
                  path.constData(), strerror(error), m_root.constData());
    }
    recordSpecial(m_root, QVFileSystemEvent::MustScanSubDirs | QVFileSystemEvent::UserDropped);
}

void QVFileSystemEventStream::inotifyOverflowed()
{
    if (!m_loggedOverflow) {
        m_loggedOverflow = true;
        qCWarning(lcSystem, "Changes below %s were lost: the kernel's event queue overflowed", m_root.constData());
    }
    recordSpecial(m_root, QVFileSystemEvent::MustScanSubDirs | QVFileSystemEvent::KernelDropped);
    // Folders made while events were lost have no watch yet, and moves may
    // have gone unseen: the watches are set up afresh. The receiver scans
    // again anyway, so nothing found now is reported.
    dropTree();
    rearm(RearmMode::Silent);
}

// ---------------------------------------------------------------------------
// Collecting and handing over.

void QVFileSystemEventStream::recordItem(const QByteArray &folder, const QByteArray &name, quint32 flags)
{
    // Folder-level streams report the folder whose entries changed, without
    // flags; a change of the watched path itself is reported for the path.
    if (m_activeFileEvents)
        record(childPath(folder, name), flags);
    else
        record(folder, 0);
}

void QVFileSystemEventStream::recordSpecial(const QByteArray &path, quint32 flags)
{
    // Item changes are not kept while the stream is stopped, but a call to
    // scan again is: it is handed over when the stream starts.
    if (!m_watching)
        m_heldSpecialFlags |= flags;
    else
        record(path, flags);
}

void QVFileSystemEventStream::record(const QByteArray &path, quint32 flags)
{
    if (!m_watching)
        return;
    // Changes of one path within one delivery become one event with all
    // their flags, at the place and identifier of the first.
    if (const auto found = m_pendingIndex.constFind(path); found != m_pendingIndex.cend()) {
        m_pending[*found].flags |= flags;
        return;
    }
    if (m_pending.empty())
        m_firstPendingAt.start();
    m_pendingIndex.insert(path, m_pending.size());
    m_pending.push_back({path, flags, nextEventID()});
}

qint64 QVFileSystemEventStream::millisecondsUntilDue() const
{
    // Latency counts from the first change held; with no-defer, from the
    // last delivery, so the first change after a quiet period goes at once.
    if (m_activeNoDefer) {
        if (!m_lastDeliveryAt.isValid())
            return 0;
        return std::max<qint64>(0, m_activeLatencyMs - m_lastDeliveryAt.elapsed());
    }
    return std::max<qint64>(0, m_activeLatencyMs - m_firstPendingAt.elapsed());
}

void QVFileSystemEventStream::scheduleDelivery()
{
    if (!m_watching)
        return;
    if (!m_history.empty()) {
        m_timer->start(0);
        return;
    }
    if (m_pending.empty()) {
        m_timer->stop();
        return;
    }
    if (!m_timer->isActive())
        m_timer->start(std::chrono::milliseconds(millisecondsUntilDue()));
}

void QVFileSystemEventStream::onTimer()
{
    const std::shared_ptr<std::atomic_bool> alive = m_alive;
    ++m_callbackDepth;
    deliverPending(false);
    if (*alive)
        --m_callbackDepth;
}

void QVFileSystemEventStream::deliverPending(bool force)
{
    const std::shared_ptr<std::atomic_bool> alive = m_alive;
    if (!m_watching)
        return;
    if (!m_history.empty()) {
        deliver(std::exchange(m_history, {}));
        if (!*alive)
            return;
        // Its receivers have looked at it with the replay.
        m_changedSinceStart = {};
        if (!m_watching)
            return;
    }
    if (!m_pending.empty() && (force || millisecondsUntilDue() == 0)) {
        std::vector<PendingEvent> events = std::exchange(m_pending, {});
        m_pendingIndex.clear();
        m_lastDeliveryAt.start();
        deliver(std::move(events));
        if (!*alive)
            return;
    }
    m_timer->stop();
    scheduleDelivery();
}

void QVFileSystemEventStream::deliver(std::vector<PendingEvent> events)
{
    // One event object serves the whole delivery.
    const std::shared_ptr<std::atomic_bool> alive = m_alive;
    QVFileSystemEvent event;
    event.setHistoric(m_processingHistoricEvents);
    for (size_t i = 0; i < events.size(); ++i) {
        const PendingEvent &pending = events[i];
        event.setAbsolutePath(QVDecodeFileName(pending.path));
        event.setFlags(pending.flags);
        event.setEventID(pending.eventID);
        event.setMoreComing(i + 1 < events.size());
        if (const std::shared_ptr<const EventHandler> handler = m_eventHandler) {
            (*handler)(*this, event);
        } else if (const std::shared_ptr<QVFileSystemEventStreamDelegate *> delegate = m_delegate.lock()) {
            (*delegate)->fileSystemEventStream(*this, event);
        }
        if (!*alive)
            return;
        // The history-done event is the last historic one.
        if (pending.flags & QVFileSystemEvent::HistoryDone) {
            m_processingHistoricEvents = false;
            event.setHistoric(false);
        }
        m_lastEventID = pending.eventID;
    }
}

} // namespace zinnor
