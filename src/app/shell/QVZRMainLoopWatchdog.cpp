#include "QVZRMainLoopWatchdog.h"

#include "QVNotificationCenter.h"
#include "QVZRAppLogging.h"
#include "QVZRIndexingCenter.h"

namespace {

// The work that follows the last merge (observers starting, the search's
// table filled again) belongs to the session.
constexpr int settleMilliseconds = 1000;

} // namespace

QVZRMainLoopWatchdog::QVZRMainLoopWatchdog(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(1);
    connect(&m_ticker, &QTimer::timeout, this, &QVZRMainLoopWatchdog::tick);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &QVZRMainLoopWatchdog::endSession);
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    center.addObserver(QVZRIndexingCenterProgressNotification, this,
                       [this](const QVNotification &) { indexingProgressed(); });
    center.addObserver(QVZRIndexingCompletedNotification, this, [this](const QVNotification &) { ++m_scans; });
}

QVZRMainLoopWatchdog::~QVZRMainLoopWatchdog()
{
    QVNotificationCenter::defaultCenter().removeObserver(this);
}

void QVZRMainLoopWatchdog::indexingProgressed()
{
    if (QVZRIndexingCenter::defaultCenter().isIndexingAnyRule()) {
        m_settle.stop();
        if (!m_ticker.isActive()) {
            m_longest = 0;
            m_scans = 0;
            m_last = m_clock.nsecsElapsed();
            m_ticker.start();
        }
    } else if (m_ticker.isActive()) {
        m_settle.start();
    }
}

void QVZRMainLoopWatchdog::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
}

void QVZRMainLoopWatchdog::endSession()
{
    if (QVZRIndexingCenter::defaultCenter().isIndexingAnyRule())
        return;
    tick();
    m_ticker.stop();
    ++m_sessions;
    qCDebug(lcApp, "main loop: longest step %.1f ms while indexing (session %d, %d scans)", longestStepMilliseconds(),
            m_sessions, m_scans);
}
