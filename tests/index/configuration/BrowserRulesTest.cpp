/*
 * Checks how the index rules for browser bookmarks, history and top sites find their data, store
 * it as a token such as "_chromeHistoryPath", choose a scanner and list their items. A test writes
 * browser files into the temporary home, makes a rule from a token or a path, and compares what
 * the rule answers. The fixture installs a recording observer factory, so
 * performIndexObservation() leaves a list of databases or paths to inspect. The lookups depend on
 * which files exist at that moment, so fixtures are written before the call that needs them and
 * removed before the next case.
 */
#include "ConfigurationTestSupport.h"
#include "QVDesktopApplications.h"
#include "QVPathExtensions.h"
#include "QVTimestamp.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRBookmarksRule.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRHistoryItem.h"
#include "QVZRHistoryRule.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRReadAccessCheck.h"
#include "QVZRSafariTopSitesRule.h"
#include "QVZRTopSitesRule.h"

#include <QFile>

namespace zinnor {

namespace {

// The class side of a scanner that reads an SQLite database.
class SQLiteScannerClass : public QVZRIndexScannerClass
{
public:
    // This answer sends performIndexObservation() to sqliteObserver() instead of to the observers
    // of paths. The expectations on "databases" and "made" below depend on it.
    bool scansSQLiteDatabase() const override { return true; }
};

// Adds a record of the database observers to what the base factory keeps, so that a test can tell
// the two routes apart: a database scanner fills "databases" and leaves "made" empty, a file
// scanner leaves "databases" empty and fills "observedPaths".
class SQLiteRecordingFactory : public RecordingObserverFactory
{
public:
    // Notes the request and hands back a fresh observer without opening anything. The Chrome
    // history test relies on that: it expects database paths for which it wrote no file.
    std::shared_ptr<QVZRIndexObserver> sqliteObserver(const std::shared_ptr<QVZRIndexingRule> &,
                                                      const QString &databasePath, const QString &application) override
    {
        databases.append({databasePath, application});
        return std::make_shared<RecordingObserver>();
    }
    // One pair per request, path first and application second, in the order of the calls. Nothing
    // here clears it, so a rule observed twice in one test would be listed twice.
    QList<std::pair<QString, QString>> databases;
};

// An item that counts how often it builds its search characters.
class CountingItem : public TestItem
{
public:
    using TestItem::TestItem;
    // Counts first and then builds as the base class does, so the item stays searchable. The
    // counter tells a rebuild from a kept result: it is 1 after the first searchString() and grows
    // only when the characters are built anew.
    void initSearchCharacters() const override
    {
        ++builds;
        TestItem::initSearchCharacters();
    }
    // Mutable because initSearchCharacters() is const.
    mutable int builds = 0;
};

// Holds the recording factory and the native Firefox and Chrome folders. TearDown() clears just
// these two folders, mimeapps.list and the local desktop entries; a test that writes to ~/Library,
// ~/snap or the Opera folder has to remove that itself, or later lookups would find it.
class BrowserRules : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, so that the factory installed below is the one left in place.
        ConfigurationTest::SetUp();
        sqlite = std::make_shared<SQLiteRecordingFactory>();
        // The shared factory and the member are the same object: what rules ask of the shared one,
        // the test reads through "sqlite".
        QVZRIndexObserverFactory::setSharedFactory(sqlite);
        // The names that indexScannerClass() answers for database sources. A name missing here
        // does not get the SQLite answer from this fixture: QVZRChromeBookmarkScanner is left out,
        // and its test expects the files to be observed as paths.
        for (const char *scanner : {"QVZRFirefoxBookmarkScanner", "QVZRFirefoxHistoryScanner",
                                    "QVZRChromeHistoryScanner", "QVZRSafariHistorySQLiteScanner"})
            QVZRIndexScanner::registerScannerClass(QString::fromLatin1(scanner),
                                                   std::make_shared<SQLiteScannerClass>());
        firefox = QDir::homePath() + QStringLiteral("/.mozilla/firefox");
        // XDG_CONFIG_HOME has to be set by now. With an empty value this would be "/google-chrome"
        // at the root, and TearDown() deletes the folder named here with all it holds.
        chrome = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/google-chrome");
    }
    // Which browser folder a lookup picks depends on which folders exist, so a folder left behind
    // could change the result of the next test.
    void TearDown() override
    {
        QDir(firefox).removeRecursively();
        QDir(chrome).removeRecursively();
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
        QDir(QDir::homePath() + QStringLiteral("/.local/share/applications")).removeRecursively();
        // Comes after the desktop entry and mimeapps.list are deleted, so that a later lookup of
        // the default browser does not answer from files that are gone.
        QVDesktopApplications::invalidateCache();
        ConfigurationTest::TearDown();
    }

    // A Firefox profile "abc.default-release" named by installs.ini, its
    // database present.
    QString makeFirefoxProfile()
    {
        // The profile is given relative to the Firefox folder, so the database is expected at
        // ~/.mozilla/firefox/Profiles/abc.default-release/places.sqlite, the path returned below.
        QVTest::writeFile(firefox + QStringLiteral("/installs.ini"),
                          "[4F96D1932A9F858E]\nDefault=Profiles/abc.default-release\nLocked=1\n");
        const QString places = firefox + QStringLiteral("/Profiles/abc.default-release/places.sqlite");
        QVTest::writeFile(places);
        return places;
    }

    // Kept with its derived type, because "databases" is not part of the base factory.
    std::shared_ptr<SQLiteRecordingFactory> sqlite;
    QString firefox;
    QString chrome;
};

} // namespace

// A round trip from path to token and back. The second rule gets nothing but the token, as a
// stored configuration would give it, and so has to find the profile again through installs.ini.
TEST_F(BrowserRules, FirefoxProfileIsFoundThroughTheStoredToken)
{
    const QString places = makeFirefoxProfile();
    // Checked without a rule first, so that a failure further down points at the rule and not at
    // the lookup.
    EXPECT_EQ(QVZRFirefoxPlacesDatabasePath(), places);

    // Choosing the database stores the token, which finds it again.
    const auto rule = addRule<QVZRBookmarksRule>();
    rule->setPath(places);
    EXPECT_EQ(rule->abbreviatedPath(), QStringLiteral("_firefoxBookmarksPath"));
    EXPECT_EQ(rule->path(), places);
    EXPECT_EQ(rule->indexScannerClass(), QStringLiteral("QVZRFirefoxBookmarkScanner"));
    EXPECT_EQ(rule->name(), QStringLiteral("Firefox Bookmarks"));
    const auto reloaded = makeRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_firefoxBookmarksPath"}});
    EXPECT_EQ(reloaded->path(), places);
    EXPECT_TRUE(reloaded->isValid());
    // The identifier depends on how the browser is installed ("firefox" from a desktop entry,
    // "firefox_firefox" from a snap), so the test compares the browser name it maps to.
    EXPECT_EQ(QVZRBrowserNameForBundleIdentifier(reloaded->associatedApplication()), QStringLiteral("Firefox"));

    // Its scanner reads a database: one SQLite observer instead of paths.
    reloaded->performIndexObservation(true);
    // An ASSERT, because first() on an empty list is undefined.
    ASSERT_EQ(sqlite->databases.size(), 1);
    EXPECT_EQ(sqlite->databases.first().first, places);
    EXPECT_TRUE(sqlite->made.isEmpty());
}

