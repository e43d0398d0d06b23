// Unpacks a component that arrives as a zip archive (an action, theme or
// extension bundle zipped under its own extension) into a folder of its own.
// The archive comes from anywhere — a download, a mail, another program —
// so nothing in it may reach outside the destination or take more than a
// component ever needs: an entry with an absolute path or a ".." component,
// a symbolic link whose target leaves the destination (followed through
// the archive's other links), a hard link, a device, FIFO or socket, more
// than maxEntries entries or more than maxUnpackedBytes of content refuses
// the archive. The archive is checked whole before anything is written
// (a data size the headers do not tell is caught while writing). Files and
// folders get the archive's permissions masked with 0755 (never set-id,
// never writable by others); nothing is written through a link.
//
// Pure file work, any thread.
#pragma once

#include "QVError.h"

#include <QString>

namespace zinnor {

class QVZRComponentArchive
{
public:
    // No real component comes near these.
    static constexpr qint64 maxEntries = 10'000;
    static constexpr qint64 maxUnpackedBytes = qint64(256) * 1024 * 1024;

    // Unpacks the zip archive into the destination folder (which exists).
    // With infoPlistOnly, only entries "<anything>.<extension>/Contents/Info.plist"
    // are written (none matching is no error). False with an error naming
    // what was refused.
    static bool extract(const QString &archivePath, const QString &destination, bool infoPlistOnly,
                        const QString &extension, QVError *error = nullptr);
};

} // namespace zinnor
