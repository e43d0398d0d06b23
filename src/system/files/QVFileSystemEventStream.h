// A stream of file-system changes below one path: configured (where in the
// event history it starts, how long changes are collected before they are
// handed over, per-file or per-folder reports, watching the path itself),
// started on the event loop of the thread that prepares it, and handing every
// change, one by one, as a QVFileSystemEvent to its event handler or delegate.
// It remembers the last event identifier it delivered, so that an observer can
// resume later from a remembered event or date. The indexing engine watches
// every observed folder with such streams on its observation thread, each
// limited to the folders its rule indexes; the tag preferences watch their
// store with one.
//
// How it works here: the streams prepared for one thread share that thread's
// inotify instance (QVInotifyInstance), which reads the kernel's events there
// and hands each to the streams holding its watch. inotify watches one folder
// per watch and does not recurse, so the stream keeps a watch on every folder
// of the tree (symbolic links are never followed) that its folder filter lets
// in, and adds one for each such folder that appears or is moved in. A folder
// the filter keeps out costs no watch, and changes inside it go unreported;
// its own appearance, removal and renaming are still reported, by the folder
// that holds it. Files can appear in such a folder before its
// watch exists, so the new folder is read once and what is already in it is
// reported as created. The folders above the path are watched too: when the
// path moves away, disappears or (re)appears the stream follows, and a path
// that does not exist yet is picked up when it is made. A path that is not a
// folder is watched through its parent.
//
// What inotify cannot promise is said the way receivers already understand:
// an overflow of the kernel's event queue (one queue for all the streams of a
// thread) gives each of them MustScanSubDirs|KernelDropped, and a folder that
// cannot be watched (the per-user watch limit, a folder that cannot be read)
// gives MustScanSubDirs|UserDropped, both for the watched path, and each is
// logged once per stream.
//
// There is no event history here. Event identifiers are wall-clock
// microseconds since 1970, strictly increasing across the process, so a date
// is an identifier. A stream started from a past identifier or a date
// replays, as historic, one MustScanSubDirs for its path followed by the
// HistoryDone event, both in one delivery; live events follow. While such a
// stream sets up its watches it notes, from the folders it opens anyway,
// which of them changed after that point (an entry added, removed or renamed
// changes its folder), and when asked which files did (their content or
// status), comparing the kernel's times as they are: a receiver of the
// replay looks at those (changedSinceStart()) instead of walking the tree
// again. What changes after a folder's watch exists is reported live. The
// kernel cannot tell who made a change, so ignoreOwnEvents has no effect.
//
// A stream belongs to the thread that prepares it: start, stop, flush and
// destruction happen there, and the handler or delegate is called there. It
// is not a QObject because that thread need not be the one that made it.
#pragma once

#include "QVFileSystemEvent.h"
#include "QVFolderListings.h"
#include "QVInotifyInstance.h"
#include "QVWatchedFolderTree.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;
class QThread;
class QTimer;

namespace zinnor {

class QVFileSystemEventStreamDelegate;

class QVFileSystemEventStream : private QVInotifyInstance::Client
{
public:
    // The start point of a stream that reports only new events.
    static constexpr quint64 EventIdSinceNow = ~quint64(0);

    using EventHandler = std::function<void(QVFileSystemEventStream &stream, const QVFileSystemEvent &event)>;
    // Whether a folder below the watched path gets a watch (with the folders
    // inside it); asked with the folder's path on the stream's thread, only
    // about entries that a listing or an event gave as folders (never links).
    using FolderFilter = std::function<bool(const QString &folderPath)>;
    // The call that adds an inotify watch (inotify_add_watch's signature and
    // error reporting); replaceable so that refused watches can be tried.
    using AddWatchFunction = QVInotifyInstance::AddWatchFunction;

    // A stream for new events only.
    static std::shared_ptr<QVFileSystemEventStream> streamForPath(const QString &path);
    // A stream that first replays the history after the event identifier.
    static std::shared_ptr<QVFileSystemEventStream> streamForPath(const QString &path, quint64 sinceEventID);
    // A stream that replays the history since the date, when the path's file
    // system can be asked (its status is readable and names a device); else a
    // stream for new events only.
    static std::shared_ptr<QVFileSystemEventStream> streamForPath(const QString &path, const QDateTime &sinceDate);

    // Latency 5 s, every switch off.
    QVFileSystemEventStream(const QString &path, quint64 sinceEventID);
    ~QVFileSystemEventStream();
    QVFileSystemEventStream(const QVFileSystemEventStream &) = delete;
    QVFileSystemEventStream &operator=(const QVFileSystemEventStream &) = delete;

