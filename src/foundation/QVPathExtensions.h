// Path strings: their components and extensions, symbolic-link resolution,
// and the tests and display forms of paths that the rest of the program asks
// for. File objects, the walker, the path well, the workspace, terminal and
// file-browser services, file operations and the item model call them.
//
// Paths are plain strings with "/" separators; nothing here touches the disk
// unless it says so.
#pragma once

#include <QString>

// The last component; a trailing "/" is ignored ("/tmp/a/" gives "a"); "/"
// gives "/" and "" gives "".
QString lastPathComponent(const QString &path);
// The path without its last component ("/tmp/a" gives "/tmp", "/a" gives
// "/", "a" gives "").
QString stringByDeletingLastPathComponent(const QString &path);
// The extension of the last component, after its last "." (a name that
// begins with its only "." has none: ".profile"); "" when there is none.
QString pathExtension(const QString &path);
// The path without "." and its extension; the path itself when it has none.
QString stringByDeletingPathExtension(const QString &path);

// The path with every symbolic link and "." and ".." resolved by the system's
// realpath (an absolute result). When that fails (a component does not
// exist, a loop, a name too long) or changes nothing, the path itself.
// Touches the disk.
QString stringByResolvingSymlinksInPathUsingRealpath(const QString &path);
