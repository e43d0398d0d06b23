// Scans that cannot read a source: the alert item each puts among its
// result (its title and subtitle in the list, its details in the alert it
// opens), none for a source that is not there, and what the rule shows after
// a scan that failed with one.
#include "BrowserTestSupport.h"
#include "QVAddressBook.h"
#include "QVDesktopApplications.h"
#include "QVEventStore.h"
#include "QVFileManagerServices.h"
#include "QVMusicPlayerLibrary.h"
#include "QVPathExtensions.h"
#include "QVPhotoLibrary.h"
#include "QVServiceConnection.h"
#include "QVZRAddressBookScanner.h"
#include "QVZRAlertItem.h"
#include "QVZRChromeBookmarkScanner.h"
#include "QVZRContactsRule.h"
#include "QVZRCyberduckRule.h"
#include "QVZRCyberduckScanner.h"
#include "QVZREmojiDataSource.h"
#include "QVZREmojiRule.h"
#include "QVZREmojiScanner.h"
#include "QVZREventStoreRule.h"
#include "QVZREventStoreScanner.h"
#include "QVZRFirefoxBookmarkScanner.h"
#include "QVZRHTMLBookmarkScanner.h"
#include "QVZRHistorySQLiteScanner.h"
#include "QVZRMusicRule.h"
#include "QVZRMusicScanner.h"
#include "QVZRPhotoRule.h"
#include "QVZRPhotoScanner.h"
#include "QVZRPinnedApplicationsRule.h"
#include "QVZRPinnedApplicationsScanner.h"
#include "QVZRServicesRule.h"
#include "QVZRServicesScanner.h"
#include "QVZRSnippetsRule.h"
#include "QVZRSnippetsScanner.h"
#include "QVZRTowerRule.h"
#include "QVZRTowerScanner.h"
#include "QVZRWorkflowsRule.h"

#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

using namespace BrowserFixtures;
using ScanAlerts = BrowserScannerTest;

