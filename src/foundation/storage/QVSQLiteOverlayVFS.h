// A SQLite file system through which the database reader reads another
// program's database where it lies, as it is at that moment, without a copy:
// the database file is read through a descriptor the reader opened, no lock
// is ever taken on it, and whatever SQLite writes to it (the pages of a
// journal it rolls back, of a log it checkpoints) stays in memory. Nothing is
// written to the file, and a browser that holds its database exclusively is
// neither waited for nor disturbed.
//
// Only a database that is being served is opened as the main database
// (ServedDatabase below), never the file at its path; every other file (a
// journal, a log, a temporary file) is the platform's own, so companions
// copied into a private folder beside the served path are read and changed
// there (an empty file must stand at the served path: SQLite gives a
// journal the mode of its database file). SQLite reads a log
// through this file system only in its exclusive locking mode (it has no
// shared memory), which the reader sets before the first statement.
//
// The file is read as it is: a program that changes it meanwhile may make a
// statement see rows twice, miss some or fail as damaged, as with any read
// that takes no lock. Used by QVSQLiteLegacyDatabase; any thread.
#pragma once

#include <QByteArray>

namespace zinnor {

namespace QVSQLiteOverlayVFS {

// The name to open databases with (sqlite3_open_v2), registered on first use.
const char *name();

// While it lives, opening the path (an absolute path, as given) through the
// file system reads the open file in its place. Takes over the descriptor,
// which is closed when the object and every database opened on it are gone.
class ServedDatabase
{
public:
    ServedDatabase(const QByteArray &path, int fd);
    ~ServedDatabase();
    ServedDatabase(const ServedDatabase &) = delete;
    ServedDatabase &operator=(const ServedDatabase &) = delete;

private:
    QByteArray m_path;
};

} // namespace QVSQLiteOverlayVFS

} // namespace zinnor
