/*
 * Turns an application path and the URLs to open into program starts. parseExecLine() splits a
 * desktop entry's Exec line into text and field codes, commandsForDesktopEntry() decides how many
 * starts are needed, and expand() fills in the codes for one of them; a path that is no desktop
 * file becomes one command for its executable. launchApplication() tries the message bus first,
 * then builds commands and gives them to startCommands(). The commands are complete before the
 * first one starts, so a bad entry starts nothing. Failures come back as an empty or false result
 * with an optional QVError.
 */
#include "QVApplicationLauncher.h"

#include "QVApplicationBusActivation.h"
#include "QVApplicationLists.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFile.h"
#include "QVFileSystemNames.h"
#include "QVPathExtensions.h"
#include "QVSystemLogging.h"
#include "QVTerminalServices.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The environment that startDetachedWithBytes() hands to execve(); POSIX leaves the declaration to
// the program.
extern char **environ;

namespace zinnor {

namespace {

// A piece of an Exec argument: literal text, or a field code.
struct Piece
{
    // Stays empty for a field code; whether code is null decides which kind the piece is.
    QString text;
    QChar code; // null for text
};
using Argument = QList<Piece>;

QVError launchError(qint64 code, const QString &description)
{
    return QVError(QVApplicationLauncherErrorDomain, code, description);
}

// The general escapes of desktop entry values (\s \n \t \r \\); any other
// backslash stays for the Exec line's own quoting.
QString unescapeGeneral(const QString &raw)
{
    QString result;
    result.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == raw.size()) {
            result.append(c);
            continue;
        }
        const QChar next = raw.at(i + 1);
        switch (next.unicode()) {
        case u's':
            result.append(u' ');
            ++i;
            break;
        case u'n':
            result.append(u'\n');
            ++i;
            break;
        case u't':
            result.append(u'\t');
            ++i;
            break;
        case u'r':
            result.append(u'\r');
            ++i;
            break;
        case u'\\':
            result.append(u'\\');
            ++i;
            break;
        // Only the backslash is taken here; the character after it follows in the next round. So
        // \" passes through unchanged for parseExecLine(), while \\$ becomes \$, which means a
        // plain dollar sign inside double quotes.
        default:
            result.append(c);
            break;
        }
    }
    return result;
}

// Splits an Exec line into arguments of pieces; field codes only outside quotes.
std::optional<QList<Argument>> parseExecLine(const QString &line, QVError *error)
{
    QList<Argument> arguments;
    Argument current;
    // Tells a pair of empty quotes, which makes an argument without pieces, from the gap between
    // two arguments, which makes none.
    bool inArgument = false;
    const auto appendText = [&](QChar c) {
        // Characters gather in the last piece as long as it is text; after a field code a new
        // piece begins. "--file=%f" gives the text "--file=" and the code f.
        if (current.isEmpty() || !current.last().code.isNull())
            current.append({QString(), QChar()});
        current.last().text.append(c);
        inArgument = true;
    };
    const auto endArgument = [&] {
        // Several blanks in a row call this repeatedly; only the first call has an argument to
        // store.
        if (inArgument)
            arguments.append(current);
        current.clear();
        inArgument = false;
    };

    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u' ' || c == u'\t' || c == u'\n') {
            endArgument();
        } else if (c == u'"') {
            // Quotes may open inside an argument and do not end it: a"b c"d is the single argument
            // "ab cd".
            inArgument = true;
            qsizetype j = i + 1;
            for (; j < line.size() && line.at(j) != u'"'; ++j) {
                QChar quoted = line.at(j);
                // Between double quotes a backslash escapes only these four characters; before any
                // other it stays in the text.
                if (quoted == u'\\' && j + 1 < line.size()) {
                    const QChar next = line.at(j + 1);
                    if (next == u'"' || next == u'`' || next == u'$' || next == u'\\') {
                        quoted = next;
                        ++j;
                    }
                } else if (quoted == u'%' && j + 1 < line.size() && line.at(j + 1) == u'%') {
                    // A doubled percent sign becomes one. A single one is plain text here, so "%f"
                    // in quotes is not a field code.
                    ++j;
                }
                appendText(quoted);
            }
            // The search ran off the end of the line. The column reported is that of the opening
            // quote, counted from 1.
            if (j >= line.size()) {
                QVSetError(error,
                           launchError(QVLaunchInvalidExecLine,
                                       QStringLiteral("Exec line: the quote at column %1 is not closed").arg(i + 1)));
                return std::nullopt;
            }
            // Leaves i on the closing quote, which the loop's own increment then passes.
            i = j;
        } else if (c == u'\'') {
            inArgument = true;
            // Single quotes keep everything up to the next one as it stands, backslashes and
            // percent signs included.
            const qsizetype end = line.indexOf(u'\'', i + 1);
            if (end < 0) {
                QVSetError(error,
                           launchError(QVLaunchInvalidExecLine,
                                       QStringLiteral("Exec line: the quote at column %1 is not closed").arg(i + 1)));
                return std::nullopt;
            }
            for (qsizetype j = i + 1; j < end; ++j)
                appendText(line.at(j));
            i = end;
        } else if (c == u'\\' && i + 1 < line.size()) {
            // Outside quotes a backslash turns the next character into text, so a blank after it
            // does not end the argument.
            appendText(line.at(++i));
        } else if (c == u'%' && i + 1 < line.size()) {
            const QChar code = line.at(++i);
            if (code == u'%') {
                appendText(u'%');
            } else {
                // Any character is accepted as a code; expand() ignores those it does not know. A
                // percent sign at the end of the line never gets here and is text.
                current.append({QString(), code});
                inArgument = true;
            }
        } else {
            appendText(c);
        }
    }
    endArgument();
    // The first argument has to name a program, so a lone field code is refused there: "%f --new"
    // fails, "app %f" passes.
    if (arguments.isEmpty() || (arguments.first().size() == 1 && !arguments.first().first().code.isNull())) {
        QVSetError(error, launchError(QVLaunchInvalidExecLine, QStringLiteral("Exec line: no program")));
        return std::nullopt;
    }
    return arguments;
}

