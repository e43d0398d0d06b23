// The icons that the desktop shows for files and file types, as the icon
// provider asks for them before it reduces and stores them:
// - applications: the "Icon" of their desktop entry (a theme icon name or an
//   image file), or the "CFBundleIconFile" image of a directory bundle;
// - folders: the icon named by the folder's ".directory" file ([Desktop
//   Entry] Icon=), the theme's home icon for the home folder, the XDG
//   user-folder icons (folder-documents, folder-download, …) for the user's
//   folders, the disk icon for mount points, else the folder icon;
// - other files and file types: the icon of their MIME type (QMimeDatabase),
//   then its generic icon, then the generic document icon.
//
// The names are worked out on any thread; the icons themselves come from the
// icon theme and are made on the main thread only (QVIconTheme).
#pragma once

#include "QVIconImage.h"

#include <QString>
#include <QStringList>

namespace zinnor {

namespace QVWorkspaceIcons {

// The icon named by the folder's ".directory" file, or a null string.
QString customFolderIconName(const QString &folderPath);

// The icon names to try, in order, for the file at the path; empty when
// nothing exists there. Any thread.
QStringList iconNamesForFile(const QString &path);
// The names for a file type token, extension or quoted type code, ending
// with the generic ones; empty for a type whose icon is a named image
// ("<framework>", "<executable>", "prefpane") or is unknown.
QStringList iconNamesForFileType(const QString &fileType);
// The names of the generic document icon.
QStringList genericDocumentIconNames();

// The icon of the file at the path; null when none is found. Main thread.
QVIconImage iconForFile(const QString &path);
// The icon of a file type; the generic document icon for an empty type; null
// when none is found. Main thread.
QVIconImage iconForFileType(const QString &fileType);

} // namespace QVWorkspaceIcons

} // namespace zinnor
