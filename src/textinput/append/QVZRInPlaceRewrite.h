// Rewriting a user's file in place, as editors that keep a file's identity
// do: the file keeps its inode, so its extended attributes (tags), its hard
// links, its owner and its mode stay as they are, and a file in a folder the
// user cannot write into can still be changed. Replacing it by a renamed
// new file would lose all of that.
//
// Writing in place is not atomic, so the old bytes are first copied to a
// backup file in a private folder and flushed. Then the file is rewritten
// and flushed, and the backup removed. When a write fails, the old bytes are
// written back; only when that fails too does the backup stay, and the error
// names it. Space for a larger text is reserved before the first byte is
// written, so a full disk usually refuses before anything changes.
//
// Append and Prepend Text use it for every insertion that is not a plain
// append at the end. Any thread.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QString>

namespace zinnor {

// Replaces the bytes of the regular file at path (links followed), which
// must still hold `expected` (what the caller read and changed), by `bytes`.
// The backup goes to backupFolder (made 0700 when missing; the backup is
// 0600). False and the error when the file is no regular file, holds other
// bytes than expected, the backup cannot be made, or a write fails; the file
// then holds its old bytes.
bool QVZRRewriteFileInPlace(const QString &path, const QByteArray &expected, const QByteArray &bytes,
                            const QString &backupFolder, QVError *error = nullptr);

} // namespace zinnor
