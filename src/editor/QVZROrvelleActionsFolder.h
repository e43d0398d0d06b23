// The actions on disk for the editor window: the walk that reads them, and
// the user's Actions folder followed from the end of the first loading. A
// change inside an action bundle updates that one component once the
// bundle has been quiet for a while; any other change (a folder made,
// renamed or removed beside the bundles) reads the whole list again. Owned
// by the editor window controller; main thread only, except the walk.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;
class QTimer;

namespace zinnor {

class QVError;
class QVFileSystemEvent;
class QVFileSystemEventStream;
class QVZREditableComponent;
class QVZROrvelleWindowController;

class QVZROrvelleActionsFolder : public QObject
{
    Q_OBJECT
public:
    using QVZRComponentPointer = std::shared_ptr<QVZREditableComponent>;

    explicit QVZROrvelleActionsFolder(QVZROrvelleWindowController &controller);
    ~QVZROrvelleActionsFolder() override;

    // The list walk: built-in actions of Zinnor's bundle, then every
    // "*.zraction" folder below the user's Actions folder (hidden entries
    // skipped, links not followed, bundles not entered). progress gets 0.0,
    // each (i + 1) / n and 1.0. Any thread; components belong to the thread
    // given.
    static QList<QVZRComponentPointer> loadComponentsFromDisk(const std::function<void(double)> &progress,
                                                              QThread *owner,
                                                              const std::function<void(const QVError &)> &onError);
    // The "*.zraction" bundle below the Actions folder that holds the path
    // (or is it), empty when none.
    static QString actionPathForPath(const QString &path);

    // Follows the Actions folder from now on (once).
    void startWatching();
    // A change in the Actions folder: an update of the bundle it lies in,
    // 2 s after the bundle's last event, else a reload of the whole list.
    void fileSystemEventOccurred(const QVFileSystemEvent &event);

    // How long the folder's stream collects changes before it hands them
    // over: 5 s, or the seconds given for the windows that start watching
    // from now on (0: 5 s again). For tests that go through the real stream.
    static void setStreamLatencyForTesting(double seconds);

private:
    QVZROrvelleWindowController &m_controller;
    std::shared_ptr<QVFileSystemEventStream> m_eventStream;
    // One single-shot timer per bundle path with an update pending.
    QHash<QString, QTimer *> m_pendingBundleUpdates;
};

} // namespace zinnor
