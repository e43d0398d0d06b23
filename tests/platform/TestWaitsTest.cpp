// The waits that the other test programs build on: they end on the event
// they wait for, on the end of the process they read, or at their limit,
// never at a quiet stretch that a busy machine may cause.
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A shell that runs the script, both channels merged.
void startShell(QProcess &process, const QString &script)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
}

} // namespace

TEST(TestWaits, OutputAfterAQuietStretchIsStillRead)
{
    // Longer than a second without a word, as a loaded machine does it.
    QProcess process;
    startShell(process, QStringLiteral("echo starting; sleep 1.5; echo ready"));
    QByteArray output;
    EXPECT_TRUE(QVTest::waitForOutput(process, output, "ready")) << output.constData();
    EXPECT_TRUE(output.startsWith("starting\n")) << output.constData();
    process.waitForFinished();
}

TEST(TestWaits, OutputEndsTheWaitAtOnceAndTheRestStaysForTheNextWait)
{
    QProcess process;
    // The second line comes only when asked for through standard input.
    startShell(process, QStringLiteral("echo one; read line; echo two"));
    QByteArray output;
    ASSERT_TRUE(QVTest::waitForOutput(process, output, "one"));
    EXPECT_EQ(process.state(), QProcess::Running);
    process.write("\n");
    EXPECT_TRUE(QVTest::waitForOutput(process, output, "two"));
    EXPECT_EQ(output, "one\ntwo\n");
    process.waitForFinished();
}

TEST(TestWaits, AProcessThatEndsWithoutTheTextEndsTheWait)
{
    struct Case
    {
        const char *name;
        QString script;
    } cases[] = {
        {"ends after other output", QStringLiteral("echo other")},
        {"ends silently", QStringLiteral("exit 3")},
    };
    for (const Case &c : cases) {
        QProcess process;
        startShell(process, c.script);
        QByteArray output;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(QVTest::waitForOutput(process, output, "never")) << c.name;
        EXPECT_LT(timer.elapsed(), 30'000) << c.name << ": the wait ran to its limit";
    }

    QProcess missing;
    missing.start(QStringLiteral("/nonexistent/program"));
    QByteArray output;
    EXPECT_FALSE(QVTest::waitForOutput(missing, output, "never"));
}

TEST(TestWaits, TheLimitEndsTheWaitForASilentProcess)
{
    QProcess process;
    // Silent until its standard input closes.
    startShell(process, QStringLiteral("read line; echo late"));
    QByteArray output;
    EXPECT_FALSE(QVTest::waitForOutput(process, output, "late", 100));
    EXPECT_EQ(process.state(), QProcess::Running);
    process.closeWriteChannel();
    EXPECT_TRUE(QVTest::waitForOutput(process, output, "late"));
    process.waitForFinished();
}

} // namespace zinnor