// A URL as an application receives it: a file as its path, anything else as text.
QString urlArgument(const QUrl &url)
{
    return url.isLocalFile() ? QVPathForFileURL(url) : QString::fromUtf8(url.toEncoded());
}

// Starts the program detached from this process, handing it the arguments as
// bytes. QProcess writes each argument as UTF-8 text, which changes the bytes
// of a file name that is not; such a name must reach the program as it is on
// disk. Like QProcess: a grandchild in its own session, standard input from
// /dev/null; the start fails when the program cannot be run.
bool startDetachedWithBytes(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                            qint64 *pid)
{
    // Everything the children use is made before the fork: after it only
    // async-signal-safe calls are allowed.
    const QByteArray file = QVEncodeFileName(program);
    QList<QByteArray> encoded{file};
    for (const QString &argument : arguments)
        encoded.append(QVEncodeFileName(argument));
    // The pointers lead into the arrays held by encoded, so that list has to stay alive and
    // unchanged until the exec. execve() finds the end of the arguments by the null pointer.
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray directory = QVEncodeFileName(workingDirectory);

    int started[2]; // the grandchild's pid, from the middle child
    int failed[2]; // the grandchild's errno when exec fails; closed by a successful exec
    // Close-on-exec keeps the pipe ends out of the started program, and it lets the exec itself
    // close the last writer of failed, which is how the parent learns of success.
    if (::pipe2(started, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(failed, O_CLOEXEC) != 0) {
        ::close(started[0]);
        ::close(started[1]);
        return false;
    }
    // Two forks detach the program: the middle child ends at once and is reaped below, so the
    // grandchild passes to another parent and leaves no zombie in this process.
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(started[0]);
        ::close(failed[0]);
        ::setsid();
        // Forked after setsid(), so the grandchild belongs to the new session without leading it
        // and cannot acquire a controlling terminal by opening one.
        const pid_t child = ::fork();
        if (child == 0) {
            int code = 0;
            // An empty directory keeps the current one. When the change fails the program is not
            // run, and the errno is reported like that of a failed exec.
            if (!directory.isEmpty() && ::chdir(directory.constData()) != 0)
                code = errno;
            if (code == 0) {
                const int null = ::open("/dev/null", O_RDONLY);
                // If descriptor 0 was free, open() has returned it and there is nothing to move;
                // closing it would leave the program without standard input.
                if (null >= 0 && null != STDIN_FILENO) {
                    ::dup2(null, STDIN_FILENO);
                    ::close(null);
                }
                ::execve(file.constData(), argv.data(), environ);
                // Reached only when execve() failed, as it does not return on success.
                code = errno;
            }
            // The process then leaves by _exit(), not exit(), which would run the parent's exit
            // handlers and flush its copied buffers a second time.
            [[maybe_unused]] const ssize_t written = ::write(failed[1], &code, sizeof code);
            ::_exit(127);
        }
        // When the second fork fails this sends -1, which the parent refuses.
        [[maybe_unused]] const ssize_t written = ::write(started[1], &child, sizeof child);
        ::_exit(child > 0 ? 0 : 1);
    }
    ::close(started[1]);
    ::close(failed[1]);
    // The parent's own write ends had to be closed first: with one still open here, the reads
    // below would never see the end of the pipe.
    bool ok = false;
    if (middle > 0) {
        int status = 0;
        // A signal can interrupt the wait, hence the retry. Waiting before reading cannot hang the
        // middle child, since its few bytes fit into the pipe's buffer.
        while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
        pid_t child = -1;
        ssize_t got;
        while ((got = ::read(started[0], &child, sizeof child)) < 0 && errno == EINTR) { }
        int code = 0;
        ssize_t error;
        // Waits until the exec has happened or failed. 0 bytes mean that the pipe closed without
        // an error code; a delivered errno makes the count positive, and the start counts as
        // failed.
        while ((error = ::read(failed[0], &code, sizeof code)) < 0 && errno == EINTR) { }
        ok = got == sizeof child && child > 0 && error == 0;
        if (ok && pid)
            *pid = child;
    }
    ::close(started[0]);
    ::close(failed[0]);
    return ok;
}

