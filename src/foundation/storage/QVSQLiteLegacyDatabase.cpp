#include "QVSQLiteLegacyDatabase.h"

#include "QVFileSystemNames.h"
#include "QVRegularFile.h"
#include "QVSQLiteOverlayVFS.h"
#include "QVUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cerrno>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

Q_LOGGING_CATEGORY(lcSQLite, "zinnor.foundation.sqlite", QtInfoMsg)

// The diagnostics of this reader are off unless the category's debug level
// is switched on (for example QT_LOGGING_RULES="zinnor.foundation.sqlite.debug=true").
// Read at each use, so the switch takes effect without a restart.
bool debugLoggingEnabled()
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("QVSQLiteDebug"));
}

// How often a database that changed while it was being copied is copied again
// before the last copy is read as it is.
constexpr int CopyAttempts = 3;

// Whether SQLite reads the database through a write-ahead log: its header says
// so (read and write versions 2), or a log lies beside it, which SQLite
// replays whatever the header says.
bool usesWriteAheadLog(int fd, const QString &path)
{
    unsigned char header[20];
    if (::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header) && (header[18] == 2 || header[19] == 2))
        return true;
    struct stat status;
    return ::lstat(QVEncodeFileName(path + QStringLiteral("-wal")).constData(), &status) == 0;
}

// What tells a changed file: its size and modification time.
struct FileState
{
    off_t size = -1;
    struct timespec modified = {};
    bool operator==(const FileState &other) const
    {
        return size == other.size && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileState fileState(int fd)
{
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return {};
    return {status.st_size, status.st_mtim};
}

// Copies an open file from its start into a new file.
bool copyFile(int from, const QString &to)
{
    QFile copy(to);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    std::vector<char> buffer(1 << 20);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), offset);
        if (got == 0)
            return copy.flush();
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (copy.write(buffer.data(), got) != got)
            return false;
        offset += got;
    }
}

// Copies the database's companions, its log and (withJournal) its rollback
// journal, into a new private folder and gives the path beside them under
// which the database itself is served in place (QVSQLiteOverlayVFS), or
// nothing. The companions are small; the database, however large, is never
// copied. When the database or a companion changed while they were being
// copied, they are copied again. The copies are readable by the user alone
// (they hold the user's data), in a folder of the user's.
std::unique_ptr<QTemporaryDir> copyCompanionsAside(int databaseFd, const QString &path, bool withJournal,
                                                   QString *servedPath)
{
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + QVUserDefaults::applicationDomain()
                                                  + QStringLiteral(".sqlite-XXXXXX"));
    if (!folder->isValid())
        return nullptr;
    const QString served = folder->filePath(QFileInfo(path).fileName());
    // An empty file stands at the served path: SQLite gives a log or a
    // journal the mode of the database file beside it, and fails to open
    // one without it.
    if (!QFile(served).open(QIODevice::WriteOnly | QIODevice::NewOnly,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return nullptr;
    const QString copyLog = served + QStringLiteral("-wal");
    const QString copyJournal = served + QStringLiteral("-journal");
    for (int attempt = 1;; ++attempt) {
        for (const QString &file : {copyLog, copyJournal})
            QFile::remove(file);
        // A companion that is missing, or no regular file, is left out.
        const int logFd = QVOpenRegularFile(path + QStringLiteral("-wal"));
        const int journalFd = withJournal ? QVOpenRegularFile(path + QStringLiteral("-journal")) : -1;
        const FileState databaseBefore = fileState(databaseFd);
        const FileState logBefore = fileState(logFd);
        const FileState journalBefore = fileState(journalFd);
        const qint64 size = qint64(databaseBefore.size) + qMax<qint64>(logBefore.size, 0)
            + qMax<qint64>(journalBefore.size, 0);
        const bool copied = size <= QVSQLiteOpenOptions::maximumCopiedSize && (logFd < 0 || copyFile(logFd, copyLog))
            && (journalFd < 0 || copyFile(journalFd, copyJournal));
        const bool unchanged = fileState(databaseFd) == databaseBefore && fileState(logFd) == logBefore
            && fileState(journalFd) == journalBefore;
        for (const int fd : {logFd, journalFd}) {
            if (fd >= 0)
                ::close(fd);
        }
        if (!copied)
            return nullptr;
        if (unchanged || attempt == CopyAttempts)
            break;
    }
    *servedPath = served;
    return folder;
}

QString stringFromUtf8(const QByteArray &bytes)
{
    // Keep empty text apart from NULL: an empty value is an empty, non-null string.
    QString string = QString::fromUtf8(bytes);
    return string.isNull() ? QString(QLatin1String("")) : string;
}

bool bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    int result = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        result = sqlite3_bind_null(statement, index);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        result = sqlite3_bind_int64(statement, index, value.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Values beyond the signed range keep their digits as text.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return bindValue(statement, index, value.toString());
        result = sqlite3_bind_int64(statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        result = sqlite3_bind_double(statement, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        result
            = sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        result = sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        break;
    }
    }
    return result == SQLITE_OK;
}

// Binds the values, in order, to the statement's parameters; an error code
// when they differ in number or a value does not bind.
int bindValues(sqlite3_stmt *statement, const QVariantList &values, const char **message)
{
    const int parameters = sqlite3_bind_parameter_count(statement);
    if (parameters > 0 && parameters != values.size()) {
        *message = "the statement's parameters and the values differ in number";
        return SQLITE_RANGE;
    }
    for (int i = 0; i < parameters; ++i) {
        if (!bindValue(statement, i + 1, values.at(i)))
            return sqlite3_errcode(sqlite3_db_handle(statement));
    }
    return SQLITE_OK;
}

QList<QByteArray> columnNamesOf(sqlite3_stmt *statement)
{
    QList<QByteArray> names;
    const int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column)
        names.append(QByteArray(sqlite3_column_name(statement, column)));
    return names;
}

