/*
 * Checks that QVSQLiteLegacyDatabase reads SQLite files written by other programs and leaves those
 * files as they were. Test data is written through the plain sqlite3 API, then opened with
 * databaseWithFile and read either whole, with executeSQLCommand, or row by row, with
 * rowCursorForSQLCommand. The fixture tests share one small table made afresh for each test, while
 * the others build their own files because the state of the file is what they test. Tests about
 * side effects take a folderContents snapshot once the setup is done and compare it after reading.
 * They also point TMPDIR at a second folder, which can be checked for leftovers only after the
 * database object has gone out of scope.
 */
#include "EnvironmentGuard.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVUserDefaults.h"

#include "QtPrinters.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace zinnor {

namespace {

// A database written by "another application": made here with the library
// itself, then read through the reader.
class SQLiteLegacyDatabaseTest : public ::testing::Test
{
protected:
    // Runs before each fixture test, so a test starts with its own folder and file. The writing
    // connection is closed before the reader opens the file, which leaves no lock or pending
    // change between them.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath(QStringLiteral("other.sqlite"));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_path).constData(), &db), SQLITE_OK);
        // The value column has no declared type, so SQLite keeps 42 as an integer, 1.5 as a real
        // and 'Grüße' as text. The names hold the characters that are special in LIKE patterns or
        // SQL literals; '%_''' is stored as the three characters %_' because a doubled quote
        // stands for one.
        const char *sql = "CREATE TABLE items (Name TEXT, value, note TEXT);"
                          "INSERT INTO items VALUES ('plain', 42, '');"
                          "INSERT INTO items VALUES ('%_''', 1.5, NULL);"
                          "INSERT INTO items VALUES ('a%b', NULL, 'x');"
                          "INSERT INTO items VALUES ('x_y', 'Grüße', 'y');"
                          "INSERT INTO items VALUES ('it''s', 0, 'z');"
                          "INSERT INTO items VALUES ('back\\slash', 0, 'w');";
        char *error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_close(db);
        m_database = QVSQLiteLegacyDatabase::databaseWithFile(m_path);
        ASSERT_NE(m_database, nullptr);
    }

    // Returns the names that contain the text, in insertion order. The pattern is bound as a
    // value, not pasted into the SQL, and the ESCAPE character has to be the backslash that
    // likePatternForSubstring puts before special characters: "_" becomes %\_%.
    QStringList namesMatching(const QString &text)
    {
        const auto result = m_database->executeSQLCommand(
            QStringLiteral("SELECT Name FROM items WHERE Name LIKE ? ESCAPE '\\' ORDER BY rowid"),
            {QVSQLiteLegacyDatabase::likePatternForSubstring(text)});
        // An ASSERT macro returns without a value and so can't be used in a function that returns
        // a list; the failure is recorded here and the null result is handled by hand below.
        EXPECT_NE(result, nullptr);
        QStringList names;
        if (!result)
            return names;
        auto rows = result->rowEnumerator();
        while (const auto row = rows.nextObject())
            names.append(row->stringForColumnAtIndex(0));
        return names;
    }

    // Members are destroyed in reverse order, so the fixture lets go of its database before the
    // folder is deleted.
    QTemporaryDir m_folder;
    QString m_path;
    std::shared_ptr<QVSQLiteLegacyDatabase> m_database;
};

} // namespace

