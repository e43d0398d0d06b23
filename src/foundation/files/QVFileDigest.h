// The digest of a file's contents, for the checksum actions: read in blocks
// through the regular-file reader, so a file of any size costs one block of
// memory. The file is read, never mapped: a mapped file that another program
// cuts short while it is digested kills the reader (SIGBUS). A file whose
// size, modification time or length read changes while it is read gives an
// error instead of a digest of neither version.
//
// Any thread; a long read stops at the next block once the flag is set.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace zinnor {

inline const QString QVFileDigestErrorDomain = QStringLiteral("QVFileDigestErrorDomain");
enum QVFileDigestErrorCode : qint64 {
    // The file changed while it was read.
    QVFileDigestChangedError = 1,
    // The flag was set before the end.
    QVFileDigestCancelledError = 2,
};

// The bytes read at once.
inline constexpr qint64 QVFileDigestBlockSize = 1024 * 1024;

// The raw digest of the file, or nothing and the error: the regular-file
// reader's (no such file, not a regular file), a read error (POSIX domain),
// or one of the codes above.
std::optional<QByteArray> QVDigestOfFile(const QString &path, QCryptographicHash::Algorithm algorithm,
                                         const std::atomic<bool> *cancelled = nullptr, QVError *error = nullptr);

// Called on the reading thread after each block with the bytes read so far
// (tests change the file there); an empty function removes it.
void QVSetFileDigestBlockHookForTesting(std::function<void(qint64 bytesRead)> hook);

} // namespace zinnor