namespace {

// A "Bookmarks" file with one link on the bar.
QByteArray chromeBookmarks(const char *link)
{
    return QStringLiteral(R"({"roots":{"bookmark_bar":{"type":"folder","id":"1","name":"Bookmarks bar","children":[)"
                          R"({"type":"url","name":"%1","url":"https://example.org/"}]}}})")
        .arg(QString::fromUtf8(link))
        .toUtf8();
}

constexpr const char *NoDatabase = "These are the notes of a user, not a database of a browser.\n";

// The alert items among the items.
QList<std::shared_ptr<QVZRAlertItem>> alertsOf(const QVZRItemList &items)
{
    return itemsOf<QVZRAlertItem>(items);
}

} // namespace

// Each scanner given a source it cannot read (a file of another kind where
// its database or file lies, or one it may not open) puts one alert item of
// its rule into its result: named by the file, its path below, and, opened,
// an alert that names the rule and says why. A scan that has nothing else
// to read fails, so that the rule keeps its items; one that read other
// sources completes with them.
TEST_F(ScanAlerts, AnUnreadableSourceGivesAnAlertItemThatOpensItsDetails)
{
    const QString chromium = config + QStringLiteral("/chromium");
    const QString history = chromium + QStringLiteral("/Default/History");
    const QString places = home + QStringLiteral("/.mozilla/firefox/a.default/places.sqlite");
    const QString chrome = config + QStringLiteral("/google-chrome");
    const QString damaged = QStringLiteral("it is damaged or not in the format this rule reads");

    using Scan = std::function<std::shared_ptr<QVZRIndexScannerBase>(bool *succeeded)>;
    const auto chromeHistory = [this] {
        return addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), "_chromiumHistoryPath"}});
    };
    struct Case
    {
        const char *name;
        std::function<void()> write;
        QString unreadable;
        bool refused; // not readable by its user
        Scan scan;
        bool succeeds;
        qsizetype otherItems;
        QString reason;
    };
    const QList<Case> cases{
        {"history that is no database",
         [&] { QVTest::writeFile(history, QByteArray(NoDatabase).repeated(200)); }, history, false,
         [&](bool *succeeded) { return run<QVZRChromeHistoryScanner>(chromeHistory(), succeeded); }, false, 0,
         damaged},
        {"history its user may not read",
         [&] {
             QFile::remove(history);
             ASSERT_TRUE(writeDatabase(history, ChromeHistorySchema));
             ASSERT_TRUE(writeDatabase(history, "INSERT INTO urls VALUES (1, 'https://c.example/', 'C');"
                                                "INSERT INTO visits VALUES (1, 1, 12622780900000000, 0);"));
             ASSERT_TRUE(QFile::setPermissions(history, {}));
         },
         history, true,
         [&](bool *succeeded) { return run<QVZRChromeHistoryScanner>(chromeHistory(), succeeded); }, false, 0,
         qt_error_string(EACCES)},
        {"bookmarks database that is no database", [&] { QVTest::writeFile(places, NoDatabase); }, places, false,
         [&](bool *succeeded) {
             return run<QVZRFirefoxBookmarkScanner>(
                 addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), places}}), succeeded);
         },
         false, 0, damaged},
        {"bookmarks of one profile of two that do not parse",
         [&] {
             QVTest::writeFile(chrome + QStringLiteral("/Local State"),
                               R"({"profile":{"info_cache":{"Default":{"name":"Me"},"Profile 2":{"name":"Broken"}}}})");
             QVTest::writeFile(chrome + QStringLiteral("/Default/Bookmarks"), chromeBookmarks("Example"));
             QVTest::writeFile(chrome + QStringLiteral("/Profile 2/Bookmarks"), "{\"roots\": [");
         },
         chrome + QStringLiteral("/Profile 2/Bookmarks"), false,
         [&](bool *succeeded) {
             return run<QVZRChromeBookmarkScanner>(
                 addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_chromeBookmarksPath"}}), succeeded);
         },
         // The profile that reads: its bar and its link.
         true, 2, damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        bool succeeded = !c.succeeds;
        std::shared_ptr<QVZRIndexScannerBase> scanner;
        if (c.refused) {
            const QVTest::AsOrdinaryUser user(home);
            scanner = c.scan(&succeeded);
        } else {
            scanner = c.scan(&succeeded);
        }
        EXPECT_EQ(succeeded, c.succeeds);
        const QVZRItemList items = scanner->items();
        const auto alerts = alertsOf(items);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(items.size() - 1, c.otherItems);
        const std::shared_ptr<QVZRAlertItem> &alert = alerts.first();
        const QString shownPath = stringByAbbreviatingWithTildeInPath(c.unreadable);
        EXPECT_TRUE(shownPath.startsWith(u'~')) << shownPath.toStdString();
        EXPECT_EQ(alert->parentObject(), scanner->indexingRule());
        EXPECT_EQ(alert->displayName(),
                  QStringLiteral("Cannot read “%1”").arg(QFileInfo(c.unreadable).fileName()));
        EXPECT_EQ(alert->subtitleForDisplayContext(nullptr), shownPath);

        AlertRecorder recorder(0);
        QVZRItemList returned;
        EXPECT_EQ(alert->openInDisplayContext(nullptr, nullptr, 0, &returned), QVZRActionResponseShowResultItems);
        EXPECT_TRUE(returned.isEmpty());
        ASSERT_EQ(recorder.alerts.size(), 1);
        EXPECT_EQ(recorder.alerts.first().messageText,
                  QStringLiteral("“%1” could not be indexed completely").arg(scanner->indexingRule()->name()));
        EXPECT_EQ(recorder.alerts.first().informativeText,
                  QStringLiteral("%1 could not be read: %2.").arg(shownPath, c.reason));
        QFile::setPermissions(c.unreadable, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// A scan that fails on a source it cannot read leaves the rule the items of
// its last scan and shows the alert beside them; the next scan that reads
// the source takes the alert away.
TEST_F(ScanAlerts, AFailedScanKeepsTheRulesItemsAndShowsItsAlertBesideThem)
{
    QVZRRegisterIndexScannerClass<QVZRChromeHistoryScanner>();
    const QString history = config + QStringLiteral("/chromium/Default/History");
    const QByteArray visits = "INSERT INTO urls VALUES (1, 'https://c.example/', 'Example Page');"
                              "INSERT INTO visits VALUES (1, 1, 12622780900000000, 0);";
    ASSERT_TRUE(writeDatabase(history, ChromeHistorySchema));
    ASSERT_TRUE(writeDatabase(history, visits.constData()));
    const auto rule = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), "_chromiumHistoryPath"}});
    const auto names = [&rule] {
        QStringList found;
        for (const auto &item : rule->items())
            found.append(item->displayName());
        return found;
    };
    const auto scan = [&] {
        engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
        return waitUntilIdle();
    };
    ASSERT_TRUE(scan());
    ASSERT_EQ(names(), QStringList{"Example Page"});

    QFile::remove(history);
    QVTest::writeFile(history, QByteArray(NoDatabase).repeated(200));
    RuleAnnouncementRecorder changes(&QVZRIndexingRuleAnnouncements::itemsDidChange);
    ASSERT_TRUE(scan());
    EXPECT_EQ(names(), (QStringList{"Example Page", "Cannot read “History”"}));
    EXPECT_EQ(changes.rules, QList<QVZRIndexingRule *>{rule.get()});
    ASSERT_EQ(alertsOf(rule->items()).size(), 1);

    // Failing again: still one alert.
    ASSERT_TRUE(scan());
    EXPECT_EQ(names(), (QStringList{"Example Page", "Cannot read “History”"}));

    QFile::remove(history);
    ASSERT_TRUE(writeDatabase(history, ChromeHistorySchema));
    ASSERT_TRUE(writeDatabase(history, visits.constData()));
    ASSERT_TRUE(scan());
    EXPECT_EQ(names(), QStringList{"Example Page"});
}

