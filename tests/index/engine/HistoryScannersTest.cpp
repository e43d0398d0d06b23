// The history scanners over fixtures of the browsers' databases and files:
// merging and filtering of visits, the browsers' clocks, profiles, and
// databases that a running browser holds.
#include "EnvironmentGuard.h"
#include "BrowserTestSupport.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZRHistoryPlistScanners.h"
#include "QVZRHistorySQLiteScanner.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>

namespace zinnor {

using namespace BrowserFixtures;
using HistoryScanners = BrowserScannerTest;

namespace {

// Firefox's clock: microseconds since 1970 of a time since 2001.
QByteArray firefoxTime(qint64 secondsSince2001)
{
    return QByteArray::number((secondsSince2001 + 978307200) * 1000000);
}

// The files of a folder with a digest of each.
QMap<QString, QByteArray> folderContents(const QString &path)
{
    QMap<QString, QByteArray> contents;
    for (const QFileInfo &info : QDir(path).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath());
        contents.insert(info.fileName(), file.open(QIODevice::ReadOnly)
                                             ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                             : QByteArray("unreadable"));
    }
    return contents;
}

struct Visit
{
    const char *title; // null: NULL
    const char *url;
    qint64 time;
};

} // namespace

class FirefoxHistory : public HistoryScanners
{
protected:
    void SetUp() override
    {
        HistoryScanners::SetUp();
        places = home + QStringLiteral("/.mozilla/firefox/a.default/places.sqlite");
        QFile::remove(places);
        ASSERT_TRUE(writeDatabase(places, PlacesSchema));
    }
    // One place per distinct URL, one visit per entry.
    void writeVisits(const QList<Visit> &visits)
    {
        QByteArray sql = "DELETE FROM moz_places; DELETE FROM moz_historyvisits;";
        QStringList urls;
        for (const Visit &visit : visits) {
            qsizetype place = urls.indexOf(QString::fromUtf8(visit.url));
            if (place < 0) {
                urls.append(QString::fromUtf8(visit.url));
                place = urls.size() - 1;
                sql += "INSERT INTO moz_places (id, url, title) VALUES (" + QByteArray::number(place + 1) + ", '"
                    + visit.url + "', " + (visit.title ? "'" + QByteArray(visit.title) + "'" : QByteArray("NULL"))
                    + ");";
            }
            sql += "INSERT INTO moz_historyvisits (place_id, visit_date) VALUES (" + QByteArray::number(place + 1)
                + ", " + firefoxTime(visit.time) + ");";
        }
        ASSERT_TRUE(writeDatabase(places, sql.constData()));
    }
    std::shared_ptr<QVZRHistoryRule> historyRule(const QVariantMap &options = {})
    {
        QVariantMap properties = options;
        properties.insert(QStringLiteral("abbreviatedPath"), places);
        return makeRule<QVZRHistoryRule>(properties);
    }
    QString places;
};

TEST_F(FirefoxHistory, EachURLIsNamedByItsFirstVisitAndDatedByItsLatest)
{
    const struct
    {
        QList<Visit> visits;
        QString name;
    } cases[] = {
        {{{"A", "https://example.org/x", 100}, {"B", "https://example.org/x", 200}}, QStringLiteral("A")},
        {{{"B", "https://example.org/x", 200}, {"A", "https://example.org/x", 100}}, QStringLiteral("B")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Firefox keeps one title per place: two places of one URL stand
        // for two visits under two names.
        ASSERT_TRUE(writeDatabase(places, "DELETE FROM moz_places; DELETE FROM moz_historyvisits;"));
        QByteArray sql;
        int id = 1;
        for (const Visit &visit : c.visits) {
            sql += "INSERT INTO moz_places (id, url, title) VALUES (" + QByteArray::number(id) + ", '" + visit.url
                + "', '" + visit.title + "');INSERT INTO moz_historyvisits (place_id, visit_date) VALUES ("
                + QByteArray::number(id) + ", " + firefoxTime(visit.time) + ");";
            ++id;
        }
        ASSERT_TRUE(writeDatabase(places, sql.constData()));
        const auto rule = historyRule();
        ASSERT_EQ(rule->indexScannerClass(), QVZRFirefoxHistoryScanner::staticClassName());
        const auto items = itemsOf<QVZRHistoryItem>(run<QVZRFirefoxHistoryScanner>(rule)->items());
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first()->displayName(), c.name);
        EXPECT_EQ(items.first()->lastVisitedTimeInterval(), 200);
        EXPECT_EQ(items.first()->parentObject(), rule);
    }
}

