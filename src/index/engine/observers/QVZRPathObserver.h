// The index observer of folders and files: watches the observed paths of a
// rule with file-system event streams and asks the rule for a rescan when
// something below them changes. Folder rules, path rules and the preferences
// observer (QVZRUserDefaultsObserver) use it; the engine's observer factory
// makes it.
//
// Every path observer of the program shares one thread, the file-system event
// thread, on which its streams run and its filter (shouldUpdateIndexForPath)
// is asked; the request itself crosses to the main thread. Nested paths are
// watched through their outermost folder; a file is watched through its
// folder, so a file replaced by a rename counts. A path that does not exist
// yet is tried again every ten minutes and counts as a change when it
// appears. After an accepted change the observer ignores events until the
// rule has been asked, which it does no sooner than ten times the rule's last
// scan duration after that scan started, and not while the rule is being
// scanned or waits for a scan.
//
// A folder rule's streams watch only the folders its scan enters: down to its
// subfolder levels, without hidden folders, folders its skip qualifiers name
// or packages it does not enter, and outside the Library folders unless the
// rule's folder lies in one. Other rules' streams leave out hidden folders
// below the watched path, where every change is refused anyway.
//
// There is no event history on this system: a stream started from a date
// (the rule was scanned before, in this run or the last) replays one "rescan"
// event, and the observer then looks at what the stream found changed since
// that date while it set its watches on the folders, the watched folder
// first (an entry added, removed or renamed changes its folder); files count
// too when a change of content counts. Nothing is walked a second time: a
// folder rule's first stream after its scan even takes the subfolders of
// each folder unchanged since the scan from what the scan read. The
// first change its filter accepts gives the one update; so a rule whose
// cache was read at launch learns what was added or removed while the
// program was not running, and a rule whose folders did not change is not
// scanned again.
#pragma once

#include "QVZREngineIndexObserver.h"
#include "QVZRObserverClock.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <atomic>

class QThread;

namespace zinnor {

class QVFileSystemEvent;
class QVFolderListings;
class QVFileSystemEventStream;

class QVZRPathObserver : public QVZREngineIndexObserver
{
public:
    // The event masks of the streams.
    static constexpr quint32 FolderEventMask = 0xB21;
    static constexpr quint32 FolderModificationEventMask = 0x1B21;
    static constexpr quint32 FileEventMask = 0xFB21;

    // A started observer of the paths (never empty: a programming error).
    static std::shared_ptr<QVZRPathObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                      const QStringList &observedPaths,
                                                      bool modificationTriggersReindexing = false);

    // Made by observer() or a subclass's maker, which then calls
    // startFileSystemEventStreams(). Throws std::logic_error without paths.
    QVZRPathObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QStringList &observedPaths,
                     bool modificationTriggersReindexing);
    ~QVZRPathObserver() override;

    static QString staticClassName() { return QStringLiteral("QVZRPathObserver"); }
    QString className() const override { return staticClassName(); }

    const QStringList &observedPaths() const { return m_observedPaths; }
    bool modificationTriggersReindexing() const { return m_modificationTriggersReindexing; }
    // Changes of a file's status and attributes (its tags) trigger
    // re-indexing too; set before the streams start.
    void setAttributeChangesTriggerReindexing(bool trigger) { m_attributeChangesTriggerReindexing = trigger; }
    bool isDelayedIndexUpdateScheduled() const { return m_delayedIndexUpdateScheduled.load(); }
    void setDelayedIndexUpdateScheduled(bool scheduled) { m_delayedIndexUpdateScheduled.store(scheduled); }
    bool wasInvalidated() const { return m_wasInvalidated.load(); }

    // The filter of changed paths (file-system event thread; reads only).
    virtual bool shouldUpdateIndexForPath(const QString &path) const;
    // Whether a folder below a watched path gets a watch of its own (any
    // thread; reads only).
    bool shouldObserveFolder(const QString &path) const;

    // One event of a stream whose path is a folder or not, with, for a
    // replayed one, what the stream found changed since its date
    // (file-system event thread; tests call it to hand in events of their
    // own).
    void fileSystemEventOccurred(bool folderStream, const QVFileSystemEvent &event,
                                 const QStringList &changedSinceStart = {});

    // Stops the streams and drops updates on their way (main thread, once).
    void invalidate() override;

    // Starts the streams on the shared thread without waiting.
    void startFileSystemEventStreams();

    // The paths that get a stream: symbolic links resolved, sorted, and
    // nested ones left to the folder above them.
    static QStringList actualPathsToObserve(const QStringList &paths);
    // The folders that stand for the user's Library folder: the XDG cache,
    // configuration, data and state homes.
    static QStringList libraryFolderPaths();
    // The shared thread of every path observer, started on first use.
    static QThread *fileSystemEventThread();

    // For tests: the latency of new streams (5 s) and the wait before
    // missing paths are tried again (600 s); negative values restore them.
    static void setStreamLatency(double seconds);
    static void setMissingPathRetryInterval(double seconds);

    // The paths that have a running stream (file-system event thread, or
    // after the streams have started).
    QStringList watchedPaths() const;
    // The folders the streams hold a watch on, sorted, and the number of
    // inotify watches they hold (with the folders above the watched paths).
    QStringList watchedFolders() const;
    int watchCount() const;

private:
    struct FilterSnapshot
    {
        bool folderRule = false;
        QString root;
        qint64 subfolderLevels = -1;
        bool searchFilePackageContents = false;
        QStringList libraryFolders;
        QStringList roots; // the observed paths, as given and resolved
        // A folder rule's own: its folder as given (root) and resolved, and
        // its skip qualifiers, expanded.
        QString resolvedRoot;
        QStringList skipQualifiers;
        // Worked out once, as they are asked for every folder of the tree:
        // root cleaned, and whether the rule's folder lies in a library.
        QString cleanRoot;
        bool rootInLibraryFolder = false;
    };

    // listedFolder: the path is known to name a folder that is no link.
    static bool folderIsObserved(const FilterSnapshot &filter, const QString &path, bool listedFolder);

    void startFileSystemEventStreamsInBackground();
    void invalidateInBackground();
    bool handleHistoricRescan(const QStringList &changedSinceStart);
    void scheduleDelayedIndexUpdateForPath(const QString &path);
    void scheduleIndexUpdateForPath(const QString &path);
    void performIndexUpdateForPath(const QString &path);
    std::weak_ptr<QVZRPathObserver> weakSelf();

    QHash<QString, std::shared_ptr<QVFileSystemEventStream>> m_fileSystemEventStreams;
    QSet<QString> m_fileSystemEventStreamsObservingDirectories;
    const bool m_modificationTriggersReindexing;
    bool m_attributeChangesTriggerReindexing = false;
    std::atomic<bool> m_ignoreHistoricEvents{false};
    std::atomic<bool> m_wasInvalidated{false};
    std::atomic<bool> m_delayedIndexUpdateScheduled{false};
    // Whether the delivery being handed over has asked (file-system event
    // thread only).
    bool m_askedDuringDelivery = false;
    const QStringList m_observedPaths;
    QDateTime m_sinceDate; // invalid: no history
    FilterSnapshot m_filter;
    QVZRObserverClock::TimerPtr m_pendingUpdate;
    // What the rule's scan read of its folder, for the first stream on it.
    std::shared_ptr<const QVFolderListings> m_folderListings;
};

} // namespace zinnor
