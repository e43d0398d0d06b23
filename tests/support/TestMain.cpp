// Entry point of every test executable. Each test process runs with HOME and
// the XDG folders pointed at a fresh temporary folder, so no test can touch the
// user's real files, and with a QCoreApplication so that timers, queued calls
// and notifications have an event loop to run on.
#include "TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const std::unique_ptr<QTemporaryDir> home = QVTest::makeTemporaryHome();
    if (!home)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QCoreApplication app(argc, argv);
    QVTest::nameTestApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