// Walks down the order in which a profile is looked for, removing each source before the next is
// tried: installs.ini, profiles.ini, the profile folders themselves, and at last a null path.
TEST_F(BrowserRules, FirefoxProfileFallbacks)
{
    // installs.ini: the first installation (by name) that names a profile;
    // comments and sections without one are passed over.
    QVTest::writeFile(firefox + QStringLiteral("/installs.ini"),
                      "; written by Firefox\n[0000]\nLocked=1\n[AAAA]\nDefault = Profiles/a.default-release\n"
                      "[BBBB]\nDefault=Profiles/b.default-release\n");
    // [0000] has no Default and is skipped, and [AAAA] comes before [BBBB], so
    // "Profiles/a.default-release" wins. The blanks around its "=" are not part of the value. No
    // database was written there, so the answer rests on the INI file alone.
    EXPECT_EQ(QVZRFirefoxPlacesDatabasePath(), firefox + QStringLiteral("/Profiles/a.default-release/places.sqlite"));
    QFile::remove(firefox + QStringLiteral("/installs.ini"));

    // profiles.ini: the first "Install" section with a default.
    QVTest::writeFile(firefox + QStringLiteral("/profiles.ini"),
                      "[Profile0]\nPath=old.default\n[InstallABC]\nDefault=/elsewhere/profile\n");
    // An absolute Default is used as it stands instead of being joined to the Firefox folder.
    // [Profile0] comes first in the file but is no "Install" section, so its Path is not used.
    EXPECT_EQ(QVZRFirefoxPlacesDatabasePath(), QStringLiteral("/elsewhere/profile/places.sqlite"));
    // Neither file names one: the first profile folder with a readable
    // database.
    QFile::remove(firefox + QStringLiteral("/profiles.ini"));
    // This folder sorts before "zzz.default" but has no database, so picking the first folder by
    // name alone would give the wrong answer.
    QDir().mkpath(firefox + QStringLiteral("/aaa.default"));
    QVTest::writeFile(firefox + QStringLiteral("/zzz.default/places.sqlite"));
    EXPECT_EQ(QVZRFirefoxPlacesDatabasePath(), firefox + QStringLiteral("/zzz.default/places.sqlite"));
    QDir(firefox).removeRecursively();
    // Null, not just empty: callers can tell "no profile" by isNull().
    EXPECT_TRUE(QVZRFirefoxPlacesDatabasePath().isNull());
}

TEST_F(BrowserRules, UnknownTokensAndOtherPaths)
{
    // A token of no table, or of another rule kind: no path, nothing run.
    for (const char *token : {"_nope", "_firefoxHistoryPath", "_xdgDocumentsDir", "_safariBookmarksPathX"}) {
        // The expectations are the same for each token, so a failure has to say which one it was.
        SCOPED_TRACE(token);
        // Two of the tokens are near misses. "_firefoxHistoryPath" exists but belongs to history
        // rules, and "_safariBookmarksPathX" starts with a valid token, so a match by prefix would
        // accept it.
        const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), token}});
        EXPECT_TRUE(rule->path().isNull());
        EXPECT_FALSE(rule->isValid());
        EXPECT_TRUE(rule->indexScannerClass().isNull());
    }
    // A folder rule does not know the browsers' tokens.
    makeFirefoxProfile();
    // The profile was made just before, so a null path can only come from the kind of rule and not
    // from a missing database.
    EXPECT_TRUE(makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "_firefoxBookmarksPath"}})
                    ->path()
                    .isNull());

    // An exported bookmarks file keeps its "~" path and is read as HTML.
    const QString exported = QDir::homePath() + QStringLiteral("/exported.html");
    QVTest::writeFile(exported, "<!DOCTYPE NETSCAPE-Bookmark-file-1>");
    const auto html = addRule<QVZRBookmarksRule>();
    html->setPath(exported);
    EXPECT_EQ(html->abbreviatedPath(), QStringLiteral("~/exported.html"));
    EXPECT_EQ(html->indexScannerClass(), QStringLiteral("QVZRHTMLBookmarkScanner"));
    EXPECT_TRUE(html->associatedApplication().isNull());
    html->performIndexObservation(true);
    EXPECT_TRUE(sqlite->databases.isEmpty());
    // The HTML scanner is not registered as a database reader, so the one file arrives as an
    // observed path.
    EXPECT_EQ(sqlite->observedPaths, QStringList{exported});

    // Browsers that do not exist here give invalid rules.
    const auto safari = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_safariBookmarksPath"}});
    EXPECT_FALSE(safari->isValid());
    // The favorites bar goes with the browser and not with its files: the Safari rule answers yes
    // although its path is not valid here.
    EXPECT_TRUE(safari->browserHasFavoritesBar());
    EXPECT_FALSE(html->browserHasFavoritesBar());
}

TEST_F(BrowserRules, ChromeDataFolderListsEveryProfile)
{
    // The keys of "info_cache" are folder names below the data folder. Of the seven entries three
    // remain: "Broken" has no name, and "../Elsewhere", ".." and the empty key have names but
    // would lead out of the data folder or to the folder itself.
    QVTest::writeFile(chrome + QStringLiteral("/Local State"),
                      R"({"profile":{"info_cache":{"Default":{"name":"Me"},"Profile 1":{"name":"Work"},)"
                      R"("Profile 2":{"name":"Play"},"Broken":{},"../Elsewhere":{"name":"Out"},)"
                      R"("..":{"name":"Up"},"":{"name":"None"}}}})");
    const auto rule = addRule<QVZRBookmarksRule>();
    rule->setPath(chrome);
    EXPECT_EQ(rule->abbreviatedPath(), QStringLiteral("_chromeBookmarksPath"));
    // None of these bookmark files was written: the paths come from the profile list, whether or
    // not the files exist.
    EXPECT_EQ(
        rule->paths(),
        (QStringList{chrome + QStringLiteral("/Default/Bookmarks"), chrome + QStringLiteral("/Profile 1/Bookmarks"),
                     chrome + QStringLiteral("/Profile 2/Bookmarks")}));
    EXPECT_EQ(rule->indexScannerClass(), QStringLiteral("QVZRChromeBookmarkScanner"));
    // The bookmark files are observed as paths.
    rule->performIndexObservation(true);
    EXPECT_TRUE(sqlite->databases.isEmpty());
    // The observers get the files of all three profiles, though the path set on the rule was the
    // data folder.
    EXPECT_EQ(sqlite->observedPaths, rule->paths());

    // Without "Local State" the one profile "Default".
    QFile::remove(chrome + QStringLiteral("/Local State"));
    // Asked for directly and with another file name, which shows that the fallback does not depend
    // on bookmarks.
    EXPECT_EQ(QVZRChromeProfileFilePaths(chrome, QStringLiteral("History")),
              QStringList{chrome + QStringLiteral("/Default/History")});
}

