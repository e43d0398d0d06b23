// Copying and moving one item in the background with progress, and small file
// helpers: the parents of a path, a folder test with or without following a
// final link, and unique temporary folders. The file operations (move and
// copy of dropped files), the folder tests of items and rules, the
// installation of actions and the index observers use them.
//
// Copy and move. Both return at once with the operation's progress and do
// the work on the global queue of default priority; the handler runs once on
// the main thread with a null error or the failure. Progress changes are
// handed to the main thread synchronously, so observers see them there. The
// progress has kind QVProgressKindFile, user info
// QVProgressFileOperationKindKey = QVProgressFileOperationKindCopying (moves
// too), QVProgressFileTotalCountKey, QVProgressFileCompletedCountKey and
// QVProgressFileURLKey (the source), and its total and completed unit counts
// are bytes; for a folder each file is a child progress.
//
//   - A source that does not exist gives QVFileErrorDomain /
//     QVFileNoSuchFileError with the source URL under QVURLErrorKey.
//   - A destination that is the source or a folder holding it (paths
//     compared with links resolved; a source that is a link also by its
//     target) is refused before anything is touched: QVPOSIXErrorDomain /
//     EINVAL with the source path under QVFilePathErrorKey. Replacing it
//     would delete the source and everything beside it.
//   - A move within one file system is a rename, without progress. Any other
//     move, and every copy, copies data, extended attributes (access control
//     lists included), permissions, owner where allowed, and times; folders
//     recursively, symbolic links inside them as links. A copied source that
//     is a link to a folder is copied as the link; a moved link stays a link.
//     A move between file systems removes the source after a good copy.
//   - The source is read, the copy made, and a replaced or moved item
//     removed through folder descriptors (QVFolderDescriptors.h): a link
//     inside a tree is copied or removed as the link and never gone through,
//     also when a folder of the tree is exchanged for a link while the work
//     runs (another user's program in a shared folder, say).
//   - The new item is made under a temporary name in the destination's folder
//     and renamed into place; an item already at the destination is moved
//     aside only then and removed once the new one is in place. So a failed or
//     cancelled copy or move leaves the destination as it was and no partial
//     item behind, and the source of a move is removed only after its copy is
//     in place.
//   - Cancelling the progress stops a running copy at the next block or file;
//     the handler then gets QVFileErrorDomain / QVUserCancelledError. A
//     progress cancelled before the work starts ends it without calling the
//     handler. Cancelling after the handler ran changes nothing.
//   - Copy failures are QVPOSIXErrorDomain errors (errno) with the source path
//     under QVFilePathErrorKey.
#pragma once

#include "QVError.h"
#include "QVProgress.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace zinnor {

using QVFileOperationCompletionHandler = std::function<void(const QVError &error)>;

// The destination is the full path of the new item, not its folder.
std::shared_ptr<QVProgress> copyItemAtURL(const QUrl &source, const QUrl &destination,
                                          QVFileOperationCompletionHandler handler);
std::shared_ptr<QVProgress> moveItemAtURL(const QUrl &source, const QUrl &destination,
                                          QVFileOperationCompletionHandler handler);

// Copies an item at once, as the copies above do (a final link is copied as
// the link). Fails when something is at the destination already. The copy
// appears there whole or not at all.
bool copyItemAtPath(const QString &source, const QString &destination, QVError *error = nullptr);

// For tests: with true, every move copies its source and then removes it, as
// a move between file systems does.
void setMovesCopyForTesting(bool copy);

// Calls the block with the path, then with each parent folder in turn up to
// and including "/" (for a relative path, up to its first component). Setting
// stop ends the walk after that call.
void enumerateParentsOfItemAtPath(const QString &path, const std::function<void(const QString &, bool &stop)> &block);

// Whether a folder is at the path: after following links, or (traverseLink
// false) the item itself is a folder.
bool directoryExistsAtPath(const QString &path, bool traverseLink = true);

// A new folder "<bundle identifier>.XXXXXX" in the temporary folder (mkdtemp),
// private to the user; null after logging
// "Error creating temporary directory: %d: %s. Path: %s".
QString createTemporaryDirectory();
// The same with a template whose trailing X characters are replaced.
QString createTemporaryDirectoryWithTemplate(const QString &nameTemplate);

} // namespace zinnor
