#include "QVApplicationLaunchMonitor.h"

#include "QVNotificationCenter.h"
#include "QVProcess.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

namespace {

// One process running one program: a process that replaces its program (a
// launcher script that runs the application in its place) is a new one.
QString keyOf(const QVProcess &process)
{
    const QVRunningApplication &application = *process.runningApplication();
    return QStringLiteral("%1 %2 %3")
        .arg(application.processIdentifier())
        .arg(application.startTime())
        .arg(application.executablePath());
}

} // namespace

QVApplicationLaunchMonitor::QVApplicationLaunchMonitor()
{
    m_timer.setInterval(launchPollInterval);
    connect(&m_timer, &QTimer::timeout, this, &QVApplicationLaunchMonitor::checkInBackground);
}

QVApplicationLaunchMonitor &QVApplicationLaunchMonitor::sharedMonitor()
{
    static QVApplicationLaunchMonitor *monitor = new QVApplicationLaunchMonitor;
    return *monitor;
}

QVApplicationLaunchMonitor::Listing QVApplicationLaunchMonitor::runningApplications()
{
    Listing listing;
    for (const QVProcessPtr &process : QVProcess::allProcesses()) {
        QString key = keyOf(*process);
        listing.keys.insert(key);
        if (!process->bundleIdentifier().isEmpty()) {
            listing.applications.append(
                {std::move(key), process->bundleIdentifier(), process->bundlePath(), qint64(process->pid())});
        }
    }
    return listing;
}

void QVApplicationLaunchMonitor::beginWatching()
{
    if (m_watchers++ > 0)
        return;
    m_known = runningApplications().keys;
    m_timer.start();
}

void QVApplicationLaunchMonitor::endWatching()
{
    if (m_watchers == 0 || --m_watchers > 0)
        return;
    m_timer.stop();
    discardListing();
    m_known.clear();
}

void QVApplicationLaunchMonitor::checkInBackground()
{
    if (isWatching() && !isListing())
        startListing();
}

void QVApplicationLaunchMonitor::checkForLaunchedApplications()
{
    if (!isWatching())
        return;
    waitForListing();
    // What was posted may have ended the watching.
    if (isWatching())
        apply(runningApplications());
}

void QVApplicationLaunchMonitor::startListing()
{
    discardListing();
    auto promise = std::make_shared<QPromise<Listing>>();
    auto *listing = new QFutureWatcher<Listing>(this);
    connect(listing, &QFutureWatcherBase::finished, this, [this, listing] { listingDidFinish(listing); });
    promise->start();
    listing->setFuture(promise->future());
    m_listing = listing;
    // The global pool, because the application waits for its workers before
    // it ends, so no listing still reads what the program is tearing down.
    QThreadPool::globalInstance()->start([promise] {
        promise->addResult(runningApplications());
        promise->finish();
    });
}

void QVApplicationLaunchMonitor::discardListing()
{
    if (!m_listing)
        return;
    m_listing->disconnect(this);
    m_listing->deleteLater();
    m_listing = nullptr;
}

void QVApplicationLaunchMonitor::waitForListing()
{
    if (QFutureWatcher<Listing> *listing = m_listing) {
        listing->waitForFinished();
        listingDidFinish(listing);
    }
}

void QVApplicationLaunchMonitor::listingDidFinish(QFutureWatcher<Listing> *listing)
{
    // A watcher already taken (waitForListing) or discarded tells nothing.
    if (listing != m_listing)
        return;
    // A promise dropped unrun (the pool ending) has no result.
    const QFuture<Listing> future = listing->future();
    discardListing();
    if (future.resultCount() > 0)
        apply(future.result());
}

void QVApplicationLaunchMonitor::apply(const Listing &listing)
{
    QList<Listing::Application> launched;
    for (const Listing::Application &application : listing.applications) {
        if (!m_known.contains(application.key))
            launched.append(application);
    }
    m_known = listing.keys;
    for (const Listing::Application &application : std::as_const(launched)) {
        QVNotificationCenter::defaultCenter().post(
            QVWorkspaceDidLaunchApplicationNotification, this,
            {{QVApplicationBundleIdentifierKey, application.bundleIdentifier},
             {QVApplicationPathKey, application.bundlePath},
             {QVApplicationProcessIdentifierKey, application.processIdentifier}});
    }
}
