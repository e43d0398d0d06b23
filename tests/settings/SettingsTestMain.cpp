// Entry point of the settings tests: the temporary home of every test program
// and a QApplication (widgets) on Qt's offscreen platform, for the modal debug
// panel and the item list preview. Death tests start the program afresh
// (threadsafe style): the application object has threads of its own.
#include "TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // A death test's child runs in the temporary home of the test program
    // that started it (it inherits the environment): a home of its own would
    // be left behind when the child dies.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild = deathTestChild || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    std::unique_ptr<QTemporaryDir> home;
    if (!deathTestChild) {
        home = QVTest::makeTemporaryHome();
        if (!home)
            return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The forced crash log's line must reach the death tests' standard error.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
    QApplication app(argc, argv);
    QVTest::nameTestApplication();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
