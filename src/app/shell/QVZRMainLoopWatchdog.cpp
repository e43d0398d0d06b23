#include "QVZRMainLoopWatchdog.h"

#include "QVZRAppLogging.h"
#include "QVZRIndexingCenter.h"

#include <ctime>

namespace zinnor {

namespace {

// The work that follows the last merge (observers starting, the search's
// table filled again) belongs to the session.
constexpr int settleMilliseconds = 1000;
// A step longer than a frame gets a line of its own, up to this many lines
// a session (a machine loaded to a crawl would otherwise fill the log).
constexpr qint64 longStepNanoseconds = 16'000'000;
constexpr int longStepLinesPerSession = 50;

// The processor time of the calling thread: a clock read, no file, cheap
// enough for every tick of a session.
qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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
    QVZRIndexingAnnouncements &announcements = QVZRIndexingCenter::announcements();
    connect(&announcements, &QVZRIndexingAnnouncements::progressDidChange, this,
            &QVZRMainLoopWatchdog::indexingProgressed);
    connect(&announcements, &QVZRIndexingAnnouncements::indexingCompleted, this, [this] { ++m_scans; });
}

QVZRMainLoopWatchdog::~QVZRMainLoopWatchdog() = default;

void QVZRMainLoopWatchdog::indexingProgressed()
{
    if (QVZRIndexingCenter::defaultCenter().isIndexingAnyRule()) {
        m_settle.stop();
        if (!m_ticker.isActive()) {
            m_scans = 0;
            beginSession();
        }
    } else if (m_ticker.isActive()) {
        m_settle.start();
    }
}

void QVZRMainLoopWatchdog::beginSession()
{
    if (m_ticker.isActive())
        return;
    m_longest = 0;
    m_longestCpu = 0;
    m_mostCpu = 0;
    m_longSteps = 0;
    m_last = m_clock.nsecsElapsed();
    m_lastCpu = threadCpuNanoseconds();
    m_ticker.start();
}

void QVZRMainLoopWatchdog::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 cpu = threadCpuNanoseconds();
    const qint64 step = now - m_last;
    const qint64 stepCpu = cpu - m_lastCpu;
    if (step > m_longest) {
        m_longest = step;
        m_longestCpu = stepCpu;
    }
    m_mostCpu = std::max(m_mostCpu, stepCpu);
    if (step > longStepNanoseconds && m_longSteps++ < longStepLinesPerSession)
        qCDebug(lcApp, "main loop: step of %.1f ms (CPU %.1f ms) while indexing", double(step) / 1e6,
                double(stepCpu) / 1e6);
    m_last = now;
    m_lastCpu = cpu;
}

void QVZRMainLoopWatchdog::endSession()
{
    if (QVZRIndexingCenter::defaultCenter().isIndexingAnyRule())
        return;
    finishSession();
}

void QVZRMainLoopWatchdog::finishSession()
{
    if (!m_ticker.isActive())
        return;
    m_settle.stop();
    tick();
    m_ticker.stop();
    ++m_sessions;
    qCDebug(lcApp,
            "main loop: longest step %.1f ms while indexing (session %d, %d scans; its CPU %.1f ms, most CPU in one "
            "step %.1f ms)",
            longestStepMilliseconds(), m_sessions, m_scans, longestStepCpuMilliseconds(),
            mostCpuInAStepMilliseconds());
}

} // namespace zinnor

#include "moc_QVZRMainLoopWatchdog.cpp"