namespace {

// What a case expects of its alert item.
struct ExpectedAlert
{
    QString title;
    QString subtitle;
    QString details; // the start of the alert's details
};

// The alert item of a file or folder the scan could not read.
ExpectedAlert unreadableFileAlert(const QString &path, const QString &reason)
{
    const QString shown = stringByAbbreviatingWithTildeInPath(path);
    return {QStringLiteral("Cannot read “%1”").arg(QFileInfo(path).fileName()), shown,
            QStringLiteral("%1 could not be read: %2.").arg(shown, reason)};
}

// A helper in the emoji helper's place: a shell script that says hello
// (when asked to) and then does what the body says.
QString fakeEmojiHelper(const QString &name, bool hello, const QByteArray &body)
{
    const QString folder = QVTest::homePath() + QStringLiteral("/helpers/");
    QVTest::writeFile(folder + name + QStringLiteral(".hello"),
                      QVServiceFrame::encode({{"connection", 0}, {"kind", QStringLiteral("hello")}}));
    const QString script = folder + name;
    QVTest::writeFile(script, "#!/bin/sh\n" + QByteArray(hello ? "cat \"$0.hello\" >&3\n" : "") + body + "\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

void installApplication(const QString &id)
{
    QVTest::writeFile(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") + id
                          + QStringLiteral(".desktop"),
                      "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=true\n");
    QVDesktopApplications::invalidateCache();
}

} // namespace

// Every other kind of source: contacts (card files, the address-book
// service's databases, the mail client's collected addresses), calendars and
// task lists (the calendar service's files and caches, calendar folders),
// the music players' libraries, the emoji helper, snippet folders, the file
// managers' scripts and service menus, FileZilla's sites, the photo
// manager's database, git-cola's settings, the panel's launchers and the
// HTML bookmark files. Each that is there and
// cannot be read (another kind of file where it belongs, damaged contents,
// refused to its user, a helper that fails) gives one alert item of its
// rule, named by the file; one that is not there (nor its application)
// gives none. A scan whose items would lose what the source holds fails, so
// that the rule keeps its items; one whose items do not depend on it
// completes.
TEST_F(ScanAlerts, EverySourceThatIsThereAndCannotBeReadShowsAnAlertItemAndAMissingOneNone)
{
    QVZRModelObject::registerModelClass<QVZRMusicRule, QVZRIndexingRule>(QVZRModelObject::factoryOf<QVZRMusicRule>(),
                                                                        QVZRMusicRule::migrateProperties);
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString damaged = QStringLiteral("it is damaged or not in the format this rule reads");
    const QString folderReason = QStringLiteral("it is a folder, not a file");
    const QString refused = qt_error_string(EACCES);
    const QString contacts = home + QStringLiteral("/.contacts");
    const QString serviceBook = QVAddressBook::serviceBooksFolder() + QStringLiteral("/system/contacts.db");
    const QString recipients = home + QStringLiteral("/.thunderbird/a.default/history.sqlite");
    const QString serviceCalendar = QVEventStore::serviceDataFolder() + QStringLiteral("/calendar/system/calendar.ics");
    const QString serviceTasks = QVEventStore::serviceCacheFolder() + QStringLiteral("/tasks/system-task-list/cache.db");
    const QString calendars = home + QStringLiteral("/.calendars");
    const QString rhythmdb = QVMusicPlayerLibraries::rhythmboxFolder() + QStringLiteral("/rhythmdb.xml");
    const QString music = home + QStringLiteral("/fixtures/Music");
    const QString snippets = home + QStringLiteral("/fixtures/Snippets");
    const QString scripts = QVFileManagerServices::scriptsFolder();
    const QString userMenu = QVFileManagerServices::serviceMenuFolders().constFirst() + QStringLiteral("/pack.desktop");
    const QString sites = QVZRCyberduckRule::bookmarksPath();
    const QString photos = QVPhotoLibrary::photoManagerDatabasePath();
    const QString exported = home + QStringLiteral("/fixtures/bookmarks.html");
    const QString repositories = QVZRTowerRule::settingsPath();
    const QString panel = QVZRPinnedApplicationsRule::plasmaAppletsFilePath();
    const QStringList fixtures{contacts,
                               QFileInfo(QVAddressBook::serviceBooksFolder()).path(),
                               home + QStringLiteral("/.thunderbird"),
                               QVEventStore::serviceDataFolder(),
                               QVEventStore::serviceCacheFolder(),
                               calendars,
                               QVMusicPlayerLibraries::rhythmboxFolder(),
                               data + QStringLiteral("/applications/org.gnome.Rhythmbox3.desktop"),
                               home + QStringLiteral("/fixtures"),
                               home + QStringLiteral("/helpers"),
                               scripts,
                               QFileInfo(userMenu).path(),
                               QFileInfo(sites).path(),
                               QFileInfo(photos).path(),
                               QFileInfo(repositories).path(),
                               panel};
    const auto clean = [&] {
        for (const QString &path : fixtures) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QDir(path).removeRecursively();
            QFile::remove(path);
        }
        QVDesktopApplications::invalidateCache();
        QVAddressBook::sharedAddressBook().setVCardFolders({});
        QVZREmojiFoundationDataSource::setDefaultOptions(std::nullopt);
    };
    const auto mkdir = [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); };

