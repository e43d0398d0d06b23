// Starting an application, alone or with files and URLs to open: the one
// place where the workspace, the terminal services, the file browser and
// the settings panes turn an application into a running program.
//
// An application is a freedesktop desktop entry (".desktop" file of type
// "Application"), a directory bundle with a program in "Contents/MacOS", or
// an executable file. Every launch is an argument vector handed straight to
// the program (QProcess), never a command line for a shell: a file name with
// spaces, quotes, a line break or "$(…)" arrives as one argument and nothing
// in it runs.
//
// A desktop entry's "Exec" line is read by the freedesktop rules for desktop
// entries:
//   - arguments are separated by spaces; an argument may be quoted with
//     double quotes, inside which \" \` \$ \\ stand for the character (a
//     single-quoted part is taken literally, as the desktops accept it too);
//     outside quotes a backslash takes the next character literally;
//   - field codes outside quotes: %f one file path, %F all file paths, %u one
//     URL, %U all URLs (a file is passed as its path, any other URL as its
//     text), %i "--icon" and the Icon value, %c the translated Name, %k the
//     entry's path, %% a percent sign; the deprecated %d %D %n %N %v %m and
//     unknown codes are removed. %F, %U and %i count only as whole arguments.
//     Inside quotes a "%" is taken literally: a file name is never put into
//     quoted text, which another program (a shell) might read;
//   - with %f or %u the program starts once per file; with %F or %U once
//     with all; a line without any of them gets the files as with %f;
//   - "Path" is the working folder (the home folder otherwise) and
//     "Terminal=true" runs the program in the terminal (QVTerminalServices).
// An application whose line takes only files (%f, %F) cannot open other URLs.
//
// An installed entry with "DBusActivatable=true" starts through the session
// bus instead (QVApplicationBusActivation): Activate alone, Open with the
// files and URLs. Where the bus does not offer its name, or the call fails,
// its Exec line starts it when it has one.
//
// Only desktop entries of the application folders start by path
// (commandsForApplication, launchApplication): an entry anywhere else is a
// document, which anyone who can write a file there could have put there.
// Such an entry runs only through QVWorkspace::launchDesktopEntryFile,
// which asks the user first.
//
// Main thread.
#pragma once

#include "QVError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zinnor {

class QVDesktopEntry;

inline const QString QVApplicationLauncherErrorDomain = QStringLiteral("QVApplicationLauncherErrorDomain");

enum QVApplicationLauncherErrorCode : qint64 {
    QVLaunchNotAnApplication = 1, // nothing that can be started is at the path
    QVLaunchInvalidExecLine = 2, // the Exec line cannot be read
    QVLaunchCannotOpenURL = 3, // the application takes only files
    QVLaunchFailed = 4, // the program could not be started
    QVLaunchOutsideApplicationFolders = 5, // a desktop entry that is no installed application
};

struct QVLaunchCommand
{
    QStringList arguments; // the program first
    QString workingDirectory;
};

namespace QVApplicationLauncher {

// The arguments of an Exec line, with the field codes still in place as the
// text "%<code>" of whole arguments; nothing (with an error saying where) for
// an unterminated quote or a line without a program. Exposed for tests.
std::optional<QStringList> splitExecLine(const QString &execLine, QVError *error = nullptr);

// The commands that open the URLs with the desktop entry (one per program
// start), or nothing with an error. Wherever the entry lies: the caller has
// decided that it may run.
std::optional<QList<QVLaunchCommand>> commandsForDesktopEntry(const QVDesktopEntry &entry, const QList<QUrl> &urls,
                                                              QVError *error = nullptr);
// The same for any application (see the head of this file); a desktop
// entry outside the application folders is refused.
std::optional<QList<QVLaunchCommand>> commandsForApplication(const QString &applicationPath, const QList<QUrl> &urls,
                                                             QVError *error = nullptr);

// Starts the commands detached from this process; whether all started.
// The process identifiers of the started programs go to pids when given.
bool startCommands(const QList<QVLaunchCommand> &commands, QVError *error = nullptr, QList<qint64> *pids = nullptr);

// commandsForApplication, then startCommands; an installed entry that the
// bus starts goes there instead (no process identifiers then).
bool launchApplication(const QString &applicationPath, const QList<QUrl> &urls = {}, QVError *error = nullptr,
                       QList<qint64> *pids = nullptr);

// Starts the application alone with further arguments after those of its
// command ("--site=…" for a client that should open one of its own places);
// whether it started.
bool launchApplicationWithArguments(const QString &applicationPath, const QStringList &arguments,
                                    QVError *error = nullptr);

// The application that opens the URL by default: for a file URL the file
// itself when it is an application, else the default application of the
// file's MIME type (folders: "inode/directory"); for other URLs that of the
// scheme. A null string when the file does not exist or none is set.
QString defaultApplicationForURL(const QUrl &url);
// Every application that opens the URL, by the same type, the default first
// (QVDesktopApplications::applicationPathsForMimeType); none for an
// application, a missing file or a URL without scheme.
QStringList applicationsForURL(const QUrl &url);

// Whether something that can be started is at the path: an application's
// desktop entry in an application folder, a directory bundle with a
// program, an executable file.
bool isLaunchableApplication(const QString &path);

} // namespace QVApplicationLauncher

} // namespace zinnor
