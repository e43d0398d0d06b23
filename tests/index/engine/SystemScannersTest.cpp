#include "EngineTestSupport.h"
#include "QVFileManagerServices.h"
#include "QVZRCalendarItem.h"
#include "QVZREventStoreRule.h"
#include "QVZREventStoreScanner.h"
#include "QVZRNetworkLocationItem.h"
#include "QVZRNetworkLocationScanner.h"
#include "QVZRNetworkLocationsRule.h"
#include "QVZRServiceItem.h"
#include "QVZRServicesRule.h"
#include "QVZRServicesScanner.h"
#include "QVZRSettingsPanelsRule.h"
#include "QVZRSystemSettingsScanner.h"
#include "QVZRUserAccountItem.h"
#include "QVZRUserAccountScanner.h"
#include "QVZRUserAccountsRule.h"
#include "QVZRWorkflowsRule.h"

#include "FakeAccountsService.h"
#include "FakeDisplayManager.h"
#include "FakeNetworkManager.h"
#include "FakePrograms.h"
#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

using FakePrograms::EnvironmentGuard;

namespace {

using FakePrograms::writeOwnerFile;

// Keeps the order in which the scanner holds its items, so a comparison with an expected list
// checks the order as well as the contents.
QStringList locators(const QVZRIndexScannerBase &scanner)
{
    QStringList result;
    for (const auto &item : scanner.items())
        result.append(item->resourceLocator());
    return result;
}

// Every test runs against a bus of its own, so that nothing asks the
// machine's display manager or network service.
class SystemScanners : public EngineTest
{
protected:
    // The folder and the bus are declared before the guards because members are initialised in
    // declaration order and the guards below read both. Destruction runs the other way, so the
    // guards end while the folder and the bus still exist.
    QTemporaryDir root;
    PrivateBus bus;
    EnvironmentGuard systemBus{"DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8()};
    EnvironmentGuard seat{"XDG_SEAT_PATH", FakeDisplayManager::kSeatPath.toUtf8()};
    // The user's data folder and the system-wide one both lie under the temporary folder, as
    // "home" and "system". A test decides which of the two a file belongs to by the path it
    // writes.
    EnvironmentGuard dataHome{"XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toUtf8()};
    EnvironmentGuard dataDirs{"XDG_DATA_DIRS", root.filePath(QStringLiteral("system")).toUtf8()};

    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure here makes googletest skip the test body, so no test runs against a bus
        // that did not start.
        ASSERT_TRUE(bus.isValid());
    }
    void TearDown() override
    {
        // Both settings are static and would otherwise carry over into the next test. TearDown
        // also runs after a fatal assertion, which is why they are reset here and not at the end
        // of the tests that set them.
        QVZRUserAccountScanner::setPasswdFileForTesting(QString());
        QVZRUserAccountScanner::setAccountsServiceFolderForTesting(QString());
        EngineTest::TearDown();
    }
};

// The network rule, recording what asks it for a new scan.
class RecordingNetworkRule : public QVZRNetworkLocationsRule
{
public:
    // Does not call the base class, so a request is only counted and no scan follows from it.
    void updateIndexForReason(const QString &reason) override { reasons.append(reason); }
    QStringList reasons;
};

} // namespace

// One menu file with two actions and one script in a subfolder must give three items. The sources
// are then deleted to tell a scan that reads the cache from one that reads the folders.
TEST_F(SystemScanners, ServicesAreTheMenuActionsAndScriptsAndComeFromTheCacheAfterLaunch)
{
    const QString menu = root.filePath(QStringLiteral("system/kio/servicemenus/images.desktop"));
    ASSERT_TRUE(writeOwnerFile(menu,
                               "[Desktop Entry]\nType=Service\nMimeType=image/*;\nActions=rotate;shrink;\n"
                               "[Desktop Action rotate]\nName=Rotate Image\nExec=rotate %F\n"
                               "[Desktop Action shrink]\nName=Shrink Image\nExec=shrink %F\n"));
    // The last argument makes the file executable. The subfolder separates two values checked
    // below: the locator keeps the relative path "Mail/Send", while the display name is only
    // "Send".
    ASSERT_TRUE(writeOwnerFile(root.filePath(QStringLiteral("home/nautilus/scripts/Mail/Send")), "#!/bin/sh\n", true));
    // A user's menu that is not executable counts for nothing.
    ASSERT_TRUE(writeOwnerFile(root.filePath(QStringLiteral("home/kio/servicemenus/other.desktop")),
                               "[Desktop Entry]\nActions=a;\n[Desktop Action a]\nName=A\nExec=a %F\n"));

    const auto rule = makeRule<QVZRServicesRule>();
    const auto scanner = QVZRIndexScannerBase::make<QVZRServicesScanner>(rule);
    // The second argument tells whether this is the first scan after launch. With false the
    // folders are read, and this run also leaves behind the result that the cached scan further
    // down relies on.
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    // Menu actions come first, in the order of the Actions key, followed by the scripts. An
    // action's locator joins the file name and the action's identifier, not its Name.
    const QStringList expected{QStringLiteral("images.desktop - rotate"), QStringLiteral("images.desktop - shrink"),
                               QVFileManagerServices::scriptsIdentifier() + QStringLiteral(" - Mail/Send")};
    EXPECT_EQ(locators(*scanner), expected);
    // Index 2 is the script, after the two menu actions; the list comparison above has already
    // shown that order.
    const auto send = std::dynamic_pointer_cast<QVZRServiceItem>(scanner->items().at(2));
    ASSERT_TRUE(send);
    EXPECT_EQ(send->displayName(), QStringLiteral("Send"));
    EXPECT_TRUE(send->acceptsFiles());
    EXPECT_FALSE(send->acceptsStrings());
    EXPECT_EQ(send->parentObject(), rule);

    // The first scan after launch reads no menu: they are gone, the items stay.
    QDir(root.filePath(QStringLiteral("system"))).removeRecursively();
    // With both data folders gone, a scanner that still returns the three items can only have them
    // from the cache.
    QDir(root.filePath(QStringLiteral("home"))).removeRecursively();
    const auto fromCache = QVZRIndexScannerBase::make<QVZRServicesScanner>(rule);
    EXPECT_TRUE(fromCache->scanItems(nullptr, true, nullptr, nullptr));
    EXPECT_EQ(locators(*fromCache), expected);
    // The same state scanned with false gives nothing, which proves that the items above did not
    // come from some remaining file. An empty result still counts as a successful scan.
    const auto fresh = QVZRIndexScannerBase::make<QVZRServicesScanner>(rule);
    EXPECT_TRUE(fresh->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_TRUE(fresh->items().isEmpty());
}

TEST_F(SystemScanners, ServicesRuleWatchesTheServiceFolders)
{
    // This test creates neither folder, so the rule has to name the paths even while they do not
    // exist. Otherwise a first menu or script added later would go unnoticed.
    const auto rule = makeRule<QVZRServicesRule>();
    EXPECT_TRUE(rule->observedPaths().contains(root.filePath(QStringLiteral("home/kio/servicemenus"))));
    EXPECT_TRUE(rule->observedPaths().contains(root.filePath(QStringLiteral("home/nautilus/scripts"))));
    EXPECT_EQ(rule->indexObservers().size(), 2);
    EXPECT_EQ(rule->indexScannerClass(), QVZRServicesScanner::staticClassName());
}

TEST_F(SystemScanners, WorkflowsAreTheScriptsNamedWorkflowAndRunAsServices)
{
    // The scripts folder does not exist yet, and the check on the factory configuration below
    // depends on that; the files must be written after it.
    const QString scripts = root.filePath(QStringLiteral("home/nautilus/scripts"));
    const QString ran = root.filePath(QStringLiteral("ran"));
    // Writes its arguments to the "ran" file, one per line, so the test can read back exactly what
    // the script was given.
    const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + ran.toUtf8() + "'\n";
    const auto rule = makeRule<QVZRWorkflowsRule>();
    EXPECT_FALSE(rule->shouldBeIncludedInFactoryConfiguration()); // nothing to list yet
    ASSERT_TRUE(writeOwnerFile(scripts + QStringLiteral("/Resize.workflow"), script, true));
    ASSERT_TRUE(writeOwnerFile(scripts + QStringLiteral("/Archive.workflow"), script, true));
    ASSERT_TRUE(writeOwnerFile(scripts + QStringLiteral("/Folder/Deep.workflow"), script, true)); // not directly inside
    ASSERT_TRUE(writeOwnerFile(scripts + QStringLiteral("/Send"), script, true)); // a script, no workflow
    ASSERT_TRUE(writeOwnerFile(scripts + QStringLiteral("/Idle.workflow"), script)); // not executable
    // An ordinary service action that must not turn up among the workflows.
    ASSERT_TRUE(writeOwnerFile(root.filePath(QStringLiteral("system/kio/servicemenus/images.desktop")),
                               "[Desktop Entry]\nType=Service\nMimeType=image/*;\nActions=rotate;\n"
                               "[Desktop Action rotate]\nName=Rotate Image\nExec=rotate %F\n"));

    EXPECT_TRUE(rule->isAvailable());
    EXPECT_TRUE(rule->shouldBeIncludedInFactoryConfiguration());
    EXPECT_EQ(rule->observedPaths(), QStringList{scripts});
    EXPECT_EQ(rule->indexScannerClass(), QVZRWorkflowScanner::staticClassName());
    const auto scanner = QVZRIndexScannerBase::make<QVZRWorkflowScanner>(rule);
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    const QString nautilus = QVFileManagerServices::scriptsIdentifier();
    // Resize is written before Archive but expected after it, so the result does not follow the
    // order of creation.
    const QStringList expected{nautilus + QStringLiteral(" - Archive.workflow"),
                               nautilus + QStringLiteral(" - Resize.workflow")};
    EXPECT_EQ(locators(*scanner), expected);
    const auto resize = std::dynamic_pointer_cast<QVZRServiceItem>(scanner->items().at(1));
    ASSERT_TRUE(resize);
    // For a workflow the bundle path is the script itself, and it is handed to performService
    // below to run it.
    EXPECT_EQ(resize->bundlePath(), scripts + QStringLiteral("/Resize.workflow"));
    EXPECT_TRUE(resize->acceptsFiles());
    EXPECT_EQ(resize->parentObject(), rule);

    // Performed as the services are: the script runs with the files.
    const QString photo = root.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(QVTest::writeFile(photo));
    ASSERT_TRUE(QVFileManagerServices::performService(resize->bundlePath(), resize->nonLocalizedServiceName(), {photo}));
    // The script runs in a process of its own, so its output has to be waited for. The shell
    // creates the file empty before printf fills it; waiting for the final newline avoids reading
    // it too early.
    ASSERT_TRUE(QVTest::waitUntil([&] { return QVTest::readFile(ran).endsWith('\n'); }));
    // An exact match shows that the script got one argument, the photo's path, and nothing
    // besides.
    EXPECT_EQ(QVTest::readFile(ran), photo.toUtf8() + '\n');

    // A cache of its own: the first scan after launch reads no folder.
    QDir(scripts).removeRecursively();
    const auto fromCache = QVZRIndexScannerBase::make<QVZRWorkflowScanner>(rule);
    EXPECT_TRUE(fromCache->scanItems(nullptr, true, nullptr, nullptr));
    // The folder is gone by now, so the same two locators in the same order must come from the
    // stored result.
    EXPECT_EQ(locators(*fromCache), expected);
    EXPECT_EQ(fromCache->cacheName(), QStringLiteral("Workflows"));
}

// The passwd file mixes two people with entries that must be left out, and a second scan checks
// what a running display manager adds.
TEST_F(SystemScanners, UserAccountsArePeoplesAccounts)
{
    const QString picture = root.filePath(QStringLiteral("alice.png"));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    // The file is named after the login name, and its Icon key leads to the picture that alice's
    // item must load.
    ASSERT_TRUE(writeOwnerFile(root.filePath(QStringLiteral("accounts/alice")),
                               "[User]\nLanguage=de_DE\nIcon=" + picture.toUtf8() + "\n"));
    // Each unwanted row fails for a reason of its own: root and daemon have low ids, svc and off
    // have shells that refuse a login, and nobody has the id 65534 despite a usable shell. Daemon
    // with 999 and alice with 1000 mark the lower boundary: the first is out, the second is in.
    ASSERT_TRUE(writeOwnerFile(root.filePath(QStringLiteral("passwd")),
                               "root:x:0:0:root:/root:/bin/bash\n"
                               "daemon:x:999:999:System:/:/bin/bash\n"
                               "alice:x:1000:1000:Alice Liddell,,,:/home/alice:/bin/bash\n"
                               "svc:x:1001:1001:Service:/var/svc:/usr/sbin/nologin\n"
                               "off:x:1002:1002:Off:/home/off:/bin/false\n"
                               "bob:x:1500:1500::/home/bob:/bin/zsh\n"
                               "nobody:x:65534:65534:nobody:/nonexistent:/bin/sh\n"));
    // Both paths must be set before the scan, or it would read the machine's own accounts.
    QVZRUserAccountScanner::setPasswdFileForTesting(root.filePath(QStringLiteral("passwd")));
    QVZRUserAccountScanner::setAccountsServiceFolderForTesting(root.filePath(QStringLiteral("accounts")));

    const auto rule = makeRule<QVZRUserAccountsRule>();
    const auto scanner = QVZRIndexScannerBase::make<QVZRUserAccountScanner>(rule);
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    // The locator is the user id, a colon and the login name, so the first passwd row kept gives
    // "1000:alice".
    ASSERT_EQ(locators(*scanner), (QStringList{QStringLiteral("1000:alice"), QStringLiteral("1500:bob")}));
    const auto alice = std::dynamic_pointer_cast<QVZRUserAccountItem>(scanner->items().at(0));
    const auto bob = std::dynamic_pointer_cast<QVZRUserAccountItem>(scanner->items().at(1));
    ASSERT_TRUE(alice && bob);
    // The comment field reads "Alice Liddell,,,"; only the part before the first comma is the
    // name.
    EXPECT_EQ(alice->displayName(), QStringLiteral("Alice Liddell"));
    EXPECT_FALSE(alice->image().isNull());
    // No comment field: the login name.
    EXPECT_EQ(bob->displayName(), QStringLiteral("bob"));
    // Bob has no file in the accounts folder, and this test starts no accounts service that could
    // supply a picture.
    EXPECT_TRUE(bob->image().isNull());

    // With a display manager that switches users, the login screen too.
    FakeDisplayManager manager(bus, FakeDisplayManager::Kind::seat);
    // The fake joins the bus only now, so the scan above ran without a display manager. The same
    // rule is scanned again with a new scanner, and the one difference expected is the extra entry
    // at the end.
    ASSERT_TRUE(manager.isValid());
    const auto withSwitching = QVZRIndexScannerBase::make<QVZRUserAccountScanner>(rule);
    EXPECT_TRUE(withSwitching->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_EQ(locators(*withSwitching),
              (QStringList{QStringLiteral("1000:alice"), QStringLiteral("1500:bob"), QStringLiteral("-1")}));
}

// The service's own files are readable by root alone, so a user's Zinnor
// asks the service for pictures; a user it has no picture for, or does not
// know, keeps "~/.face".
TEST_F(SystemScanners, AccountPicturesComeFromTheAccountsService)
{
    // Covers three users: one with a picture from the service, one the service knows without a
    // picture, and one it does not know.
    const QString picture = root.filePath(QStringLiteral("icons/alice"));
    QDir().mkpath(root.filePath(QStringLiteral("icons")));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The format is named because QImage otherwise takes it from the file suffix, and neither
    // "alice" nor ".face" has one that it could use.
    ASSERT_TRUE(image.save(picture, "PNG"));
    const QString bobHome = root.filePath(QStringLiteral("bob"));
    const QString carolHome = root.filePath(QStringLiteral("carol"));
    for (const QString &home : {bobHome, carolHome}) {
        QDir().mkpath(home);
        ASSERT_TRUE(image.save(home + QStringLiteral("/.face"), "PNG"));
    }
    // Alice's home does not exist, so her picture can only come from the service. Bob and Carol
    // have homes with a ".face" file to fall back on.
    ASSERT_TRUE(writeOwnerFile(root.filePath(QStringLiteral("passwd")),
                               "alice:x:1000:1000:Alice:/nonexistent/alice:/bin/bash\n"
                               "bob:x:1001:1001:Bob:" + bobHome.toUtf8() + ":/bin/bash\n"
                               "carol:x:1002:1002:Carol:" + carolHome.toUtf8() + ":/bin/bash\n"));
    QVZRUserAccountScanner::setPasswdFileForTesting(root.filePath(QStringLiteral("passwd")));
    // As for a user who may not read the service's folder.
    QVZRUserAccountScanner::setAccountsServiceFolderForTesting(root.filePath(QStringLiteral("unreadable")));
    // Maps user ids to picture paths. 1001 is listed with an empty path and 1002 is not listed,
    // which are two different answers from the service that must both end in the fallback.
    FakeAccountsService service(bus, {{1000, picture}, {1001, QString()}});
    ASSERT_TRUE(service.isValid());

    // The accounts keep the order of the passwd file, so indexes 0, 1 and 2 are alice, bob and
    // carol.
    const QList<QVZRUserAccount> accounts = QVZRUserAccountScanner::userAccounts();
    ASSERT_EQ(accounts.size(), 3);
    EXPECT_EQ(QVZRUserAccountScanner::picturePath(accounts.at(0)), picture);
    EXPECT_EQ(QVZRUserAccountScanner::picturePath(accounts.at(1)), bobHome + QStringLiteral("/.face"));
    EXPECT_EQ(QVZRUserAccountScanner::picturePath(accounts.at(2)), carolHome + QStringLiteral("/.face"));

    const auto scanner = QVZRIndexScannerBase::make<QVZRUserAccountScanner>(makeRule<QVZRUserAccountsRule>());
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    // Three and not four: no display manager runs here, so there is no login screen entry.
    ASSERT_EQ(scanner->items().size(), 3);
    const auto alice = std::dynamic_pointer_cast<QVZRUserAccountItem>(scanner->items().at(0));
    ASSERT_TRUE(alice);
    // Shows that the path found through the service also reaches the scanned item as a picture
    // that loads.
    EXPECT_FALSE(alice->image().isNull());
}

TEST_F(SystemScanners, NetworkLocationsAreTheSavedConnections)
{
    const auto rule = makeRule<QVZRNetworkLocationsRule>();
    // Nothing on the private bus answers for the network service yet. The same rule object must
    // report itself available further down, so the answer may not be remembered from this call.
    EXPECT_FALSE(rule->isAvailable());
    {
        const auto scanner = QVZRIndexScannerBase::make<QVZRNetworkLocationScanner>(rule);
        EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr)) << "no service: no items, success";
        EXPECT_TRUE(scanner->items().isEmpty());
    }

    FakeNetworkManager manager(bus);
    ASSERT_TRUE(manager.isValid());
    // The first value becomes the item's locator and the second its display name. The third is the
    // connection type, which decides whether the connection is listed at all.
    manager.addConnection({QStringLiteral("8a3f-home"), QStringLiteral("Home"), QStringLiteral("802-11-wireless")});
    manager.addConnection({QStringLiteral("77-vpn"), QStringLiteral("Office"), QStringLiteral("vpn")});
    // The loopback device is a saved connection too, but no location to switch to; the expected
    // list below leaves it out.
    manager.addConnection({QStringLiteral("00-lo"), QStringLiteral("lo"), QStringLiteral("loopback")});
    EXPECT_TRUE(rule->isAvailable());
    const auto scanner = QVZRIndexScannerBase::make<QVZRNetworkLocationScanner>(rule);
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_EQ(locators(*scanner), (QStringList{QStringLiteral("8a3f-home"), QStringLiteral("77-vpn")}));
    EXPECT_EQ(scanner->items().at(0)->displayName(), QStringLiteral("Home"));
    EXPECT_EQ(scanner->items().at(0)->className(), QVZRNetworkLocationItem::staticClassName());
    // The fake records the calls it receives. Listing connections must not ask for stored
    // passwords, and the prefix match catches such a call whatever follows its name.
    for (const QString &call : manager.calls())
        EXPECT_FALSE(call.startsWith(QStringLiteral("GetSecrets"))) << call.toStdString();
}

TEST_F(SystemScanners, NetworkLocationsRescanWhenTheServiceListChanges)
{
    FakeNetworkManager manager(bus);
    ASSERT_TRUE(manager.isValid());
    const auto rule = makeRule<RecordingNetworkRule>();
    // Kept in a variable because the same observers are invalidated at the end. A single observer
    // has to cover both signals, for new and for removed connections.
    const auto observers = rule->indexObservers();
    ASSERT_EQ(observers.size(), 1);
    ASSERT_TRUE(manager.announce(QStringLiteral("NewConnection"), FakeNetworkManager::kSettingsPath + QStringLiteral("/9")));
    // The signal travels over the bus and arrives through the event loop, so the count is waited
    // for. Reaching 1 before the next announcement ties each request to its own signal.
    EXPECT_TRUE(QVTest::waitUntil([&] { return rule->reasons.size() == 1; }));
    ASSERT_TRUE(
        manager.announce(QStringLiteral("ConnectionRemoved"), FakeNetworkManager::kSettingsPath + QStringLiteral("/9")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return rule->reasons.size() == 2; }));
    // Invalidated, it asks no more.
    for (const auto &observer : observers)
        observer->invalidate();
    ASSERT_TRUE(manager.announce(QStringLiteral("NewConnection"), FakeNetworkManager::kSettingsPath + QStringLiteral("/9")));
    // No request is expected, so there is no condition to wait for. Running the event loop gives a
    // signal that is still connected the chance to arrive and raise the count to 3.
    QVTest::spinEventLoop();
    EXPECT_EQ(rule->reasons.size(), 2);
}