TEST_F(FirefoxHistory, QueriesFilesAndAgeAreFiltered)
{
    const QDateTime now(QDate(2024, 5, 10), QTime(15, 0));
    QVZRIndexingRule::setCurrentDateFunction([now] { return now; });
    const qint64 today = qint64(QVTimestamp::fromDateTime(QDateTime(QDate(2024, 5, 10), QTime(0, 0))).secondsSince2001());
    writeVisits({{"Search", "https://s.example/?q=x", today + 10},
                 {"Local", "file:///home/me/a.html", today + 10},
                 {"Mail", "mailto:x@example.org", today + 10},
                 {"Midnight", "https://m.example/", today},
                 {"Late yesterday", "https://y.example/", today - 1},
                 {"Untitled", "https://u.example/", today + 20},
                 {nullptr, "https://null.example/", today + 20}});
    const struct
    {
        QVariantMap options;
        QStringList names;
    } cases[] = {
        {{}, {"Mail", "Midnight", "Late yesterday", "unknown title"}},
        {{{QStringLiteral("includeQueryItems"), true}}, {"Search", "Mail", "Midnight", "Late yesterday", "unknown title"}},
        {{{QStringLiteral("includeFileItems"), true}}, {"Local", "Mail", "Midnight", "Late yesterday", "unknown title"}},
        // Today only: a visit at midnight counts, one a second earlier not.
        {{{QStringLiteral("scope"), 1}}, {"Mail", "Midnight", "unknown title"}},
    };
    // An empty title is "unknown title"; a NULL one gives no visit.
    ASSERT_TRUE(writeDatabase(places, "UPDATE moz_places SET title = '' WHERE title = 'Untitled';"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.join(u',').toStdString());
        // The database's order of visits is its own.
        QStringList names = namesOf(run<QVZRFirefoxHistoryScanner>(historyRule(c.options))->items());
        QStringList expected = c.names;
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);
    }
}

TEST(HistoryClocks, BrowsersTimesBecomeSecondsSince2001)
{
    EXPECT_EQ(QVZRChromeHistoryScanner::timeOfVisit(QStringLiteral("12622780800000000")), 0.0);
    EXPECT_EQ(QVZRChromeHistoryScanner::timeOfVisit(QStringLiteral("12622780900123456")), 100.0);
    EXPECT_EQ(QVZRChromeHistoryScanner::timeOfVisit(QStringLiteral("100000")), -12622780800.0);
    EXPECT_FALSE(QVZRChromeHistoryScanner::timeOfVisit(QStringLiteral("12345")));
    EXPECT_EQ(QVZRFirefoxHistoryScanner::timeOfVisit(QStringLiteral("978307200000000")), 0.0);
    EXPECT_EQ(QVZRFirefoxHistoryScanner::timeOfVisit(QStringLiteral("978307260999999")), 60.0);
    EXPECT_FALSE(QVZRFirefoxHistoryScanner::timeOfVisit(QString()));
}

