// Entry point of every test program. Each test process runs with HOME and the
// XDG folders pointed at a fresh temporary folder, so no test can touch the
// user's real files, and with an application object so that timers, queued
// calls and notifications have an event loop to run on. What differs between
// the programs is in their TestProgram (TestMain.h).
#include "TestMain.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The exit code of a run whose tests were all skipped (CTest's
// SKIP_RETURN_CODE, see cmake/TestEntries.cmake).
constexpr int kAllSkipped = 77;

// Whether a test of this same program started this process, which then keeps
// the temporary home it inherits (a home of its own would be left behind
// when the process is killed or dies): a death test's child in the
// threadsafe style, or a helper process a test starts with
// ZINNOR_TEST_HELPER set.
bool startedByATest(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("ZINNOR_TEST_HELPER"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return true;
    }
    return false;
}

// Points Qt's offscreen platform at a configuration of two screens side by
// side; false when it cannot be written.
bool useTwoScreens()
{
    const QString config = QDir(QVTest::homePath()).filePath(QStringLiteral("offscreen-screens.json"));
    if (!QVTest::writeFile(config, R"({"screens": [
        {"name": "Standard", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1},
        {"name": "Retina", "x": 1280, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 2}]})"))
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    return true;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    const QVTest::TestProgram &program = QVTest::testProgram();
    std::unique_ptr<QTemporaryDir> home;
    if (!startedByATest(argc, argv)) {
        home = QVTest::makeTemporaryHome();
        if (!home)
            return 2;
    }

    if (program.display) {
        program.display->setUp(argc, argv);
    } else if (program.twoScreens) {
        if (!useTwoScreens())
            return 2;
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The forced crash log's line must reach the death tests' standard error.
    if (program.deathTests)
        qputenv("QT_FORCE_STDERR_LOGGING", "1");

    int result = 0;
    {
        const std::unique_ptr<QCoreApplication> app = program.display && program.display->withoutGui()
            ? std::make_unique<QCoreApplication>(argc, argv)
            : program.makeApplication(argc, argv);
        QVTest::nameTestApplication();
        if (program.deathTests)
            GTEST_FLAG_SET(death_test_style, "threadsafe");
        ::testing::InitGoogleTest(&argc, argv);
        if (program.display)
            program.display->filterTests();
        result = RUN_ALL_TESTS();
    }
    // A run whose tests were all skipped (a helper that only another test
    // starts, a tool that is missing) says so to CTest, which reports its
    // entry as skipped rather than passed.
    const ::testing::UnitTest &tests = *::testing::UnitTest::GetInstance();
    if (result == 0 && !startedByATest(argc, argv) && tests.skipped_test_count() > 0
        && tests.successful_test_count() == 0 && tests.failed_test_count() == 0)
        result = kAllSkipped;
    if (program.display)
        program.display->tearDown();
    return result;
}
