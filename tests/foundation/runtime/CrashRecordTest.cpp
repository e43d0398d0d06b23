#include "QVCrashRecord.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/mman.h>

namespace zinnor {

namespace {

QString recordPath()
{
    return QVTest::homePath() + QStringLiteral("/crash-record/.lastRunCrashed");
}

// How the helper's run ends.
enum class Ending {
    Exits,           // returns from main
    Faults,          // writes to memory it may not touch
    Aborts,          // abort(), as a failed assertion does
    RaisesBusError,  // sends itself SIGBUS
    WaitsForASignal, // until the test sends one
};

} // namespace

// The helper's side of the next test: a run of its own that installs the
// handlers and ends as the test tells it.
TEST(CrashRecordHelper, EndsAsTold)
{
    if (qEnvironmentVariableIsEmpty("ZINNOR_TEST_HELPER"))
        GTEST_SKIP() << "runs only as the helper process of CrashRecord.RecordsOnlyCrashesOfItsOwn";
    QVCrashRecord::install(recordPath());
    std::fputs("installed\n", stdout);
    std::fflush(stdout);
    switch (Ending(qEnvironmentVariableIntValue("ZINNOR_TEST_ENDING"))) {
    case Ending::Exits:
        return;
    case Ending::Faults: {
        void *page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(page, MAP_FAILED);
        *static_cast<volatile int *>(page) = 1;
        break;
    }
    case Ending::Aborts:
        std::abort();
    case Ending::RaisesBusError:
        std::raise(SIGBUS);
        break;
    case Ending::WaitsForASignal:
        // Ends when the test's signal comes (or its end closes the input).
        std::getchar();
        break;
    }
    ADD_FAILURE() << "the run went on past its end";
}

TEST(CrashRecord, RecordsOnlyCrashesOfItsOwn)
{
    const struct
    {
        const char *name;
        Ending ending;
        int signalFromOutside; // 0: none
        int recorded;          // the signal the next run is told of; 0: none
    } cases[] = {
        {"a normal end", Ending::Exits, 0, 0},
        {"a fault", Ending::Faults, 0, SIGSEGV},
        {"abort()", Ending::Aborts, 0, SIGABRT},
        {"a signal sent to itself", Ending::RaisesBusError, 0, SIGBUS},
        {"kill -9 from outside", Ending::WaitsForASignal, SIGKILL, 0},
        {"a fault signal from outside", Ending::WaitsForASignal, SIGSEGV, 0},
        {"abort signal from outside", Ending::WaitsForASignal, SIGABRT, 0},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(recordPath()).path()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(recordPath());
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZINNOR_TEST_HELPER"), QStringLiteral("1"));
        environment.insert(QStringLiteral("ZINNOR_TEST_ENDING"), QString::number(int(c.ending)));
        helper.setProcessEnvironment(environment);
        helper.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CrashRecordHelper.*")});
        QByteArray output;
        ASSERT_TRUE(QVTest::waitForOutput(helper, output, "installed")) << output.constData();
        if (c.signalFromOutside)
            ::kill(pid_t(helper.processId()), c.signalFromOutside);
        ASSERT_TRUE(helper.waitForFinished(60'000));
        // Whatever the record, the signal still ends the run as it would have.
        EXPECT_EQ(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0, c.ending == Ending::Exits);

        QVCrashRecord::relaunchForTesting(recordPath());
        EXPECT_EQ(QVCrashRecord::previousRunCrashSignal(), c.recorded);
        EXPECT_FALSE(QFileInfo::exists(recordPath())) << "the record is taken once";
        QVCrashRecord::relaunchForTesting(recordPath());
        EXPECT_EQ(QVCrashRecord::previousRunCrashSignal(), 0) << "and tells only the run after the crash";
    }
}

} // namespace zinnor
