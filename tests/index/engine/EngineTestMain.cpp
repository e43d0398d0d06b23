// Entry point of the indexing engine tests: the temporary home of every test
// program and a QApplication on Qt's offscreen platform (the progress window
// is a widget). Started by a test as its helper process
// (ZINNOR_ENGINE_HELPER set), it keeps the home and the settings of the test
// that started it instead of making its own.
#include "TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    std::unique_ptr<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty("ZINNOR_ENGINE_HELPER")) {
        home = QVTest::makeTemporaryHome();
        if (!home)
            return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QVTest::nameTestApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
