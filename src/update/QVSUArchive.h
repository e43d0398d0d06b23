// Reading an update archive (tar.gz, tgz, tar.bz2 or zip) safely. The
// archive comes over the network, so it is read twice: the first pass looks
// at every entry and refuses the whole archive for an absolute path, a ".."
// component, a device, FIFO or socket, a hard link, a symbolic link whose
// target leaves the tree (followed through the archive's other links), more
// than MaximumEntries entries or more than MaximumUnpackedBytes of content;
// only an archive that passes is written, by the second pass, into a fresh
// folder (0700) that nothing else writes to. Files keep their permissions
// masked with 0755: never set-id, never writable by others, no owners taken
// from the archive. Nothing is written through a link.
//
// Pure file work, any thread; stops early when the cancel flag is set.
#pragma once

#include "QVError.h"

#include <QString>
#include <atomic>

namespace zinnor {

namespace QVSUArchive {

// No real update comes near these.
constexpr qint64 MaximumEntries = 20'000;
constexpr qint64 MaximumUnpackedBytes = qint64(1) << 30;

enum class Format { TarGzip, TarBzip2, Zip };

// The format of a file name, by its suffix as written; nothing for others.
std::optional<Format> formatForPath(const QString &path);

// The first pass alone: whether the archive may be unpacked.
bool check(const QString &archivePath, Format format, QVError *error = nullptr,
           const std::atomic<bool> *cancelled = nullptr);

// Both passes: makes the destination (which must not exist) with mode 0700
// and writes the archive's content into it. False with an error naming
// what was refused; the destination may then hold part of the content.
bool extract(const QString &archivePath, Format format, const QString &destination, QVError *error = nullptr,
             const std::atomic<bool> *cancelled = nullptr);

} // namespace QVSUArchive

} // namespace zinnor