// Looks for any one of the characters: "uU" asks whether %u or %U occurs.
bool hasCode(const QList<Argument> &arguments, const QString &codes)
{
    for (const Argument &argument : arguments) {
        for (const Piece &piece : argument) {
            if (!piece.code.isNull() && codes.contains(piece.code))
                return true;
        }
    }
    return false;
}

// Expands the pieces for one program start: urls are this start's URLs.
QStringList expand(const QList<Argument> &arguments, const QList<QUrl> &urls, const QVDesktopEntry &entry)
{
    QStringList result;
    for (const Argument &argument : arguments) {
        // Whole-argument codes become any number of arguments.
        if (argument.size() == 1 && !argument.first().code.isNull()) {
            const QChar code = argument.first().code;
            // Without URLs the argument disappears; no empty string takes its place.
            if (code == u'F' || code == u'U') {
                for (const QUrl &url : urls)
                    result.append(urlArgument(url));
                continue;
            }
            // Becomes two arguments, the option and the icon's name, or none when the entry has no
            // icon.
            if (code == u'i') {
                const QString icon = entry.value(QStringLiteral("Icon"));
                if (!icon.isEmpty())
                    result << QStringLiteral("--icon") << icon;
                continue;
            }
        }
        QString text;
        // Separates arguments with something to pass from those whose codes gave nothing. Without
        // a URL a lone %f is dropped, but "--file=%f" still gives "--file=".
        bool hasText = false;
        for (const Piece &piece : argument) {
            if (piece.code.isNull()) {
                text += piece.text;
                hasText = true;
                continue;
            }
            switch (piece.code.unicode()) {
            case u'f':
            case u'u':
                // Takes the first URL only. When the line has no %F or %U,
                // commandsForDesktopEntry() calls this once per URL, so none is lost.
                if (!urls.isEmpty()) {
                    text += urlArgument(urls.first());
                    hasText = true;
                }
                break;
            case u'c':
                text += entry.localizedName();
                hasText = true;
                break;
            case u'k':
                text += entry.path();
                hasText = true;
                break;
            default:
                // %F, %U and %i inside an argument, deprecated and unknown codes.
                break;
            }
        }
        if (hasText)
            result.append(text);
    }
    return result;
}