TEST_F(SQLiteLegacyDatabaseTest, EmptyAnswerIsAResultWithoutRows)
{
    // WHERE 0 matches no row, yet the statement succeeds. Callers can therefore tell "nothing
    // found" (a result with 0 rows) from "failed" (a null pointer).
    const auto result = m_database->executeSQLCommand(QStringLiteral("SELECT Name FROM items WHERE 0"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->numberOfRows(), 0);
    EXPECT_FALSE(result->rowAtIndex(0));
    auto rows = result->rowEnumerator();
    EXPECT_FALSE(rows.nextObject());
}

TEST_F(SQLiteLegacyDatabaseTest, NullReadsAsNullStringAndEmptyTextAsEmptyString)
{
    // The order by rowid fixes which row is which: index 0 is 'plain', 1 is %_', 2 is 'a%b' and 3
    // is 'x_y'.
    const auto result
        = m_database->executeSQLCommand(QStringLiteral("SELECT Name, value, note FROM items ORDER BY rowid LIMIT 4"));
    ASSERT_NE(result, nullptr);
    // The rows are dereferenced below without a further check, so the test has to stop here if
    // there are fewer than four.
    ASSERT_EQ(result->numberOfRows(), 4);
    ASSERT_EQ(result->numberOfColumns(), 3);

    const QVSQLiteRow first = *result->rowAtIndex(0);
    EXPECT_EQ(first.stringForColumnAtIndex(1), QStringLiteral("42"));
    // A null QString also counts as empty, so isEmpty alone would not tell '' from NULL. Both
    // checks are needed to show that the stored empty text did not turn into a null string.
    EXPECT_FALSE(first.stringForColumnAtIndex(2).isNull());
    EXPECT_TRUE(first.stringForColumnAtIndex(2).isEmpty());

    const QVSQLiteRow second = *result->rowAtIndex(1);
    EXPECT_EQ(second.stringForColumnAtIndex(1), QStringLiteral("1.5"));
    EXPECT_TRUE(second.stringForColumnAtIndex(2).isNull());
    // The description joins the columns with " | " and writes (null) for SQL NULL, which keeps a
    // missing value visible in the text.
    EXPECT_EQ(second.description(), QStringLiteral("%_' | 1.5 | (null)"));

    EXPECT_EQ(result->rowAtIndex(3)->stringForColumnAtIndex(1), QStringLiteral("Grüße"));
    // A column index past the end or below zero gives a null string, the same answer as SQL NULL.
    // A caller who must tell the two apart has to compare the index with numberOfColumns.
    EXPECT_TRUE(first.stringForColumnAtIndex(3).isNull());
    EXPECT_TRUE(first.stringForColumnAtIndex(-1).isNull());
    // Four rows have the indexes 0 to 3, so 4 is the first one out of range and gives an empty
    // optional.
    EXPECT_FALSE(result->rowAtIndex(4));
}

TEST_F(SQLiteLegacyDatabaseTest, ColumnNamesMatchExactly)
{
    const auto result = m_database->executeSQLCommand(QStringLiteral("SELECT Name, note FROM items"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->nameOfColumnAtIndex(0), QStringLiteral("Name"));
    EXPECT_TRUE(result->nameOfColumnAtIndex(2).isNull());
    // The lookup is case-sensitive although SQL itself treats column names without regard to case:
    // "note" is found at 1, while "name" does not match "Name" and gives -1.
    EXPECT_EQ(result->indexOfColumnWithName(QStringLiteral("note")), 1);
    EXPECT_EQ(result->indexOfColumnWithName(QStringLiteral("name")), -1);
}

TEST_F(SQLiteLegacyDatabaseTest, LikeSearchTreatsWildcardsAndQuotesAsLiteralText)
{
    // The search text becomes the pattern %\%\_'%, which fits one name. Without the escapes it
    // would be %%_'%, and that also fits "it's", since the underscore would stand for the t.
    EXPECT_EQ(namesMatching(QStringLiteral("%_'")), QStringList{QStringLiteral("%_'")});
    // Unescaped, the pattern would be %_%, which fits any name of at least one character and would
    // return all six rows.
    EXPECT_EQ(namesMatching(QStringLiteral("_")), (QStringList{QStringLiteral("%_'"), QStringLiteral("x_y")}));
    EXPECT_EQ(namesMatching(QStringLiteral("'")), (QStringList{QStringLiteral("%_'"), QStringLiteral("it's")}));
    // The escape character must itself be escaped. The C++ literal is a single backslash, which
    // becomes the pattern %\\% and finds the one name holding a backslash.
    EXPECT_EQ(namesMatching(QStringLiteral("\\")), QStringList{QStringLiteral("back\\slash")});
    // As a bound value the whole text is just something to look for, and no name contains it. The
    // search for "plain" that follows shows that the table is still there.
    EXPECT_EQ(namesMatching(QStringLiteral("'; DROP TABLE items; --")), QStringList());
    EXPECT_EQ(namesMatching(QStringLiteral("plain")), QStringList{QStringLiteral("plain")});
}

TEST_F(SQLiteLegacyDatabaseTest, BindsValuesOfEachType)
{
    // Reading the answer back as text shows how each value was bound: the invalid QVariant as
    // NULL, true as the integer 1. The byte array is checked with typeof instead, which answers
    // "blob" and so proves it was not bound as text.
    const auto result
        = m_database->executeSQLCommand(QStringLiteral("SELECT ?, ?, ?, ?, ?, typeof(?)"),
                                        {QVariant(), 7, true, 2.5, QStringLiteral("t"), QByteArray("\x01\x02", 2)});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->rowAtIndex(0)->description(), QStringLiteral("(null) | 7 | 1 | 2.5 | t | blob"));
}

TEST_F(SQLiteLegacyDatabaseTest, FailingStatementsGiveNull)
{
    // Covers errors found while the statement is prepared: first a syntax error, then a table that
    // does not exist.
    EXPECT_EQ(m_database->executeSQLCommand(QStringLiteral("SELEKT 1")), nullptr);
    EXPECT_EQ(m_database->executeSQLCommand(QStringLiteral("SELECT * FROM missing")), nullptr);
    // The number of values must equal the number of placeholders. SQLite would quietly read an
    // unbound placeholder as NULL, so too few values must be reported as a failure, just like too
    // many.
    EXPECT_EQ(m_database->executeSQLCommand(QStringLiteral("SELECT ?"), {}), nullptr);
    EXPECT_EQ(m_database->executeSQLCommand(QStringLiteral("SELECT ?"), {1, 2}), nullptr);
    // Rows from several statements go into one table, so their widths must agree. Here the first
    // gives one column and the second two, and the whole command fails, including the part that
    // ran.
    EXPECT_EQ(m_database->executeSQLCommand(QStringLiteral("SELECT 1; SELECT 1, 2")), nullptr);
}

TEST_F(SQLiteLegacyDatabaseTest, DatabaseIsOpenedReadOnly)
{
    EXPECT_EQ(m_database->executeSQLCommand(QStringLiteral("DELETE FROM items")), nullptr);
    // A null answer alone would not prove that nothing was deleted, so the rows are counted again:
    // all six from SetUp are left.
    const auto result = m_database->executeSQLCommand(QStringLiteral("SELECT count(*) FROM items"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->rowAtIndex(0)->stringForColumnAtIndex(0), QStringLiteral("6"));
}

TEST_F(SQLiteLegacyDatabaseTest, SeveralStatementsCollectTheirRowsInOneTable)
{
    // The comment between the statements and the blanks after the last semicolon must not count as
    // statements of their own. The column name comes from the first statement, so "letter" also
    // serves for the row holding 'b'.
    const auto result
        = m_database->executeSQLCommand(QStringLiteral("SELECT 'a' AS letter; /* comment */ SELECT 'b';  "));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->numberOfRows(), 2);
    EXPECT_EQ(result->nameOfColumnAtIndex(0), QStringLiteral("letter"));
    EXPECT_EQ(result->rowAtIndex(1)->stringForColumnAtIndex(0), QStringLiteral("b"));
}

TEST_F(SQLiteLegacyDatabaseTest, RowStaysReadableAfterItsResultIsGone)
{
    // Declared outside the block so that it outlives the result it is taken from. The row must
    // hold on to its values without help from that result.
    std::optional<QVSQLiteRow> row;
    {
        const auto result = m_database->executeSQLCommand(QStringLiteral("SELECT 'kept'"));
        ASSERT_NE(result, nullptr);
        row = result->rowAtIndex(0);
    }
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isValid());
    EXPECT_EQ(row->stringForColumnAtIndex(0), QStringLiteral("kept"));
    EXPECT_FALSE(QVSQLiteRow().isValid());
    // QString treats null and empty strings as equal, so this only requires the text to be empty,
    // not null.
    EXPECT_EQ(QVSQLiteRow().description(), QString());
}

