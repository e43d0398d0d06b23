// Entry point of the application shell's tests: the temporary home of every
// test program and a QApplication on Qt's offscreen platform, configured with
// two screens side by side, "Standard" (device pixel ratio 1) and "Retina"
// (2), so that windows can move between resolutions.
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const std::unique_ptr<QTemporaryDir> home = QVTest::makeTemporaryHome();
    if (!home)
        return 2;
    const QString config = QDir(home->path()).filePath(QStringLiteral("offscreen-screens.json"));
    if (!QVTest::writeFile(config, R"({"screens": [
        {"name": "Standard", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1},
        {"name": "Retina", "x": 1280, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 2}]})"))
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    QVTest::nameTestApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