// "Local State" is the browser's file: a FIFO in its place is not opened, and
// the data folder has the one profile "Default".
TEST_F(BrowserRules, ChromeLocalStateThatIsAFifoIsNotRead)
{
    const QString localState = chrome + QStringLiteral("/Local State");
    // A FIFO cannot be made at a path where a file already exists.
    QFile::remove(localState);
    ASSERT_TRUE(QVTest::makeFifo(localState));
    QStringList paths;
    // Opening a FIFO for reading normally waits until someone opens it for writing, so plain file
    // reading would hang here. The lambda hands its result out through "paths", which is compared
    // after the call has returned.
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(
        localState, [&] { paths = QVZRChromeProfileFilePaths(chrome, QStringLiteral("History")); }, 30000));
    EXPECT_EQ(paths, QStringList{chrome + QStringLiteral("/Default/History")});
    QFile::remove(localState);
}

TEST_F(BrowserRules, DefaultBrowserDecidesTheFactoryRules)
{
    const QString places = makeFirefoxProfile();
    // Chrome's data folder exists too, so its rule is left out below because it is not the default
    // browser and not because its data is missing.
    QDir().mkpath(chrome);
    QVTest::writeFile(QDir::homePath() + QStringLiteral("/.local/share/applications/firefox.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Firefox\nExec=true %u\n"
                      "MimeType=x-scheme-handler/http;\n");
    QVTest::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                      "[Default Applications]\nx-scheme-handler/http=firefox.desktop\n");
    // The desktop entry and mimeapps.list were written without the cache knowing. It has to be
    // dropped before the rules below ask for the default browser.
    QVDesktopApplications::invalidateCache();

    // Stored as disabled on purpose. The test expects the rule to be enabled after it was asked
    // about the factory configuration, so being the default browser outweighs the stored value.
    const auto firefoxRule = makeRule<QVZRBookmarksRule>(
        {{QStringLiteral("abbreviatedPath"), "_firefoxBookmarksPath"}, {QStringLiteral("enabled"), false}});
    const auto chromeRule = makeRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_chromeBookmarksPath"}});
    const auto safariRule = makeRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_safariBookmarksPath"}});
    // The identifier is the desktop entry's file name without its suffix: "firefox.desktop" gives
    // "firefox".
    EXPECT_EQ(firefoxRule->associatedApplication(), QStringLiteral("firefox"));
    EXPECT_TRUE(firefoxRule->shouldBeIncludedInFactoryConfiguration());
    EXPECT_TRUE(firefoxRule->isEnabled());
    // No "enabled" value was stored for this rule, and it ends up disabled: only the default
    // browser's rule is expected to be on.
    EXPECT_FALSE(chromeRule->shouldBeIncludedInFactoryConfiguration());
    EXPECT_FALSE(chromeRule->isEnabled());
    EXPECT_FALSE(safariRule->shouldBeIncludedInFactoryConfiguration());
    // Chromium and Opera rules stay in user configurations here.
    EXPECT_TRUE(makeRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_operaBookmarksPath"}})
                    ->shouldBeIncludedInUserConfiguration());
    // Only the profile on disk matters to this test; its path is not compared.
    Q_UNUSED(places)
}

TEST_F(BrowserRules, UnreadableDataStopsTheUpdateNamingTheRule)
{
    // The superuser reads every file.
    const QVTest::AsOrdinaryUser user(QVTest::homePath());
    // Stops the test if the switch of user failed: the permission bits set below would then not
    // keep the superuser from reading, and the later expectations would fail for the wrong reason.
    ASSERT_TRUE(user.isOrdinary());
    const QString places = makeFirefoxProfile();
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_firefoxBookmarksPath"}});
    // The same rule gives no error while the file is readable, so the error below is due to the
    // changed permissions alone.
    EXPECT_TRUE(rule->indexUpdatePreconditionError().isNull());
    // The owner may still write but no longer read. The next line makes sure that this took effect
    // for the current user.
    ASSERT_TRUE(QFile::setPermissions(places, QFileDevice::WriteOwner));
    ASSERT_FALSE(QFileInfo(places).isReadable());
    const QVError error = rule->indexUpdatePreconditionError();
    EXPECT_TRUE(!error.isNull());
    EXPECT_EQ(error.domain(), QVZRReadAccessCheckErrorDomain);
    // The quotation marks are part of the expected text: the message has to name the rule, since
    // an update can run over many of them.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("“Firefox Bookmarks”")));
    QFile::setPermissions(places, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A missing file is no access problem.
    QFile::remove(places);
    // A browser that is not installed must not stop the update, so absence and lack of access are
    // told apart.
    EXPECT_TRUE(rule->indexUpdatePreconditionError().isNull());
}

TEST_F(BrowserRules, UnreadableFileGivesTheReadAccessErrorEvenToTheSuperuser)
{
    // A file that the permission bits close; for a user who reads every
    // file, a kernel setting that only takes writes.
    QString unreadable = QDir::homePath() + QStringLiteral("/bookmarks.html");
    QVTest::writeFile(unreadable, "<html></html>");
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
    // Tries a real open instead of looking at the permission bits, because the superuser gets past
    // those. If the open succeeds, the test turns to a kernel entry that offers no reading.
    if (QFile(unreadable).open(QIODevice::ReadOnly))
        unreadable = QStringLiteral("/proc/sys/vm/compact_memory");
    // The kernel entry may be absent, or the file may still open. Neither says anything about the
    // rule, so the test is skipped and does not fail.
    if (!QFileInfo::exists(unreadable) || QFile(unreadable).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no file here that this user cannot read";
    // The path is stored directly as "abbreviatedPath", so the rule also has to accept an absolute
    // path there, be it the file in the home folder or the kernel entry.
    const auto rule = makeRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), unreadable}});
    const QVError error = rule->indexUpdatePreconditionError();
    ASSERT_FALSE(error.isNull());
    EXPECT_EQ(error.domain(), QVZRReadAccessCheckErrorDomain);
    // Built from rule->name(), because the path, and with it perhaps the name, depends on which of
    // the two files was used.
    EXPECT_TRUE(error.localizedDescription().contains(u'“' + rule->name() + u'”'));
    EXPECT_FALSE(error.userInfo().value(QVZRLocalizedRecoverySuggestionErrorKey).toString().isEmpty());
}