TEST_F(SQLiteLegacyDatabaseTest, FailureIsLoggedOnlyWhenDiagnosticsAreOn)
{
    QVTest::LogCapture log;
    m_database->executeSQLCommand(QStringLiteral("SELECT * FROM missing"));
    EXPECT_TRUE(log.messages().isEmpty());

    // The setting is switched on while m_database is already open, and the next failure must be
    // logged. It therefore can't be read just once, when the database is opened.
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("QVSQLiteDebug"));
    m_database->executeSQLCommand(QStringLiteral("SELECT * FROM missing"));
    QVSQLiteLegacyDatabase::databaseWithFile(m_folder.filePath(QStringLiteral("absent.sqlite")));
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the setting on for the tests after it.
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("QVSQLiteDebug"));
    // Exactly two messages are expected: one for the failed statement and one for the file that
    // could not be opened. The failure before the setting was switched on must not appear.
    ASSERT_EQ(log.messages().size(), 2);
    EXPECT_EQ(log.messages().at(0),
              QStringLiteral("QVSQLiteLegacyDatabase: Unable to fetch table data (error 1: no such table: missing)"));
    // Error 14 is SQLite's code for a file that can't be opened. Only the start is compared, so
    // the test does not depend on the wording that follows the code.
    EXPECT_TRUE(log.messages().at(1).startsWith(
        QStringLiteral("QVSQLiteLegacyDatabase: Unable to open database: %1 (error 14: ")
            .arg(m_folder.filePath(QStringLiteral("absent.sqlite")))));
}

