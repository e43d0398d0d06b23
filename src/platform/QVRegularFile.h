// Reading files that come from outside into memory: bundles' Info.plist and
// string tables, desktop entries, settings, documents and other applications'
// data. Any of them may be a FIFO, a device or a link to one, or far larger
// than such a file ever is; read blindly, a FIFO blocks forever and a link to
// /dev/zero grows until memory runs out. Every whole-file read of the platform
// layer and the foundation goes through here.
//
// Only regular files are read. The file is opened without blocking and its
// type is taken from the opened descriptor, so a file swapped between a check
// and the open cannot slip through. Callers give a size limit that no real
// file of its kind comes near; a larger file is refused, not cut short.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QFile;

namespace zinnor {

// Opens a regular file for reading (close-on-exec). Returns the descriptor,
// which the caller closes, or -1 and an error in QVFileErrorDomain: no such
// file, or unreadable with the reason (among them "not a regular file").
// Never blocks, whatever the path names.
int QVOpenRegularFile(const QString &path, QVError *error = nullptr);

// The same as a device opened for reading, for readers that take one (image
// readers, parsers that stream); it closes the descriptor when destroyed. The
// device carries no file name: readers that guess a format from the name are
// told the format. Null and an error as above.
std::unique_ptr<QFile> QVOpenRegularFileDevice(const QString &path, QVError *error = nullptr);

// The whole content of a regular file of at most maxSize bytes. Nothing and an
// error when it cannot be opened as above, cannot be read, or is larger than
// maxSize (QVFileReadTooLargeError; also when it grows past it while being
// read).
std::optional<QByteArray> QVReadRegularFile(const QString &path, qint64 maxSize, QVError *error = nullptr);

} // namespace zinnor