TEST_F(BrowserRules, FirstExistingPathKeepsTheFirstCandidateWhenNoneExists)
{
    // Without any candidate on disk the answer keeps its "~". Once a file exists, as below, the
    // full path is given.
    EXPECT_EQ(QVZROmniWebBookmarksFilePath(), QStringLiteral("~/Library/Application Support/OmniWeb 6/Bookmarks.html"));
    QVTest::writeFile(QDir::homePath() + QStringLiteral("/Library/Application Support/OmniWeb 5/Bookmarks.html"));
    EXPECT_EQ(QVZROmniWebBookmarksFilePath(),
              QDir::homePath() + QStringLiteral("/Library/Application Support/OmniWeb 5/Bookmarks.html"));
    // TearDown() does not touch ~/Library, and other tests choose their OmniWeb and Safari files
    // by what exists there.
    QDir(QDir::homePath() + QStringLiteral("/Library")).removeRecursively();
    // The version at the end of the identifier does not count for the name, and an unknown
    // identifier gives null.
    EXPECT_EQ(QVZRBrowserNameForBundleIdentifier(QStringLiteral("com.omnigroup.OmniWeb5")), QStringLiteral("OmniWeb"));
    EXPECT_TRUE(QVZRBrowserNameForBundleIdentifier(QStringLiteral("org.example.Other")).isNull());
}

TEST_F(BrowserRules, HostNameOptionRebuildsTheSearchCharactersOfListedItems)
{
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "~/bookmarks.html"}});
    const auto listed = QVZRItem::create<CountingItem>(rule, QStringLiteral("a"), QStringLiteral("Example"));
    const auto hidden = QVZRItem::create<CountingItem>(rule, QStringLiteral("b"), QStringLiteral("Hidden"));
    // An invisible item is not among those the rule lists, so changing an option is not expected
    // to touch its search characters.
    hidden->setInvisible(true);
    scan(rule, {listed, hidden});
    // The search characters are built on first use, so both items are asked once to bring each
    // count to a known 1.
    listed->searchString();
    hidden->searchString();
    ASSERT_EQ(listed->builds, 1);

    // The host name is part of what a bookmark is searched by, so characters built earlier no
    // longer fit. The builds are counted after searchString() is asked again, which also covers a
    // rebuild put off until then.
    rule->setConsiderHostName(true);
    listed->searchString();
    hidden->searchString();
    EXPECT_EQ(listed->builds, 2);
    EXPECT_EQ(hidden->builds, 1);
    // The same value again changes nothing.
    rule->setConsiderHostName(true);
    listed->searchString();
    EXPECT_EQ(listed->builds, 2);
    // The folder name option has the same effect by itself and brings the count from 2 to 3.
    rule->setConsiderFolderName(true);
    listed->searchString();
    EXPECT_EQ(listed->builds, 3);
}

namespace {

// The moment of a local time, as history items store it.
double visitAt(const QDateTime &local)
{
    // Takes local time because the history groups follow the local calendar day.
    return QVTimestamp::fromDateTime(local).secondsSince2001();
}

} // namespace