// Steps the statement and appends its row to the table: SQLITE_ROW, then
// SQLITE_DONE after the last row, or an error code.
int stepRow(sqlite3_stmt *statement, QVSQLiteTable &table, const char **message)
{
    const int step = sqlite3_step(statement);
    if (step == SQLITE_DONE)
        return step;
    if (step != SQLITE_ROW) {
        const int result = sqlite3_errcode(sqlite3_db_handle(statement));
        return result == SQLITE_OK ? step : result;
    }
    const int columns = sqlite3_column_count(statement);
    if (columns != table.columnNames.size()) {
        *message = "statements with different numbers of columns";
        return SQLITE_ERROR;
    }
    for (int column = 0; column < columns; ++column) {
        // Text first, then its length: asking for the length first could
        // measure another representation of the value.
        const auto *cell = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int length = sqlite3_column_bytes(statement, column);
        table.nullCells.push_back(cell == nullptr);
        table.cells.push_back(cell ? QByteArray(cell, length) : QByteArray());
    }
    ++table.numberOfRows;
    return SQLITE_ROW;
}

// Whether the text holds a statement, not only white space or comments.
bool holdsStatement(sqlite3 *database, const char *text, const char *end)
{
    if (text >= end)
        return false;
    sqlite3_stmt *statement = nullptr;
    const int result = sqlite3_prepare_v2(database, text, int(end - text), &statement, nullptr);
    sqlite3_finalize(statement);
    return result != SQLITE_OK || statement;
}

void logFetchError(sqlite3 *database, int result, const char *message)
{
    if (debugLoggingEnabled()) {
        qCWarning(lcSQLite, "QVSQLiteLegacyDatabase: Unable to fetch table data (error %d: %s)", result,
                  message ? message : sqlite3_errmsg(database));
    }
}

} // namespace

// Rows

QVSQLiteRow::QVSQLiteRow(std::shared_ptr<const QVSQLiteTable> table, qsizetype row)
    : m_table(std::move(table))
    , m_row(row)
{ }

qsizetype QVSQLiteRow::numberOfColumns() const
{
    return m_table ? m_table->columnNames.size() : 0;
}

