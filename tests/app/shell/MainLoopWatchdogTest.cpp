// The watchdog reports each long step of the main loop with the processor
// time the main thread spent in it: a step that computes shows its time as
// processor time, a step that waits shows wall time far above it.
#include "QVZRMainLoopWatchdog.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <future>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs the step as one pass of the event loop inside a session, then ends
// the session once the loop has gone on after it.
void runStepInSession(QVZRMainLoopWatchdog &watchdog, const std::function<void()> &step)
{
    watchdog.beginSession();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        step();
        ran = true;
    });
    while (!ran)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    watchdog.finishSession();
}

double loggedStepCpu(const QStringList &messages, double *wall)
{
    static const QRegularExpression line(
        QStringLiteral("^main loop: step of ([0-9.]+) ms \\(CPU ([0-9.]+) ms\\) while indexing$"));
    double most = -1;
    for (const QString &message : messages) {
        const QRegularExpressionMatch match = line.match(message);
        if (match.hasMatch() && match.captured(1).toDouble() > *wall) {
            *wall = match.captured(1).toDouble();
            most = match.captured(2).toDouble();
        }
    }
    return most;
}

class MainLoopWatchdog : public ::testing::Test
{
protected:
    void SetUp() override { QLoggingCategory::setFilterRules(QStringLiteral("zinnor.app.debug=true")); }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }
};

} // namespace

TEST_F(MainLoopWatchdog, ReportsTheProcessorTimeOfAStepThatComputes)
{
    QVZRMainLoopWatchdog watchdog;
    QVTest::LogCapture log;
    volatile quint64 sink = 0;
    runStepInSession(watchdog, [&] {
        const qint64 until = threadCpuNanoseconds() + 40'000'000;
        while (threadCpuNanoseconds() < until)
            sink = sink + 1;
    });
    EXPECT_GE(watchdog.longestStepMilliseconds(), 40.0);
    EXPECT_GE(watchdog.longestStepCpuMilliseconds(), 40.0);
    EXPECT_GE(watchdog.mostCpuInAStepMilliseconds(), 40.0);
    double wall = 0;
    const double cpu = loggedStepCpu(log.messages(), &wall);
    EXPECT_GE(wall, 40.0);
    EXPECT_GE(cpu, 40.0);
    const QStringList sessionEnds = log.messages().filter(QRegularExpression(
        QStringLiteral("^main loop: longest step [0-9.]+ ms while indexing \\(session 1, 0 scans; its CPU [0-9.]+ ms")));
    EXPECT_EQ(sessionEnds.size(), 1);
}

TEST_F(MainLoopWatchdog, ReportsAStepThatWaitsWithLittleProcessorTime)
{
    QVZRMainLoopWatchdog watchdog;
    QVTest::LogCapture log;
    // The step waits for another thread's work: 60 ms of that thread's
    // processor time, so at least that long in wall time, while this thread
    // only waits for its end.
    runStepInSession(watchdog, [] {
        auto work = std::async(std::launch::async, [] {
            volatile quint64 sink = 0;
            const qint64 until = threadCpuNanoseconds() + 60'000'000;
            while (threadCpuNanoseconds() < until)
                sink = sink + 1;
        });
        ASSERT_EQ(work.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    });
    EXPECT_GE(watchdog.longestStepMilliseconds(), 60.0);
    EXPECT_LT(watchdog.longestStepCpuMilliseconds(), watchdog.longestStepMilliseconds() / 4);
    double wall = 0;
    const double cpu = loggedStepCpu(log.messages(), &wall);
    EXPECT_GE(wall, 60.0);
    EXPECT_GE(cpu, 0.0);
    EXPECT_LT(cpu, wall / 4);
}

} // namespace zinnor
