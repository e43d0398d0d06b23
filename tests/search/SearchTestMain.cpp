// Entry point of the search tests: the temporary home of every test program
// and a QGuiApplication on Qt's offscreen platform, so that the habits store
// can follow the application's state changes as it does in Zinnor.
#include "TestSupport.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const std::unique_ptr<QTemporaryDir> home = QVTest::makeTemporaryHome();
    if (!home)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QVTest::nameTestApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