bool QVSQLiteRow::isValid() const
{
    return m_table && numberOfColumns() > 0 && m_row >= 0 && m_row < m_table->numberOfRows;
}

QString QVSQLiteRow::stringForColumnAtIndex(qsizetype index) const
{
    if (!isValid() || index < 0 || index >= numberOfColumns())
        return QString();
    const size_t cell = size_t(m_row * numberOfColumns() + index);
    if (m_table->nullCells[cell])
        return QString();
    return stringFromUtf8(m_table->cells[cell]);
}

QString QVSQLiteRow::description() const
{
    QStringList values;
    for (qsizetype column = 0; column < numberOfColumns(); ++column) {
        const QString value = stringForColumnAtIndex(column);
        values.append(value.isNull() ? QStringLiteral("(null)") : value);
    }
    return values.join(QStringLiteral(" | "));
}

// Enumerator

QVSQLiteRowEnumerator::QVSQLiteRowEnumerator(const QVSQLiteResult &result)
    : m_table(result.m_table)
{ }

std::optional<QVSQLiteRow> QVSQLiteRowEnumerator::nextObject()
{
    if (!m_table || m_index >= m_table->numberOfRows)
        return std::nullopt;
    return QVSQLiteRow(m_table, m_index++);
}

// Results

QVSQLiteResult::QVSQLiteResult(std::shared_ptr<const QVSQLiteTable> table)
    : m_table(table ? std::move(table) : std::make_shared<const QVSQLiteTable>())
{ }

qsizetype QVSQLiteResult::numberOfRows() const
{
    return m_table->numberOfRows;
}

qsizetype QVSQLiteResult::numberOfColumns() const
{
    return m_table->columnNames.size();
}

std::optional<QVSQLiteRow> QVSQLiteResult::rowAtIndex(qsizetype index) const
{
    if (index < 0 || index >= numberOfRows())
        return std::nullopt;
    return QVSQLiteRow(m_table, index);
}

QVSQLiteRowEnumerator QVSQLiteResult::rowEnumerator() const
{
    return QVSQLiteRowEnumerator(*this);
}

QString QVSQLiteResult::nameOfColumnAtIndex(qsizetype index) const
{
    if (index < 0 || index >= numberOfColumns())
        return QString();
    return stringFromUtf8(m_table->columnNames.at(index));
}

qsizetype QVSQLiteResult::indexOfColumnWithName(const QString &name) const
{
    return m_table->columnNames.indexOf(name.toUtf8());
}

// Database

