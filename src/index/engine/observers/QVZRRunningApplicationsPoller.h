// Tells when the user's applications start and quit, for the index
// observers that rescan after another application's launch or quit and for
// the application info cache, which forgets what it learned of an application
// that quit. While at least one observer watches, the poller lists the
// user's applications (QVProcess) and tells of the differences: whenever the
// source of running applications announces that they may have changed (on
// X11, a window manager's managed windows coming and going), and only
// then. Where the source announces nothing (no window manager runs, and
// any process with a bundle is an application), it lists them every
// fallbackPollInterval instead; it follows the source switching between
// the two.
//
// Listing reads every process's files in /proc, which takes milliseconds
// per hundred processes (and far more the first time, when each one is
// described), so a listing runs on a worker of the global thread pool and
// only its result is compared and told on the poller's thread. One
// listing runs at a time: a tick that comes while one runs is skipped, so
// nothing is compared twice or against a list older than the last one
// compared; an announcement that comes while one runs starts another once
// it is back, since the running one may have read /proc before the change.
// The worker holds nothing of the poller: a listing whose poller is gone, or
// stopped watching meanwhile, is dropped when it ends. The application waits
// for the global pool's workers when it ends.
//
// Made and used on one thread with an event loop (the main thread).
#pragma once

#include "QVApplicationLaunchMonitor.h"
#include "QVBackgroundWork.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

namespace zinnor {

class QVRunningApplicationSource;

class QVZRRunningApplicationsPoller : public QObject
{
    Q_OBJECT
public:
    // Where the source announces no changes, a launch or a quit is seen at
    // most this much later than it happened (plus the time one listing
    // takes).
    static constexpr std::chrono::milliseconds fallbackPollInterval{10000};

    static QVZRRunningApplicationsPoller &sharedPoller();

    // The program uses the shared poller; tests make their own.
    QVZRRunningApplicationsPoller();
    ~QVZRRunningApplicationsPoller() override;

    // Counted; the first watcher has what runs then listed (not a launch)
    // in the background, and the poller follows the source's announcements
    // (or its timer starts).
    void beginWatching();
    void endWatching();
    bool isWatching() const { return m_watchers > 0; }
    // Whether it lists the applications every fallbackPollInterval.
    bool isPollingPeriodically() const { return m_timer.isActive(); }
    // Lists them this often instead, for tests of the timer that should not
    // wait ten seconds for each tick.
    void setFallbackPollIntervalForTesting(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }

    // Starts a listing on a worker, unless one is running; what started and
    // what ended is told when it is back (the timer calls it).
    void pollInBackground();
    // Lists the applications on the spot and tells what started and what
    // ended; a listing still running on a worker is waited for and told
    // first (for tests, and whoever has to know at once).
    void poll();

    // Whether a listing runs on a worker.
    bool isListing() const { return m_listing.isRunning(); }

    struct Application
    {
        QString bundleIdentifier;
        QString path;
    };
    using Applications = QHash<qint64, Application>;

signals:
    // What ended, then what started, of one listing compared with the one
    // before; emitted on the poller's thread (the main thread), never on the
    // listing's worker.
    void applicationDidTerminate(const QVObservedApplication &application);
    void applicationDidLaunch(const QVObservedApplication &application);

private:
    static Applications runningApplications();
    void apply(const Applications &now);
    // The source announced a change: a listing now, or once the running one
    // is back.
    void applicationsMayHaveChanged();
    // The timer runs while watching a source that announces nothing.
    void updateTimer();

    QTimer m_timer;
    int m_watchers = 0;
    // The source followed while watching.
    std::shared_ptr<QVRunningApplicationSource> m_source;
    QMetaObject::Connection m_sourceConnection;
    // A change was announced while a listing ran.
    bool m_listAgain = false;
    // Whether m_running holds a listing yet: the first one only notes what runs.
    bool m_hasListed = false;
    Applications m_running;
    QVBackgroundWork<Applications> m_listing{this, &runningApplications, [this](const Applications &now) { apply(now); }};
};

} // namespace zinnor
