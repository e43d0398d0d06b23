#include "QVApplicationLaunchMonitor.h"

#include "QVNotificationCenter.h"
#include "QVProcess.h"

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
    connect(&m_timer, &QTimer::timeout, this, &QVApplicationLaunchMonitor::checkForLaunchedApplications);
}

QVApplicationLaunchMonitor &QVApplicationLaunchMonitor::sharedMonitor()
{
    static QVApplicationLaunchMonitor *monitor = new QVApplicationLaunchMonitor;
    return *monitor;
}

QSet<QString> QVApplicationLaunchMonitor::runningApplications()
{
    QSet<QString> running;
    for (const QVProcessPtr &process : QVProcess::allProcesses())
        running.insert(keyOf(*process));
    return running;
}

void QVApplicationLaunchMonitor::beginWatching()
{
    if (m_watchers++ > 0)
        return;
    m_known = runningApplications();
    m_timer.start();
}

void QVApplicationLaunchMonitor::endWatching()
{
    if (m_watchers == 0 || --m_watchers > 0)
        return;
    m_timer.stop();
    m_known.clear();
}

void QVApplicationLaunchMonitor::checkForLaunchedApplications()
{
    if (!isWatching())
        return;
    QSet<QString> running;
    QList<QVProcessPtr> launched;
    for (const QVProcessPtr &process : QVProcess::allProcesses()) {
        const QString key = keyOf(*process);
        running.insert(key);
        if (!m_known.contains(key) && !process->bundleIdentifier().isEmpty())
            launched.append(process);
    }
    m_known = running;
    for (const QVProcessPtr &process : launched) {
        QVNotificationCenter::defaultCenter().post(
            QVWorkspaceDidLaunchApplicationNotification, this,
            {{QVApplicationBundleIdentifierKey, process->bundleIdentifier()},
             {QVApplicationPathKey, process->bundlePath()},
             {QVApplicationProcessIdentifierKey, qint64(process->pid())}});
    }
}