TEST(SQLiteLegacyDatabase, MissingFileGivesNoDatabaseAndIsNotCreated)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("missing.sqlite"));
    // A plain sqlite3_open creates a file that does not exist, so the test also looks for the file
    // afterwards. A null path has to be refused as well.
    EXPECT_EQ(QVSQLiteLegacyDatabase::databaseWithFile(path), nullptr);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QVSQLiteLegacyDatabase::databaseWithFile(QString()), nullptr);
}

TEST(SQLiteLegacyDatabase, FileThatIsNoDatabaseGivesNoResults)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("garbage.sqlite"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    // Closing flushes the buffered bytes, so the reader finds all 4096 of them on the disk.
    file.close();
    const auto database = QVSQLiteLegacyDatabase::databaseWithFile(path);
    // The library opens lazily, so the failure shows at the first statement.
    EXPECT_TRUE(!database || !database->executeSQLCommand(QStringLiteral("SELECT * FROM sqlite_master")));
}

TEST(SQLiteLegacyDatabase, StringHelpers)
{
    // Doubles each single quote so that the text can stand inside a quoted SQL literal. Text
    // without quotes comes back unchanged.
    EXPECT_EQ(QVSQLiteLegacyDatabase::prepareStringArgument(QStringLiteral("it's Bob's")),
              QStringLiteral("it''s Bob''s"));
    EXPECT_EQ(QVSQLiteLegacyDatabase::prepareStringArgument(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(QVSQLiteLegacyDatabase::likePatternForSubstring(QStringLiteral("a%b_c\\")),
              QStringLiteral("%a\\%b\\_c\\\\%"));
    // The main file comes first, then its write-ahead log. The -shm index is not listed; SQLite
    // can rebuild it from the log.
    EXPECT_EQ(QVSQLiteLegacyDatabase::dataFilesForDatabaseAtPath(QStringLiteral("/x/History.db")),
              (QStringList{QStringLiteral("/x/History.db"), QStringLiteral("/x/History.db-wal")}));
}

TEST(SQLiteLegacyDatabase, OnlyRegularFilesAreOpenedAndAFifoIsNotWaitedFor)
{
    // Opening a FIFO for reading normally waits until a writer appears, so the type of the file
    // has to be dealt with without such a wait. The other two names lead to a device, through a
    // link, and to a folder.
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo.sqlite"));
    ASSERT_TRUE(QVTest::makeFifo(fifo));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("null.sqlite"))));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("folder.sqlite"))));
    for (const QString &name :
         {QStringLiteral("fifo.sqlite"), QStringLiteral("null.sqlite"), QStringLiteral("folder.sqlite")}) {
        // Kept outside the lambda so that the answer can be checked after the call has returned.
        std::shared_ptr<QVSQLiteLegacyDatabase> database;
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(fifo, [&] {
            database = QVSQLiteLegacyDatabase::databaseWithFile(folder.filePath(name));
        })) << name.toStdString();
        EXPECT_EQ(database, nullptr) << name.toStdString();
    }
}

