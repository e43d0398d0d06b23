// Tells when applications start running: emits applicationDidLaunch for
// every application that appears in the table of running applications while
// someone watches. The service performer watches while it waits for the
// application it launched.
//
// Nothing on this system announces a started application, so the monitor
// looks at the running applications (QVProcess, which lists them through
// its source) every launchPollInterval while it has watchers, and at no other
// time. An application counts once it runs with a bundle identifier; one
// that runs when watching begins is not new.
//
// What runs when watching begins is listed at once, on the calling thread:
// the watcher launches its application right after, and a listing made
// later might already hold it. The timer's listings read every process's
// files in /proc, so they run on a worker of the global thread pool, one at
// a time (a tick that comes while one runs is skipped), and only their
// result is compared and told here. The worker holds nothing of the
// monitor; a listing that ends after the watching stopped is dropped. The
// application waits for the global pool's workers when it ends.
//
// Main thread only.
#pragma once

#include "QVBackgroundWork.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <chrono>

namespace zinnor {

// An application that started or ended, as this monitor and the
// running-applications poller tell of it.
struct QVObservedApplication
{
    QString bundleIdentifier;
    // The bundle path (the monitor), or the bundle or desktop entry path
    // (the poller).
    QString path;
    qint64 processIdentifier = 0;

    bool operator==(const QVObservedApplication &) const = default;
};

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

    // Starts a listing on a worker, unless one is running; the new
    // applications are told when it is back (the timer calls it).
    void checkInBackground();
    // Lists the running applications on the spot and tells of the new ones;
    // a listing still running on a worker is waited for and told first
    // (tests call it to look at once).
    void checkForLaunchedApplications();

    // Whether a listing runs on a worker.
    bool isListing() const { return m_listing.isRunning(); }

    // The running processes, each by process, start time and program, and
    // the applications among them in the order listed.
    struct Listing
    {
        struct Application
        {
            QString key;
            QString bundleIdentifier;
            QString bundlePath;
            qint64 processIdentifier = 0;
        };
        QSet<QString> keys;
        QList<Application> applications;
    };

signals:
    // An application started while someone watches; emitted on the
    // monitor's thread (the main thread), never on the listing's worker.
    void applicationDidLaunch(const QVObservedApplication &application);

private:
    QVApplicationLaunchMonitor();
    static Listing runningApplications();
    void apply(const Listing &listing);

    QTimer m_timer;
    int m_watchers = 0;
    QSet<QString> m_known;
    QVBackgroundWork<Listing> m_listing{this, &runningApplications, [this](const Listing &listing) { apply(listing); }};
};

} // namespace zinnor
