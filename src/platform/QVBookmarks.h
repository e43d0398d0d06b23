// Bookmark data and alias files: stored references to files that the recent
// documents of other applications and the file object's type decision
// resolve.
//
// On Linux there are no alias files: symbolic links stand in for them, so the
// alias target of a path is the target of its symbolic link. Bookmark data is
// the target's file URL in UTF-8 ("file:///home/ann/a.txt"), the form in which
// the desktop's recently-used list keeps its documents. Legacy alias records
// have no counterpart and resolve to nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace zinnor {

// Bookmark data of a path (its file URL); empty for an empty path.
QByteArray QVBookmarkDataForPath(const QString &path);

// The path of the file that the bookmark data refers to when a file exists
// there, else a null string. With the user default
// "DebugLogBookmarkResolution" on, a failure is logged with its reason.
QString QVPathFromBookmarkData(const QByteArray &data);

// For a file URL whose file is a symbolic link (the alias of this system):
// the real path of its final target when that exists; otherwise (no link, a
// broken link, no file URL) a null string.
QString QVResolvedAliasFilePath(const QUrl &fileURL);

// Legacy alias records are not available on this system: always a null string.
QString QVPathFromAliasRecord(const QByteArray &data);

} // namespace zinnor