TEST_F(BrowserRules, HistoryGroupsAllThenEveryDayWithVisits)
{
    const QDateTime now(QDate(2024, 5, 10), QTime(15, 0));
    // A fixed clock, so that "today" does not depend on when the test runs. The lambda holds its
    // own copy of the date.
    QVZRIndexingRule::setCurrentDateFunction([now] { return now; });
    const auto rule = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), "~/History.html"}});
    const auto visit = [&](const char *url, const QDateTime &when) {
        return QVZRURLItem::urlItemWithParent<QVZRHistoryItem>(rule, QString::fromLatin1(url), QString(),
                                                               visitAt(when));
    };
    // This visit lies 2 days, 15 hours and 1 minute before "now", yet it is expected in the group
    // "Day3". The groups count calendar days (10 - 7 = 3), not spans of 24 hours.
    const auto older = visit("https://example.org/old", QDateTime(QDate(2024, 5, 7), QTime(23, 59)));
    // Midnight is the first moment of the day and belongs to it, so this visit counts as today's.
    const auto morning = visit("https://example.org/morning", QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    const auto noon = visit("https://example.org/noon", QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
    // Scanned from oldest to newest, so the newest-first order expected below cannot simply be the
    // scan's order.
    scan(rule, {older, morning, noon});

    const QVZRItemList groups = rule->children(0);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(namesOf(groups).mid(0, 2), (QStringList{"All History", "Last Visited Today"}));
    // Older days are named by their date in the long form of the current locale, so the expected
    // text is computed and not written out.
    EXPECT_EQ(groups.at(2)->displayName(), QLocale().toString(QDate(2024, 5, 7), QLocale::LongFormat));
    // The locators hold no date, just the distance from today, so the same day gets another
    // locator tomorrow.
    EXPECT_EQ(groups.at(0)->resourceLocator(), QStringLiteral("All"));
    EXPECT_EQ(groups.at(1)->resourceLocator(), QStringLiteral("Day0"));
    EXPECT_EQ(groups.at(2)->resourceLocator(), QStringLiteral("Day3"));
    // "All History" repeats the visits that the day groups hold; each visit is listed both there
    // and under its day.
    EXPECT_EQ(groups.at(0)->children(0), (QVZRItemList{noon, morning, older}));
    EXPECT_EQ(groups.at(1)->children(0), (QVZRItemList{noon, morning}));
    EXPECT_EQ(groups.at(2)->children(0), QVZRItemList{older});
    // The parent is the rule's own item, not the "All History" group, so all groups sit on one
    // level.
    EXPECT_EQ(groups.at(1)->parentObject(), rule->ruleItem());
    // Sub-searching lists the items, newest first.
    EXPECT_EQ(rule->children(0x20), (QVZRItemList{noon, morning, older}));

    // Without visits today the first day group is named after its own day.
    QVZRIndexingRule::setCurrentDateFunction([now] { return now.addDays(1); });
    // No new scan: the same three visits are grouped afresh from the moved clock. The tenth of May
    // is now one day back ("Day1") and the seventh four days back ("Day4").
    const QVZRItemList nextDay = rule->children(0);
    ASSERT_EQ(nextDay.size(), 3);
    EXPECT_EQ(nextDay.at(1)->displayName(), QStringLiteral("Yesterday"));
    EXPECT_EQ(nextDay.at(1)->resourceLocator(), QStringLiteral("Day1"));
    EXPECT_EQ(nextDay.at(2)->resourceLocator(), QStringLiteral("Day4"));
}

TEST_F(BrowserRules, HistoryScopeCountsTodayAsTheFirstDay)
{
    const QDateTime now(QDate(2024, 5, 10), QTime(15, 0));
    QVZRIndexingRule::setCurrentDateFunction([now] { return now; });
    const auto rule = makeRule<QVZRHistoryRule>();
    // Without a scope there is no lower limit, which an invalid date stands for.
    EXPECT_FALSE(rule->minimumDate().isValid());
    // A scope of n days starts at midnight n - 1 days before today. Here 1 gives 10 May 00:00, not
    // 9 May 15:00, and 7 gives 10 - 6 = 4 May 00:00.
    rule->setScope(1);
    EXPECT_EQ(rule->minimumDate(), QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    rule->setScope(7);
    EXPECT_EQ(rule->minimumDate(), QDateTime(QDate(2024, 5, 4), QTime(0, 0)));
    const QVariantList titles = rule->inspectorUIConfiguration()
                                    .first()
                                    .toMap()
                                    .value(QStringLiteral("QVZRInspector_PopUpButtonTitles"))
                                    .toList();
    // The empty title at index 1 takes a place of its own, so it shifts the titles behind it:
    // "Last 7 Days" is at index 8 of 9. Code that maps an index to a scope has to allow for that.
    ASSERT_EQ(titles.size(), 9);
    EXPECT_TRUE(titles.at(1).toString().isEmpty());
    EXPECT_EQ(titles.at(8).toString(), QStringLiteral("Last 7 Days"));
}

TEST_F(BrowserRules, ChromeHistoryObservesItsDatabase)
{
    QVTest::writeFile(chrome + QStringLiteral("/Local State"),
                      R"({"profile":{"info_cache":{"Default":{"name":"Me"},"Profile 1":{"name":"Work"},)"
                      R"("Profile 2":{"name":"Play"}}}})");
    const auto rule = addRule<QVZRHistoryRule>();
    rule->setPath(chrome);
    EXPECT_EQ(rule->abbreviatedPath(), QStringLiteral("_chromeHistoryPath"));
    // One path for each listed profile, again without any of the files existing.
    EXPECT_EQ(rule->paths().size(), 3);
    EXPECT_EQ(rule->indexScannerClass(), QStringLiteral("QVZRChromeHistoryScanner"));
    rule->performIndexObservation(true);
    // Every profile's database, not the data folder.
    QStringList observed;
    // std::as_const keeps the range-for from detaching the shared Qt list.
    for (const auto &[database, application] : std::as_const(sqlite->databases))
        observed.append(database);
    // Compares the order as well: databases are requested in the order of paths().
    EXPECT_EQ(observed, rule->paths());
    EXPECT_TRUE(sqlite->made.isEmpty());

    // Firefox history reads the same places database as its bookmarks.
    const QString places = makeFirefoxProfile();
    // The same file as for bookmarks, but the token depends on the kind of rule, so this one
    // stores "_firefoxHistoryPath" and gets another scanner.
    const auto firefoxHistory = addRule<QVZRHistoryRule>();
    firefoxHistory->setPath(places);
    EXPECT_EQ(firefoxHistory->abbreviatedPath(), QStringLiteral("_firefoxHistoryPath"));
    EXPECT_EQ(firefoxHistory->indexScannerClass(), QStringLiteral("QVZRFirefoxHistoryScanner"));
    // Opera's history is a Chrome-format one, in its data folder itself.
    const QString operaFolder = QVZROperaDataFolderPath();
    QVTest::writeFile(operaFolder + QStringLiteral("/History"));
    const auto opera = addRule<QVZRHistoryRule>();
    opera->setPath(operaFolder);
    EXPECT_EQ(opera->abbreviatedPath(), QStringLiteral("_operaHistoryPath"));
    EXPECT_EQ(opera->name(), QStringLiteral("Opera History"));
    EXPECT_EQ(opera->indexScannerClass(), QStringLiteral("QVZRChromeHistoryScanner"));
    // Only the first path is compared, because a data folder that holds the file itself can be
    // followed by its "Default" profile.
    EXPECT_EQ(opera->paths().first(), operaFolder + QStringLiteral("/History"));
    EXPECT_EQ(QVZRBrowserNameForBundleIdentifier(opera->associatedApplication()), QStringLiteral("Opera"));
    // TearDown() does not know this folder, and tests of the profile list would be changed by the
    // file left in it.
    QDir(operaFolder).removeRecursively();
}

TEST_F(BrowserRules, BookmarksBrowseByTheirTopLevelFolders)
{
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "~/bookmarks.html"}});
    const auto bar = QVZRItem::create<QVZRBookmarkGroup>(rule, QStringLiteral("bar"), QStringLiteral("Bar"));
    const auto menu = QVZRItem::create<QVZRBookmarkGroup>(rule, QStringLiteral("menu"), QStringLiteral("Menu"));
    const auto nested = QVZRItem::create<QVZRBookmarkGroup>(bar, QStringLiteral("nested"), QStringLiteral("Nested"));
    const auto loose = makeItem(rule, QStringLiteral("Loose"));
    // The scan delivers one flat list. Which folder is at the top follows from its parent:
    // "nested" was created under "bar", so it is left out of the first level.
    scan(rule, {bar, nested, menu, loose});
    // "Loose" is a direct child of the rule but no folder, so it is not listed while there are
    // folders to browse.
    EXPECT_EQ(rule->children(0), (QVZRItemList{bar, menu}));
    // Sub-searching lists every item.
    EXPECT_EQ(rule->children(0x20).size(), 4);

    // Without folders, the items.
    scan(rule, {loose});
    EXPECT_EQ(rule->children(0), QVZRItemList{loose});
}

TEST_F(BrowserRules, TopSitesListInTheirOwnOrder)
{
    const auto rule = addRule<QVZRSafariTopSitesRule>();
    const auto site = [&rule](const char *url, quint64 order) {
        // The title is left null; the order is set after creation because the factory call takes
        // only the parent, the address and the title.
        auto item = QVZRURLItem::urlItemWithParent<QVZROrderedBookmarkItem>(rule, QString::fromLatin1(url), QString());
        item->setOrder(order);
        return item;
    };
    // The three addresses are chosen so that the orders disagree: sorted by name they would be a,
    // c, z, while the stored order 0, 1, 2 gives z, a, c.
    const auto third = site("https://c.example/", 2);
    const auto first = site("https://z.example/", 0);
    const auto second = site("https://a.example/", 1);
    // An item that carries no order is not dropped; it is expected after those that have one.
    const auto unordered = makeItem(rule, QStringLiteral("Other"));
    // The scan's order is neither the sites' order nor their names'.
    scan(rule, {third, unordered, first, second});
    EXPECT_EQ(rule->sortedItems(), (QVZRItemList{first, second, third, unordered}));
    EXPECT_EQ(rule->children(0), (QVZRItemList{first, second, third, unordered}));
}

namespace {

// Counts what observers of one key are told, and what the rule answers for
// the key at that moment.
class KeyRecorder : public QVZRModelObjectObserver
{
public:
    // Reads the key back from the object while the notification is still running. If observers
    // were told before the new value was stored, "answered" would hold the old value although
    // "told" holds the new one.
    void observeValueForKey(QVZRModelObject &object, const QString &key, const QVariant &,
                            const QVariant &newValue) override
    {
        told.append(newValue);
        answered.append(object.valueForKey(key));
    }
    // Both lists grow together, so entries at the same index come from the same notification.
    QVariantList told;
    QVariantList answered;
};

} // namespace

