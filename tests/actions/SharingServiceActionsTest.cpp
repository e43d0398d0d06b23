// The share services: what "Compose Email" hands the mail program, what the
// phone, Bluetooth and desktop picture services hand their programs (fake
// programs on a PATH of the test's own record their arguments), what "Copy
// Link" puts on the clipboard, which services exist where, and a service of
// another system.
#include "ActionsTestSupport.h"
#include "DesktopFixtures.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVZRItemFactories.h"
#include "QVZRSharingServiceActions.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace zinnor {

namespace {

using Sharing = QVZRSharingServiceAction;

// Gives each test a desktop with a mail handler and a PATH that holds nothing but fakes. A test
// installs the programs its service needs, opens the action, and then waits for the recorded
// arguments, since the programs run as processes of their own.
class SharingServiceActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        // Compose Email is offered only while something handles mailto links. The entry's command
        // does nothing; what the tests check are the arguments of the fake xdg-email.
        DesktopFixtures::writeEntry(QStringLiteral("mailer"), QStringLiteral("true %u"),
                                    QStringLiteral("MimeType=x-scheme-handler/mailto;\n"));
        DesktopFixtures::setDefault(QStringLiteral("x-scheme-handler/mailto"), QStringLiteral("mailer"));
    }
    std::shared_ptr<Sharing> compose() { return Sharing::actionWithParent(rule, Sharing::Text | Sharing::URL | Sharing::File, Sharing::composeEmailServiceName()); }
    QString home(const QString &name) const { return QDir::homePath() + u'/' + name; }
    // A fake program in the folder of the fakes, which is all of PATH.
    QString fake(const QString &name) const { return xdgEmail.folder.filePath(name); }
    // The fatal check leaves just this helper when it fails; the calling test carries on.
    void installRecorder(const QString &name) const { ASSERT_TRUE(FakePrograms::writeRecorder(fake(name))); }
    // A fake kdeconnect-cli that lists the devices and records the rest.
    void installKDEConnect(const QByteArray &deviceList) const
    {
        // The fake kdeconnect-cli answers a call with -a by printing the devices and hands any
        // other call to this second program. The device queries therefore do not appear among the
        // recorded runs.
        installRecorder(QStringLiteral("kdeconnect-cli.share"));
        // The list is the format string of the shell's printf, inside single quotes. Line ends are
        // thus written as a backslash and n, and a quote or a percent sign in a device name would
        // need escaping.
        ASSERT_TRUE(FakePrograms::writeOwnerFile(fake(QStringLiteral("kdeconnect-cli")),
                                                 "#!/bin/sh\nif [ \"$1\" = -a ]; then printf '" + deviceList
                                                     + "'; exit 0; fi\nexec '"
                                                     + fake(QStringLiteral("kdeconnect-cli.share")).toUtf8() + "' \"$@\"\n",
                                                 true));
    }
    // Waits for the given number of runs, counted from the start of the test and not from the last
    // call.
    QList<FakePrograms::Run> runsOf(const QString &name, int count) const
    {
        return FakePrograms::waitForRuns(fake(name), count);
    }
    // Sends a text to a phone through a fake KDE Connect; the file it was
    // handed as, empty when the share did not run as it should.
    QString sendTextToPhone(const QString &text) const
    {
        installKDEConnect("a1b2c3 Pixel 7\\n");
        // The service takes links and files but not text, which is what forces the text into a
        // file.
        const auto phone = Sharing::actionWithParent(rule, Sharing::URL | Sharing::File,
                                                     Sharing::kdeConnectServiceName(QStringLiteral("a1b2c3")));
        EXPECT_EQ(phone->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(text), 0, nullptr),
                  QVZRActionResponseDoneHideApplication);
        const QList<FakePrograms::Run> runs = runsOf(QStringLiteral("kdeconnect-cli.share"), 1);
        EXPECT_EQ(runs.size(), 1);
        EXPECT_EQ(runs.value(0).arguments.size(), 4);
        // The arguments are -d, the device, --share and the path, so the path is at index 3.
        // Reading with value() gives an empty string if the run is missing, which callers check
        // for.
        return runs.value(0).arguments.value(3);
    }
    // Asks for the services afresh on each call, so programs installed or removed in between make
    // a difference.
    QStringList serviceNames() const
    {
        QStringList list;
        for (const auto &action : Sharing::availableActionsWithParent(rule))
            list.append(action->displayName());
        return list;
    }
    QString writeImage(const QString &name) const
    {
        // A real image, though tiny, because the desktop picture service turns away files that are
        // not images. The suffix of the name decides the format it is saved in.
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(home(name)));
        return home(name);
    }

    // Has to stay the first of these members. They are initialised in the order of declaration,
    // and the ones below use its folder.
    DesktopFixtures::Recorder xdgEmail{QStringLiteral("xdg-email")};
    // The fakes' folder alone is PATH (the recorders need mkdir there): what
    // the machine has installed plays no part.
    const bool mkdirLinked
        = QFile::link(QStandardPaths::findExecutable(QStringLiteral("mkdir")), fake(QStringLiteral("mkdir")));
    // Comes after the link to mkdir, because the real mkdir is looked up through PATH and could
    // not be found once PATH holds the fakes alone.
    FakePrograms::EnvironmentGuard path{"PATH", xdgEmail.folder.path().toUtf8()};
    // A desktop other than GNOME as the starting point; tests that need another one set a guard of
    // their own for a while.
    FakePrograms::EnvironmentGuard desktop{"XDG_CURRENT_DESKTOP", "XFCE"};
    // The handed texts' folders go into a temporary folder of this test's
    // own: a launcher that starts or quits meanwhile (the end-to-end tests
    // run beside these) clears the user's handed texts in the shared one.
    QTemporaryDir temporary;
    // Declared after the folder it names, so the path exists when the variable is set and the
    // variable is given up before the folder is deleted.
    FakePrograms::EnvironmentGuard temporaryFolder{"TMPDIR", temporary.path().toUtf8()};
};

