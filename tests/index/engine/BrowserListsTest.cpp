// The ordered lists of the browsers: the top sites of a Chrome-format data
// folder, Safari's top sites, Reading List and other devices' tabs.
#include "BrowserTestSupport.h"
#include "QVPropertyList.h"
#include "QVZRChromeTopSitesScanner.h"
#include "QVZRSafariCloudTabsGroup.h"
#include "QVZRSafariCloudTabsRule.h"
#include "QVZRSafariListScanners.h"
#include "QVZRSafariReadingListRule.h"
#include "QVZRSafariTopSitesRule.h"
#include "QVZRTopSitesRule.h"

#include <QSysInfo>

namespace zinnor {

using namespace BrowserFixtures;
using BrowserLists = BrowserScannerTest;

namespace {

// The columns stand in the order that the INSERT statements below rely on: URL, rank, title.
constexpr const char *TopSitesSchema = "CREATE TABLE top_sites (url TEXT, url_rank INTEGER, title TEXT);";

// Gives the order numbers in the sequence of the items. Items of another kind are left out, so a
// plain bookmark in the list makes the result shorter than expected.
QList<quint64> ordersOf(const QVZRItemList &items)
{
    QList<quint64> orders;
    for (const auto &item : items) {
        if (const auto ordered = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(item))
            orders.append(ordered->order());
    }
    return orders;
}

} // namespace

// Follows the ranks from the database through the scanner to the rule's own sorting, then adds a
// second profile and at last breaks its file.
TEST_F(BrowserLists, ChromeTopSitesKeepTheBrowsersRank)
{
    const QString chromium = config + QStringLiteral("/chromium");
    ASSERT_TRUE(writeDatabase(chromium + QStringLiteral("/Default/Top Sites"), TopSitesSchema));
    // The rows go in as ranks 2, 0, 1, so reading them in the order of insertion would put Third
    // first.
    ASSERT_TRUE(writeDatabase(chromium + QStringLiteral("/Default/Top Sites"),
                              "INSERT INTO top_sites VALUES ('https://c.example/', 2, 'Third'),"
                              " ('https://a.example/', 0, 'First'), ('https://b.example/', 1, 'Second');"));
    const auto rule = addRule<QVZRTopSitesRule>();
    // The rule is given the data folder of the browser and derives both its path token and its
    // name from it.
    rule->setPath(chromium);
    EXPECT_EQ(rule->abbreviatedPath(), QStringLiteral("_chromiumTopSitesPath"));
    EXPECT_EQ(rule->name(), QStringLiteral("Chromium Top Sites"));
    ASSERT_EQ(rule->indexScannerClass(), QVZRChromeTopSitesScanner::staticClassName());

    bool succeeded = false;
    const auto scanner = run<QVZRChromeTopSitesScanner>(rule, &succeeded);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(namesOf(scanner->items()), (QStringList{"First", "Second", "Third"}));
    // The ranks start at zero and are kept as the database has them.
    EXPECT_EQ(ordersOf(scanner->items()), (QList<quint64>{0, 1, 2}));
    for (const auto &item : scanner->items())
        EXPECT_EQ(item->parentObject(), rule);
    // The rule lists them in that order, whatever order it holds them in.
    QVZRItemList reversed = scanner->items();
    // Turns the list round before the rule receives it, so that the right order afterwards can
    // only come from sortedItems().
    std::reverse(reversed.begin(), reversed.end());
    scan(rule, reversed);
    EXPECT_EQ(namesOf(rule->sortedItems()), (QStringList{"First", "Second", "Third"}));

    // A second profile: a group each, numbered on its own.
    QVTest::writeFile(chromium + QStringLiteral("/Local State"),
                      R"({"profile":{"info_cache":{"Default":{"name":"Me"},"Profile 1":{"name":"Work"}}}})");
    // Local State alone only names the profile; it needs a database of its own to become a group.
    ASSERT_TRUE(writeDatabase(chromium + QStringLiteral("/Profile 1/Top Sites"), TopSitesSchema));
    ASSERT_TRUE(writeDatabase(chromium + QStringLiteral("/Profile 1/Top Sites"),
                              "INSERT INTO top_sites VALUES ('https://w.example/', 0, 'Work site');"));
    const QVZRItemList items = run<QVZRChromeTopSitesScanner>(rule)->items();
    const auto groups = itemsOf<QVZRBookmarkGroup>(items);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(namesOf(QVZRItemList(groups.begin(), groups.end())), (QStringList{"Me", "Work"}));
    EXPECT_EQ(groups.at(1)->numberOfItems(), 1u);
    // A missing item gives null through the cast as well, so the one check below covers both a
    // wrong name and a wrong kind.
    const auto work = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(itemNamed(items, QStringLiteral("Work site")));
    ASSERT_TRUE(work);
    // First in Default has rank 0 too: the numbers are unique within a profile, not within the
    // rule.
    EXPECT_EQ(work->order(), 0u);
    EXPECT_EQ(work->parentObject(), groups.at(1));

    // A file that is no database fails the scan.
    QVTest::writeFile(chromium + QStringLiteral("/Profile 1/Top Sites"), "garbage");
    // Default's database can still be read, but one bad file is enough for the whole scan to
    // report failure.
    run<QVZRChromeTopSitesScanner>(rule, &succeeded);
    EXPECT_FALSE(succeeded);
}

TEST_F(BrowserLists, SafariTopSitesAndReadingList)
{
    // The rules' paths are fixed: the files are written where they look.
    const QString safari = home + QStringLiteral("/Library/Safari");
    QDir().mkpath(safari);
    ASSERT_TRUE(writePlist(
        QVariantMap{{QStringLiteral("TopSites"),
                     QVariantList{QVariantMap{{QStringLiteral("TopSiteTitle"), "One"},
                                              {QStringLiteral("TopSiteURLString"), "https://1.example/"}},
                                  QVariantMap{{QStringLiteral("TopSiteTitle"), "Two"},
                                              {QStringLiteral("TopSiteURLString"), "https://2.example/"}},
                                  QVariantMap{{QStringLiteral("TopSiteTitle"), "Three"},
                                              {QStringLiteral("TopSiteURLString"), "https://3.example/"}}}}},
        safari + QStringLiteral("/TopSites.plist")));
    const auto topSites = addRule<QVZRSafariTopSitesRule>();
    const QVZRItemList sites = run<QVZRSafariTopSitesScanner>(topSites)->items();
    // The property list stores no rank. The number is the entry's position in the array.
    EXPECT_EQ(ordersOf(sites), (QList<quint64>{0, 1, 2}));
    EXPECT_EQ(namesOf(sites), (QStringList{"One", "Two", "Three"}));

    // The second entry has a URL but no URIDictionary, the place where a title would be.
    const QVariantList readingList{
        QVariantMap{{QStringLiteral("URLString"), "https://r1.example/"},
                    {QStringLiteral("URIDictionary"), QVariantMap{{QStringLiteral("title"), "Later"}}}},
        QVariantMap{{QStringLiteral("URLString"), "https://r2.example/"}}};
    // The reading list is a folder among the bookmarks, known by its title. The bar is put before
    // it, so taking the first child would find the wrong one.
    ASSERT_TRUE(writePlist(
        QVariantMap{{QStringLiteral("Children"),
                     QVariantList{QVariantMap{{QStringLiteral("Title"), "BookmarksBar"}},
                                  QVariantMap{{QStringLiteral("Title"), "com.apple.ReadingList"},
                                              {QStringLiteral("Children"), readingList}}}}},
        safari + QStringLiteral("/Bookmarks.plist")));
    // The scan must read the file just written, not bookmarks cached under the same path.
    QVZRIndexingCache::defaultCache().removeAllObjects();
    const auto rule = addRule<QVZRSafariReadingListRule>();
    // The rule calls itself unavailable although its file is there. The scanner is run directly,
    // so this does not keep it from giving items.
    EXPECT_FALSE(rule->isAvailable());
    const QVZRItemList entries = run<QVZRSafariReadingListScanner>(rule)->items();
    ASSERT_EQ(entries.size(), 2);
    // Both entries are numbered, so the one without a title keeps its place in the list.
    EXPECT_EQ(ordersOf(entries), (QList<quint64>{0, 1}));
    EXPECT_EQ(entries.first()->resourceLocator(), QStringLiteral("https://r1.example/"));
    // An entry without its dictionary has no name of its own.
    EXPECT_EQ(entries.first()->displayName(), QStringLiteral("Later"));
    EXPECT_EQ(entries.last()->resourceLocator(), QStringLiteral("https://r2.example/"));
    QDir(home + QStringLiteral("/Library")).removeRecursively();
}

// Three devices, one of them this computer. The tabs include one that is open on two devices and
// one without a title.
TEST_F(BrowserLists, OtherDevicesTabs)
{
    const QString database = home + QStringLiteral("/Library/Safari/CloudTabs.db");
    ASSERT_TRUE(writeDatabase(database,
                              "CREATE TABLE cloud_tab_devices (device_uuid TEXT, device_name TEXT);"
                              "CREATE TABLE cloud_tabs (url TEXT, title TEXT, device_uuid TEXT);"));
    // The third device bears this computer's host name, which is only known at run time, so the
    // statement is put together here.
    const QByteArray sql = "INSERT INTO cloud_tab_devices VALUES ('p', 'Phone'), ('t', 'Tablet'), ('m', '"
        + QSysInfo::machineHostName().toUtf8()
        + "');INSERT INTO cloud_tabs VALUES ('https://1.example/', 'One', 'p'), ('https://2.example/', 'Two', 'p'),"
          " ('https://shared.example/', 'Shared', 'p'), ('https://shared.example/', 'Shared', 't'),"
          " ('https://own.example/', 'Own', 'm'), ('https://x.example/', '', 't');";
    ASSERT_TRUE(writeDatabase(database, sql.constData()));
    const auto rule = addRule<QVZRSafariCloudTabsRule>();
    EXPECT_FALSE(rule->isAvailable());
    EXPECT_EQ(rule->path(), database);
    // SQLite in write-ahead mode puts changes into the -wal file first, so watching the database
    // alone could miss new tabs.
    EXPECT_EQ(rule->observedPaths(), (QStringList{database, database + QStringLiteral("-wal")}));
    const QVZRItemList items = run<QVZRSafariCloudTabsScanner>(rule)->items();
    const auto devices = itemsOf<QVZRSafariCloudTabsGroup>(items);
    // Phone and Tablet are left; this computer's own device gives no group, and its tab Own is
    // checked for further down.
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices.first()->displayName(), QStringLiteral("Phone"));
    EXPECT_EQ(devices.first()->numberOfItems(), 3u);
    QVZRItemList phoneTabs;
    // The list holds the tabs of all devices, so those of the phone are picked by their parent.
    for (const auto &item : items) {
        if (item->parentObject() == devices.first())
            phoneTabs.append(item);
    }
    // The numbering starts at zero within the device, as with the profiles of the top sites.
    EXPECT_EQ(ordersOf(phoneTabs), (QList<quint64>{0, 1, 2}));
    EXPECT_FALSE(itemNamed(items, QStringLiteral("Own")));

    // children() below asks the rule, which has to be given the scanned items first.
    scan(rule, items);
    EXPECT_EQ(namesOf(rule->children(0)), (QStringList{"Phone", "Tablet"}));
    // This listing leaves out the devices and gives their tabs by name. Shared is open on both but
    // appears once, and the tablet's tab without a title does not appear.
    EXPECT_EQ(namesOf(rule->children(32)), (QStringList{"One", "Shared", "Two"}));
    QDir(home + QStringLiteral("/Library")).removeRecursively();
}

} // namespace zinnor
