// The fingerprint of a bundle's contents, which stands in for the
// code-directory hash of a signature on this system: the code-signature
// checker reports it, the actions subsystem pins it when the user confirms an
// install and refuses a bundle whose digest has changed since. The checker's
// cache takes a cheap snapshot of the same tree to tell whether a cached
// digest still holds.
//
// The digest is a SHA-256 over every entry below the bundle folder (regular
// files, symbolic links, folders and anything else), in the byte order of
// their relative paths. Each entry contributes its relative path with a
// length prefix, a byte for its kind, and then the SHA-256 of a regular
// file's contents or the length-prefixed target of a link. Since kinds and
// lengths are explicit, two different trees never feed the hash the same
// bytes. A plain file (or anything that is not a folder) is one entry with an
// empty path. Links are recorded, never followed, except the checked path
// itself; FIFOs and devices are listed but never opened.
//
// Any thread; the functions keep no state.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace zinnor {

class QVBundleDigest
{
public:
    // What a walk of status calls saw: every entry's path, kind, size,
    // device, inode, modification and change times. Any addition, removal,
    // rename, rewrite or replacement changes the fingerprint, except a
    // rewrite that keeps the size within one tick of the file system's
    // timestamps. `racy` says that such a rewrite could still go unnoticed:
    // an entry's times lie within RacyWindowSeconds of the moment the walk
    // began, so the contents must be compared to trust the snapshot.
    struct Snapshot
    {
        QByteArray fingerprint;
        bool racy = false;
        bool operator==(const Snapshot &other) const = default;
    };

    struct Digest
    {
        QByteArray digest; // 32 bytes
        bool isDirectory = false; // whether the checked path is a folder
        // Relative path -> SHA-256 of each regular file (a dictionary
        // {"symlink": target} for a link); only for a folder, when asked for.
        std::optional<QVariantMap> fileDigests;
        // Taken in the same walk, before any contents were read.
        Snapshot snapshot;
    };

    // Timestamps of files written this long before a walk began, or later,
    // are too close to it to be trusted: coarse file-system clocks (ticks of
    // a few milliseconds, whole seconds or two on some file systems) give a
    // rewrite in the same tick the same time.
    static constexpr int RacyWindowSeconds = 2;

    // The digest of the file or folder at the path (a link at the path itself
    // is followed). Nothing and an error in QVPOSIXErrorDomain (the errno
    // value; ENOENT for a missing path) when the path or anything below it
    // cannot be listed or read.
    static std::optional<Digest> digestOfPath(const QString &path, bool collectFileDigests, QVError *error = nullptr);

    // The snapshot alone: status calls only, no contents read.
    static std::optional<Snapshot> snapshotOfPath(const QString &path, QVError *error = nullptr);
};

} // namespace zinnor