TEST_F(SystemScanners, SettingsPanelsAreScannedWithTheirTimeRecorded)
{
    // The desktop decides which panels count. Wi-Fi is limited to GNOME and matches, Bluetooth
    // names no desktop and is accepted, and the display module is limited to KDE and must be
    // missing.
    EnvironmentGuard desktop("XDG_CURRENT_DESKTOP", "GNOME");
    // Shared start of both GNOME entries. They carry NoDisplay=true, so the scanner must list them
    // although menus hide them.
    const QByteArray panel = "[Desktop Entry]\nType=Application\nNoDisplay=true\nCategories=X-GNOME-Settings-Panel;\n";
    ASSERT_TRUE(writeOwnerFile(root.filePath(QStringLiteral("home/applications/gnome-wifi-panel.desktop")),
                               panel + "Name=Wi-Fi\nExec=gnome-control-center wifi\nOnlyShowIn=GNOME;\n"));
    ASSERT_TRUE(writeOwnerFile(root.filePath(QStringLiteral("home/applications/gnome-bluetooth-panel.desktop")),
                               panel + "Name=Bluetooth\nExec=gnome-control-center bluetooth\n"));
    ASSERT_TRUE(writeOwnerFile(root.filePath(QStringLiteral("home/applications/kcm_kscreen.desktop")),
                               "[Desktop Entry]\nType=Application\nName=Display\nExec=systemsettings kcm_kscreen\n"
                               "X-KDE-AliasFor=systemsettings\nOnlyShowIn=KDE;\n"));
    // The engine makes the scanner itself in this test, so the class has to be registered before
    // the rule is scanned.
    QVZRRegisterIndexScannerClass<QVZRSystemSettingsScanner>();
    const auto rule = addRule<QVZRSettingsPanelsRule>();
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    // Scheduling only queues the scan; the timestamp and the items may be read once the engine is
    // idle.
    ASSERT_TRUE(waitUntilIdle());
    // Scanned through the timing like every rule: it does not look unscanned.
    EXPECT_GT(rule->lastIndexingRunTimestamp().value_or(QVTimestamp()), QVTimestamp());
    QStringList names;
    for (const auto &item : rule->items())
        names.append(item->displayName());
    // Sorted because the order of the rule's own items is not what is checked here; the order for
    // browsing is checked separately below.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Bluetooth"), QStringLiteral("Wi-Fi")}));
    // Browsing lists them by name; a subsearch sees them all.
    const QVZRItemList browsed = rule->children(0);
    ASSERT_EQ(browsed.size(), 2);
    EXPECT_EQ(browsed.at(0)->displayName(), QStringLiteral("Bluetooth"));
    EXPECT_EQ(rule->children(0x20).size(), 2);
    // The application folders are watched: a panel is hidden from menus, so
    // the applications rule does not change when one is installed.
    EXPECT_TRUE(rule->observedPaths().contains(root.filePath(QStringLiteral("home/applications"))));
    EXPECT_EQ(rule->indexObservers().size(), 2);
}

