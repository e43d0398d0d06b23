// Fixtures of the browsers' own files for the scanner tests, made in the
// test's temporary home: SQLite databases written with the library itself,
// JSON, property-list, HTML and text files; and a fixture that runs one
// scanner of a rule on the test's thread.
#pragma once

#include "EngineTestSupport.h"
#include "QVPropertyList.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRBookmarksRule.h"
#include "QVZRHistoryItem.h"
#include "QVZRHistoryRule.h"
#include "QVZRIndexingCache.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRSearchTemplateItem.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace zinnor {

namespace BrowserFixtures {

// Runs the statements on the database file, making it when it is missing.
inline ::testing::AssertionResult writeDatabase(const QString &path, const char *sql)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return ::testing::AssertionFailure() << "cannot open " << path.toStdString();
    }
    char *error = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (result != SQLITE_OK)
        return ::testing::AssertionFailure() << message;
    return ::testing::AssertionSuccess();
}

// Firefox's tables, as far as the scanners read them.
inline constexpr const char *PlacesSchema
    = "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT, title TEXT, hidden INTEGER DEFAULT 0);"
      "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER,"
      " title TEXT, guid TEXT);"
      "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, place_id INTEGER, visit_date INTEGER);";

// Chrome's history tables.
inline constexpr const char *ChromeHistorySchema
    = "CREATE TABLE urls (id INTEGER PRIMARY KEY, url TEXT, title TEXT);"
      "CREATE TABLE visits (id INTEGER PRIMARY KEY, url INTEGER, visit_time INTEGER, from_visit INTEGER);";

// Writes the value as an XML property list (argument order of the
// browsers' writers: what, then where).
inline bool writePlist(const QVariant &value, const QString &path)
{
    return QVPropertyList::writeFile(path, value, QVPropertyList::Format::XML);
}

// The item of the name, or null.
inline std::shared_ptr<QVZRItem> itemNamed(const QVZRItemList &items, const QString &name)
{
    for (const auto &item : items) {
        if (item->displayName() == name)
            return item;
    }
    return nullptr;
}

} // namespace BrowserFixtures

class BrowserScannerTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        home = QDir::homePath();
        config = qEnvironmentVariable("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        for (const QString &folder : {home + QStringLiteral("/.mozilla"), config + QStringLiteral("/google-chrome"),
                                      config + QStringLiteral("/chromium"), config + QStringLiteral("/opera"),
                                      home + QStringLiteral("/fixtures"), home + QStringLiteral("/Library")})
            QDir(folder).removeRecursively();
        EngineTest::TearDown();
    }

    // Makes a scanner of the class for the rule (as the centre does, on this
    // thread) and runs its scan; *succeeded receives what the scan answered.
    template<class Scanner>
    std::shared_ptr<Scanner> run(const std::shared_ptr<QVZRIndexingRule> &rule, bool *succeeded = nullptr,
                                 bool stopped = false)
    {
        auto scanner = QVZRIndexScannerBase::make<Scanner>(rule);
        std::atomic<bool> details = false;
        std::atomic<bool> stop = stopped;
        const bool result = scanner->scanItems(nullptr, false, &details, &stop);
        if (succeeded)
            *succeeded = result;
        return scanner;
    }

    QString home;
    QString config;
};

} // namespace zinnor