    using Scan = std::function<std::shared_ptr<QVZRIndexScannerBase>(bool *succeeded)>;
    const Scan contactsScan = [&](bool *succeeded) {
        return run<QVZRAddressBookScanner>(
            addRule<QVZRContactsRule>({{QStringLiteral("includePreviousRecipients"), true}}), succeeded);
    };
    const Scan calendarsScan = [&](bool *succeeded) { return run<QVZREventStoreScanner>(addRule<QVZRCalendarsRule>(), succeeded); };
    const Scan remindersScan = [&](bool *succeeded) {
        return run<QVZREventStoreScanner>(addRule<QVZRReminderListsRule>(), succeeded);
    };
    const Scan musicScan = [&](bool *succeeded) {
        const auto rule = addRule<QVZRMusicRule>({{QStringLiteral("enabled"), true}});
        QDir().mkpath(music);
        rule->setMusicFolderForTesting(music);
        return run<QVZRMusicScanner>(rule, succeeded);
    };
    const auto emojiScan = [&](const QString &helper) {
        return [&, helper](bool *succeeded) {
            QVZREmojiFoundationDataSource::setDefaultOptions(
                QVZREmojiFoundationDataSource::Options{helper, {}, QStringLiteral("en"), 5});
            return std::static_pointer_cast<QVZRIndexScannerBase>(
                run<QVZREmojiScanner>(addRule<QVZREmojiRule>(), succeeded));
        };
    };
    const Scan snippetsScan = [&](bool *succeeded) {
        const auto rule = addRule<QVZRSnippetsRule>();
        rule->setAbbreviatedCustomSnippetsFolders({snippets});
        return run<QVZRSnippetsScanner>(rule, succeeded);
    };
    const Scan workflowsScan = [&](bool *succeeded) { return run<QVZRWorkflowScanner>(addRule<QVZRWorkflowsRule>(), succeeded); };
    const Scan servicesScan = [&](bool *succeeded) { return run<QVZRServicesScanner>(addRule<QVZRServicesRule>(), succeeded); };
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:1\r\nFN:Ada Lovelace\r\nN:Lovelace;Ada;;;\r\nEND:VCARD\r\n";
    const QByteArray event = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\nSUMMARY:x\r\nEND:VEVENT\r\n"
                             "END:VCALENDAR\r\n";

