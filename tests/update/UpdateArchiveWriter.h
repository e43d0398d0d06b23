// Writes the archives of the update tests with libarchive: entries of every
// kind, including those an update must never contain.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <sys/types.h>

namespace zinnor {

struct ArchiveEntry
{
    enum Kind { File, Folder, Link, Fifo, HardLink };
    QByteArray path;
    Kind kind = File;
    QByteArray content; // a file's bytes, a link's target
    mode_t mode = 0644;
};

enum class ArchiveKind { TarGzip, TarBzip2, Zip };

// The archive's bytes; empty (with a test failure) when it cannot be written.
QByteArray writeArchive(ArchiveKind kind, const QList<ArchiveEntry> &entries);

} // namespace zinnor