TEST_F(HistoryScanners, ChromeProfilesTitlesAndFailures)
{
    const QString chrome = config + QStringLiteral("/google-chrome");
    QVTest::writeFile(chrome + QStringLiteral("/Local State"),
                      R"({"profile":{"info_cache":{"Default":{"name":"Me"},"Profile 1":{"name":"Work"},)"
                      R"("Profile 2":{"name":"New"}}}})");
    ASSERT_TRUE(writeDatabase(chrome + QStringLiteral("/Default/History"), ChromeHistorySchema));
    ASSERT_TRUE(writeDatabase(chrome + QStringLiteral("/Default/History"),
                              "INSERT INTO urls VALUES (1, 'https://epoch.example/', 'Epoch'),"
                              " (2, 'https://untitled.example/', ''), (3, 'https://redirected.example/', 'Via');"
                              "INSERT INTO visits VALUES (1, 1, 12622780800000000, 0), (2, 2, 12622780900000000, 0),"
                              " (3, 3, 12622780900000000, 7);"));
    ASSERT_TRUE(writeDatabase(chrome + QStringLiteral("/Profile 1/History"), ChromeHistorySchema));
    ASSERT_TRUE(writeDatabase(chrome + QStringLiteral("/Profile 1/History"),
                              "INSERT INTO urls VALUES (1, 'https://work.example/', 'Work page');"
                              "INSERT INTO visits VALUES (1, 1, 12622780900000000, 0);"));
    // "Profile 2" has no history yet: passed over.
    const auto rule = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), "_chromeHistoryPath"}});
    ASSERT_EQ(rule->indexScannerClass(), QVZRChromeHistoryScanner::staticClassName());
    bool succeeded = false;
    const auto items = itemsOf<QVZRHistoryItem>(run<QVZRChromeHistoryScanner>(rule, &succeeded)->items());
    EXPECT_TRUE(succeeded);
    // An empty title is skipped; so is a visit that came from another.
    EXPECT_EQ(namesOf(QVZRItemList(items.begin(), items.end())), (QStringList{"Epoch", "Work page"}));
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first()->lastVisitedTimeInterval(), 0.0);

    // A profile whose History is no database fails the scan: the rule keeps
    // what it has and shows an alert item that names the file beside it.
    QVZRRegisterIndexScannerClass<QVZRChromeHistoryScanner>();
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(namesOf(rule->items()), (QStringList{"Epoch", "Work page"}));
    QVTest::writeFile(chrome + QStringLiteral("/Profile 1/History"), "not a database at all");
    run<QVZRChromeHistoryScanner>(rule, &succeeded);
    EXPECT_FALSE(succeeded);
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(namesOf(rule->items()), (QStringList{"Epoch", "Work page", "Cannot read “History”"}));
    QDir(chrome).removeRecursively();
}

// A running browser holds its databases: Chromium its History exclusively in
// rollback-journal mode, Firefox its places in write-ahead-log mode. The
// scans read them at once, put nothing beside them, and the browser goes on
// writing.
TEST_F(HistoryScanners, HeldDatabasesAreReadFromPrivateCopies)
{
    const QString chromium = config + QStringLiteral("/chromium");
    const QString history = chromium + QStringLiteral("/Default/History");
    ASSERT_TRUE(writeDatabase(history, ChromeHistorySchema));
    const QString places = home + QStringLiteral("/.mozilla/firefox/a.default/places.sqlite");
    ASSERT_TRUE(writeDatabase(places, PlacesSchema));

    sqlite3 *chrome = nullptr;
    sqlite3 *firefox = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(history).constData(), &chrome), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(QFile::encodeName(places).constData(), &firefox), SQLITE_OK);
    const auto exec = [](sqlite3 *db, const char *sql) {
        char *error = nullptr;
        const int result = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        return result == SQLITE_OK ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << message;
    };
    ASSERT_TRUE(exec(chrome, "PRAGMA locking_mode=EXCLUSIVE; INSERT INTO urls VALUES (1, 'https://c.example/', 'C');"
                             "INSERT INTO visits VALUES (1, 1, 12622780900000000, 0);"));
    ASSERT_TRUE(exec(firefox, "PRAGMA journal_mode=WAL; INSERT INTO moz_places (id, url, title) VALUES"
                              " (1, 'https://f.example/', 'F'); INSERT INTO moz_historyvisits (place_id, visit_date)"
                              " VALUES (1, 978307300000000);"));
    const QMap<QString, QByteArray> chromeBefore = folderContents(QFileInfo(history).absolutePath());
    const QMap<QString, QByteArray> firefoxBefore = folderContents(QFileInfo(places).absolutePath());

    bool succeeded = false;
    const auto chromeRule = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), "_chromiumHistoryPath"}});
    EXPECT_EQ(namesOf(run<QVZRChromeHistoryScanner>(chromeRule, &succeeded)->items()), QStringList{"C"});
    EXPECT_TRUE(succeeded);
    const auto firefoxRule = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), places}});
    EXPECT_EQ(namesOf(run<QVZRFirefoxHistoryScanner>(firefoxRule, &succeeded)->items()), QStringList{"F"});
    EXPECT_TRUE(succeeded);

    EXPECT_EQ(folderContents(QFileInfo(history).absolutePath()), chromeBefore);
    EXPECT_EQ(folderContents(QFileInfo(places).absolutePath()), firefoxBefore);
    EXPECT_TRUE(exec(chrome, "INSERT INTO urls VALUES (2, 'https://c2.example/', 'C2');"));
    EXPECT_TRUE(exec(firefox, "INSERT INTO moz_places (id, url, title) VALUES (2, 'https://f2.example/', 'F2');"));
    sqlite3_close(chrome);
    sqlite3_close(firefox);
}