namespace {

// The files of a folder, each with a digest of its contents.
QMap<QString, QString> folderContents(const QString &path)
{
    QMap<QString, QString> contents;
    // Hidden entries are included so that a side file with a leading dot shows up too. The map
    // sorts by name, so two snapshots can be compared directly and keys() has a fixed order.
    for (const QString &name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(QDir(path).filePath(name));
        // A folder, or a file that can't be opened, is still recorded by name. Its appearance or
        // removal changes the snapshot, but a change inside it does not.
        if (!file.open(QIODevice::ReadOnly)) {
            contents.insert(name, QStringLiteral("unreadable"));
            continue;
        }
        const QByteArray digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        contents.insert(name, QString::fromLatin1(digest.toHex()));
    }
    return contents;
}

} // namespace

// Another program's database in write-ahead-log mode, as that program leaves
// it: reading it must not put files beside it or change the ones there, and
// must see the changes that are still only in the log.
TEST(SQLiteLegacyDatabase, WriteAheadLogDatabaseIsReadWithoutTouchingItsFolder)
{
    // A normal close of the last connection moves the log into the database and deletes the -wal
    // and -shm files. The other two states keep the log, with or without the shared-memory index
    // that SQLite uses to find pages in it.
    enum class Left { LogCheckpointedOnClose, ChangesInTheLog, ChangesInTheLogWithoutItsIndex };
    const struct
    {
        Left left;
        // Listed in sorted order, because it is compared with the keys of a QMap.
        QStringList files;
    } cases[] = {
        {Left::LogCheckpointedOnClose, {"History.db"}},
        {Left::ChangesInTheLog, {"History.db", "History.db-shm", "History.db-wal"}},
        {Left::ChangesInTheLogWithoutItsIndex, {"History.db", "History.db-wal"}},
    };
    for (const auto &c : cases) {
        QTemporaryDir folder;
        QTemporaryDir temporary;
        const QString path = folder.filePath(QStringLiteral("History.db"));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        char *error = nullptr;
        // The first row is moved into the main file and the log is cut to zero length. The row
        // inserted next is then the only one whose place depends on how the database is closed.
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; CREATE TABLE visits (url TEXT);"
                               "INSERT INTO visits VALUES ('in the database');"
                               "PRAGMA wal_checkpoint(TRUNCATE);",
                               nullptr, nullptr, &error),
                  SQLITE_OK)
            << error;
        if (c.left != Left::LogCheckpointedOnClose) {
            // Without this setting the close below would merge the log into the database and
            // delete it, and there would be no changes left in the log to test.
            ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        }
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO visits VALUES ('in the log');", nullptr, nullptr, &error), SQLITE_OK)
            << error;
        sqlite3_close(db);
        if (c.left == Left::ChangesInTheLogWithoutItsIndex)
            QFile::remove(path + QStringLiteral("-shm"));
        const QMap<QString, QString> before = folderContents(folder.path());
        // Confirms that the setup really left the intended files. Otherwise the checks below could
        // pass for the wrong state.
        ASSERT_EQ(before.keys(), c.files);

        {
            // Directs temporary files to a folder of the test's own while the block runs. The
            // guard is declared before the database and so is destroyed after it.
            const QVTest::EnvironmentGuard privateCopies("TMPDIR", QFile::encodeName(temporary.path()));
            const auto database = QVSQLiteLegacyDatabase::databaseWithFile(path);
            ASSERT_NE(database, nullptr);
            const auto result = database->executeSQLCommand(QStringLiteral("SELECT url FROM visits ORDER BY rowid"));
            ASSERT_NE(result, nullptr);
            ASSERT_EQ(result->numberOfRows(), 2);
            EXPECT_EQ(result->rowAtIndex(0)->stringForColumnAtIndex(0), QStringLiteral("in the database"));
            EXPECT_EQ(result->rowAtIndex(1)->stringForColumnAtIndex(0), QStringLiteral("in the log"));
            EXPECT_EQ(database->executeSQLCommand(QStringLiteral("DELETE FROM visits")), nullptr);
            // Compared both here and after the block: opening could add an index or a log beside
            // the database, while closing could merge the log or delete it.
            EXPECT_EQ(folderContents(folder.path()), before) << "while open";
        }
        EXPECT_EQ(folderContents(folder.path()), before) << "after closing";
        EXPECT_TRUE(QDir(temporary.path()).isEmpty()) << "a private copy is removed with its database";
    }
}

