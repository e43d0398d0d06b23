// Tells when the user's applications start and quit, for the index
// observers that rescan after another application's launch or quit and for
// the application info cache, which forgets what it learned of an application
// that quit. Nothing on this system announces either, so while at least one
// observer watches, the poller lists the user's applications (QVProcess)
// every pollInterval and posts the differences. Main thread only.
#pragma once

#include "QVApplicationLaunchMonitor.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

// Posted on the main thread with the shared poller as object; userInfo
// QVApplicationBundleIdentifierKey, QVApplicationPathKey (the bundle or desktop
// entry path) and QVApplicationProcessIdentifierKey (QVApplicationLaunchMonitor.h).
inline const QString QVZRApplicationDidLaunchNotification = QStringLiteral("QVZRApplicationDidLaunchNotification");
inline const QString QVZRApplicationDidTerminateNotification
    = QStringLiteral("QVZRApplicationDidTerminateNotification");

class QVZRRunningApplicationsPoller : public QObject
{
    Q_OBJECT
public:
    // A launch or a quit is seen at most this much later than it happened.
    static constexpr std::chrono::milliseconds pollInterval{2000};

    static QVZRRunningApplicationsPoller &sharedPoller();

    // Counted; the first watcher notes what runs now (not a launch).
    void beginWatching();
    void endWatching();
    bool isWatching() const { return m_watchers > 0; }

    // Lists the applications now and posts what started and what ended (the
    // timer calls it; tests call it to look at once).
    void poll();

private:
    struct Application
    {
        QString bundleIdentifier;
        QString path;
    };
    QVZRRunningApplicationsPoller();
    static QHash<qint64, Application> runningApplications();
    void post(const QString &name, qint64 pid, const Application &application);

    QTimer m_timer;
    int m_watchers = 0;
    QHash<qint64, Application> m_running;
};