std::shared_ptr<QVSQLiteLegacyDatabase> QVSQLiteLegacyDatabase::databaseWithFile(const QString &path,
                                                                           const OpenOptions &options)
{
    if (path.isEmpty())
        return nullptr;
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    // Only a regular file is opened, and looking never blocks (SQLite's own
    // open would wait for ever on a FIFO).
    QVError error;
    const int fd = QVOpenRegularFile(absolutePath, &error);
    if (fd < 0) {
        if (debugLoggingEnabled()) {
            qCWarning(lcSQLite, "QVSQLiteLegacyDatabase: Unable to open database: %s (error %d: %s)",
                      qUtf8Printable(path), SQLITE_CANTOPEN, qUtf8Printable(error.localizedDescription()));
        }
        return nullptr;
    }
    QString openedPath = absolutePath;
    std::unique_ptr<QTemporaryDir> copyFolder;
    std::unique_ptr<QVSQLiteOverlayVFS::ServedDatabase> served;
    if (options.privateCopy || usesWriteAheadLog(fd, absolutePath)) {
        copyFolder = copyCompanionsAside(fd, absolutePath, options.privateCopy, &openedPath);
        if (!copyFolder) {
            ::close(fd);
            if (debugLoggingEnabled()) {
                qCWarning(lcSQLite, "QVSQLiteLegacyDatabase: Unable to open database: %s (error %d: %s)",
                          qUtf8Printable(path), SQLITE_CANTOPEN, "its log or journal could not be copied aside");
            }
            return nullptr;
        }
        // The database is read through the descriptor opened above, which
        // the served database takes over.
        served = std::make_unique<QVSQLiteOverlayVFS::ServedDatabase>(QVEncodeFileName(openedPath), fd);
    } else {
        // Closed before SQLite opens the file: closing any descriptor of a
        // file drops the locks the process holds on it, SQLite's among them.
        ::close(fd);
    }

    // An absolute path never reads as a "file:" URI, and read-only opening
    // never creates the file.
    const QByteArray fileName = QVEncodeFileName(openedPath);
    sqlite3 *database = nullptr;
    // A database read in place is opened for writing so that SQLite may roll
    // back a copied journal and replay a copied log, which changes only the
    // copies and memory; statements still cannot write ("query_only"), and
    // the log is read without shared memory (exclusive locking mode) and
    // never checkpointed into the database on closing. Anything else is
    // opened read-only.
    const int flags = served ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    int result = sqlite3_open_v2(fileName.constData(), &database, flags, served ? QVSQLiteOverlayVFS::name() : nullptr);
    if (result == SQLITE_OK && served)
        result = sqlite3_db_config(database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (result == SQLITE_OK && served)
        result = sqlite3_exec(database, "PRAGMA locking_mode = EXCLUSIVE; PRAGMA query_only = ON", nullptr, nullptr,
                              nullptr);
    if (result != SQLITE_OK) {
        if (debugLoggingEnabled()) {
            qCWarning(lcSQLite, "QVSQLiteLegacyDatabase: Unable to open database: %s (error %d: %s)",
                      qUtf8Printable(path), result, database ? sqlite3_errmsg(database) : sqlite3_errstr(result));
        }
        sqlite3_close(database); // the library may have allocated a handle even so
        return nullptr;
    }
    return std::make_shared<QVSQLiteLegacyDatabase>(Private(), database, std::move(copyFolder), std::move(served));
}

QVSQLiteLegacyDatabase::QVSQLiteLegacyDatabase(Private, sqlite3 *database, std::unique_ptr<QTemporaryDir> copyFolder,
                                               std::unique_ptr<QVSQLiteOverlayVFS::ServedDatabase> served)
    : m_database(database)
    , m_copyFolder(std::move(copyFolder))
    , m_served(std::move(served))
{ }

QVSQLiteLegacyDatabase::~QVSQLiteLegacyDatabase()
{
    sqlite3_close(m_database); // before the copy it reads is removed
}

std::shared_ptr<QVSQLiteResult> QVSQLiteLegacyDatabase::executeSQLCommand(const QString &sql,
                                                                          const QVariantList &values)
{
    if (!m_database || sql.isNull())
        return nullptr;

    auto table = std::make_shared<QVSQLiteTable>();
    const QByteArray text = sql.toUtf8();
    const char *next = text.constData();
    const char *const end = text.constData() + text.size();
    int result = SQLITE_OK;
    const char *message = nullptr;

    while (next < end && result == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        result = sqlite3_prepare_v2(m_database, next, int(end - next), &statement, &next);
        if (result != SQLITE_OK || !statement) // an error, or only white space or a comment
            break;

        result = bindValues(statement, values, &message);
        const int columns = sqlite3_column_count(statement);
        if (result == SQLITE_OK && columns > 0 && table->columnNames.isEmpty())
            table->columnNames = columnNamesOf(statement);

        while (result == SQLITE_OK) {
            const int step = stepRow(statement, *table, &message);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW)
                result = step;
        }
        sqlite3_finalize(statement);
    }

    if (result != SQLITE_OK) {
        logFetchError(m_database, result, message);
        return nullptr;
    }
    return std::make_shared<QVSQLiteResult>(std::move(table));
}

// Cursor

