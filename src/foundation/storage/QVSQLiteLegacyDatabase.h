// A small reader of SQLite databases that belong to other applications or to
// the system: open one database file read-only, run a statement, and receive
// the whole answer at once as a table of UTF-8 text, or walk a large answer a
// page of rows at a time. The index scanners that read browser bookmarks and
// history, mail recents and the like stand on it.
//
// Databases are opened read-only and are never created: a missing file gives
// no database, and so does anything but a regular file (a FIFO is not waited
// for). Reading never puts files beside another program's database: one in
// write-ahead-log mode would get its "-wal" and "-shm" companions made, so it
// is read in place without locks (QVSQLiteOverlayVFS) with a private copy of
// its log, which holds the changes not yet in the database; the copy goes
// with the database object. Values from outside (a search text, a name) go
// into a statement as bound parameters ("?"), never by formatting them into
// the SQL text; a LIKE search uses likePatternForSubstring() with
// "ESCAPE '\'".
//
// Every value comes back as text (SQLite's own text conversion); SQL NULL reads
// as a null string and an empty text as an empty one. Failures give null and
// are logged under the category "zinnor.foundation.sqlite" at debug level,
// which is off until switched on.
//
// No locks: a database, its results and rows are used by one thread at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QTemporaryDir;

namespace zinnor {

// The answer of one statement: column names and rows of text, shared by the
// result and the rows taken from it.
struct QVSQLiteTable
{
    QList<QByteArray> columnNames;
    std::vector<QByteArray> cells; // row-major, numberOfColumns per row
    std::vector<bool> nullCells; // SQL NULL, parallel to cells
    qsizetype numberOfRows = 0;
};

// One row of a result. It keeps the result's table alive, so it may outlive
// the result object.
class QVSQLiteRow
{
public:
    QVSQLiteRow() = default;
    QVSQLiteRow(std::shared_ptr<const QVSQLiteTable> table, qsizetype row);

    qsizetype numberOfColumns() const;
    // Whether the row has data and at least one column.
    bool isValid() const;
    // The value, or a null string when the index is out of range, the row is
    // not valid, or the value is SQL NULL.
    QString stringForColumnAtIndex(qsizetype index) const;
    // The values in column order joined by " | " (NULL reads "(null)").
    QString description() const;

private:
    std::shared_ptr<const QVSQLiteTable> m_table;
    qsizetype m_row = 0;
};

class QVSQLiteResult;

// Walks the rows of a result from the first; keeps the result's table alive.
class QVSQLiteRowEnumerator
{
public:
    explicit QVSQLiteRowEnumerator(const QVSQLiteResult &result);
    // The next row, or nothing after the last one (on every further call too).
    std::optional<QVSQLiteRow> nextObject();

private:
    std::shared_ptr<const QVSQLiteTable> m_table;
    qsizetype m_index = 0;
};

class QVSQLiteResult
{
public:
    explicit QVSQLiteResult(std::shared_ptr<const QVSQLiteTable> table);

    qsizetype numberOfRows() const;
    qsizetype numberOfColumns() const;
    // The row, or nothing when the index is out of range.
    std::optional<QVSQLiteRow> rowAtIndex(qsizetype index) const;
    QVSQLiteRowEnumerator rowEnumerator() const;
    // The column's name, or a null string when the index is out of range.
    QString nameOfColumnAtIndex(qsizetype index) const;
    // The lowest index of a column of exactly this name (case-sensitive), or -1.
    qsizetype indexOfColumnWithName(const QString &name) const;

private:
    friend class QVSQLiteRowEnumerator;
    std::shared_ptr<const QVSQLiteTable> m_table;
};

// How a database is opened.
struct QVSQLiteOpenOptions
{
    // Read a private view of the database as it is now, whatever its journal
    // mode: for the database of a program that may be running. The database
    // file is read in place and never copied, however large; its log
    // ("-wal") and rollback journal ("-journal") are read from private
    // copies (0600, in a folder of the user's alone, gone with the database
    // object). Its locks are never taken (a browser holding its database
    // exclusively neither blocks the reader nor fails its own writes for
    // it), a journal of a transaction under way is rolled back in the view
    // only, and nothing is ever put beside the database or written to it. A
    // program writing meanwhile may make a long read see a row twice, miss
    // one or fail as damaged; its change is the next read's.
    bool privateCopy = false;

