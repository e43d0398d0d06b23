// Scans that cannot read a source: the alert item each puts among its
// result (its title and subtitle in the list, its details in the alert it
// opens), and what the rule shows after a scan that failed with one.
#include "BrowserTestSupport.h"
#include "QVPathExtensions.h"
#include "QVZRAlertItem.h"
#include "QVZRChromeBookmarkScanner.h"
#include "QVZRFirefoxBookmarkScanner.h"
#include "QVZRHistorySQLiteScanner.h"

#include <functional>
#include <memory>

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
    NotificationRecorder changes(QVZRIndexingRuleItemsDidChangeNotification);
    ASSERT_TRUE(scan());
    EXPECT_EQ(names(), (QStringList{"Example Page", "Cannot read “History”"}));
    EXPECT_EQ(changes.notifications.size(), 1);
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
