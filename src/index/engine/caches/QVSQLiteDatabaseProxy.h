// The path from which a scanner reads another application's SQLite database
// (browser histories and bookmarks, the contacts' recents): the database
// itself, or, while the user default "SQLiteDatabaseReplication" is on and
// the owning application runs, a private copy, so that reading never touches
// the owner's live files.
//
// A copy lies in a subfolder of the given folder named by the SHA-1 of the
// database's full path (two profiles' "History" files never share a copy),
// under the database's own file name, with its "-shm" and "-wal" companions.
// Each copy keeps its source's modification time, so an unchanged file is
// never copied twice and a companion gone from the source goes from the copy.
// Copies are readable by the user only (0600, in 0700 folders): they hold the
// user's browsing data. Only regular files are copied, and none larger than
// maximumCopiedFileSize: a FIFO or a device under the database's name is not
// opened, and the copy is then missing like any other failed copy.
//
// Runs on the caller's thread, usually a scan thread. Failures are not
// reported: the database reader then reports the missing or stale copy.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zinnor {

class QVSQLiteDatabaseProxy
{
public:
    // The largest database (or companion) copied; no browser history or
    // contact store comes near it.
    static constexpr qint64 maximumCopiedFileSize = qint64(4) << 30;

    static QString proxyPathInCacheFolder(const QString &folder, const QString &databasePath,
                                          const QString &applicationBundleIdentifier);
    // The same in the bundle identifier's subfolder of the temporary cache
    // folder, which goes when the application quits.
    static QString temporaryProxyPathForDatabasePath(const QString &databasePath,
                                                     const QString &applicationBundleIdentifier);
};

} // namespace zinnor
