#include "QVZRRunningApplicationsPoller.h"

#include "QVProcess.h"

namespace zinnor {

QVZRRunningApplicationsPoller &QVZRRunningApplicationsPoller::sharedPoller()
{
    static auto *poller = new QVZRRunningApplicationsPoller;
    return *poller;
}

QVZRRunningApplicationsPoller::QVZRRunningApplicationsPoller()
{
    m_timer.setInterval(fallbackPollInterval);
    connect(&m_timer, &QTimer::timeout, this, &QVZRRunningApplicationsPoller::pollInBackground);
}

// A running listing is dropped with the poller (QVBackgroundWork): the
// worker then finishes a promise nobody watches.
QVZRRunningApplicationsPoller::~QVZRRunningApplicationsPoller() = default;

void QVZRRunningApplicationsPoller::beginWatching()
{
    if (m_watchers++ == 0) {
        m_hasListed = false;
        m_listAgain = false;
        m_source = QVProcess::runningApplicationSource();
        m_sourceConnection = connect(m_source.get(), &QVRunningApplicationSource::regularApplicationsMayHaveChanged,
                                     this, &QVZRRunningApplicationsPoller::applicationsMayHaveChanged);
        m_listing.start();
        updateTimer();
    }
}

void QVZRRunningApplicationsPoller::endWatching()
{
    if (m_watchers > 0 && --m_watchers == 0) {
        disconnect(m_sourceConnection);
        m_source.reset();
        m_timer.stop();
        m_listing.discard();
        m_running.clear();
        m_hasListed = false;
        m_listAgain = false;
    }
}

void QVZRRunningApplicationsPoller::updateTimer()
{
    if (isWatching() && !(m_source && m_source->announcesRegularApplicationChanges())) {
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
    }
}

void QVZRRunningApplicationsPoller::applicationsMayHaveChanged()
{
    if (!isWatching())
        return;
    updateTimer();
    if (isListing())
        m_listAgain = true;
    else
        m_listing.start();
}

QVZRRunningApplicationsPoller::Applications QVZRRunningApplicationsPoller::runningApplications()
{
    Applications running;
    for (const QVProcessPtr &process : QVProcess::userProcesses()) {
        if (process && !process->bundleIdentifier().isEmpty())
            running.insert(qint64(process->pid()), {process->bundleIdentifier(), process->bundlePath()});
    }
    return running;
}

void QVZRRunningApplicationsPoller::pollInBackground()
{
    if (isWatching() && !isListing())
        m_listing.start();
}

void QVZRRunningApplicationsPoller::poll()
{
    if (!isWatching())
        return;
    m_listing.wait();
    // What was told may have ended the watching.
    if (isWatching())
        apply(runningApplications());
}

void QVZRRunningApplicationsPoller::apply(const Applications &now)
{
    const Applications before = std::exchange(m_running, now);
    if (std::exchange(m_hasListed, true)) {
        // Observers may stop watching while they are told, which clears
        // m_running: the loops go over the copies.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const auto current = now.constFind(it.key());
            if (current == now.cend() || current->bundleIdentifier != it->bundleIdentifier)
                emit applicationDidTerminate({it->bundleIdentifier, it->path, it.key()});
        }
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const auto previous = before.constFind(it.key());
            if (previous == before.cend() || previous->bundleIdentifier != it->bundleIdentifier)
                emit applicationDidLaunch({it->bundleIdentifier, it->path, it.key()});
        }
    }
    if (std::exchange(m_listAgain, false) && isWatching() && !isListing())
        m_listing.start();
}

} // namespace zinnor

#include "moc_QVZRRunningApplicationsPoller.cpp"