TEST_F(BrowserRules, OptionsAreSetByTheirStoredKeysAndToldToObservers)
{
    const auto bookmarks = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "~/bookmarks.html"}});
    const auto history = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), "~/History.db"}});
    struct Case
    {
        // Held as the common base type, because the table mixes bookmark and history rules and
        // reaches the options by key alone.
        std::shared_ptr<QVZRIndexingRule> rule;
        QString key;
        QVariant value;
        // Setting the same value again is told again unless the option is
        // part of the items' search characters.
        int toldAfterTwoSets;
    };
    // Each value differs from the option's default, which is why detectSearchTemplates is set to
    // false: it is on to begin with. The options with a count of 1 ignore an equal value, as that
    // would rebuild search characters for nothing.
    const QList<Case> cases{
        {bookmarks, QStringLiteral("considerHostName"), true, 1},
        {bookmarks, QStringLiteral("considerFolderName"), true, 1},
        {bookmarks, QStringLiteral("detectSearchTemplates"), false, 2},
        {bookmarks, QStringLiteral("scope"), quint64(1), 2},
        {history, QStringLiteral("considerHostName"), true, 1},
        {history, QStringLiteral("includeQueryItems"), true, 2},
        {history, QStringLiteral("includeFileItems"), true, 2},
        {history, QStringLiteral("scope"), quint64(7), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.rule->className() + u' ' + c.key).toStdString());
        // Guards the table: if a default became equal to the value, the expected number of
        // notifications would no longer prove anything.
        EXPECT_NE(c.rule->valueForKey(c.key), c.value);
        KeyRecorder recorder;
        c.rule->addObserver(&recorder, c.key);
        c.rule->setValueForKey(c.value, c.key);
        c.rule->setValueForKey(c.value, c.key);
        // The recorder lives on the stack and was registered by its address, so it has to be
        // removed before this round of the loop ends.
        c.rule->removeObserver(&recorder, c.key);
        EXPECT_EQ(c.rule->valueForKey(c.key), c.value);
        // Stops here if the count is wrong, since first() below needs at least one entry.
        ASSERT_EQ(recorder.told.size(), c.toldAfterTwoSets);
        EXPECT_EQ(recorder.told.first(), c.value);
        // Observers read the new value.
        EXPECT_EQ(recorder.answered.first(), c.value);
        // The option is saved under the same key by which it is set, so a stored configuration can
        // bring it back.
        EXPECT_TRUE(c.rule->propertyListRepresentation().contains(c.key));
    }
    // The typed getters have to see what was set by key; both lead to the same option.
    EXPECT_TRUE(bookmarks->considerFolderName());
    EXPECT_FALSE(bookmarks->detectSearchTemplates());
    EXPECT_TRUE(history->includeFileItems());
    EXPECT_EQ(history->scope(), 7u);
    // A key of one kind is none of the other's: asking for it is a
    // programming error.
    EXPECT_ANY_THROW(history->valueForKey(QStringLiteral("considerFolderName")));
    EXPECT_ANY_THROW(bookmarks->valueForKey(QStringLiteral("includeFileItems")));
}

TEST_F(BrowserRules, FirefoxProfileOfTheInstallationOrOfTheUsualNames)
{
    // The installation's profile, even while its database does not exist.
    QVTest::writeFile(firefox + QStringLiteral("/installs.ini"), "[4F96D1932A9F858E]\nDefault=Profiles/a.default-release\n");
    EXPECT_EQ(QVZRFirefoxPlacesDatabasePath(), firefox + QStringLiteral("/Profiles/a.default-release/places.sqlite"));
    QFile::remove(firefox + QStringLiteral("/installs.ini"));

    // Without either INI file: a readable "Profiles/default/*.slt" beats
    // "Profiles/*.default"; one without a readable database is passed over.
    QVTest::writeFile(firefox + QStringLiteral("/Profiles/a.default/places.sqlite"));
    // A folder of the preferred pattern without a database. It must not hide "a.default", which is
    // why the next line still expects the latter.
    QDir().mkpath(firefox + QStringLiteral("/Profiles/default/empty.slt"));
    EXPECT_EQ(QVZRFirefoxPlacesDatabasePath(), firefox + QStringLiteral("/Profiles/a.default/places.sqlite"));
    QVTest::writeFile(firefox + QStringLiteral("/Profiles/default/x.slt/places.sqlite"));
    // "a.default" is still there and readable, so this answer comes from the order of preference
    // and not from a lack of other choices.
    EXPECT_EQ(QVZRFirefoxPlacesDatabasePath(), firefox + QStringLiteral("/Profiles/default/x.slt/places.sqlite"));
}

TEST_F(BrowserRules, SandboxedBrowsersAreFoundInTheirFolders)
{
    const QString home = QDir::homePath();
    const struct
    {
        QString folder;
        // Answers the folder the browser's data is in at present. It is called after the folder
        // was made, since the choice depends on what exists.
        std::function<QString()> location;
        // Tells whether a path belongs to the browser. For Firefox the check takes the database
        // and not the folder, so those rows append a profile and "places.sqlite" first.
        std::function<bool(const QString &)> test;
    } cases[] = {
        {home + QStringLiteral("/snap/firefox/common/.mozilla/firefox"), &QVZRFirefoxSupportFolderPath,
         [](const QString &path) { return QVZRIsFirefoxPlacesPath(path + QStringLiteral("/p.default/places.sqlite")); }},
        {home + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox"), &QVZRFirefoxSupportFolderPath,
         [](const QString &path) { return QVZRIsFirefoxPlacesPath(path + QStringLiteral("/p.default/places.sqlite")); }},
        {home + QStringLiteral("/snap/chromium/common/chromium"), &QVZRChromiumDataFolderPath, &QVZRIsChromiumPath},
        {home + QStringLiteral("/.var/app/org.chromium.Chromium/config/chromium"), &QVZRChromiumDataFolderPath,
         &QVZRIsChromiumPath},
        {home + QStringLiteral("/.var/app/com.google.Chrome/config/google-chrome"), &QVZRChromeDataFolderPath,
         &QVZRIsChromePath},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Only the sandbox's folder exists: it is the browser's.
        QDir().mkpath(c.folder);
        EXPECT_EQ(c.location(), c.folder);
        EXPECT_TRUE(c.test(c.folder));
        // Each row needs to be the only installation. A snap folder left from the first row would
        // still be a candidate when the second looks for Firefox.
        QDir(home + QStringLiteral("/snap")).removeRecursively();
        QDir(home + QStringLiteral("/.var")).removeRecursively();
    }
    // The native folder comes first when both exist; the snap's files are
    // still recognised as the browser's.
    QDir().mkpath(firefox);
    QDir().mkpath(home + QStringLiteral("/snap/firefox/common/.mozilla/firefox"));
    EXPECT_EQ(QVZRFirefoxSupportFolderPath(), firefox);
    QDir(home + QStringLiteral("/snap")).removeRecursively();
    // The sandboxes' desktop entries name the browsers too.
    EXPECT_EQ(QVZRBrowserNameForBundleIdentifier(QStringLiteral("firefox_firefox")), QStringLiteral("Firefox"));
    EXPECT_EQ(QVZRBrowserNameForBundleIdentifier(QStringLiteral("chromium_chromium")), QStringLiteral("Chromium"));
}

