// Two workspace helpers beside the file operations: whether a path is (or
// lies inside) a package, for the index observers that leave package
// contents alone, and the workspace's own file operations on groups of
// items.
//
// On this system a package is a directory bundle (QVFile::isPackage: a
// folder with "Contents/Info.plist", or one named "*.app"). There is no
// workspace file operation of the system's own; the operation names map onto
// the single-item operations of QVFileOperationManager and the trash of the
// file-browser services:
//   "move"    a move in the background (QVFileOperationManager::move)
//   "copy"    a copy in the background (QVFileOperationManager::copy)
//   "link"    a symbolic link to the source's absolute path
//   "recycle" a move to the trash (QVFileBrowserServices::moveToTrash;
//             the destination is not used)
// Any other name is not available here: logged and answered with false.
// Unlike the manager's operation, nothing is asked: an item whose name is
// taken in the destination is not placed and fails its group.
//
// Main thread.
#pragma once

#include <QString>
#include <QStringList>

namespace zinnor {

// Groups the sources by their folder and performs the operation on each
// group; true when every group succeeded (for moves and copies: started).
bool performFileOperation(const QString &operation, const QStringList &sources, const QString &destination);

// Whether the path exists and is a package; with includingParents, whether
// it or any folder above it, up to "/", is one.
bool isFilePackageAtPath(const QString &path, bool includingParents);

} // namespace zinnor