// Starts an installed entry with "DBusActivatable=true" through the bus:
// nothing when the entry is none (its Exec line then starts it), else
// whether the call was sent. Where the bus does not offer the name, or the
// call fails, the Exec line starts the program when the entry has one.
std::optional<bool> activateThroughBus(const QString &applicationPath, const QList<QUrl> &urls, QVError *error)
{
    // An empty result leaves the path to commandsForApplication(), which refuses desktop files
    // outside the application folders and sets the error.
    if (!QVDesktopEntry::isDesktopEntryPath(applicationPath)
        || !QVDesktopApplications::isInApplicationFolder(applicationPath))
        return std::nullopt;
    // Read without an error argument, because an unreadable entry is read again on the Exec route
    // and reported there.
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(applicationPath);
    if (!entry || !entry->isApplication() || !entry->boolValue(QStringLiteral("DBusActivatable")))
        return std::nullopt;
    const QString busName
        = QVApplicationBusActivation::busNameForDesktopFileId(QVDesktopApplications::desktopFileId(applicationPath));
    const bool hasExecLine = !entry->exec().trimmed().isEmpty();
    // The bus is asked only about a valid name. With an Exec line the caller can still start the
    // program; without one there is no other way, so the launch ends here with an error.
    if (busName.isEmpty() || !QVApplicationBusActivation::isOffered(busName)) {
        if (hasExecLine)
            return std::nullopt;
        QVSetError(error,
                   launchError(QVLaunchFailed,
                               busName.isEmpty()
                                   ? QStringLiteral("%1 starts through the message bus, but its file name "
                                                    "is no bus name")
                                         .arg(applicationPath)
                                   : QStringLiteral("%1 starts through the message bus, which does not offer "
                                                    "%2")
                                         .arg(applicationPath, busName)));
        return false;
    }
    // Stays empty when there is no Exec line or no command can be made from it; a failed call is
    // then only logged.
    std::function<void(const QString &)> fallback;
    if (hasExecLine) {
        // Made now: the Exec line of the moment of the launch runs.
        const std::optional<QList<QVLaunchCommand>> commands
            = QVApplicationLauncher::commandsForDesktopEntry(*entry, urls);
        // The commands are captured by value: the bus answers after this function has returned,
        // when entry no longer exists.
        if (commands)
            fallback = [commands = *commands](const QString &) { QVApplicationLauncher::startCommands(commands); };
    }
    QVApplicationBusActivation::activate(busName, urls, std::move(fallback));
    // Means sent, not started. A later failure does not reach the caller, and no process id is
    // known.
    return true;
}

// The MIME type by which an existing file's applications are found.
QString fileMimeType(const QVFile &file, const QString &path)
{
    static const QMimeDatabase database;
    return file.isContainer() ? QStringLiteral("inode/directory") : database.mimeTypeForFile(path).name();
}

} // namespace