TEST_F(BrowserRules, ADataFolderHoldingTheFileIsItsFirstProfile)
{
    const QString opera = QVZROperaDataFolderPath();
    QVTest::writeFile(opera + QStringLiteral("/Bookmarks"), "{}");
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_operaBookmarksPath"}});
    // The folder itself comes first, then the usual "Default" profile, though nothing was written
    // there.
    EXPECT_EQ(rule->paths(), (QStringList{opera + QStringLiteral("/Bookmarks"), opera + QStringLiteral("/Default/Bookmarks")}));
    const QList<QVZRChromeProfile> profiles = QVZRChromeProfiles(opera, QStringLiteral("Bookmarks"));
    ASSERT_EQ(profiles.size(), 2);
    // A null folder name marks the data folder itself as the profile, so its files are joined
    // without a folder between.
    EXPECT_TRUE(profiles.first().folder.isNull());
    // A folder without the file: its listed profiles only.
    EXPECT_EQ(QVZRChromeProfileFilePaths(opera, QStringLiteral("History")),
              QStringList{opera + QStringLiteral("/Default/History")});
    // The older Opera's text file is read by its own scanner.
    const auto adr = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "~/.opera/bookmarks.adr"}});
    EXPECT_EQ(adr->indexScannerClass(), QStringLiteral("QVZROperaBookmarkScanner"));
    QDir(opera).removeRecursively();
}

TEST_F(BrowserRules, TopSitesOfTheChromeFormatBrowsers)
{
    QVTest::writeFile(chrome + QStringLiteral("/Local State"),
                      R"({"profile":{"info_cache":{"Default":{"name":"Me"},"Profile 1":{"name":"Work"}}}})");
    const auto rule = addRule<QVZRTopSitesRule>();
    rule->setPath(chrome);
    EXPECT_EQ(rule->abbreviatedPath(), QStringLiteral("_chromeTopSitesPath"));
    EXPECT_EQ(rule->name(), QStringLiteral("Chrome Top Sites"));
    // Full paths inside the data folder, one for each named profile, while path() stays the data
    // folder itself, as checked after reloading.
    EXPECT_EQ(rule->paths(), (QStringList{chrome + QStringLiteral("/Default/Top Sites"),
                                          chrome + QStringLiteral("/Profile 1/Top Sites")}));
    EXPECT_EQ(rule->indexScannerClass(), QStringLiteral("QVZRChromeTopSitesScanner"));
    // Stored and read back by its token.
    const auto reloaded = makeRule<QVZRTopSitesRule>({{QStringLiteral("abbreviatedPath"), "_chromeTopSitesPath"}});
    EXPECT_EQ(reloaded->path(), chrome);
    EXPECT_TRUE(reloaded->isValid());
    EXPECT_EQ(QVZRBrowserNameForBundleIdentifier(reloaded->associatedApplication()), QStringLiteral("Chrome"));
    // Not a browser folder: no scanner.
    const auto other = addRule<QVZRTopSitesRule>({{QStringLiteral("abbreviatedPath"), "~/elsewhere"}});
    // A top sites rule has no general file format to fall back on, unlike a bookmarks rule, which
    // reads an exported HTML file from any path.
    EXPECT_TRUE(other->indexScannerClass().isNull());
}