TEST_F(SharingServiceActions, ComposeEmailHandsEachPartAsOneArgument)
{
    ASSERT_TRUE(QVTest::writeFile(home(QStringLiteral("a.txt")), "attached"));
    // The text --x must arrive as the value that follows --body and not be split off or dropped. A
    // typed ~/a.txt names an existing file, so it is expanded and attached instead of being sent
    // as text.
    const struct
    {
        const char *name;
        std::shared_ptr<QVZRItem> argument;
        QStringList arguments;
    } cases[] = {
        {"text", QVZRItemFactories::itemWithString(QStringLiteral("hello there")), {"--body", "hello there"}},
        {"text like an option", QVZRItemFactories::itemWithString(QStringLiteral("--x")), {"--body", "--x"}},
        {"path of a file typed with a tilde", QVZRItemFactories::itemWithString(QStringLiteral("~/a.txt")),
         {"--attach", home(QStringLiteral("a.txt"))}},
        {"file", QVZRItemFactories::itemWithPath(home(QStringLiteral("a.txt"))),
         {"--attach", home(QStringLiteral("a.txt"))}},
        {"web address", QVZRItemFactories::itemWithURLString(QStringLiteral("https://example.org/page")),
         {"--body", "https://example.org/page"}},
        {"no argument: an empty message", nullptr, {}},
    };
    int runs = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(compose()->openInDisplayContext(nullptr, test.argument, 0, nullptr),
                  QVZRActionResponseDoneHideApplication);
        // The recorder keeps the runs of the earlier cases, so the expected number grows by one
        // with each case and the newest run is the last.
        const QList<FakePrograms::Run> recorded = xdgEmail.waitForRuns(++runs);
        ASSERT_EQ(recorded.size(), runs);
        EXPECT_EQ(recorded.last().arguments, test.arguments);
    }
}