TEST_F(HistoryScanners, PropertyListHistories)
{
    // The rules store these browsers' paths as tokens, which find the files
    // in the home folder.
    const QString library = home + QStringLiteral("/Library");
    // Safari's "History.plist".
    const QString safari = library + QStringLiteral("/Safari/History.plist");
    QDir().mkpath(QFileInfo(safari).absolutePath());
    ASSERT_TRUE(writePlist(
        QVariantMap{{QStringLiteral("WebHistoryDates"),
                     QVariantList{QVariantMap{{QString(), "https://a.example/"},
                                              {QStringLiteral("title"), "A"},
                                              {QStringLiteral("lastVisitedDate"), "300.5"}},
                                  QVariantMap{{QStringLiteral("title"), "No URL"}}}}},
        safari));
    const auto safariRule = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), safari}});
    ASSERT_EQ(safariRule->indexScannerClass(), QVZRSafariHistoryPlistScanner::staticClassName());
    const auto safariItems = itemsOf<QVZRHistoryItem>(run<QVZRSafariHistoryPlistScanner>(safariRule)->items());
    ASSERT_EQ(safariItems.size(), 1);
    EXPECT_EQ(safariItems.first()->lastVisitedTimeInterval(), 300.5);

    // OmniWeb 5: a dictionary of entries; its own pages are left out.
    const QString omniWeb = library + QStringLiteral("/Application Support/OmniWeb 5/History.plist");
    QDir().mkpath(QFileInfo(omniWeb).absolutePath());
    const QVariantList entries{QVariantMap{{QStringLiteral("url"), "omniweb:/Workspace"}, {QStringLiteral("title"), "W"}},
                               QVariantMap{{QStringLiteral("url"), "https://o.example/"},
                                           {QStringLiteral("title"), "O"},
                                           {QStringLiteral("timeInterval"), 12.0}}};
    ASSERT_TRUE(writePlist(QVariantMap{{QStringLiteral("entries"), entries}}, omniWeb));
    const auto omniWebRule = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), omniWeb}});
    ASSERT_EQ(omniWebRule->indexScannerClass(), QVZROmniWebHistoryScanner::staticClassName());
    EXPECT_EQ(namesOf(run<QVZROmniWebHistoryScanner>(omniWebRule)->items()), QStringList{"O"});
    // The other generations: arrays of arrays.
    const QString omniWeb6 = library + QStringLiteral("/Application Support/OmniWeb 6/History.plist");
    QDir().mkpath(QFileInfo(omniWeb6).absolutePath());
    ASSERT_TRUE(writePlist(QVariantList{QVariantList{}, entries, QVariantList{entries.last()}}, omniWeb6));
    const auto omniWeb6Rule = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), omniWeb6}});
    EXPECT_EQ(namesOf(run<QVZROmniWebHistoryScanner>(omniWeb6Rule)->items()), QStringList{"O"});
    // A missing file: an empty, successful scan.
    QFile::remove(omniWeb6);
    bool succeeded = false;
    EXPECT_TRUE(run<QVZROmniWebHistoryScanner>(omniWeb6Rule, &succeeded)->items().isEmpty());
    EXPECT_TRUE(succeeded);
    QDir(library).removeRecursively();
}

