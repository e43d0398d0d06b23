/*
 * Finds a terminal emulator and starts it in a folder, with or without a command, and runs
 * programs in a window or in the background. Every request for a window ends in startTerminal,
 * which joins the terminal's argument vector, the command's arguments and a checked folder and
 * hands them to QVApplicationLauncher. The terminal is looked up afresh for each request, so no
 * choice is kept between calls. Background programs bypass the terminal and run as a QProcess
 * whose own signals end its life.
 */
#include "QVTerminalServices.h"

#include "QVApplicationLauncher.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVSystemLogging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace zinnor {

namespace {

const QString kConfiguredTerminal = QStringLiteral("x-terminal-emulator");

// Runs the user's command text with the user's shell, then stays as that
// shell. The shell and the text arrive as the script's parameters, so
// nothing is put into the script.
const QString kRunCommandScript = QStringLiteral("\"$1\" -c \"$2\"; exec \"$1\"");

// Matches a whole item of the category list in exact case, so a category that merely contains the
// word does not count.
bool isTerminalEntry(const QVDesktopEntry &entry)
{
    return entry.isApplication()
        && entry.listValue(QStringLiteral("Categories")).contains(QLatin1String("TerminalEmulator"));
}

// The folder a path stands for: the path of a folder, the parent of anything else.
QString folderOfPath(const QString &path)
{
    // Existence is asked first because isDir() is also false for a missing path.
    // "/home/u/notes.txt" gives "/home/u" when the file exists; a missing path comes back
    // unchanged, and startTerminal then falls back to the home folder.
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return info.absolutePath();
    return path;
}

} // namespace

QVTerminalServices::QVTerminalServices() = default;

QString QVTerminalServices::loginShell()
{
    // getpwuid returns a pointer into storage that a later call may overwrite, so the shell is
    // copied into a QString at once. An account with an empty shell field goes on to the
    // environment.
    if (const struct passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_shell && *entry->pw_shell)
        return QFile::decodeName(entry->pw_shell);
    const QString shell = qEnvironmentVariable("SHELL");
    return shell.isEmpty() ? QStringLiteral("/bin/sh") : shell;
}

QVTerminalServices &QVTerminalServices::sharedInstance()
{
    static QVTerminalServices *instance = new QVTerminalServices;
    return *instance;
}

QStringList QVTerminalServices::terminalApplicationPaths() const
{
    QStringList paths;
    for (const QString &path : QVDesktopApplications::allApplicationPaths()) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        if (entry && isTerminalEntry(*entry))
            paths.append(path);
    }
    return paths;
}

QStringList QVTerminalServices::terminalCommand() const
{
    const QString configured = QStandardPaths::findExecutable(kConfiguredTerminal);
    if (!configured.isEmpty())
        return {configured};
    // Takes the first entry that yields a usable vector, not merely the first one listed. Entries
    // are read again here and may have vanished since the list was made, hence the second check
    // for a missing entry.
    for (const QString &path : terminalApplicationPaths()) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        // An entry that itself asks for a terminal cannot be the terminal.
        if (!entry || entry->boolValue(QStringLiteral("Terminal")))
            continue;
        // The empty list asks for the command without any documents; only the first command's
        // arguments serve as the start of the vector.
        const std::optional<QList<QVLaunchCommand>> commands
            = QVApplicationLauncher::commandsForDesktopEntry(*entry, {});
        if (commands && !commands->isEmpty() && !commands->first().arguments.isEmpty())
            return commands->first().arguments;
    }
    return {};
}

bool QVTerminalServices::isTerminalApplication(const QString &applicationPath) const
{
    if (applicationPath.isEmpty())
        return false;
    if (applicationPath.endsWith(QLatin1String(".desktop"))) {
        // Only an installed terminal: an entry elsewhere is a document.
        if (!QVDesktopApplications::isInApplicationFolder(applicationPath))
            return false;
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(applicationPath);
        return entry && isTerminalEntry(*entry);
    }
    const QString configured = QStandardPaths::findExecutable(kConfiguredTerminal);
    // "x-terminal-emulator" is commonly a symbolic link, so resolved paths are compared too: if it
    // leads to /usr/bin/xterm, then /usr/bin/xterm also counts as a terminal.
    return !configured.isEmpty()
        && (applicationPath == configured
            || QFileInfo(applicationPath).canonicalFilePath() == QFileInfo(configured).canonicalFilePath());
}