    // The largest database (with its log and journal) read in a private
    // view; a larger one is not opened. No browser history comes near it,
    // and the temporary folder is not filled by companions that only claim
    // to be a log or a journal.
    static constexpr qint64 maximumCopiedSize = qint64(4) << 30;
};

class QVSQLiteLegacyDatabase;

// Walks the rows of one statement while SQLite steps through them, a page
// of rows at a time, so that the whole answer is never held: a row keeps
// only its page. Keeps its database open. A statement that fails part-way
// ends the walk early, which failed() tells from its end.
class QVSQLiteRowCursor
{
public:
    // The rows read ahead at a time.
    static constexpr qsizetype RowsPerPage = 1024;

    QVSQLiteRowCursor(QVSQLiteRowCursor &&) noexcept;
    QVSQLiteRowCursor &operator=(QVSQLiteRowCursor &&) noexcept;
    ~QVSQLiteRowCursor();

    // The next row, or nothing after the last one (on every further call too).
    std::optional<QVSQLiteRow> nextObject();
    // Whether the walk ended on an error rather than after the last row.
    bool failed() const { return m_failed; }

private:
    friend class QVSQLiteLegacyDatabase;
    struct Statement;
    explicit QVSQLiteRowCursor(std::unique_ptr<Statement> statement);
    // Reads the next page; false when there was no further row.
    bool readPage();

    std::unique_ptr<Statement> m_statement; // null once the rows are read
    std::shared_ptr<const QVSQLiteTable> m_page;
    qsizetype m_index = 0;
    bool m_failed = false;
};

namespace QVSQLiteOverlayVFS {
class ServedDatabase;
}

class QVSQLiteLegacyDatabase : public std::enable_shared_from_this<QVSQLiteLegacyDatabase>
{
    struct Private
    {
    };

public:
    using OpenOptions = QVSQLiteOpenOptions;

    // The database in the file, opened read-only, or null when the file does
    // not exist, is no regular file or cannot be opened as a database. No
    // busy timeout: a locked database fails at once.
    static std::shared_ptr<QVSQLiteLegacyDatabase> databaseWithFile(const QString &path,
                                                                    const OpenOptions &options = {});

    QVSQLiteLegacyDatabase(Private, sqlite3 *database, std::unique_ptr<QTemporaryDir> copyFolder,
                           std::unique_ptr<QVSQLiteOverlayVFS::ServedDatabase> served);
    ~QVSQLiteLegacyDatabase();
    QVSQLiteLegacyDatabase(const QVSQLiteLegacyDatabase &) = delete;
    QVSQLiteLegacyDatabase &operator=(const QVSQLiteLegacyDatabase &) = delete;

    // Runs the SQL text (several statements run one after the other and their
    // rows are collected in one table) and gives every row of the answer, or
    // null on an error. The values are bound, in order, to the "?" parameters
    // of each statement that has parameters: strings as text, byte arrays as
    // blobs, integers, booleans and reals as numbers, a null QVariant as NULL.
    std::shared_ptr<QVSQLiteResult> executeSQLCommand(const QString &sql, const QVariantList &values = {});
    // The rows of one statement (with its values bound as above) as a
    // cursor that has read its first page, or nothing when the statement
    // cannot be prepared or fails on its first page. Other statements may
    // run while the cursor lives.
    std::optional<QVSQLiteRowCursor> rowCursorForSQLCommand(const QString &sql, const QVariantList &values = {});

    // The text with every "'" doubled, for a value written between single
    // quotes into SQL text of one's own. Text from outside is bound instead.
    static QString prepareStringArgument(const QString &string);
    // A LIKE pattern that matches the text anywhere, with "%", "_" and "\"
    // escaped by "\": use it as "column LIKE ? ESCAPE '\'".
    static QString likePatternForSubstring(const QString &text);
    // The database file and its write-ahead log ("-wal"), the files to watch
    // or to copy together; the files need not exist.
    static QStringList dataFilesForDatabaseAtPath(const QString &path);

private:
    sqlite3 *m_database = nullptr;
    std::unique_ptr<QTemporaryDir> m_copyFolder; // the companions' copies, if any
    std::unique_ptr<QVSQLiteOverlayVFS::ServedDatabase> m_served; // the database read in place, if so
};

} // namespace zinnor
