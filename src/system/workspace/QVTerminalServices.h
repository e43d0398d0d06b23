// The terminal: shell commands typed into the launcher, executable files
// opened as items, command URLs, "open in terminal" on a folder, and the
// workspace when a path is opened with a terminal application, all come
// through here.
//
// The terminal is the system's configured one, "x-terminal-emulator", when it
// is on the PATH, else the first installed application in the desktop
// category "TerminalEmulator". It is started as an argument vector with the
// folder as its working folder; a path is never written into a command line.
// A command runs in the terminal as `-e /bin/sh -c '"$1" -c "$2"; exec "$1"'
// sh <login shell> <command>`: the fixed script runs exactly [login shell,
// "-c", command text] (which is shell text by nature) and then leaves that
// shell open, so the output stays visible. Terminals cannot be asked to reuse a window or
// open a tab from outside, so every command opens a new window.
//
// Main thread.
#pragma once

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zinnor {

class QVTerminalServices
{
public:
    static QVTerminalServices &sharedInstance();

    // The user's shell: the password database's entry, else $SHELL, else
    // /bin/sh.
    static QString loginShell();

    // The installed terminal applications: desktop entries of the category
    // "TerminalEmulator", in the order of the application folders.
    QStringList terminalApplicationPaths() const;
    // The start of the argument vector of the preferred terminal, or an
    // empty list when there is none.
    QStringList terminalCommand() const;
    // Whether the application (a desktop entry, or the configured terminal's
    // program) is a terminal.
    bool isTerminalApplication(const QString &applicationPath) const;
    // Whether an X11 window class (either part of WM_CLASS, in any case) is
    // one of the known terminal emulators': for terminals whose process has
    // no desktop entry to tell (a server process, a program started by hand).
    static bool isTerminalWindowClass(const QString &windowClass);

    // Runs the command text (or only opens a window when it is empty) in a
    // new terminal window whose working folder is the directory (its parent
    // folder for a file; the home folder when none is given). reuseFrontWindow
    // cannot be honoured here. False when no terminal could start, or when
    // there is neither a command nor a directory.
    bool runTerminalCommand(const QString &command, const QString &workingDirectory, bool reuseFrontWindow);
    // A new terminal window at the path (its folder for a file).
    bool openTerminalWindowAtPath(const QString &path);
    // Changing the folder of a terminal window that is already open cannot be
    // asked of a terminal here: a new window at the path.
    bool changeWorkingDirectory(const QString &path);
    // A window of that terminal application at the path, when the
    // application is a terminal; false, doing nothing, otherwise.
    bool openTerminalWindowAtPath(const QString &path, const QString &applicationPath);

    // Runs an executable with the arguments: in the background the started
    // process is returned (it deletes itself once it has finished; the caller
    // may watch it), otherwise it runs in a new terminal window and the
    // result is null.
    QPointer<QProcess> runUnixExecutable(const QString &executablePath, const QStringList &arguments,
                                         bool inBackground);
    // The same with paths as the arguments.
    QPointer<QProcess> runUnixExecutableWithPaths(const QString &executablePath, const QStringList &paths,
                                                  bool inBackground)
    {
        return runUnixExecutable(executablePath, paths, inBackground);
    }

private:
    QVTerminalServices();
    bool startTerminal(const QStringList &terminal, const QStringList &commandArguments, const QString &directory);
};

} // namespace zinnor