// Three calendar folders differ in content and permissions, and each case in the table picks out
// those that its rule should show.
TEST_F(SystemScanners, EventStoreScannerListsTheCalendarsOrListsOfItsRule)
{
    const QString home = QDir::homePath();
    // Builds a minimal iCalendar file around one component, with the CRLF line ends the format
    // asks for. VEVENT makes the folder a calendar, VTODO makes it a list of reminders.
    const auto calendar = [](const QByteArray &component) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:" + component + "\r\nUID:1\r\nSUMMARY:x\r\nEND:" + component
               + "\r\nEND:VCALENDAR\r\n";
    };
    const QString calendars = home + QStringLiteral("/.calendars/");
    ASSERT_TRUE(writeOwnerFile(calendars + QStringLiteral("work/1.ics"), calendar("VEVENT")));
    // The name and colour of a calendar lie in small files beside its entries, so the item is
    // called "Work" although its folder is "work".
    ASSERT_TRUE(writeOwnerFile(calendars + QStringLiteral("work/displayname"), "Work"));
    ASSERT_TRUE(writeOwnerFile(calendars + QStringLiteral("work/color"), "#ff0000"));
    ASSERT_TRUE(writeOwnerFile(calendars + QStringLiteral("shopping/1.ics"), calendar("VTODO")));
    ASSERT_TRUE(writeOwnerFile(calendars + QStringLiteral("shopping/displayname"), "Shopping"));
    ASSERT_TRUE(writeOwnerFile(calendars + QStringLiteral("holidays/1.ics"), calendar("VEVENT")));
    ASSERT_TRUE(writeOwnerFile(calendars + QStringLiteral("holidays/displayname"), "Holidays"));
    // Without the write bit the calendar counts as read-only. Read and execute stay, since the
    // scanner must still list the folder and open the files in it.
    ASSERT_TRUE(QFile::setPermissions(calendars + QStringLiteral("holidays"), QFile::ReadOwner | QFile::ExeOwner));

    struct Case
    {
        bool reminders;
        bool includeReadOnly;
        QStringList names;
    };
    // Holidays may appear only when read-only calendars are included: the first case gives Work
    // alone, the second gives both. The names are in sorted order because the result is sorted
    // before the comparison.
    for (const Case &test : {Case{false, false, {QStringLiteral("Work")}},
                             Case{false, true, {QStringLiteral("Holidays"), QStringLiteral("Work")}},
                             Case{true, false, {QStringLiteral("Shopping")}}}) {
        const QVariantMap properties{{QVZREventStoreRule::IncludeReadOnlyCalendarsKey, test.includeReadOnly}};
        // Both branches are converted to the shared base type because the conditional operator
        // needs one common type, and the two rule classes are different.
        const std::shared_ptr<QVZREventStoreRule> rule
            = test.reminders ? std::shared_ptr<QVZREventStoreRule>(makeRule<QVZRReminderListsRule>(properties))
                             : std::shared_ptr<QVZREventStoreRule>(makeRule<QVZRCalendarsRule>(properties));
        const auto scanner = QVZRIndexScannerBase::make<QVZREventStoreScanner>(rule);
        EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
        QStringList names;
        for (const auto &item : scanner->items()) {
            const auto calendarItem = std::dynamic_pointer_cast<QVZRCalendarItem>(item);
            ASSERT_TRUE(calendarItem);
            names.append(calendarItem->originalName());
            EXPECT_EQ(calendarItem->isReminderList(), test.reminders);
            // Of the three folders only holidays lost its write bit, so the expected value follows
            // from the name.
            EXPECT_EQ(calendarItem->isWritable(), calendarItem->originalName() != QStringLiteral("Holidays"));
            EXPECT_EQ(calendarItem->parentObject(), rule);
            if (calendarItem->originalName() == QStringLiteral("Work")) {
                // A calendar is identified by the full path of its folder, not by its name or by a
                // file inside it.
                EXPECT_EQ(calendarItem->resourceLocator(), calendars + QStringLiteral("work"));
                EXPECT_EQ(calendarItem->color(), QColor(QStringLiteral("#ff0000")));
            }
        }
        names.sort();
        // The two flags are printed on failure and tell which case of the table went wrong.
        EXPECT_EQ(names, test.names) << test.reminders << test.includeReadOnly;
    }
    // The write bit must come back first: files in a folder without it cannot be deleted, and the
    // removal below would leave holidays behind.
    QFile::setPermissions(calendars + QStringLiteral("holidays"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // No calendar of the kind at all: no items, and the scan still succeeds.
    QDir(calendars).removeRecursively();
    const auto empty = QVZRIndexScannerBase::make<QVZREventStoreScanner>(makeRule<QVZRCalendarsRule>());
    EXPECT_TRUE(empty->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_TRUE(empty->items().isEmpty());
}

} // namespace zinnor