// The argument is lowercased before the lookup, so every name added to the set must be in lower
// case or it can never match: "XTerm" is found as "xterm".
bool QVTerminalServices::isTerminalWindowClass(const QString &windowClass)
{
    static const QSet<QString> classes = {
        QStringLiteral("alacritty"),
        QStringLiteral("aterm"),
        QStringLiteral("com.mitchellh.ghostty"),
        QStringLiteral("cool-retro-term"),
        QStringLiteral("deepin-terminal"),
        QStringLiteral("eterm"),
        QStringLiteral("foot"),
        QStringLiteral("footclient"),
        QStringLiteral("gnome-terminal"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("guake"),
        QStringLiteral("io.elementary.terminal"),
        QStringLiteral("kgx"),
        QStringLiteral("kitty"),
        QStringLiteral("konsole"),
        QStringLiteral("lxterm"),
        QStringLiteral("lxterminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("org.gnome.console"),
        QStringLiteral("org.gnome.ptyxis"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("qterminal"),
        QStringLiteral("rxvt"),
        QStringLiteral("sakura"),
        QStringLiteral("st"),
        QStringLiteral("st-256color"),
        QStringLiteral("terminator"),
        QStringLiteral("terminology"),
        QStringLiteral("termite"),
        QStringLiteral("tilda"),
        QStringLiteral("tilix"),
        QStringLiteral("urxvt"),
        QStringLiteral("uxterm"),
        QStringLiteral("wezterm"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("xterm"),
        QStringLiteral("yakuake"),
    };
    return classes.contains(windowClass.toLower());
}

bool QVTerminalServices::startTerminal(const QStringList &terminal, const QStringList &commandArguments,
                                       const QString &directory)
{
    if (terminal.isEmpty()) {
        qCWarning(lcSystem, "No terminal application found");
        return false;
    }
    // The folder is settled in two steps: a file gives its parent, then whatever is still not a
    // folder, such as a deleted path, gives home. The terminal thus gets a working folder even
    // from a stale path.
    QString folder = directory.isEmpty() ? QDir::homePath() : folderOfPath(directory);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QStringList arguments = terminal;
    // The command follows "-e" as separate arguments, so spaces in them need no quoting. Without a
    // command "-e" must be left out too, as it would have nothing to run.
    if (!commandArguments.isEmpty())
        arguments << QStringLiteral("-e") << commandArguments;
    return QVApplicationLauncher::startCommands({{arguments, folder}});
}

bool QVTerminalServices::runTerminalCommand(const QString &command, const QString &workingDirectory,
                                            bool reuseFrontWindow)
{
    Q_UNUSED(reuseFrontWindow)
    if (command.isEmpty() && workingDirectory.isEmpty())
        return false;
    QStringList commandArguments;
    // After the script, "sh" fills $0, the login shell $1 and the command $2. With /bin/bash and
    // "ls", the script runs /bin/bash -c "ls" and then replaces itself with /bin/bash.
    if (!command.isEmpty())
        commandArguments = {QStringLiteral("/bin/sh"), QStringLiteral("-c"), kRunCommandScript, QStringLiteral("sh"),
                            loginShell(), command};
    return startTerminal(terminalCommand(), commandArguments, workingDirectory);
}

bool QVTerminalServices::openTerminalWindowAtPath(const QString &path)
{
    return runTerminalCommand(QString(), path, false);
}

bool QVTerminalServices::changeWorkingDirectory(const QString &path)
{
    return runTerminalCommand(QString(), path, true);
}

bool QVTerminalServices::openTerminalWindowAtPath(const QString &path, const QString &applicationPath)
{
    // Refusing before anything starts lets openFilesWithApplication offer any application here and
    // go on to open the path as a document when the answer is false.
    if (!isTerminalApplication(applicationPath))
        return false;
    QStringList terminal;
    if (applicationPath.endsWith(QLatin1String(".desktop"))) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(applicationPath);
        const std::optional<QList<QVLaunchCommand>> commands
            = entry ? QVApplicationLauncher::commandsForDesktopEntry(*entry, {}) : std::nullopt;
        if (commands && !commands->isEmpty())
            terminal = commands->first().arguments;
    } else {
        terminal = {applicationPath};
    }
    startTerminal(terminal, {}, path.isEmpty() ? QDir::homePath() : path);
    return true;
}

QPointer<QProcess> QVTerminalServices::runUnixExecutable(const QString &executablePath, const QStringList &arguments,
                                                         bool inBackground)
{
    if (!inBackground) {
        // The program is passed directly, without the script that keeps a shell open, so what the
        // window does when the program ends is up to the terminal. The empty directory means home.
        startTerminal(terminalCommand(), QStringList{executablePath} + arguments, QString());
        return nullptr;
    }
    // Owned by the application and gone once it has finished: dropping the
    // pointer must not end the program, as deleting a running QProcess would.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(executablePath);
    process->setArguments(arguments);
    process->setWorkingDirectory(QDir::homePath());
    // A background program has no one to type into it; reading from the null device gives it end
    // of file at once instead of leaving it waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A process that failed to start never emits finished, so it has to be deleted here. The other
    // errors are left alone, since a crashed process still emits finished.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qCWarning(lcSystem, "Could not start %s", qUtf8Printable(process->program()));
            process->deleteLater();
        }
    });
    // Started only after the signals are connected, so that an early failure is not missed.
    // deleteLater waits for the event loop, so the pointer returned below is still valid; the
    // QPointer turns null once the process is deleted.
    process->start();
    return process;
}

} // namespace zinnor