    struct Case
    {
        const char *name;
        std::function<void()> write;
        Scan scan;
        std::optional<ExpectedAlert> alert; // nothing: no alert item
        bool succeeds;
        bool refused = false; // scanned by an ordinary user
    };
    const QList<Case> cases{
        // Contacts.
        {"a card file that holds no card",
         [&] {
             QVTest::writeFile(contacts + QStringLiteral("/work/cards.vcf"), card);
             QVTest::writeFile(contacts + QStringLiteral("/friends/cards.vcf"), NoDatabase);
         },
         contactsScan, unreadableFileAlert(contacts + QStringLiteral("/friends/cards.vcf"), damaged), false},
        {"a card file its user may not read",
         [&] {
             QVTest::writeFile(contacts + QStringLiteral("/friends/cards.vcf"), card);
             QFile::setPermissions(contacts + QStringLiteral("/friends/cards.vcf"), {});
         },
         contactsScan, unreadableFileAlert(contacts + QStringLiteral("/friends/cards.vcf"), refused), false, true},
        {"a folder where the service's address book belongs", [&] { mkdir(serviceBook); }, contactsScan,
         unreadableFileAlert(serviceBook, folderReason), false},
        {"collected addresses that are no database", [&] { QVTest::writeFile(recipients, NoDatabase); }, contactsScan,
         unreadableFileAlert(recipients, damaged), false},
        {"no address book at all", [] {}, contactsScan, std::nullopt, true},
        // Calendars and task lists: the calendar stays listed.
        {"a folder where the service's calendar belongs", [&] { mkdir(serviceCalendar); }, calendarsScan,
         unreadableFileAlert(serviceCalendar, folderReason), true},
        {"a calendar file of a folder that holds no calendar",
         [&] {
             QVTest::writeFile(calendars + QStringLiteral("/work/1.ics"), event);
             QVTest::writeFile(calendars + QStringLiteral("/work/2.ics"), NoDatabase);
         },
         calendarsScan, unreadableFileAlert(calendars + QStringLiteral("/work/2.ics"), damaged), true},
        {"a task cache of the service that is no database", [&] { QVTest::writeFile(serviceTasks, NoDatabase); },
         remindersScan, unreadableFileAlert(serviceTasks, damaged), true},
        {"no calendar at all", [] {}, calendarsScan, std::nullopt, true},
        // The music players' libraries: the songs of the folder stay.
        {"a folder where the installed player's library belongs",
         [&] {
             installApplication(QStringLiteral("org.gnome.Rhythmbox3"));
             mkdir(rhythmdb);
         },
         musicScan, unreadableFileAlert(rhythmdb, folderReason), true},
        {"a player's library cut short",
         [&] {
             installApplication(QStringLiteral("org.gnome.Rhythmbox3"));
             QVTest::writeFile(rhythmdb, "<?xml version=\"1.0\"?>\n<rhythmdb version=\"2.0\">\n  <entry type=\"so");
         },
         musicScan, unreadableFileAlert(rhythmdb, damaged), true},
        {"the library of a player that is not installed", [&] { mkdir(rhythmdb); }, musicScan, std::nullopt, true},
        // The emoji helper.
        {"a helper that ends at once with status 3", [] {},
         emojiScan(QVTest::homePath() + QStringLiteral("/helpers/ends")),
         ExpectedAlert{QStringLiteral("“ends” did not answer"), QStringLiteral("~/helpers/ends"),
                       QStringLiteral("The helper ends could not be started: ")},
         false},
        {"a helper that dies at the request", [] {},
         emojiScan(QVTest::homePath() + QStringLiteral("/helpers/dies")),
         ExpectedAlert{QStringLiteral("“dies” did not answer"), QStringLiteral("~/helpers/dies"),
                       QStringLiteral("The helper dies stopped unexpectedly.")},
         false},
        {"a helper that is not installed", [] {}, emojiScan(QVTest::homePath() + QStringLiteral("/helpers/none")),
         std::nullopt, true},
        // Snippet folders, the file managers' scripts and menus.
        {"a file where a snippet folder belongs", [&] { QVTest::writeFile(snippets, "a.txt"); }, snippetsScan,
         unreadableFileAlert(snippets, QStringLiteral("it is a file, not a folder")), true},
        {"a snippet folder its user may not list",
         [&] {
             QVTest::writeFile(snippets + QStringLiteral("/a.txt"), "A");
             QFile::setPermissions(snippets, {});
         },
         snippetsScan, unreadableFileAlert(snippets, refused), true, true},
        {"no snippet folder", [] {}, snippetsScan, std::nullopt, true},
        {"a scripts folder its user may not list",
         [&] {
             QVTest::writeFile(scripts + QStringLiteral("/Resize.workflow"), "#!/bin/sh\n");
             QFile::setPermissions(scripts, {});
         },
         workflowsScan, unreadableFileAlert(scripts, refused), true, true},
        {"no scripts folder", [] {}, workflowsScan, std::nullopt, true},
        {"a service menu of the user's it may not read",
         [&] {
             QVTest::writeFile(userMenu, "[Desktop Entry]\nActions=pack\n\n[Desktop Action pack]\nName=Pack\nExec=true\n");
             QFile::setPermissions(userMenu, QFile::ExeOwner);
         },
         servicesScan, unreadableFileAlert(userMenu, refused), true, true},
        // Other applications' files.
        {"sites that are no sites file", [&] { QVTest::writeFile(sites, NoDatabase); },
         [&](bool *succeeded) { return run<QVZRCyberduckScanner>(addRule<QVZRCyberduckRule>(), succeeded); },
         unreadableFileAlert(sites, damaged), false},
        {"a photo database that is no database", [&] { QVTest::writeFile(photos, NoDatabase); },
         [&](bool *succeeded) {
             return run<QVZRPhotoScanner>(addRule<QVZRPhotoRule>({{QStringLiteral("enabled"), true}}), succeeded);
         },
         unreadableFileAlert(photos, damaged), false},
        {"repositories that are no settings file", [&] { QVTest::writeFile(repositories, NoDatabase); },
         [&](bool *succeeded) { return run<QVZRTowerScanner>(addRule<QVZRTowerRule>(), succeeded); },
         unreadableFileAlert(repositories, damaged), false},
        {"a folder where the panel's launchers belong", [&] { mkdir(panel); },
         [&](bool *succeeded) {
             const bool set = qEnvironmentVariableIsSet("XDG_CURRENT_DESKTOP");
             const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
             qputenv("XDG_CURRENT_DESKTOP", "KDE");
             auto scanner = run<QVZRPinnedApplicationsScanner>(addRule<QVZRPinnedApplicationsRule>(), succeeded);
             if (set)
                 qputenv("XDG_CURRENT_DESKTOP", desktop);
             else
                 qunsetenv("XDG_CURRENT_DESKTOP");
             return scanner;
         },
         unreadableFileAlert(panel, folderReason), true},
        {"a folder where an exported bookmark file belongs", [&] { mkdir(exported); },
         [&](bool *succeeded) {
             return run<QVZRHTMLBookmarkScanner>(
                 addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), exported}}), succeeded);
         },
         unreadableFileAlert(exported, folderReason), true},
    };
    fakeEmojiHelper(QStringLiteral("ends"), false, "exit 3");
    fakeEmojiHelper(QStringLiteral("dies"), true, "head -c 4 <&3 >/dev/null\nkill -9 $$");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clean();
        fakeEmojiHelper(QStringLiteral("ends"), false, "exit 3");
        fakeEmojiHelper(QStringLiteral("dies"), true, "head -c 4 <&3 >/dev/null\nkill -9 $$");
        c.write();
        bool succeeded = !c.succeeds;
        std::shared_ptr<QVZRIndexScannerBase> scanner;
        if (c.refused) {
            const QVTest::AsOrdinaryUser user(home);
            scanner = c.scan(&succeeded);
        } else {
            scanner = c.scan(&succeeded);
        }
        EXPECT_EQ(succeeded, c.succeeds);
        const auto alerts = alertsOf(scanner->items());
        if (!c.alert) {
            EXPECT_TRUE(alerts.isEmpty()) << alerts.value(0)->displayName().toStdString();
            continue;
        }
        ASSERT_EQ(alerts.size(), 1);
        const std::shared_ptr<QVZRAlertItem> &alert = alerts.first();
        EXPECT_EQ(alert->parentObject(), scanner->indexingRule());
        EXPECT_EQ(alert->displayName(), c.alert->title);
        EXPECT_EQ(alert->subtitleForDisplayContext(nullptr), c.alert->subtitle);
        AlertRecorder recorder(0);
        EXPECT_EQ(alert->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseShowResultItems);
        ASSERT_EQ(recorder.alerts.size(), 1);
        EXPECT_EQ(recorder.alerts.first().messageText,
                  QStringLiteral("“%1” could not be indexed completely").arg(scanner->indexingRule()->name()));
        EXPECT_TRUE(recorder.alerts.first().informativeText.startsWith(c.alert->details))
            << recorder.alerts.first().informativeText.toStdString();
    }
    clean();
}