struct QVSQLiteRowCursor::Statement
{
    Statement(std::shared_ptr<QVSQLiteLegacyDatabase> owner, sqlite3 *connection, sqlite3_stmt *prepared)
        : database(std::move(owner))
        , handle(connection)
        , statement(prepared)
        , columnNames(columnNamesOf(prepared))
    { }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    std::shared_ptr<QVSQLiteLegacyDatabase> database; // kept open while the rows are read
    sqlite3 *handle;
    sqlite3_stmt *statement;
    QList<QByteArray> columnNames;
};

QVSQLiteRowCursor::QVSQLiteRowCursor(std::unique_ptr<Statement> statement)
    : m_statement(std::move(statement))
{ }

QVSQLiteRowCursor::QVSQLiteRowCursor(QVSQLiteRowCursor &&) noexcept = default;
QVSQLiteRowCursor &QVSQLiteRowCursor::operator=(QVSQLiteRowCursor &&) noexcept = default;
QVSQLiteRowCursor::~QVSQLiteRowCursor() = default;

bool QVSQLiteRowCursor::readPage()
{
    m_page.reset();
    m_index = 0;
    if (!m_statement)
        return false;
    auto table = std::make_shared<QVSQLiteTable>();
    table->columnNames = m_statement->columnNames;
    const char *message = nullptr;
    int step = SQLITE_ROW;
    while (step == SQLITE_ROW && table->numberOfRows < RowsPerPage)
        step = stepRow(m_statement->statement, *table, &message);
    if (step != SQLITE_ROW) {
        // The last page: the statement is done with, the rows read so far
        // are still given.
        if (step != SQLITE_DONE) {
            m_failed = true;
            logFetchError(m_statement->handle, step, message);
        }
        m_statement.reset();
    }
    if (table->numberOfRows == 0)
        return false;
    m_page = std::move(table);
    return true;
}

std::optional<QVSQLiteRow> QVSQLiteRowCursor::nextObject()
{
    if ((!m_page || m_index >= m_page->numberOfRows) && !readPage())
        return std::nullopt;
    return QVSQLiteRow(m_page, m_index++);
}

std::optional<QVSQLiteRowCursor> QVSQLiteLegacyDatabase::rowCursorForSQLCommand(const QString &sql,
                                                                                const QVariantList &values)
{
    if (!m_database || sql.isNull())
        return std::nullopt;
    const QByteArray text = sql.toUtf8();
    const char *rest = nullptr;
    sqlite3_stmt *statement = nullptr;
    const char *message = nullptr;
    int result = sqlite3_prepare_v2(m_database, text.constData(), int(text.size()), &statement, &rest);
    if (result == SQLITE_OK && !statement) {
        result = SQLITE_MISUSE;
        message = "no statement";
    } else if (result == SQLITE_OK && holdsStatement(m_database, rest, text.constData() + text.size())) {
        result = SQLITE_MISUSE;
        message = "more than one statement for a cursor";
    }
    if (result == SQLITE_OK)
        result = bindValues(statement, values, &message);
    if (result != SQLITE_OK) {
        sqlite3_finalize(statement);
        logFetchError(m_database, result, message);
        return std::nullopt;
    }
    QVSQLiteRowCursor cursor(std::make_unique<QVSQLiteRowCursor::Statement>(shared_from_this(), m_database, statement));
    cursor.readPage();
    if (cursor.failed())
        return std::nullopt;
    return cursor;
}

QString QVSQLiteLegacyDatabase::prepareStringArgument(const QString &string)
{
    QString prepared = string;
    prepared.replace(QLatin1Char('\''), QStringLiteral("''"));
    return prepared;
}

QString QVSQLiteLegacyDatabase::likePatternForSubstring(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 2);
    pattern.append(QLatin1Char('%'));
    for (const QChar character : text) {
        if (character == QLatin1Char('%') || character == QLatin1Char('_') || character == QLatin1Char('\\'))
            pattern.append(QLatin1Char('\\'));
        pattern.append(character);
    }
    pattern.append(QLatin1Char('%'));
    return pattern;
}

QStringList QVSQLiteLegacyDatabase::dataFilesForDatabaseAtPath(const QString &path)
{
    return {path, path + QStringLiteral("-wal")};
}

} // namespace zinnor
