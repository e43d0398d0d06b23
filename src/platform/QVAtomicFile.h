// Replacing a file whole, for the files the program keeps for the user: the
// settings, the support folder's property lists, caches that cannot be made
// again. The property-list writer, the support-file functions and the cache
// manager write through here.
//
// The new bytes go to a temporary file beside the file, which is renamed over
// it only when every byte was written, flushed out of the buffer and synced to
// the disk without error. Buffered writes succeed into memory and fail only
// when the buffer is flushed: on a full disk the rename would otherwise put an
// empty or cut file in place of the old one. On any failure the temporary file
// is removed and the old file stays as it was.
//
// Private files (QVFileAccess::OwnerOnly) are readable by the user alone: a
// new one is made 0600 (the temporary file is restricted before a byte is
// written), and the folders made for it 0700. An existing file keeps its mode
// unless it grants more than that; then it is narrowed, and the narrowing is
// logged (once: the file keeps the narrowed mode).
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace zinnor {

enum class QVFileAccess {
    Default, // a new file as the umask leaves it, an existing one keeps its mode
    OwnerOnly,
};

// Puts the new content into the open file; false when it could not.
using QVFileContentWriter = std::function<bool(QIODevice *file)>;

// Replaces the file with what write() puts into it (see above); its folder
// must exist. False, with an error in QVFileErrorDomain saying why, when
// anything failed; the old file is then untouched.
bool QVWriteFileAtomically(const QString &path, const QVFileContentWriter &write,
                           QVFileAccess access = QVFileAccess::Default, QVError *error = nullptr);
bool QVWriteFileAtomically(const QString &path, const QByteArray &bytes, QVFileAccess access = QVFileAccess::Default,
                           QVError *error = nullptr);

// Makes the folder with any missing folder above it (mkdir -p); with
// OwnerOnly the folders it makes are 0700. Existing folders are left as they
// are. False, with an error in QVPOSIXErrorDomain, when one could not be made
// or something else than a folder is in the way.
bool QVMakeFolderPath(const QString &path, QVFileAccess access = QVFileAccess::Default, QVError *error = nullptr);

// Narrows an existing file or folder that grants anything to its group or to
// others to the user alone (0600 of a file's mode, 0700 of a folder's; the
// user's own bits are kept) and logs it. True when it is the user's alone
// now or does not exist.
bool QVRestrictToOwner(const QString &path);

} // namespace zinnor