// A scan that completes with alert items gives the rule those alerts, each
// with its own texts, in place of the last scan's: alerts have no resource
// locator, so the merge must not take one for the twin of another.
TEST_F(ScanAlerts, EachCompletedScanShowsItsOwnAlertItems)
{
    QVZRRegisterIndexScannerClass<QVZRSnippetsScanner>();
    const QString fixtures = home + QStringLiteral("/fixtures/");
    const auto rule = addRule<QVZRSnippetsRule>();
    rule->setAbbreviatedCustomSnippetsFolders(
        {fixtures + QStringLiteral("a"), fixtures + QStringLiteral("b"), fixtures + QStringLiteral("c")});
    const auto scan = [&] {
        engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
        EXPECT_TRUE(waitUntilIdle());
        // The main folder's example snippets aside.
        QStringList shown;
        for (const auto &item : rule->items()) {
            const QString subtitle = item->subtitleForDisplayContext(nullptr);
            if (subtitle.startsWith(QLatin1String("~/fixtures/")))
                shown.append(item->displayName() + u' ' + subtitle);
        }
        return shown;
    };
    QVTest::writeFile(fixtures + QStringLiteral("a"), "not a folder");
    QVTest::writeFile(fixtures + QStringLiteral("b"), "not a folder");
    EXPECT_EQ(scan(), (QStringList{"Cannot read “a” ~/fixtures/a", "Cannot read “b” ~/fixtures/b"}));

    QFile::remove(fixtures + QStringLiteral("a"));
    QVTest::writeFile(fixtures + QStringLiteral("a/Hello.txt"), "Hello");
    QVTest::writeFile(fixtures + QStringLiteral("c"), "not a folder");
    const QStringList shown = scan();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Hello"))) << shown.first().toStdString();
    EXPECT_EQ(shown.mid(1), (QStringList{"Cannot read “b” ~/fixtures/b", "Cannot read “c” ~/fixtures/c"}));
    ASSERT_EQ(alertsOf(rule->items()).size(), 2);
    EXPECT_NE(alertsOf(rule->items()).at(0), alertsOf(rule->items()).at(1));
}

} // namespace zinnor
