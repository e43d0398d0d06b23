// The installed applications of a Linux desktop, in place of the system's
// application registry: the freedesktop desktop entries of the XDG application
// folders, the default applications of MIME types and URL schemes from the
// "mimeapps.list" files, and the look-up of an application by its identifier.
// The file object's type decision, the application lists, the recent
// documents, the validity tests of texts and the clipboard history ask it.
//
// Folders: $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications
// (with the XDG base-directory defaults when the variables are unset); an entry
// in an earlier folder hides one of the same desktop file id in a later one,
// and an entry with "Hidden=true" counts as removed. The identifier of an
// application entry is its desktop file id without ".desktop"
// ("org.example.Editor"), the counterpart of a bundle identifier.
//
// What was read is kept and read again when an application folder or a
// "mimeapps.list" changes (by modification time) or after invalidateCache().
// Every function may be called from any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace zinnor {

class QVDesktopEntry;

namespace QVDesktopApplications {

// The application folders in order of precedence.
QStringList applicationFolders();

// Whether the path lies below one of the application folders, as written
// (".." resolved) or with its symbolic links resolved. Only what the user or
// the system installed there is an application: a desktop entry anywhere
// else (a download, a mail attachment, a file on a shared drive) is a
// document, whatever its type says, because writing a file somewhere is not
// installing a program.
bool isInApplicationFolder(const QString &path);
// An application entry (QVDesktopEntry::isApplication()) in an application
// folder: what is listed, shown by its name and icon, and started as an
// application.
bool isApplicationEntry(const QVDesktopEntry &entry);

// The desktop file id of an entry inside an application folder: its path
// below the folder with "/" turned into "-" ("kde/foo.desktop" gives
// "kde-foo.desktop"); for any other ".desktop" file its file name. An empty
// string for paths that are no desktop entry.
QString desktopFileId(const QString &path);
// desktopFileId without ".desktop".
QString bundleIdentifierOfDesktopEntry(const QString &path);

// The path of the installed entry with that id (or identifier), or an empty
// string.
QString applicationPathForDesktopFileId(const QString &desktopFileId);
QString applicationPathForBundleIdentifier(const QString &bundleIdentifier);

// The entries of installed applications that menus show (type
// "Application", neither hidden nor "NoDisplay=true"), in folder order.
QStringList allApplicationPaths();

// The default application of a MIME type (aliases resolved): the first
// installed application of "Default Applications" in the mimeapps.list files
// by precedence; else the first of "Added Associations" or of the
// applications that list the type, less "Removed Associations"; else the same
// for the type's ancestors in order ("text/plain" for source code), leaving
// out "application/octet-stream", which every type descends from. An empty
// string when none.
QString defaultApplicationPathForMimeType(const QString &mimeType);

// Every installed application that opens the MIME type, the default first:
// then the defaults and added associations of the mimeapps.list files and
// the applications that take the type ("MimeType" of their entries, or
// their folder's "mimeinfo.cache"), less the removed associations; then the
// same for the type's ancestors but "application/octet-stream". Each once.
QStringList applicationPathsForMimeType(const QString &mimeType);

// The default application for URLs of a scheme: "x-scheme-handler/<scheme>",
// and for "file" the application that opens folders ("inode/directory").
QString defaultApplicationPathForURLScheme(const QString &scheme);

// Forgets what was read, so the next question reads the folders again.
void invalidateCache();

} // namespace QVDesktopApplications

} // namespace zinnor
