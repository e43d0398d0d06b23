#include "QVApplicationBusActivation.h"
#include "QVApplicationLauncher.h"
#include "QVDesktopApplications.h"
#include "QVWorkspace.h"

#include "DesktopFixtures.h"
#include "FakeBusApplication.h"
#include "PrivateBus.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

using DesktopFixtures::Recorder;

namespace {

// The applications of these tests reach the bus of the test.
class ApplicationBusActivation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isValid()) << "dbus-daemon did not start";
        QVApplicationBusActivation::setBusForTesting(bus.connect(QStringLiteral("activation-client")));
    }
    void TearDown() override { QVApplicationBusActivation::setBusForTesting(std::nullopt); }

    PrivateBus bus;
    QTemporaryDir folder;
};

QString fileURI(const QString &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

// An entry that only the bus starts: no Exec line at all.
QString writeBusOnlyEntry(const QString &id)
{
    QDir().mkpath(DesktopFixtures::applicationsFolder());
    const QString path = DesktopFixtures::applicationsFolder() + u'/' + id + QStringLiteral(".desktop");
    QVTest::writeFile(path,
                      "[Desktop Entry]\nType=Application\nName=Bus Editor\nDBusActivatable=true\n"
                      "MimeType=text/plain;\n");
    QVDesktopApplications::invalidateCache();
    return path;
}

// The X server times of the key presses a window receives.
struct KeyPressTimes : QObject
{
    QList<quint64> times;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            times.append(static_cast<QKeyEvent *>(event)->timestamp());
        return false;
    }
};

} // namespace

TEST(ApplicationBusActivationNames, FollowTheDesktopFileId)
{
    struct Case
    {
        QString id;
        QString busName;
        QString objectPath;
    };
    const QString tooLong = QStringLiteral("org.") + QString(252, u'a') + QStringLiteral(".desktop");
    const QList<Case> cases = {
        {QStringLiteral("org.example.Editor.desktop"), QStringLiteral("org.example.Editor"),
         QStringLiteral("/org/example/Editor")},
        {QStringLiteral("org.example.my-editor_2.desktop"), QStringLiteral("org.example.my-editor_2"),
         QStringLiteral("/org/example/my_editor_2")},
        {QStringLiteral("editor.desktop"), QString(), QString()},
        {QStringLiteral("kde-editor.desktop"), QString(), QString()},
        {QStringLiteral("org.7zip.Archiver.desktop"), QString(), QString()},
        {QStringLiteral("org..Editor.desktop"), QString(), QString()},
        {QStringLiteral("org.example.My Editor.desktop"), QString(), QString()},
        {QStringLiteral("org.example.Edïtor.desktop"), QString(), QString()},
        {QStringLiteral("org.example.Editor"), QString(), QString()},
        {tooLong, QString(), QString()},
    };
    for (const Case &c : cases) {
        const QString busName = QVApplicationBusActivation::busNameForDesktopFileId(c.id);
        EXPECT_EQ(busName, c.busName) << c.id.toStdString();
        if (!c.objectPath.isEmpty()) {
            EXPECT_EQ(QVApplicationBusActivation::objectPathForBusName(busName), c.objectPath);
        }
    }
}

TEST(ApplicationBusActivationNames, StartupIdentifiersAreUniqueAndCarryTheUserTime)
{
    const QString first = QVApplicationBusActivation::startupIdentifier(QStringLiteral("org.example.Editor"), 4321);
    const QString second = QVApplicationBusActivation::startupIdentifier(QStringLiteral("org.example.Editor"), 4321);
    EXPECT_TRUE(first.endsWith(QLatin1String("_TIME4321"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("org.example.Editor"))) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(u' '));
}

TEST_F(ApplicationBusActivation, LaunchingCallsActivateAndOpeningCallsOpenWithTheURIs)
{
    const QString entry = writeBusOnlyEntry(QStringLiteral("org.test.BusEditor"));
    FakeBusApplication application(bus, QStringLiteral("org.test.BusEditor"), QStringLiteral("/org/test/BusEditor"));
    ASSERT_TRUE(application.isValid());

    QVWorkspace &workspace = QVWorkspace::sharedWorkspace();
    EXPECT_EQ(workspace.launchApplication(QStringLiteral("org.test.BusEditor"), false), entry);
    const QString plain = QVTest::writeFileIn(folder, QStringLiteral("notes one.txt"), "text\n");
    const QString other = QVTest::writeFileIn(folder, QStringLiteral("ä#2.txt"), "text\n");
    EXPECT_EQ(workspace.openFiles({plain, other}, entry, false), entry);
    EXPECT_TRUE(workspace.openURL(QUrl(QStringLiteral("https://example.org/a?b=c")), entry, false));

    ASSERT_TRUE(QVTest::waitUntil([&] { return application.calls().size() == 3; }));
    EXPECT_EQ(application.calls(),
              (QStringList{QStringLiteral("Activate a{sv}"),
                           QStringLiteral("Open asa{sv}\n") + fileURI(plain) + u'\n' + fileURI(other),
                           QStringLiteral("Open asa{sv}\nhttps://example.org/a?b=c")}));
}