// A running program's database in rollback-journal mode, held exclusively and
// in the middle of a transaction that has already written to the file: the
// private copy reads the last committed state at once (no waiting for the
// lock), puts nothing beside the database, leaves the writer free to commit,
// and the copy is readable by the user alone and goes with the object.
TEST(SQLiteLegacyDatabase, PrivateCopyReadsAHeldDatabaseAsCommitted)
{
    QTemporaryDir folder;
    QTemporaryDir temporary;
    const QString path = folder.filePath(QStringLiteral("History"));
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &writer), SQLITE_OK);
    char *error = nullptr;
    // The exclusive mode keeps the lock between statements. With a cache of one page, the 500 rows
    // of 800 characters each can't be held in memory, so uncommitted pages are written to the
    // file, and their former contents are kept in History-journal.
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=1;"
                           "CREATE TABLE urls (url TEXT); INSERT INTO urls VALUES ('committed');"
                           "BEGIN; INSERT INTO urls SELECT hex(randomblob(400)) FROM "
                           "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                           "SELECT i FROM n);",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << error;
    const QMap<QString, QString> before = folderContents(folder.path());
    ASSERT_TRUE(before.contains(QStringLiteral("History-journal"))) << "the transaction spilled into the file";

    // Opened in place, the held database answers nothing.
    const auto inPlace = QVSQLiteLegacyDatabase::databaseWithFile(path);
    EXPECT_TRUE(!inPlace || !inPlace->executeSQLCommand(QStringLiteral("SELECT url FROM urls")));
    {
        const QVTest::EnvironmentGuard privateCopies("TMPDIR", QFile::encodeName(temporary.path()));
        const auto database = QVSQLiteLegacyDatabase::databaseWithFile(path, {.privateCopy = true});
        ASSERT_NE(database, nullptr);
        const auto result = database->executeSQLCommand(QStringLiteral("SELECT url FROM urls"));
        ASSERT_NE(result, nullptr);
        // Of the 501 rows the writer sees, just the committed one may appear. The pages already
        // written by the open transaction have to be undone in the copy, which needs the journal
        // as well as the main file.
        ASSERT_EQ(result->numberOfRows(), 1);
        EXPECT_EQ(result->rowAtIndex(0)->stringForColumnAtIndex(0), QStringLiteral("committed"));
        EXPECT_EQ(database->executeSQLCommand(QStringLiteral("DELETE FROM urls")), nullptr) << "no writes";
        EXPECT_EQ(folderContents(folder.path()), before) << "nothing beside the database";
        const QStringList copies = QDir(temporary.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // One open database is expected to use one folder; this also makes the call to first()
        // below valid.
        ASSERT_EQ(copies.size(), 1);
        const QDir copyFolder(QDir(temporary.path()).filePath(copies.first()));
        for (const QFileInfo &copy : copyFolder.entryInfoList(QDir::Files)) {
            // Masks out the read and write bits of group and others and expects none to be left.
            // The owner's bits are not examined.
            EXPECT_EQ(copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                            | QFileDevice::WriteOther),
                      QFileDevice::Permissions())
                << copy.fileName().toStdString();
        }
    }
    EXPECT_TRUE(QDir(temporary.path()).isEmpty()) << "the copy goes with its database";
    // The writer must still be able to commit and go on writing, which shows that reading the copy
    // left no lock on the database.
    ASSERT_EQ(sqlite3_exec(writer, "COMMIT; INSERT INTO urls VALUES ('later');", nullptr, nullptr, &error), SQLITE_OK)
        << error;
    sqlite3_close(writer);
}