TEST_F(SharingServiceActions, ServicesOfThisDesktopFollowTheMailHandler)
{
    ASSERT_TRUE(mkdirLinked);
    EXPECT_EQ(serviceNames(), QStringList({QStringLiteral("Compose Email"), QStringLiteral("Copy Link")}));
    // Both traces of the mail program have to go, the default setting and its desktop entry;
    // otherwise a handler could still be found.
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
    QFile::remove(DesktopFixtures::applicationsFolder() + QStringLiteral("/mailer.desktop"));
    // Desktop entries are cached, so the removed files would not be noticed without this.
    QVDesktopApplications::invalidateCache();
    // Copy Link needs no other program and is therefore still offered.
    EXPECT_EQ(serviceNames(), QStringList{QStringLiteral("Copy Link")});
}

TEST_F(SharingServiceActions, EachServiceIsOfferedWhereItsProgramIsInstalled)
{
    const QStringList base{QStringLiteral("Compose Email"), QStringLiteral("Copy Link")};
    // The desktop variable may list several names separated by colons, and ubuntu:GNOME counts as
    // GNOME. The gsettings program by itself is not enough: on XFCE it is installed in the last
    // case and adds nothing.
    const struct
    {
        const char *name;
        QStringList programs;
        QByteArray desktop;
        QStringList added;
    } cases[] = {
        {"none", {}, "GNOME", {}},
        {"GNOME's Bluetooth sender", {QStringLiteral("bluetooth-sendto")}, "XFCE", {QStringLiteral("Send via Bluetooth")}},
        {"Plasma's Bluetooth sender", {QStringLiteral("bluedevil-sendfile")}, "XFCE", {QStringLiteral("Send via Bluetooth")}},
        {"Plasma's wallpaper tool", {QStringLiteral("plasma-apply-wallpaperimage")}, "XFCE",
         {QStringLiteral("Use as Desktop Picture")}},
        {"GNOME's settings on GNOME", {QStringLiteral("gsettings")}, "ubuntu:GNOME",
         {QStringLiteral("Use as Desktop Picture")}},
        {"GNOME's settings elsewhere: no wallpaper it would set", {QStringLiteral("gsettings")}, "XFCE", {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // Lives for one pass of the loop, so each case starts from the fixture's desktop again.
        const FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", test.desktop);
        for (const QString &program : test.programs)
            installRecorder(program);
        EXPECT_EQ(serviceNames(), base + test.added);
        // Removes the case's programs, since one left behind would add its service to the cases
        // that follow.
        for (const QString &program : test.programs)
            QFile::remove(fake(program));
    }
}

TEST_F(SharingServiceActions, EachReachableKDEConnectDeviceIsAService)
{
    // Lines that would put anything but an identifier into a command are
    // passed over.
    installKDEConnect("a1b2c3 Pixel 7\\n-d Evil\\nno-name\\n\\n  d_4-e   Work Tablet  \\n");
    // Of the lines above, -d Evil would read as an option, no-name has an identifier but no name,
    // and one is empty. The last is kept after its spaces are trimmed: the identifier is d_4-e and
    // the name Work Tablet.
    EXPECT_EQ(serviceNames(),
              QStringList({QStringLiteral("Compose Email"), QStringLiteral("Copy Link"),
                           QStringLiteral("Send to Pixel 7 with KDE Connect"),
                           QStringLiteral("Send to Work Tablet with KDE Connect")}));
    const auto phone = Sharing::actionWithParent(rule, Sharing::URL | Sharing::File,
                                                 Sharing::kdeConnectServiceName(QStringLiteral("a1b2c3")),
                                                 QStringLiteral("Pixel 7"));
    // Text is not named among the kinds, although a text can be sent by way of a file.
    EXPECT_EQ(phone->actionDescription().argumentDescription(), QStringLiteral("URL or File/Folder"));
}

TEST_F(SharingServiceActions, ServicesHandTheirProgramsPathsAndLinksAsArguments)
{
    installKDEConnect("a1b2c3 Pixel 7\\n");
    installRecorder(QStringLiteral("bluetooth-sendto"));
    installRecorder(QStringLiteral("plasma-apply-wallpaperimage"));
    // The name starts with a dash, yet the program receives the full path, which starts with a
    // slash.
    const QString document = home(QStringLiteral("-notes.txt"));
    ASSERT_TRUE(QVTest::writeFile(document, "notes"));
    const QString picture = writeImage(QStringLiteral("it's a picture.png"));
    const auto phone = Sharing::actionWithParent(rule, Sharing::URL | Sharing::File,
                                                 Sharing::kdeConnectServiceName(QStringLiteral("a1b2c3")));
    const auto bluetooth = Sharing::actionWithParent(rule, Sharing::File, Sharing::bluetoothServiceName());
    const auto wallpaper = Sharing::actionWithParent(rule, Sharing::File, Sharing::desktopPictureServiceName());
    // A link is handed over in encoded form, so the space in a b becomes %20. The Bluetooth and
    // wallpaper programs get a -- before the path, which ends their options; the phone's path is
    // the value of --share instead.
    const struct
    {
        const char *name;
        std::shared_ptr<Sharing> action;
        std::shared_ptr<QVZRItem> argument;
        QString program;
        QStringList arguments; // empty: the service refuses the item
    } cases[] = {
        {"a file to the phone", phone, QVZRItemFactories::itemWithPath(document), QStringLiteral("kdeconnect-cli.share"),
         {"-d", "a1b2c3", "--share", document}},
        {"a link to the phone", phone, QVZRItemFactories::itemWithURLString(QStringLiteral("https://example.org/a b")),
         QStringLiteral("kdeconnect-cli.share"), {"-d", "a1b2c3", "--share", "https://example.org/a%20b"}},
        {"a file over Bluetooth", bluetooth, QVZRItemFactories::itemWithPath(document),
         QStringLiteral("bluetooth-sendto"), {"--", document}},
        {"a link over Bluetooth", bluetooth, QVZRItemFactories::itemWithURLString(QStringLiteral("https://example.org/")),
         QStringLiteral("bluetooth-sendto"), {}},
        {"an image as the desktop picture", wallpaper, QVZRItemFactories::itemWithPath(picture),
         QStringLiteral("plasma-apply-wallpaperimage"), {"--", picture}},
        {"a text file as the desktop picture", wallpaper, QVZRItemFactories::itemWithPath(document),
         QStringLiteral("plasma-apply-wallpaperimage"), {}},
        {"a text as the desktop picture", wallpaper, QVZRItemFactories::itemWithString(QStringLiteral("words")),
         QStringLiteral("plasma-apply-wallpaperimage"), {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // Several cases share a program and its record, so the run of this case is counted from
        // what was there before.
        const int before = int(FakePrograms::runs(fake(test.program)).size());
        // What the action says about accepting an item has to agree with what opening it does: a
        // refused item fails below.
        EXPECT_EQ(test.action->acceptsArgument(test.argument), !test.arguments.isEmpty());
        if (test.arguments.isEmpty()) {
            EXPECT_EQ(test.action->openInDisplayContext(nullptr, test.argument, 0, nullptr), QVZRActionResponseFailed);
            continue;
        }
        EXPECT_EQ(test.action->openInDisplayContext(nullptr, test.argument, 0, nullptr),
                  QVZRActionResponseDoneHideApplication);
        const QList<FakePrograms::Run> runs = runsOf(test.program, before + 1);
        ASSERT_EQ(runs.size(), before + 1);
        EXPECT_EQ(runs.last().arguments, test.arguments);
    }
    // Nothing went where it was refused.
    EXPECT_EQ(FakePrograms::runs(fake(QStringLiteral("bluetooth-sendto"))).size(), 1);
    // One run for each of the two programs comes from the accepted case. A refused item that was
    // passed on after all would show up here as a second run.
    EXPECT_EQ(FakePrograms::runs(fake(QStringLiteral("plasma-apply-wallpaperimage"))).size(), 1);
    // Opened without an item, a service of files asks for one.
    EXPECT_EQ(bluetooth->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseRunOpenPanel);
}

TEST_F(SharingServiceActions, ATextSentToThePhoneGoesAsAFile)
{
    const QString handed = sendTextToPhone(QStringLiteral("call me"));
    ASSERT_FALSE(handed.isEmpty());
    // The file must lie in the folder that TMPDIR names for this test, not in the shared temporary
    // folder.
    EXPECT_TRUE(handed.startsWith(temporary.path() + u'/')) << handed.toStdString();
    QFile text(handed);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), QByteArray("call me"));
    Sharing::removeTemporaryFiles();
}

// The handed texts' folders are cleared at start and at quit, but only those
// of this process and of processes that have ended: a launcher of the same
// user on another display is still handing its texts.
TEST_F(SharingServiceActions, ClearingHandedTextsKeepsThoseOfRunningProcesses)
{
    // Sending a text first makes this process create a folder of its own, from which the test
    // learns how such folders are named.
    const QString handed = sendTextToPhone(QStringLiteral("mine"));
    ASSERT_FALSE(handed.isEmpty());
    const QString own = QFileInfo(handed).path();
    const QString ownName = QFileInfo(own).fileName();
    // "<prefix><pid>-<random>": the prefix is what comes before this
    // process's number.
    const qsizetype pidAt = ownName.indexOf(QString::number(QCoreApplication::applicationPid()) + u'-');
    // Fails both when the process number is not in the name, where the index is -1, and when
    // nothing comes before it, where the prefix would be empty.
    ASSERT_GT(pidAt, 0) << ownName.toStdString();
    const QString prefix = ownName.left(pidAt);

    QProcess running;
    // Full paths are needed for this program and the next, because PATH leads to the fakes alone.
    // The sleep lasts well beyond the test and supplies the number of a process that is still
    // alive.
    running.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    // Read while the process object still knows it: after the end has been noticed, QProcess
    // returns 0.
    const qint64 endedPid = ended.processId();
    // Waiting also collects the ended child, so that its number no longer belongs to a process
    // when the folders are cleared.
    ASSERT_TRUE(ended.waitForFinished());
    // One of the four folders stays, the one of the running process. A name without a number and
    // one with the number 0 belong to no running process and are removed like the folder of the
    // ended one.
    const struct
    {
        QString name;
        bool stays;
    } folders[] = {
        {prefix + QString::number(running.processId()) + QStringLiteral("-aB3dE9"), true},
        {prefix + QString::number(endedPid) + QStringLiteral("-aB3dE9"), false},
        {prefix + QStringLiteral("aB3dE9"), false},
        {prefix + QStringLiteral("0-aB3dE9"), false},
    };
    for (const auto &folder : folders)
        ASSERT_TRUE(QDir(temporary.path()).mkdir(folder.name));
    Sharing::removeTemporaryFiles();
    // The folder of the calling process goes although that process is running, since it is
    // clearing its own texts.
    EXPECT_FALSE(QFileInfo::exists(own));
    for (const auto &folder : folders)
        EXPECT_EQ(QFileInfo::exists(temporary.filePath(folder.name)), folder.stays) << folder.name.toStdString();
    // Ended and waited for here, so that the object is not destroyed while its child still runs.
    running.kill();
    running.waitForFinished();
}

TEST_F(SharingServiceActions, OnGNOMEThePictureGoesIntoBothWallpaperKeys)
{
    installRecorder(QStringLiteral("gsettings"));
    const FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", "GNOME");
    // Needs two kinds of escaping. In the link, the spaces become %20 and the backslash %5C, while
    // the quote stays as it is; the quoted string around the link then puts a backslash before
    // that quote.
    const QString picture = writeImage(QStringLiteral("it's \\ here.png"));
    const auto wallpaper = Sharing::actionWithParent(rule, Sharing::File, Sharing::desktopPictureServiceName());
    EXPECT_EQ(wallpaper->openInDisplayContext(nullptr, QVZRItemFactories::itemWithPath(picture), 0, nullptr),
              QVZRActionResponseDoneHideApplication);
    QList<FakePrograms::Run> runs = runsOf(QStringLiteral("gsettings"), 2);
    ASSERT_EQ(runs.size(), 2);
    // The value is a quoted GVariant string: the quote and the backslash of
    // the name stay in it.
    const QString value = QStringLiteral("'file://%1/it\\'s%20%5C%20here.png'").arg(QDir::homePath());
    // The two settings are written by separate processes whose records may come in either order.
    // Sorted by arguments, picture-uri comes first because it is the beginning of
    // picture-uri-dark.
    std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.arguments < b.arguments; });
    EXPECT_EQ(runs[0].arguments, QStringList({"set", "org.gnome.desktop.background", "picture-uri", value}));
    EXPECT_EQ(runs[1].arguments, QStringList({"set", "org.gnome.desktop.background", "picture-uri-dark", value}));
}

