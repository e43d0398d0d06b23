// Tells when applications start running: posts
// QVWorkspaceDidLaunchApplicationNotification for every application that
// appears in the table of running applications while someone watches. The
// service performer watches while it waits for the application it launched.
//
// Nothing on this system announces a started application, so the monitor
// looks at the running applications (QVProcess, which lists them through
// its source) every launchPollInterval while it has watchers, and at no other
// time. An application counts once it runs with a bundle identifier; one
// that runs when watching begins is not new.
//
// Main thread only.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <chrono>

// The userInfo keys of the notifications about started and ended
// applications (this monitor's and the running-applications poller's).
inline const QString QVApplicationBundleIdentifierKey = QStringLiteral("ApplicationBundleIdentifier");
inline const QString QVApplicationPathKey = QStringLiteral("ApplicationPath");
inline const QString QVApplicationProcessIdentifierKey = QStringLiteral("ApplicationProcessIdentifier"); // qint64

// Posted on the main thread; object: the shared monitor; userInfo
// QVApplicationBundleIdentifierKey, QVApplicationPathKey (the bundle path) and
// QVApplicationProcessIdentifierKey.
inline const QString QVWorkspaceDidLaunchApplicationNotification
    = QStringLiteral("QVWorkspaceDidLaunchApplicationNotification");

class QVApplicationLaunchMonitor : public QObject
{
    Q_OBJECT
public:
    // How often the running applications are listed while someone watches:
    // a launch is seen at most this much later than it happened.
    static constexpr std::chrono::milliseconds launchPollInterval{250};

    static QVApplicationLaunchMonitor &sharedMonitor();

    // Counted: the monitor looks while beginWatching() has been called more
    // often than endWatching(). The first call notes what runs now.
    void beginWatching();
    void endWatching();
    bool isWatching() const { return m_watchers > 0; }

    // Lists the running applications now and posts the new ones (the timer
    // calls it; tests call it to look at once).
    void checkForLaunchedApplications();

private:
    QVApplicationLaunchMonitor();
    // The applications running now, by process, start time and program.
    static QSet<QString> runningApplications();

    QTimer m_timer;
    int m_watchers = 0;
    QSet<QString> m_known;
};