namespace {

// The Chrome history scanner that notes, at its first visit, the largest
// file in the temporary folder, where a copy of the database would lie, and
// counts the visits it reads.
class ObservedChromeHistoryScanner : public QVZRChromeHistoryScanner
{
public:
    using QVZRChromeHistoryScanner::QVZRChromeHistoryScanner;
    qint64 largestTemporaryFile = -1;
    int visits = 0;

protected:
    std::optional<Visit> nextVisit() override
    {
        if (largestTemporaryFile < 0) {
            largestTemporaryFile = 0;
            QDirIterator files(QDir::tempPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext())
                largestTemporaryFile = qMax(largestTemporaryFile, files.nextFileInfo().size());
        }
        std::optional<Visit> visit = QVZRChromeHistoryScanner::nextVisit();
        visits += visit ? 1 : 0;
        return visit;
    }
};

// Writes a Chrome history of many pages of visits and gives the items they
// make: title to latest time. URL u is visited once per round r at time
// 1000 r + u; every seventh visit came from another and counts for nothing;
// every fiftieth URL has no title. The visits of a round follow those of the
// one before, and the visits follow the URLs in the file.
QMap<QString, double> writeLargeChromeHistory(const QString &path, int *visits)
{
    constexpr int urls = 1500;
    constexpr int rounds = 4;
    QMap<QString, double> expected;
    QByteArray sql = "BEGIN;";
    for (int u = 1; u <= urls; ++u) {
        const QByteArray title = u % 50 == 0 ? QByteArray() : "Page " + QByteArray::number(u);
        sql += "INSERT INTO urls VALUES (" + QByteArray::number(u) + ", 'https://example.org/" + QByteArray::number(u)
            + "', '" + title + "');";
    }
    int visit = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int u = 1; u <= urls; ++u) {
            ++visit;
            const qint64 time = 1000 * r + u;
            const bool redirected = visit % 7 == 0;
            sql += "INSERT INTO visits VALUES (" + QByteArray::number(visit) + ", " + QByteArray::number(u) + ", "
                + QByteArray::number((time + 12622780800LL) * 1000000) + ", " + (redirected ? "1" : "0") + ");";
            if (!redirected && u % 50 != 0)
                expected[QStringLiteral("Page %1").arg(u)] = double(time);
        }
    }
    sql += "COMMIT;";
    EXPECT_TRUE(writeDatabase(path, ChromeHistorySchema));
    EXPECT_TRUE(writeDatabase(path, sql.constData()));
    *visits = visit;
    return expected;
}

} // namespace

// A history of many pages of visits, held by the running browser: it is read
// where it lies (no copy of it in the temporary folder while the visits are
// read), and gives the items the visits make: one per titled URL, named by
// its title and dated by its latest visit that did not come from another.
TEST_F(HistoryScanners, ALargeHistoryIsReadInPlaceAndMergedAsItsVisitsSay)
{
    const QString history = config + QStringLiteral("/chromium/Default/History");
    int visits = 0;
    const QMap<QString, double> expected = writeLargeChromeHistory(history, &visits);
    ASSERT_GT(visits, 5 * QVSQLiteRowCursor::RowsPerPage);

    // The browser holds its database exclusively.
    sqlite3 *browser = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(history).constData(), &browser), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(browser, "PRAGMA locking_mode=EXCLUSIVE; UPDATE urls SET title = title WHERE id = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    QTemporaryDir temporary;
    std::shared_ptr<ObservedChromeHistoryScanner> scanner;
    bool succeeded = false;
    {
        const QVTest::EnvironmentGuard privateCopies("TMPDIR", QFile::encodeName(temporary.path()));
        scanner = run<ObservedChromeHistoryScanner>(
            addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), "_chromiumHistoryPath"}}), &succeeded);
    }
    sqlite3_close(browser);
    EXPECT_TRUE(succeeded);
    EXPECT_GE(scanner->largestTemporaryFile, 0) << "visits were read";
    EXPECT_LT(scanner->largestTemporaryFile, QFileInfo(history).size() / 10);

    QMap<QString, double> found;
    for (const auto &item : itemsOf<QVZRHistoryItem>(scanner->items())) {
        EXPECT_FALSE(found.contains(item->displayName())) << "one item per URL";
        found.insert(item->displayName(), item->lastVisitedTimeInterval());
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(scanner->items().size(), expected.size());
}

// A history damaged where its last visits lie reads well for pages of visits,
// then fails: the scan fails with it, so that the rule keeps its items.
TEST_F(HistoryScanners, AHistoryFailingPartWayFailsTheScan)
{
    const QString history = config + QStringLiteral("/chromium/Default/History");
    int visits = 0;
    writeLargeChromeHistory(history, &visits);
    QFile file(history);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    constexpr qint64 page = 4096;
    ASSERT_EQ(file.size() % page, 0);
    ASSERT_TRUE(file.seek(file.size() - page));
    ASSERT_EQ(file.write(QByteArray(page, '\xff')), page);
    file.close();

    bool succeeded = true;
    const auto scanner = run<ObservedChromeHistoryScanner>(
        addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), "_chromiumHistoryPath"}}), &succeeded);
    EXPECT_FALSE(succeeded);
    EXPECT_GT(scanner->visits, QVSQLiteRowCursor::RowsPerPage) << "the damage lies past the first page";
}

} // namespace zinnor