TEST_F(SharingServiceActions, AProgramThatFailsIsToldInAnAlert)
{
    installKDEConnect("a1b2c3 Pixel 7\\n");
    // Has to come after installKDEConnect, which puts a recorder in the same place. Listing the
    // devices still works; it is sharing that fails.
    ASSERT_TRUE(FakePrograms::writeOwnerFile(fake(QStringLiteral("kdeconnect-cli.share")),
                                             "#!/bin/sh\necho 'Device not reachable' >&2\nexit 1\n", true));
    QList<QVAlertRequest> shown;
    // Collects the alerts that do not block. The presenter refers to a local list, so the earlier
    // one is put back as soon as the wait is over.
    const QVNonBlockingAlertPresenter previous
        = QVSetNonBlockingAlertPresenter([&shown](const QVAlertRequest &request, QVAlertCompletion) {
              shown.append(request);
          });
    const auto phone = Sharing::actionWithParent(rule, Sharing::URL | Sharing::File,
                                                 Sharing::kdeConnectServiceName(QStringLiteral("a1b2c3")),
                                                 QStringLiteral("Pixel 7"));
    // The response is that of a success, because the program has only been started at this point.
    // Its failure becomes known later, through the alert waited for below.
    EXPECT_EQ(phone->openInDisplayContext(
                  nullptr, QVZRItemFactories::itemWithURLString(QStringLiteral("https://example.org/")), 0, nullptr),
              QVZRActionResponseDoneHideApplication);
    EXPECT_TRUE(QVTest::waitUntil([&shown] { return !shown.isEmpty(); }));
    QVSetNonBlockingAlertPresenter(previous);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].messageText, QStringLiteral("“Send to Pixel 7 with KDE Connect” could not share"));
    // The explanation is what the program wrote to its error output, without the line end.
    EXPECT_EQ(shown[0].informativeText, QStringLiteral("Device not reachable"));

    // A program removed since the list was made: the action says so.
    const QString document = home(QStringLiteral("a.txt"));
    ASSERT_TRUE(QVTest::writeFile(document, "a"));
    // The program must be there when the action is made and gone when it is opened, which is the
    // order of the next three steps.
    installRecorder(QStringLiteral("bluetooth-sendto"));
    const auto bluetooth = Sharing::actionWithParent(rule, Sharing::File, Sharing::bluetoothServiceName());
    QFile::remove(fake(QStringLiteral("bluetooth-sendto")));
    alerts.clear();
    // Nothing can be started here, so the open itself fails, whereas the program above failed
    // after the response was given.
    EXPECT_EQ(bluetooth->openInDisplayContext(nullptr, QVZRItemFactories::itemWithPath(document), 0, nullptr),
              QVZRActionResponseFailed);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].messageText, QStringLiteral("“Send via Bluetooth” needs a program that is not installed"));
}

