#include "QVZRRunningApplicationsPoller.h"

#include "QVNotificationCenter.h"
#include "QVProcess.h"

QVZRRunningApplicationsPoller &QVZRRunningApplicationsPoller::sharedPoller()
{
    static auto *poller = new QVZRRunningApplicationsPoller;
    return *poller;
}

QVZRRunningApplicationsPoller::QVZRRunningApplicationsPoller()
{
    m_timer.setInterval(pollInterval);
    connect(&m_timer, &QTimer::timeout, this, &QVZRRunningApplicationsPoller::poll);
}

void QVZRRunningApplicationsPoller::beginWatching()
{
    if (m_watchers++ == 0) {
        m_running = runningApplications();
        m_timer.start();
    }
}

void QVZRRunningApplicationsPoller::endWatching()
{
    if (m_watchers > 0 && --m_watchers == 0) {
        m_timer.stop();
        m_running.clear();
    }
}

QHash<qint64, QVZRRunningApplicationsPoller::Application> QVZRRunningApplicationsPoller::runningApplications()
{
    QHash<qint64, Application> running;
    for (const QVProcessPtr &process : QVProcess::userProcesses()) {
        if (process && !process->bundleIdentifier().isEmpty())
            running.insert(qint64(process->pid()), {process->bundleIdentifier(), process->bundlePath()});
    }
    return running;
}

void QVZRRunningApplicationsPoller::poll()
{
    if (!isWatching())
        return;
    const QHash<qint64, Application> now = runningApplications();
    const QHash<qint64, Application> before = std::exchange(m_running, now);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto current = now.constFind(it.key());
        if (current == now.cend() || current->bundleIdentifier != it->bundleIdentifier)
            post(QVZRApplicationDidTerminateNotification, it.key(), *it);
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto previous = before.constFind(it.key());
        if (previous == before.cend() || previous->bundleIdentifier != it->bundleIdentifier)
            post(QVZRApplicationDidLaunchNotification, it.key(), *it);
    }
}

void QVZRRunningApplicationsPoller::post(const QString &name, qint64 pid, const Application &application)
{
    QVNotificationCenter::defaultCenter().post(name, this,
                                               {{QVApplicationBundleIdentifierKey,
                                                 application.bundleIdentifier},
                                                {QVApplicationPathKey, application.path},
                                                {QVApplicationProcessIdentifierKey, pid}});
}
