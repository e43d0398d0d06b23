#include "QVApplicationLaunchMonitor.h"

#include "QVProcess.h"

namespace zinnor {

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
    m_listing.discard();
    m_known.clear();
}

void QVApplicationLaunchMonitor::checkInBackground()
{
    if (isWatching() && !isListing())
        m_listing.start();
}

void QVApplicationLaunchMonitor::checkForLaunchedApplications()
{
    if (!isWatching())
        return;
    m_listing.wait();
    // What was told may have ended the watching.
    if (isWatching())
        apply(runningApplications());
}

void QVApplicationLaunchMonitor::apply(const Listing &listing)
{
    QList<Listing::Application> launched;
    for (const Listing::Application &application : listing.applications) {
        if (!m_known.contains(application.key))
            launched.append(application);
    }
    m_known = listing.keys;
    for (const Listing::Application &application : std::as_const(launched))
        emit applicationDidLaunch(
            {application.bundleIdentifier, application.bundlePath, application.processIdentifier});
}

} // namespace zinnor

#include "moc_QVApplicationLaunchMonitor.cpp"