TEST_F(SharingServiceActions, CopyLinkPutsTheLinkOnTheClipboard)
{
    const auto copyLink = Sharing::actionWithParent(rule, Sharing::URL, Sharing::copyLinkServiceName());
    EXPECT_EQ(copyLink->openInDisplayContext(
                  nullptr, QVZRItemFactories::itemWithURLString(QStringLiteral("https://example.org/a?b=1")), 0,
                  nullptr),
              QVZRActionResponseDoneHideApplication);
    QVPasteboard &clipboard = QVPasteboard::generalPasteboard();
    EXPECT_EQ(clipboard.stringForType(QVPasteboardTypeString), QStringLiteral("https://example.org/a?b=1"));
    // The link is offered as a list of addresses besides plain text, so that programs which take
    // links recognise it as one.
    EXPECT_TRUE(clipboard.mimeTypes().contains(QStringLiteral("text/uri-list")));
    // Text and files are no links.
    EXPECT_EQ(copyLink->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("words")), 0,
                                             nullptr),
              QVZRActionResponseFailed);
    // Without an item the action fails and does not ask for one, unlike the Bluetooth service,
    // which takes files.
    EXPECT_EQ(copyLink->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_TRUE(xdgEmail.runs().isEmpty());
}

TEST_F(SharingServiceActions, ServiceOfAnotherSystemFails)
{
    const auto airDrop = Sharing::actionWithParent(rule, Sharing::File, QStringLiteral("com.apple.share.AirDrop.send"));
    // An unknown service name still gives an action object; it just reports that it is not
    // available.
    EXPECT_FALSE(airDrop->isAvailable());
    EXPECT_EQ(airDrop->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("x")), 0, nullptr),
              QVZRActionResponseFailed);
    EXPECT_EQ(airDrop->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_TRUE(xdgEmail.runs().isEmpty());
    // Each attempt tells the user why.
    ASSERT_EQ(alerts.size(), 2);
    // The const view keeps the loop from detaching the shared Qt list, which would copy it.
    for (const QVAlertRequest &alert : std::as_const(alerts))
        EXPECT_EQ(alert.messageText,
                  QStringLiteral("Sharing through com.apple.share.AirDrop.send is not available on this system"));
}

