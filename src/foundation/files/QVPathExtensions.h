// Path strings: their components and extensions, where they lie (Trash,
// backups, cloud documents, below another path), symbolic-link resolution,
// the bundle of an executable, the names and paths shown to the user in the
// user's language, and the shell form of a path. File objects, the walker,
// the path well, the workspace, terminal and file-browser services, file
// events and operations, and the item model call them.
//
// Paths are plain strings with "/" separators. The tests and resolvers keep
// no state and may run on any thread; the display names and paths read
// settings once and are for the main thread.
#pragma once

#include <QString>
#include <QUrl>

// ---------------------------------------------------------------------------
// Components.

namespace zinnor {

// The last component; a trailing "/" is ignored ("/tmp/a/" gives "a"); "/"
// gives "/" and "" gives "".
QString lastPathComponent(const QString &path);
// The path without its last component ("/tmp/a" gives "/tmp", "/a" gives
// "/", "a" gives "").
QString stringByDeletingLastPathComponent(const QString &path);
// The extension of the last component, after its last "." (a name that
// begins with its only "." has none: ".profile"); "" when there is none.
QString pathExtension(const QString &path);
// The same characters, without making a string: a view into the path.
QStringView pathExtensionView(const QString &path);
// The path without "." and its extension; the path itself when it has none.
QString stringByDeletingPathExtension(const QString &path);
// The path with the home folder written as "~"; other paths unchanged.
QString stringByAbbreviatingWithTildeInPath(const QString &path);
// "~" and "~user" at the start of a path expanded as the shell expands
// them; a path without a leading "~", or of an unknown user, unchanged.
QString stringByExpandingTildeInPath(const QString &path);
// Only "~" alone or before "/" expanded, to the home folder; "~user" and
// every other path unchanged.
QString stringByExpandingHomeTildeInPath(const QString &path);
// The string of a zero-terminated file-system representation.
QString stringWithFileSystemRepresentation(const char *representation);

// ---------------------------------------------------------------------------
// Where a path lies.

// In a trash folder: a "/.Trash/" or "/.Trashes/" folder, a volume's
// "/.Trash-<user id>/" folder, or the user's "$XDG_DATA_HOME/Trash".
bool isTrashFolderSubPath(const QString &path);
// Begins with "/Volumes/" and contains "/Backups.backupdb/".
bool isTimeMachineBackupSubPath(const QString &path);
// Whether the path lies below or at the prefix: it begins with the prefix and
// both are equally long, the prefix ends with "/", or "/" follows the prefix
// in the path. Never for an empty prefix.
bool hasPathPrefix(const QString &path, const QString &prefix);
// Below "~/Library/Mobile Documents/".
bool isMobileDocumentsFolderSubPath(const QString &path);
// "~/Library/Mobile Documents/com~apple~CloudDocs" when that folder exists,
// else a null string.
QString iCloudDriveFolderPath();

// ---------------------------------------------------------------------------
// Resolving links.

// The path with every symbolic link and "." and ".." resolved by the system's
// realpath (an absolute result). When that fails (a component does not
// exist, a loop, a name too long) or changes nothing, the path itself.
QString stringByResolvingSymlinksInPathUsingRealpath(const QString &path);
// The path with its symbolic links resolved as far as it exists: from the
// first component that does not exist on, the rest is kept as written. "."
// and ".." are resolved on the way. A relative path, a loop of links and a
// path of 1024 bytes or more come back unchanged; so does "/".
QString stringByResolvingValidSymlinksInPath(const QString &path);

// ---------------------------------------------------------------------------
// Bundles.

// The application bundle that an executable path belongs to (its
// "Contents/MacOS" executable, or the Java runtime inside it), else the path
// itself; a null string stays null.
QString QVEnclosingBundlePath(const QString &path);
// The executable of the bundle at the path ("Contents/MacOS/" and its
// "CFBundleExecutable"; for a desktop entry the program of its "Exec" line,
// found on the PATH) when it exists, else the path itself; null stays null.
QString QVBundleExecutablePath(const QString &path);
inline QString enclosingBundlePath(const QString &path)
{
    return QVEnclosingBundlePath(path);
}
inline QString bundleExecutablePath(const QString &path)
{
    return QVBundleExecutablePath(path);
}
// A file URL of enclosingBundlePath of the URL's path when that differs,
// else the URL itself.
QUrl enclosingBundleURL(const QUrl &url);

// ---------------------------------------------------------------------------
// File names shown to the user.

// The extension in lower case is "html" or "htm".
bool hasHTMLPathExtension(const QString &path);
// "" for a container (folder, volume, framework); else the path's extension,
// in its own case, when it is a valid file-name extension, else "".
QString filenameExtension(const QString &path);
// The path without "." and its filenameExtension; the path itself when that is empty.
QString stringByDeletingFilenameExtension(const QString &path);

// The name of the file as the file manager shows it: the name of a desktop
// entry of an application folder in the user's language, else the last
// component.
QString displayNameAtPath(const QString &path);
// The name shown to the user: the display name without a final ".app" or
// ".savedSearch"; with the setting "AppendEnglishFilename" the English name
// in parentheses when it differs; without the hidden snippet extension.
QString localizedFileName(const QString &path);
// Forgets the "AppendEnglishFilename" setting read before.
void invalidateLocalizedFilenames();
// The path with each component shown as localizedFileName shows names, when
// file names are localized (setting "LocalizeFilenames", by default unless
// the user's language is English) and the path exists; else the path with
// ".localized" folder suffixes removed.
QString localizedFilePath(const QString &path);
// The same with the home folder written as "~".
QString abbreviatedLocalizedFilePath(const QString &path);

// The path as one word of a shell command line that stands for it exactly:
// a backslash before every character but letters, digits and _ . / , + @ %
// -; a path holding a control character (a line break, a tab) is put in
// single quotes instead, each ' written '\''; a path that begins with "-"
// gets "./" in front, so no program reads it as an option.
QString shellEscapedPath(const QString &path);
// Reads the escapes of shellEscapedPath back: a backslash takes the next
// character literally, single quotes take what they enclose literally. A
// backslash at the end is kept.
QString shellUnescapedWord(const QString &word);

} // namespace zinnor