// A file far larger than any database read is not copied aside (the
// temporary folder would fill): it is not opened.
TEST(SQLiteLegacyDatabase, PrivateCopyRefusesAFileLargerThanTheLimit)
{
    QTemporaryDir folder;
    QTemporaryDir temporary;
    const QString path = folder.filePath(QStringLiteral("places.sqlite"));
    // A database that reads (SQLite goes by the size in its header), made
    // larger with a sparse end that takes no space on the disk.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QFile file(path);
    // One byte over the limit, the smallest size that has to be refused.
    ASSERT_TRUE(file.resize(QVSQLiteOpenOptions::maximumCopiedSize + 1));
    // Shows that the enlarged file is still accepted without a private copy, so the null below
    // comes from the size and not from a damaged file.
    ASSERT_NE(QVSQLiteLegacyDatabase::databaseWithFile(path), nullptr) << "read in place, it opens";
    const QVTest::EnvironmentGuard privateCopies("TMPDIR", QFile::encodeName(temporary.path()));
    EXPECT_EQ(QVSQLiteLegacyDatabase::databaseWithFile(path, {.privateCopy = true}), nullptr);
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

// A large answer is walked a page of rows at a time: the rows come while the
// statement still runs, and an error part-way ends the walk and says so,
// where the whole answer at once fails altogether.
TEST(SQLiteLegacyDatabase, CursorWalksRowsAPageAtATimeAndTellsAFailurePartWay)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pages.sqlite"));
    constexpr int rows = 3000;
    constexpr int broken = 2500; // a row whose text is no JSON
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Fills n from 0 to 2999 with a small JSON array in each row, such as [7] for n = 7. Row 2500
    // alone gets '{broken', on which SQLite's json() raises an error when the query reaches it.
    const QByteArray sql = "CREATE TABLE t (n INTEGER PRIMARY KEY, doc TEXT);"
                           "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < "
        + QByteArray::number(rows - 1) + ") INSERT INTO t SELECT i, CASE i WHEN " + QByteArray::number(broken)
        + " THEN '{broken' ELSE '[' || i || ']' END FROM s;";
    char *error = nullptr;
    // The code is kept so that the connection can be closed before the assertion, which might
    // leave the test early.
    const int made = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    sqlite3_close(db);
    ASSERT_EQ(made, SQLITE_OK) << error;
    const auto database = QVSQLiteLegacyDatabase::databaseWithFile(path, {.privateCopy = true});
    ASSERT_NE(database, nullptr);

    const struct
    {
        const char *sql;
        QVariantList values;
        int rows; // -1: no cursor
        // Tells an error after the first page from a normal end. With json(doc) over the whole
        // table, the rows 0 to 2499 arrive, 2500 in all, and then the walk stops with this flag
        // set.
        bool failed;
    } cases[] = {
        {"SELECT n FROM t ORDER BY n", {}, rows, false},
        {"SELECT n FROM t WHERE n < ? ORDER BY n /* one statement */ ", {5}, 5, false},
        {"SELECT n FROM t WHERE 0", {}, 0, false},
        {"SELECT n, json(doc) FROM t ORDER BY n", {}, broken, true},
        // Failing on the first page, or not a single statement.
        {"SELECT json(doc) FROM t WHERE n >= 2400 ORDER BY n", {}, -1, false},
        {"SELECT * FROM missing", {}, -1, false},
        {"SELECT n FROM t WHERE n < ?", {}, -1, false},
        {"SELECT 1; SELECT 2", {}, -1, false},
        {"", {}, -1, false},
    };
    // Keeps the cases meaningful if the page size changes. Starting at 2400, the broken row comes
    // after 100 good ones and must fall in the first page, so no cursor is given; starting at 0,
    // it must come after more than two full pages.
    static_assert(broken - 2400 < QVSQLiteRowCursor::RowsPerPage && broken > 2 * QVSQLiteRowCursor::RowsPerPage);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        std::optional<QVSQLiteRowCursor> cursor = database->rowCursorForSQLCommand(QString::fromUtf8(c.sql), c.values);
        if (c.rows < 0) {
            EXPECT_FALSE(cursor);
            continue;
        }
        ASSERT_TRUE(cursor);
        int count = 0;
        while (const std::optional<QVSQLiteRow> row = cursor->nextObject()) {
            // The first column counts up from 0 in each query that gives rows, so comparing it
            // with the running count shows that no row is lost, repeated or out of order where one
            // page ends and the next begins.
            EXPECT_EQ(row->stringForColumnAtIndex(0), QString::number(count));
            ++count;
        }
        EXPECT_EQ(count, c.rows);
        // nextObject ends with an empty optional both at the end and on an error, so a caller has
        // to ask failed() before treating the rows as complete.
        EXPECT_EQ(cursor->failed(), c.failed);
        EXPECT_FALSE(cursor->nextObject()) << "the end stays the end";
    }
    EXPECT_EQ(database->executeSQLCommand(QStringLiteral("SELECT n, json(doc) FROM t")), nullptr);

    // A row outlives its page and the cursor, and the cursor its database.
    std::optional<QVSQLiteRow> first;
    {
        // The database pointer is a temporary that is gone when this statement ends, so the cursor
        // must itself keep alive what it needs to go on reading.
        std::optional<QVSQLiteRowCursor> cursor
            = QVSQLiteLegacyDatabase::databaseWithFile(path)->rowCursorForSQLCommand(
                QStringLiteral("SELECT doc FROM t ORDER BY n"));
        ASSERT_TRUE(cursor);
        first = cursor->nextObject();
        // Counts from 1 because the first row is already taken. Two full pages are read in all, so
        // the page that held the first row has been left behind.
        for (int i = 1; i < 2 * QVSQLiteRowCursor::RowsPerPage; ++i)
            ASSERT_TRUE(cursor->nextObject());
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(first->stringForColumnAtIndex(0), QStringLiteral("[0]"));
}