TEST_F(ApplicationBusActivation, WithoutTheNameOnTheBusTheExecLineStartsIt)
{
    Recorder editor(QStringLiteral("editor"));
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.ExecEditor"),
                                                      DesktopFixtures::execOf(editor.path, QStringLiteral("%F")),
                                                      QStringLiteral("DBusActivatable=true\n"));
    const QString file = QVTest::writeFileIn(folder, QStringLiteral("a.txt"), "text\n");
    QVError error;
    EXPECT_TRUE(QVApplicationLauncher::launchApplication(entry, {QUrl::fromLocalFile(file)}, &error));
    EXPECT_EQ(editor.waitForRuns().value(0).arguments, QStringList{file});

    // With no Exec line there is nothing else to start it by.
    const QString busOnly = writeBusOnlyEntry(QStringLiteral("org.test.Absent"));
    EXPECT_FALSE(QVApplicationLauncher::launchApplication(busOnly, {}, &error));
    EXPECT_EQ(error.code(), QVLaunchFailed);
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("org.test.Absent")))
        << error.localizedDescription().toStdString();
}

TEST_F(ApplicationBusActivation, AFailedCallStartsTheExecLineInstead)
{
    Recorder editor(QStringLiteral("editor"));
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.BrokenEditor"),
                                                      DesktopFixtures::execOf(editor.path, QStringLiteral("%F")),
                                                      QStringLiteral("DBusActivatable=true\n"));
    FakeBusApplication application(bus, QStringLiteral("org.test.BrokenEditor"),
                                   QStringLiteral("/org/test/BrokenEditor"), true);
    ASSERT_TRUE(application.isValid());
    const QString file = QVTest::writeFileIn(folder, QStringLiteral("b.txt"), "text\n");
    EXPECT_TRUE(QVApplicationLauncher::launchApplication(entry, {QUrl::fromLocalFile(file)}));
    EXPECT_EQ(editor.waitForRuns().value(0).arguments, QStringList{file});
    EXPECT_EQ(application.calls().value(0), QStringLiteral("Open asa{sv}\n") + fileURI(file));
}

TEST_F(ApplicationBusActivation, AnEntryOutsideTheApplicationFoldersNeverReachesTheBus)
{
    FakeBusApplication application(bus, QStringLiteral("org.test.Download"), QStringLiteral("/org/test/Download"));
    ASSERT_TRUE(application.isValid());
    const QString path = QVTest::writeFileIn(folder, QStringLiteral("org.test.Download.desktop"),
                                             "[Desktop Entry]\nType=Application\nName=D\nDBusActivatable=true\n");
    QVError error;
    EXPECT_FALSE(QVApplicationLauncher::launchApplication(path, {}, &error));
    EXPECT_EQ(error.code(), QVLaunchOutsideApplicationFolders);
    QVTest::spinEventLoop(50);
    EXPECT_TRUE(application.calls().isEmpty());
}

TEST(ApplicationBusActivationOnDisplay, ThePlatformDataCarriesTheTimeOfTheLastKeyPress)
{
    REQUIRE_X11_DISPLAY();
    QWidget window;
    window.setGeometry(20, 40, 200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    KeyPressTimes presses;
    window.installEventFilter(&presses);
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("x")}), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !presses.times.isEmpty(); }));

    const QVariantMap data = QVApplicationBusActivation::platformData(QStringLiteral("org.test.Editor"));
    const QString identifier = data.value(QStringLiteral("desktop-startup-id")).toString();
    EXPECT_TRUE(identifier.endsWith(QStringLiteral("_TIME%1").arg(presses.times.last()))) << identifier.toStdString();
    EXPECT_EQ(data.value(QStringLiteral("activation-token")).toString(), identifier);
}

TEST(ApplicationBusActivationNames, WithoutAWindowWithTheKeyboardThereIsNoPlatformData)
{
    EXPECT_TRUE(QVApplicationBusActivation::platformData(QStringLiteral("org.test.Editor")).isEmpty());
}

} // namespace zinnor