TEST_F(SharingServiceActions, TextHandedAsAFileIsPrivateAndRemoved)
{
    // A service that takes files but no text gets the text as a file.
    const auto filesOnly = Sharing::actionWithParent(rule, Sharing::File, Sharing::composeEmailServiceName());
    // This action uses the Compose Email service but accepts files alone. The text therefore
    // arrives as an attachment and not as the body it becomes in the tests above.
    EXPECT_EQ(filesOnly->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("a note")), 0,
                                              nullptr),
              QVZRActionResponseDoneHideApplication);
    const QList<FakePrograms::Run> recorded = xdgEmail.waitForRuns();
    // Fatal, because the next argument is used as a path and means nothing unless --attach comes
    // before it.
    ASSERT_EQ(recorded.value(0).arguments.value(0), QStringLiteral("--attach"));
    const QString file = recorded.value(0).arguments.value(1);
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), QByteArray("a note"));
    // Keeps the permission bits and the special bits and drops the file type. A path that cannot
    // be examined gives -1, which matches no expected mode.
    const auto mode = [](const QString &path) {
        struct stat status;
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode(file), 0600);
    // The folder is closed to other users as well, so they can neither list it nor reach the file
    // inside.
    EXPECT_EQ(mode(QFileInfo(file).path()), 0700);
    Sharing::removeTemporaryFiles();
    // The folder goes together with the file, so no empty folders pile up.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
}

TEST_F(SharingServiceActions, ArgumentTextNamesTheKindsTaken)
{
    // The kinds are joined into one phrase, with a comma between the first two and an or before
    // the last.
    EXPECT_EQ(compose()->actionDescription().argumentDescription(), QStringLiteral("Text, URL or File/Folder"));
    EXPECT_EQ(compose()->displayName(), QStringLiteral("Compose Email"));
}

} // namespace

} // namespace zinnor