namespace QVApplicationLauncher {

// Puts the field codes back as text, so "app %U" gives "app" and "%U", while "%%" comes out as a
// single percent sign. The general escapes are not undone here, unlike in
// commandsForDesktopEntry().
std::optional<QStringList> splitExecLine(const QString &execLine, QVError *error)
{
    const std::optional<QList<Argument>> arguments = parseExecLine(execLine, error);
    if (!arguments)
        return std::nullopt;
    QStringList result;
    for (const Argument &argument : *arguments) {
        QString text;
        for (const Piece &piece : argument)
            text += piece.code.isNull() ? piece.text : QStringLiteral("%") + piece.code;
        result.append(text);
    }
    return result;
}

std::optional<QList<QVLaunchCommand>> commandsForDesktopEntry(const QVDesktopEntry &entry, const QList<QUrl> &urls,
                                                              QVError *error)
{
    if (!entry.isApplication()) {
        QVSetError(error,
                   launchError(QVLaunchNotAnApplication, QStringLiteral("%1 is not an application").arg(entry.path())));
        return std::nullopt;
    }
    // Two layers of escapes are undone, and the order matters: first those of desktop entry values
    // in general, then the quoting of the Exec line. Hence the raw value.
    const std::optional<QList<Argument>> arguments
        = parseExecLine(unescapeGeneral(entry.rawValue(QStringLiteral("Exec"))), error);
    if (!arguments) {
        // Keeps the parser's code and puts the entry's path before its message. The parser could
        // set an error only if the caller gave a place for one.
        if (error)
            *error = launchError(error->code(), entry.path() + QStringLiteral(": ") + error->localizedDescription());
        return std::nullopt;
    }

    const bool takesURLs = hasCode(*arguments, QStringLiteral("uU"));
    const bool takesFiles = hasCode(*arguments, QStringLiteral("fF"));
    // An entry with %u or %U takes any URL. One with only %f or %F is refused as a whole at the
    // first URL that is no local file.
    if (!takesURLs && takesFiles) {
        for (const QUrl &url : urls) {
            if (!url.isLocalFile()) {
                QVSetError(error,
                           launchError(QVLaunchCannotOpenURL,
                                       QStringLiteral("%1 opens only files, not %2")
                                           .arg(entry.path(), QString::fromUtf8(url.toEncoded()))));
                return std::nullopt;
            }
        }
    }

    // A line without a URL code gets %f at its end, so that "app" with one file runs "app" and the
    // path. This comes after the check above, so such a line also receives other URLs, as text.
    QList<Argument> effective = *arguments;
    if (!urls.isEmpty() && !takesURLs && !takesFiles)
        effective.append(Argument{{QString(), u'f'}});
    // Single-URL codes alone need one start per URL: with three files "app %f" gives three
    // commands, "app %F" one command with three paths. A line with both kinds starts once, and its
    // %f takes the first file.
    const bool oneStartPerURL = !hasCode(effective, QStringLiteral("FU")) && hasCode(effective, QStringLiteral("fu"));

    QList<QList<QUrl>> starts;
    if (oneStartPerURL && urls.size() > 1) {
        for (const QUrl &url : urls)
            starts.append({url});
    } else {
        // An empty list is also one start, so the application opens without a document.
        starts.append(urls);
    }

    QString workingDirectory = entry.value(QStringLiteral("Path"));
    // A folder that does not exist would make the start fail, so the home folder replaces it.
    if (workingDirectory.isEmpty() || !QFileInfo(workingDirectory).isDir())
        workingDirectory = QDir::homePath();
    const bool inTerminal = entry.boolValue(QStringLiteral("Terminal"));

    QList<QVLaunchCommand> commands;
    for (const QList<QUrl> &startURLs : starts) {
        QStringList argv = expand(effective, startURLs, entry);
        if (inTerminal) {
            const QStringList terminal = QVTerminalServices::sharedInstance().terminalCommand();
            // The lack of a terminal refuses the whole launch, not only this start.
            if (terminal.isEmpty()) {
                QVSetError(error,
                           launchError(QVLaunchFailed, QStringLiteral("No terminal to run %1 in").arg(entry.path())));
                return std::nullopt;
            }
            // The terminal's own words come first, then -e, then the complete program line.
            argv = terminal + QStringList{QStringLiteral("-e")} + argv;
        }
        commands.append({argv, workingDirectory});
    }
    return commands;
}

std::optional<QList<QVLaunchCommand>> commandsForApplication(const QString &applicationPath, const QList<QUrl> &urls,
                                                             QVError *error)
{
    if (applicationPath.endsWith(QLatin1String(".desktop"))) {
        // Checked before the file is read, so an entry elsewhere is refused whatever it contains.
        if (!QVDesktopApplications::isInApplicationFolder(applicationPath)) {
            QVSetError(error,
                       launchError(QVLaunchOutsideApplicationFolders,
                                   QStringLiteral("%1 is not in an application folder; it is not run as an "
                                                  "application")
                                       .arg(applicationPath)));
            return std::nullopt;
        }
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(applicationPath, error);
        if (!entry)
            return std::nullopt;
        return commandsForDesktopEntry(*entry, urls, error);
    }
    // Any other path has to lead to an executable file; a folder or a file without execute
    // permission is refused.
    const QString program = QVBundleExecutablePath(applicationPath);
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile() || !info.isExecutable()) {
        QVSetError(
            error,
            launchError(QVLaunchNotAnApplication, QStringLiteral("%1 is not an application").arg(applicationPath)));
        return std::nullopt;
    }
    QStringList argv{program};
    for (const QUrl &url : urls)
        argv.append(urlArgument(url));
    // One command however many URLs there are: they all become arguments of the same start.
    return QList<QVLaunchCommand>{{argv, QDir::homePath()}};
}

