#include "QVAccessibilityPermission.h"
#include "QVKeySynthesizer.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVRelaunch.h"
#include "QVSystemArchitecture.h"
#include "QVUserDefaults.h"

#include "FakePrograms.h"
#include "QVPropertyList.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

TEST(AccessibilityPermission, TrustedWhereTheDisplayTakesSynthesizedKeys)
{
    REQUIRE_X11_DISPLAY();
    EXPECT_TRUE(QVIsAccessibilityTrusted());
}

TEST(AccessibilityPermission, AlertOffersTheSettings)
{
    QVAlertRequest shown;
    QVSetAlertPresenter([&](const QVAlertRequest &request) {
        shown = request;
        return 0;
    });
    QVRunAccessibilityPermissionAlert(QStringLiteral("Message"), QStringLiteral("Info"));
    QVSetAlertPresenter(nullptr);
    EXPECT_EQ(shown.messageText, QStringLiteral("Message"));
    ASSERT_EQ(shown.buttonTitles.size(), 2);
    EXPECT_EQ(shown.buttonTitles[0], QStringLiteral("OK"));
    EXPECT_FALSE(shown.buttonTitles[1].contains(QStringLiteral("@@")));
}

TEST(Relaunch, StartsTheApplicationOnceTheOldProcessHasEnded)
{
    QTemporaryDir dir;
    const QString application = dir.filePath(QStringLiteral("my app's \"new\" $(version)"));
    ASSERT_TRUE(FakePrograms::writeRecorder(application));
    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(old.waitForStarted());
    ASSERT_TRUE(QVStartRelaunchWaiter(application, pid_t(old.processId())));
    QVTest::spinEventLoop(300);
    EXPECT_TRUE(FakePrograms::runs(application).isEmpty());

    old.kill();
    old.waitForFinished();
    const QList<FakePrograms::Run> runs = FakePrograms::waitForRuns(application);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments, (QStringList{QStringLiteral("-QVApplicationDidRelaunch"), QStringLiteral("YES")}));
    EXPECT_EQ(runs[0].workingDirectory, QStringLiteral("/"));
}

TEST(SystemArchitecture, ProgramsRunOnTheirOwnProcessor)
{
    const QVMachineArchitecture machine = QVCurrentMachineArchitecture();
    ASSERT_NE(machine, QVMachineArchitecture::unknown);
    EXPECT_EQ(QVIsRunningOnAppleSiliconHardware(), machine == QVMachineArchitecture::arm64);
    // This test program is made for the machine it runs on.
    EXPECT_EQ(QVExecutableArchitecture(QCoreApplication::applicationFilePath()), machine);

    QTemporaryDir dir;
    const auto writeElf = [&](const QString &name, quint16 elfMachine) {
        QByteArray header(64, '\0');
        header.replace(0, 4,
                       "\x7f"
                       "ELF");
        header[4] = 2;
        header[5] = 1;
        header[18] = char(elfMachine & 0xff);
        header[19] = char(elfMachine >> 8);
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(header);
        return file.fileName();
    };
    const QString intel = writeElf(QStringLiteral("intel"), 62);
    const QString arm = writeElf(QStringLiteral("arm"), 183);
    const QString other = writeElf(QStringLiteral("riscv"), 243);
    EXPECT_EQ(QVBundleSupportsSystemArchitecture(intel), machine == QVMachineArchitecture::x86_64);
    EXPECT_EQ(QVBundleSupportsSystemArchitecture(arm), machine == QVMachineArchitecture::arm64);
    EXPECT_TRUE(QVBundleSupportsSystemArchitecture(other));

    // A bundle without a program, and one whose program is a script.
    const QString bundle = dir.filePath(QStringLiteral("Tool.app"));
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    EXPECT_TRUE(QVBundleSupportsSystemArchitecture(bundle));
    QVPropertyList::writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                              QVariantMap{{QStringLiteral("CFBundleExecutable"), QStringLiteral("tool")}},
                              QVPropertyList::Format::XML);
    QFile script(bundle + QStringLiteral("/Contents/MacOS/tool"));
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n");
    script.close();
    EXPECT_EQ(QVBundleExecutablePath(bundle), script.fileName());
    EXPECT_TRUE(QVBundleSupportsSystemArchitecture(bundle));

    const QString entry = dir.filePath(QStringLiteral("tool.desktop"));
    QFile desktop(entry);
    desktop.open(QIODevice::WriteOnly);
    desktop.write("[Desktop Entry]\nType=Application\nName=Tool\nExec=\"" + arm.toUtf8() + "\" %F\n");
    desktop.close();
    EXPECT_EQ(QVBundleExecutablePath(entry), arm);
    EXPECT_EQ(QVBundleSupportsSystemArchitecture(entry), machine == QVMachineArchitecture::arm64);
}

// A bundle's program is another's file: a FIFO in its place is not opened,
// and a program of unknown kind is taken to run here.
TEST(SystemArchitecture, AFifoInPlaceOfTheProgramIsOfUnknownKind)
{
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("Tool.app"));
    QVPropertyList::writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                              QVariantMap{{QStringLiteral("CFBundleExecutable"), QStringLiteral("tool")}},
                              QVPropertyList::Format::XML);
    const QString program = bundle + QStringLiteral("/Contents/MacOS/tool");
    ASSERT_TRUE(QVTest::makeFifo(program));
    QVMachineArchitecture architecture = QVMachineArchitecture::x86_64;
    bool supported = false;
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(program, [&] {
        architecture = QVExecutableArchitecture(program);
        supported = QVBundleSupportsSystemArchitecture(bundle);
    }, 30000));
    EXPECT_EQ(architecture, QVMachineArchitecture::unknown);
    EXPECT_TRUE(supported);
}

TEST(SystemArchitecture, RequiresIPhoneOSReadsStringsAndNumbersOnly)
{
    QTemporaryDir dir;
    const auto bundleWith = [&](const QString &name, const QVariant &value) {
        const QString path = dir.filePath(name);
        QDir().mkpath(path + QStringLiteral("/Contents"));
        QVPropertyList::writeFile(path + QStringLiteral("/Contents/Info.plist"),
                                  QVariantMap{{QStringLiteral("LSRequiresIPhoneOS"), value}},
                                  QVPropertyList::Format::XML);
        return path;
    };
    EXPECT_TRUE(QVBundleRequiresIPhoneOS(bundleWith(QStringLiteral("a.app"), QStringLiteral("YES"))));
    EXPECT_TRUE(QVBundleRequiresIPhoneOS(bundleWith(QStringLiteral("b.app"), true)));
    EXPECT_FALSE(QVBundleRequiresIPhoneOS(bundleWith(QStringLiteral("c.app"), QDateTime::currentDateTimeUtc())));
    EXPECT_FALSE(QVBundleRequiresIPhoneOS(bundleWith(QStringLiteral("d.app"), QStringLiteral("NO"))));
    EXPECT_FALSE(QVBundleRequiresIPhoneOS(dir.filePath(QStringLiteral("missing.app"))));
}

} // namespace zinnor
