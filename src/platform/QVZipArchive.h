// Writing zip archives of files and folders, in place of the other system's
// "ditto -c -k": the components Orvelle shares and the extensions the index
// window exports. The caller lists the entries with their names in the
// archive (a bundle's own folder first, so that it is the archive's one
// top-level entry, as "--keepParent" makes it) and judges links itself.
//
// The archive is written through QSaveFile: the destination is replaced
// only once every byte is written and flushed; on any failure (a file that
// cannot be read, a full disk, a link that changed since it was judged) the
// partial file is removed and whatever stood at the destination stays.
// Any thread.
#pragma once

#include "QVError.h"

#include <QList>
#include <QString>

namespace zinnor {

struct QVZipArchiveEntry
{
    // The file, folder or link on disk.
    QString path;
    // Its name in the archive ("Resize.zrext/Contents/Info.plist").
    QString name;
    // Whether a link at path is followed (the entry is what it leads to).
    bool followsLink = false;
    // A link stored as a link: its target as written into the archive. A link
    // at path that is not followed needs one; without it the archive fails.
    QString linkTarget;
};

inline const QString QVZipArchiveErrorDomain = QStringLiteral("QVZipArchiveErrorDomain");

// Writes the entries, in order, as a zip archive at the destination; false
// with an error saying which entry or write failed.
bool QVWriteZipArchive(const QString &destination, const QList<QVZipArchiveEntry> &entries, QVError *error = nullptr);

} // namespace zinnor