// Goes on after a failed start, so the remaining commands still run and the result is false if any
// of them failed. pids receives only the programs that did start, so its entries need not line up
// with the commands. An empty command is skipped without counting as a failure, and an empty list
// gives true.
bool startCommands(const QList<QVLaunchCommand> &commands, QVError *error, QList<qint64> *pids)
{
    bool allStarted = true;
    for (const QVLaunchCommand &command : commands) {
        if (command.arguments.isEmpty())
            continue;
        QProcess process;
        const QString &name = command.arguments.first();
        // A name with a slash is taken as a path, a bare one is looked up in PATH. An empty result
        // counts as a failed start.
        const QString program = name.contains(u'/') ? name : QStandardPaths::findExecutable(name);
        qint64 pid = 0;
        const QStringList arguments = command.arguments.mid(1);
        // One such name among the arguments, the program or the working directory is enough to
        // send the whole start through startDetachedWithBytes().
        const bool needsBytes = std::any_of(arguments.cbegin(), arguments.cend(),
                                            [](const QString &argument) { return QVFileNameNeedsBytes(argument); })
            || QVFileNameNeedsBytes(program) || QVFileNameNeedsBytes(command.workingDirectory);
        bool started = false;
        if (!program.isEmpty() && needsBytes) {
            started = startDetachedWithBytes(program, arguments, command.workingDirectory, &pid);
        } else if (!program.isEmpty()) {
            process.setProgram(program);
            process.setArguments(command.arguments.mid(1));
            process.setWorkingDirectory(command.workingDirectory);
            // Matches the byte route, where standard input is /dev/null too.
            process.setStandardInputFile(QProcess::nullDevice());
            started = process.startDetached(&pid);
        }
        if (!started) {
            qCWarning(lcSystem, "Could not start %s", qUtf8Printable(name));
            QVSetError(error, launchError(QVLaunchFailed, QStringLiteral("Could not start %1").arg(name)));
            allStarted = false;
            continue;
        }
        if (pids)
            pids->append(pid);
    }
    return allStarted;
}

bool launchApplication(const QString &applicationPath, const QList<QUrl> &urls, QVError *error, QList<qint64> *pids)
{
    // The condition asks whether the bus route gave an answer, not whether it was true: false is
    // final as well, as nothing else can start that entry. pids stays untouched on this route.
    if (const std::optional<bool> started = activateThroughBus(applicationPath, urls, error))
        return *started;
    const std::optional<QList<QVLaunchCommand>> commands = commandsForApplication(applicationPath, urls, error);
    return commands && startCommands(*commands, error, pids);
}

bool launchApplicationWithArguments(const QString &applicationPath, const QStringList &arguments, QVError *error)
{
    // Goes straight to the command line even for entries the bus could start, because the bus call
    // carries URLs and no free arguments.
    std::optional<QList<QVLaunchCommand>> commands = commandsForApplication(applicationPath, {}, error);
    if (!commands)
        return false;
    if (commands->isEmpty()) {
        if (error)
            *error = QVError(QVApplicationLauncherErrorDomain, QVLaunchFailed,
                             QStringLiteral("%1 starts no program").arg(applicationPath));
        return false;
    }
    // Without URLs there is a single start; the extra arguments follow those that the Exec line
    // gives.
    QList<QVLaunchCommand> launch{commands->first()};
    launch.first().arguments += arguments;
    return startCommands(launch, error);
}

QString defaultApplicationForURL(const QUrl &url)
{
    if (!url.isLocalFile()) {
        const QString path = QVDefaultApplicationPathForURLScheme(url.scheme());
        return path.isEmpty() ? QString() : path;
    }
    const QString path = QVPathForFileURL(url);
    const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path);
    if (!file || !file->exists())
        return QString();
    // An application is its own answer: its path comes back, not that of a program to open it
    // with.
    if (file->isApplication())
        return path;
    const QString application = QVDesktopApplications::defaultApplicationPathForMimeType(fileMimeType(*file, path));
    return application.isEmpty() ? QString() : application;
}

QStringList applicationsForURL(const QUrl &url)
{
    if (url.scheme().isEmpty())
        return {};
    // Programs register for a scheme under a MIME type made from it: an https address is looked up
    // as "x-scheme-handler/https".
    if (!url.isLocalFile())
        return QVDesktopApplications::applicationPathsForMimeType(QStringLiteral("x-scheme-handler/")
                                                                  + url.scheme().toLower());
    const QString path = QVPathForFileURL(url);
    const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path);
    // An application gets an empty list here, while defaultApplicationForURL() returns its own
    // path.
    if (!file || !file->exists() || file->isApplication())
        return {};
    return QVDesktopApplications::applicationPathsForMimeType(fileMimeType(*file, path));
}

bool isLaunchableApplication(const QString &path)
{
    if (path.endsWith(QLatin1String(".desktop"))) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        return entry && QVDesktopApplications::isApplicationEntry(*entry);
    }
    // The same test as in commandsForApplication(); the two have to stay in step, or a path
    // reported as launchable would be refused at the launch.
    const QString program = QVBundleExecutablePath(path);
    const QFileInfo info(program);
    return !program.isEmpty() && info.isFile() && info.isExecutable();
}

} // namespace QVApplicationLauncher

} // namespace zinnor