// However large, the database read in a private view is not copied: only its
// companions are, and the view changes nothing of the database.
TEST(SQLiteLegacyDatabase, PrivateViewReadsTheDatabaseInPlace)
{
    QTemporaryDir folder;
    QTemporaryDir temporary;
    const QString path = folder.filePath(QStringLiteral("places.sqlite"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Each random blob of 500 bytes becomes 1000 hex characters, so 4000 rows make over 4,000,000
    // bytes, which the size check below confirms.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (x TEXT); WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                           "FROM s WHERE i < 4000) INSERT INTO t SELECT hex(randomblob(500)) FROM s;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 4000 * 1000);
    const QMap<QString, QString> before = folderContents(folder.path());
    {
        const QVTest::EnvironmentGuard privateCopies("TMPDIR", QFile::encodeName(temporary.path()));
        const auto database = QVSQLiteLegacyDatabase::databaseWithFile(path, {.privateCopy = true});
        ASSERT_NE(database, nullptr);
        std::optional<QVSQLiteRowCursor> cursor = database->rowCursorForSQLCommand(QStringLiteral("SELECT x FROM t"));
        ASSERT_TRUE(cursor);
        int count = 0;
        // Walks the whole table, so the rows really are read through the private view before the
        // temporary files are measured.
        while (cursor->nextObject())
            ++count;
        EXPECT_EQ(count, 4000);
        qint64 copied = 0;
        // Adds up the files at any depth and hidden ones too, and does so while the database is
        // open, since they are removed with it. For a file of 4,000,000 bytes the limit is 40,000,
        // far below what a copy would take.
        QDirIterator files(temporary.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            copied += files.nextFileInfo().size();
        EXPECT_LT(copied, size / 100) << "while the database is open";
    }
    EXPECT_EQ(folderContents(folder.path()), before);
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

} // namespace zinnor