    // Makes the stream and its watches for delivery on the current thread.
    bool prepare();
    // Makes the stream and its watches for delivery on the given thread's
    // event loop (start it from that thread). Once prepared, the
    // configuration is frozen and this answers true at once. False when the
    // path cannot be watched (empty, or its folder refuses a watch) or no
    // inotify instance can be made.
    bool prepareForStartingOnThread(QThread *thread);
    // Prepares on the current thread when needed and starts delivery; true
    // when the stream is watching afterwards. Starting a watching stream
    // changes nothing.
    bool start();
    // Stops delivery; the stream stays prepared and can be started again.
    // Changes while it is stopped are not reported.
    void stop();
    // Hands over at once what the stream holds now, the kernel's queue read
    // first; nothing before the stream is prepared or while it is stopped.
    void flushSync();
    // The same on the next pass of the stream's event loop.
    void flushAsync();

    // Configuration; takes effect when the stream is prepared.
    quint64 sinceWhen() const { return m_sinceWhen; }
    double latency() const { return m_latency; }
    void setLatency(double seconds) { m_latency = seconds; }
    bool includeFileEvents() const { return m_includeFileEvents; }
    void setIncludeFileEvents(bool include) { m_includeFileEvents = include; }
    bool watchRoot() const { return m_watchRoot; }
    void setWatchRoot(bool watch) { m_watchRoot = watch; }
    bool noDefer() const { return m_noDefer; }
    void setNoDefer(bool noDefer) { m_noDefer = noDefer; }
    // The folders below the watched path that are watched; null (the
    // default): all of them. The watched path itself always is.
    const FolderFilter &folderFilter() const { return m_folderFilter; }
    void setFolderFilter(FolderFilter filter) { m_folderFilter = std::move(filter); }
    // Whether the look at what changed since the start point takes in the
    // files of the watched folders too, not only the folders (default off).
    bool historyIncludesFiles() const { return m_historyIncludesFiles; }
    void setHistoryIncludesFiles(bool include) { m_historyIncludesFiles = include; }
    // What a walk of the tree read shortly before (a scan of the same
    // folders), for a stream started from a past point that looks only at
    // folders: while it sets its watches, a folder whose status says it has
    // not changed since a little before both that point and the walk is not
    // read again, its subfolders are taken from the walk's listing. Dropped
    // once the stream is prepared.
    void setFolderListings(std::shared_ptr<const QVFolderListings> listings) { m_folderListings = std::move(listings); }
    // Kept for callers; the kernel cannot tell who made a change, so this
    // process's own changes are reported like any other.
    bool ignoreOwnEvents() const { return m_ignoreOwnEvents; }
    void setIgnoreOwnEvents(bool ignore) { m_ignoreOwnEvents = ignore; }

    // The receiver of events when there is no handler; held weakly.
    QVFileSystemEventStreamDelegate *delegate() const;
    void setDelegate(QVFileSystemEventStreamDelegate *delegate);
    // The receiver of events; takes precedence over the delegate.
    EventHandler eventHandler() const { return m_eventHandler ? *m_eventHandler : EventHandler(); }
    void setEventHandler(EventHandler handler);

    bool isWatching() const { return m_watching; }
    bool isProcessingHistoricEvents() const { return m_processingHistoricEvents; }
    // The path as given; after preparing, the absolute path with its symbolic
    // links resolved as far as it exists.
    const QString &watchedPath() const { return m_watchedPath; }
    // A stream started from a past point: the paths below its path (the
    // path itself first) that changed after that point when the stream was
    // prepared, in the order the folders were walked (each folder before its
    // files, the last subfolder found walked first). Empty for other streams
    // and once the replay has been delivered. On the stream's thread.
    QStringList changedSinceStart() const;
    // The identifier of the last event delivered (0 before the first).
    quint64 lastEventID() const { return m_lastEventID; }
    // The inotify watches the stream holds: the folders of its tree and those
    // above the path (0 before it is prepared). On the stream's thread.
    int watchCount() const { return m_tree.watchCount() + int(m_outerWatchesByWd.size()); }
    // The folders of the tree that have a watch, sorted. On the stream's
    // thread.
    QStringList watchedFolders() const;

    // For tests: replaces inotify_add_watch for this stream; null restores it.
    void setAddWatchFunction(AddWatchFunction function);

private:
    // The watch of a folder above the watched path.
    struct OuterWatch
    {
        QByteArray path;
        quint32 mask = 0; // what was asked for
    };
    struct PendingEvent
    {
        QByteArray path;
        quint32 flags;
        quint64 eventID;
    };
    enum class RootKind { Missing, Directory, Other };
    // Watched: a new watch. Moved: the folder was watched at a path that no
    // longer leads to it (its move was not seen); its watches now carry the
    // new path. AlreadyWatched: watched at this path, or at another that
    // still reaches it (a bind mount).
    // Excluded: the folder filter keeps the folder out.
    enum class AddResult { Watched, Moved, AlreadyWatched, Gone, Refused, Excluded };
    // Preparing: nothing reported, and a refused watched folder fails the
    // stream; Reporting: what appears is reported as created; Silent:
    // watches only.
    enum class RearmMode { Preparing, Reporting, Silent };

