// The clipboard tests run in a QApplication (the clipboard belongs to the
// GUI) on the offscreen platform, whose clipboard lives in the process, in a
// temporary home. Items ask a configuration for their enabled state and
// aliases: a plain store answers for all of them.
#include "QVZRPlainItemStore.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>


int main(int argc, char **argv)
{
    const std::unique_ptr<QTemporaryDir> home = QVTest::makeTemporaryHome();
    if (!home)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QVTest::nameTestApplication();
    QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