// Every browser and kind of data, from a fixture in the temporary home:
// choosing its path stores the browser's token, which leads back to the path;
// the rule reads the browser's files with the browser's scanner and names
// the browser. A path no browser owns stays a path and has no browser.
TEST_F(BrowserRules, EveryBrowserSourceStoresItsTokenAndReadsItsFiles)
{
    // Picks the rule class in "make" below. SCOPED_TRACE prints it as a number: 0 for bookmarks, 1
    // for history, 2 for top sites.
    enum Kind { Bookmarks, History, TopSites };
    const QString home = QDir::homePath();
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString support = home + QStringLiteral("/Library/Application Support");
    const QString chromium = config + QStringLiteral("/chromium");
    const QString opera = config + QStringLiteral("/opera");
    // Has to be the path that makeFirefoxProfile() writes, because the loop recognises the Firefox
    // rows by comparing with it.
    const QString places = firefox + QStringLiteral("/Profiles/abc.default-release/places.sqlite");
    // No "Local State" is written in this test, so a data folder has just the profile "Default".
    const auto profiles = [](const QString &folder, const char *file) {
        return QStringList{folder + QStringLiteral("/Default/") + QLatin1String(file)};
    };
    // Ownership goes by the kind of rule as well as by the path: the Firefox database has a token
    // for bookmarks and for history, but as a source of top sites it is a plain path without
    // scanner or browser. The newer OmniWeb rows expect "Favorites.html" too, although only
    // "Bookmarks.html" is written.
    const struct
    {
        Kind kind;
        QString path; // made before the rule is
        const char *token; // null: stored as the "~" path
        QStringList paths;
        const char *scanner; // null: none
        const char *browser; // null: none
        // Null where the identifier depends on the installation; then only the browser name it
        // maps to is compared.
        const char *application; // when fixed, else null
    } cases[] = {
        {Bookmarks, home + QStringLiteral("/Library/Safari/Bookmarks.plist"), "_safariBookmarksPath",
         {home + QStringLiteral("/Library/Safari/Bookmarks.plist")}, "QVZRSafariBookmarkScanner", "Safari",
         "com.apple.Safari"},
        {History, home + QStringLiteral("/Library/Safari/History.db"), "_safariHistoryPath",
         {home + QStringLiteral("/Library/Safari/History.db")}, "QVZRSafariHistorySQLiteScanner", "Safari",
         "com.apple.Safari"},
        {History, home + QStringLiteral("/Library/Safari/History.plist"), "_safariHistoryPath",
         {home + QStringLiteral("/Library/Safari/History.plist")}, "QVZRSafariHistoryPlistScanner", "Safari",
         "com.apple.Safari"},
        {Bookmarks, places, "_firefoxBookmarksPath", {places}, "QVZRFirefoxBookmarkScanner", "Firefox", nullptr},
        {History, places, "_firefoxHistoryPath", {places}, "QVZRFirefoxHistoryScanner", "Firefox", nullptr},
        {TopSites, places, nullptr, {places}, nullptr, nullptr, nullptr},
        {Bookmarks, chrome, "_chromeBookmarksPath", profiles(chrome, "Bookmarks"), "QVZRChromeBookmarkScanner",
         "Chrome", nullptr},
        {History, chrome, "_chromeHistoryPath", profiles(chrome, "History"), "QVZRChromeHistoryScanner", "Chrome",
         nullptr},
        {TopSites, chrome, "_chromeTopSitesPath", profiles(chrome, "Top Sites"), "QVZRChromeTopSitesScanner",
         "Chrome", nullptr},
        {Bookmarks, chromium, "_chromiumBookmarksPath", profiles(chromium, "Bookmarks"),
         "QVZRChromeBookmarkScanner", "Chromium", nullptr},
        {History, chromium, "_chromiumHistoryPath", profiles(chromium, "History"), "QVZRChromeHistoryScanner",
         "Chromium", nullptr},
        {TopSites, chromium, "_chromiumTopSitesPath", profiles(chromium, "Top Sites"),
         "QVZRChromeTopSitesScanner", "Chromium", nullptr},
        {Bookmarks, opera, "_operaBookmarksPath", profiles(opera, "Bookmarks"), "QVZRChromeBookmarkScanner",
         "Opera", nullptr},
        {History, opera, "_operaHistoryPath", profiles(opera, "History"), "QVZRChromeHistoryScanner", "Opera",
         nullptr},
        {TopSites, opera, "_operaTopSitesPath", profiles(opera, "Top Sites"), "QVZRChromeTopSitesScanner", "Opera",
         nullptr},
        {Bookmarks, support + QStringLiteral("/OmniWeb 6/Bookmarks.html"), "_omniWebBookmarksPath",
         {support + QStringLiteral("/OmniWeb 6/Bookmarks.html"), support + QStringLiteral("/OmniWeb 6/Favorites.html")},
         "QVZRHTMLBookmarkScanner", "OmniWeb", "com.omnigroup.OmniWeb6"},
        {Bookmarks, support + QStringLiteral("/OmniWeb 5/Bookmarks.html"), "_omniWebBookmarksPath",
         {support + QStringLiteral("/OmniWeb 5/Bookmarks.html"), support + QStringLiteral("/OmniWeb 5/Favorites.html")},
         "QVZRHTMLBookmarkScanner", "OmniWeb", "com.omnigroup.OmniWeb5"},
        {Bookmarks, support + QStringLiteral("/OmniWeb/Bookmarks.html"), "_omniWebBookmarksPath",
         {support + QStringLiteral("/OmniWeb/Bookmarks.html")}, "QVZRHTMLBookmarkScanner", "OmniWeb",
         "com.omnigroup.OmniWeb"},
        {History, support + QStringLiteral("/OmniWeb 6/History.plist"), "_omniWebHistoryPath",
         {support + QStringLiteral("/OmniWeb 6/History.plist")}, "QVZROmniWebHistoryScanner", "OmniWeb",
         "com.omnigroup.OmniWeb6"},
        {History, support + QStringLiteral("/OmniWeb 5/History.plist"), "_omniWebHistoryPath",
         {support + QStringLiteral("/OmniWeb 5/History.plist")}, "QVZROmniWebHistoryScanner", "OmniWeb",
         "com.omnigroup.OmniWeb5"},
        {History, support + QStringLiteral("/OmniWeb/PersistentHistory.plist"), "_omniWebHistoryPath",
         {support + QStringLiteral("/OmniWeb/PersistentHistory.plist")}, "QVZROmniWebHistoryScanner", "OmniWeb",
         "com.omnigroup.OmniWeb"},
        {Bookmarks, home + QStringLiteral("/.opera/bookmarks.adr"), nullptr,
         {home + QStringLiteral("/.opera/bookmarks.adr")}, "QVZROperaBookmarkScanner", nullptr, nullptr},
        {History, home + QStringLiteral("/notes/History.db"), nullptr, {home + QStringLiteral("/notes/History.db")},
         nullptr, nullptr, nullptr},
        {TopSites, home + QStringLiteral("/Library/Safari/TopSites.plist"), nullptr,
         {home + QStringLiteral("/Library/Safari/TopSites.plist")}, nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " kind " + std::to_string(c.kind));
        // Firefox needs installs.ini besides its database. Of the other paths, one without a
        // suffix, such as ".../google-chrome", is a data folder and the rest are files, so a new
        // row for a file without a suffix would wrongly be made as a folder.
        if (c.path == places)
            makeFirefoxProfile();
        else if (QFileInfo(c.path).suffix().isEmpty())
            QDir().mkpath(c.path);
        else
            QVTest::writeFile(c.path);
        // The return type is spelled out because the three branches return pointers to different
        // classes, from which a lambda cannot deduce one type.
        const auto make = [&](const QVariantMap &properties) -> std::shared_ptr<QVZRBrowserDataRule> {
            if (c.kind == Bookmarks)
                return makeRule<QVZRBookmarksRule>(properties);
            if (c.kind == History)
                return makeRule<QVZRHistoryRule>(properties);
            return makeRule<QVZRTopSitesRule>(properties);
        };
        // Starts without properties and sets the path afterwards, so that the token has to come
        // from setPath().
        const auto chosen = make({});
        chosen->setPath(c.path);
        EXPECT_EQ(chosen->abbreviatedPath(),
                  c.token ? QString::fromLatin1(c.token) : stringByAbbreviatingWithTildeInPath(c.path));
        // Read back from what was stored.
        const auto rule = make({{QStringLiteral("abbreviatedPath"), chosen->abbreviatedPath()}});
        // This rule knows only the stored text, so an equal path proves that the token leads back
        // to the file made for this row.
        EXPECT_EQ(rule->path(), c.path);
        EXPECT_TRUE(rule->isValid());
        EXPECT_EQ(rule->paths(), c.paths);
        // Comparing with QString() accepts an empty string as well as a null one.
        EXPECT_EQ(rule->indexScannerClass(), c.scanner ? QString::fromLatin1(c.scanner) : QString());
        const QString application = rule->associatedApplication();
        EXPECT_EQ(QVZRBrowserNameForBundleIdentifier(application),
                  c.browser ? QString::fromLatin1(c.browser) : QString());
        // Qt treats null and empty strings as equal, so the comparison of names above cannot show
        // the difference. Here a path without a browser has to give a null identifier.
        EXPECT_EQ(application.isNull(), c.browser == nullptr);
        if (c.application) {
            EXPECT_EQ(application, QString::fromLatin1(c.application));
        }
        if (c.browser) {
            EXPECT_TRUE(rule->ruleDescription().contains(QLatin1String(c.browser)));
        }
        // Needed after each row, not just at the end: rows share tokens and the first existing
        // candidate wins. With "OmniWeb 6" left in place, the row for "OmniWeb 5" would get the
        // path of version 6.
        for (const char *folder : {"Library", ".opera", "notes"})
            QDir(home + u'/' + QLatin1String(folder)).removeRecursively();
        // The Chromium and Opera folders are not covered by TearDown(), so this is also their
        // final removal.
        for (const QString &folder : {firefox, chrome, chromium, opera})
            QDir(folder).removeRecursively();
    }
}

} // namespace zinnor