    // Watches and the events they give.
    void inotifyEvent(int wd, quint32 mask, quint32 cookie, const QByteArray &name) override;
    void inotifyOverflowed() override;
    void inotifyReadEnded() override;
    int addWatch(const QByteArray &path, quint32 mask);
    void releaseWatch(int wd);
    void handleTreeEvent(const QByteArray &folder, quint32 mask, quint32 cookie, const QByteArray &name);
    void handleOuterEvent(const OuterWatch &watch, quint32 mask, const QByteArray &name);
    void resolveUnmatchedMoves();
    AddResult addTreeWatch(const QByteArray &path);
    AddResult watchTree(const QByteArray &top, bool reportContents);
    bool folderWanted(const QByteArray &path) const;
    void conformSubtree(const QByteArray &top);
    void removeSubtree(const QByteArray &path);
    void moveSubtree(const QByteArray &from, const QByteArray &to);
    void forgetWatch(int wd);
    void dropTree();
    void rootGone(quint32 itemFlags);
    RootKind rootKind() const;
    int existingAncestorCount() const;
    // Sets up the watches that the path's state now asks for: the tree when
    // the path is a folder, the folders above it.
    AddResult rearm(RearmMode mode);
    void updateOuterWatches(int existingAncestors);
    void refused(const QByteArray &path, int error);

    // Collecting and handing over.
    void recordItem(const QByteArray &folder, const QByteArray &name, quint32 flags);
    void recordSpecial(const QByteArray &path, quint32 flags);
    void record(const QByteArray &path, quint32 flags);
    qint64 millisecondsUntilDue() const;
    void scheduleDelivery();
    void onTimer();
    void deliverPending(bool force);
    void deliver(std::vector<PendingEvent> events);

    // Configuration as set, and as frozen when prepared.
    QString m_path;
    quint64 m_sinceWhen;
    bool m_includeFileEvents = false;
    bool m_watchRoot = false;
    bool m_noDefer = false;
    bool m_ignoreOwnEvents = false;
    bool m_historyIncludesFiles = false;
    double m_latency = 5.0;
    FolderFilter m_folderFilter;
    bool m_activeFileEvents = false;
    bool m_activeWatchRoot = false;
    bool m_activeNoDefer = false;
    bool m_activeHistoryIncludesFiles = false;
    FolderFilter m_activeFolderFilter;
    std::shared_ptr<const QVFolderListings> m_folderListings;
    qint64 m_activeLatencyMs = 0;

    std::weak_ptr<QVFileSystemEventStreamDelegate *> m_delegate;
    std::shared_ptr<const EventHandler> m_eventHandler;
    AddWatchFunction m_addWatch = nullptr;

    bool m_watching = false;
    bool m_processingHistoricEvents = false;
    QString m_watchedPath;
    quint64 m_lastEventID = 0;

    // The prepared stream: its thread's inotify instance, and the latency
    // timer, the child of a context object on the delivering thread.
    std::shared_ptr<QVInotifyInstance> m_inotify;
    QObject *m_context = nullptr;
    QTimer *m_timer = nullptr;
    int m_callbackDepth = 0;
    // Cleared when the stream is destroyed, which a receiver may do.
    std::shared_ptr<std::atomic_bool> m_alive = std::make_shared<std::atomic_bool>(true);

    QByteArray m_root;
    QList<QByteArray> m_ancestors; // "/" down to the root's parent
    RootKind m_rootKind = RootKind::Missing;
    // The folders of the tree with a watch.
    QVWatchedFolderTree m_tree;
    QHash<int, OuterWatch> m_outerWatchesByWd;
    QHash<QByteArray, int> m_outerWatches;
    // Folders moved away within the current read, by cookie, until their
    // arrival is seen (a move within the tree) or not (a move out of it).
    QHash<quint32, QByteArray> m_movedFolders;
    int m_lastAddError = 0;

    std::vector<PendingEvent> m_history; // the replay, until it is delivered
    // While the watches are first set: what changed since the start point.
    bool m_lookingAtHistory = false;
    QList<QByteArray> m_changedSinceStart;
    std::vector<PendingEvent> m_pending;
    QHash<QByteArray, size_t> m_pendingIndex;
    quint32 m_heldSpecialFlags = 0;
    QElapsedTimer m_firstPendingAt;
    QElapsedTimer m_lastDeliveryAt;
    bool m_loggedRefusal = false;
    bool m_loggedOverflow = false;
};

} // namespace zinnor
