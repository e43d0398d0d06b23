/*
 * Turns an item into a command line, runs it as a child process on a global queue and reports what
 * it printed. runWithArgument() stops the earlier run, builds a Task on the calling thread, stores
 * a fresh Run as the current one and queues a block; the block passes the outcome to finishRun()
 * if that Run is still current. The runner and the block share the Run, whose atomics carry the
 * stop request and the process group between threads. m_mutex guards the pointer that says which
 * Run is current.
 */
#include "QVZRShellScriptRunner.h"

#include "QVDispatchQueue.h"
#include "QVFile.h"
#include "QVFileType.h"
#include "QVJSONSerialization.h"
#include "QVShell.h"
#include "QVTaskOutput.h"
#include "QVZRActionsLogging.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptEnvironment.h"
#include "QVZRScriptInterpreter.h"

#include <QFileInfo>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <exception>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace zinnor {

// One run, waiting or started, owned jointly by the runner and its queued block. Its address is
// its identity: isCurrentTask() compares pointers, so each run needs a new object.
struct QVZRShellScriptRunner::Run
{
    // Goes from false to true once and is never cleared.
    std::atomic<bool> stopped{false};
    // The process group (the leader's process id) once started, else 0.
    std::atomic<qint64> processGroup{0};
    // Needs no atomic: it is written before the Run is shared with the queue and only read
    // afterwards.
    bool killImmediately = false;
};

namespace {

// Signals the run's process group, and kills what is left of it later.
void stopProcessGroup(qint64 group, bool killImmediately)
{
    // A group of 0 means that nothing has started yet. It must not reach kill(), where 0 stands
    // for the caller's own process group, so the application would signal itself.
    if (group <= 0)
        return;
    ::kill(pid_t(-group), killImmediately ? SIGKILL : SIGTERM);
    // SIGKILL cannot be caught, so there is nothing to follow up on.
    if (killImmediately)
        return;
    // The wait happens on a detached thread because the caller may be the runner's destructor and
    // must not block for five seconds. The thread captures just the group number, so it may
    // outlive both runner and Run.
    std::thread([group] {
        std::this_thread::sleep_for(std::chrono::milliseconds(QVZRShellScriptRunner::KillDelayMilliseconds));
        // Signal 0 delivers nothing and merely tells whether the group still has a member that can
        // be signalled.
        if (::kill(pid_t(-group), 0) == 0)
            ::kill(pid_t(-group), SIGKILL);
    }).detach();
}

void stopRun(const std::shared_ptr<QVZRShellScriptRunner::Run> &run)
{
    // exchange() lets one caller through per run, so a second stop sends nothing. The flag is set
    // before the group is read, while the started handler stores the group before it reads the
    // flag. Whichever side comes second sees the other's write, so a stop during the start is not
    // lost.
    if (!run || run->stopped.exchange(true))
        return;
    stopProcessGroup(run->processGroup.load(), run->killImmediately);
}

QString withoutNul(QString argument)
{
    // The system takes arguments as NUL-terminated strings, so a NUL would cut off the rest: "a",
    // NUL, "b" becomes "ab" here instead of "a".
    argument.remove(QChar(u'\0'));
    return argument;
}

} // namespace

// The queued block holds only a weak pointer, so a runner can go away while its process is still
// working. Stopping here keeps that process from outliving it unnoticed.
QVZRShellScriptRunner::~QVZRShellScriptRunner()
{
    terminateCurrentTask();
}

// An executable file qualifies by itself; any other file does when an interpreter is found for it.
bool QVZRShellScriptRunner::canInitWithPath(const QString &path)
{
    return QVZRScriptInterpreter::scriptFileTypeAtPath(path) == QVFileTypeExecutable
        || QVZRScriptInterpreter::interpreterForScriptAtPath(path).has_value();
}

// Clears the error and does not look at the script. A missing or unusable script is noticed at
// each run, in taskWithArgument().
std::shared_ptr<QVZRScriptRunner> QVZRShellScriptRunner::make(std::shared_ptr<QVZRScriptAction> action,
                                                              QVZRScriptType type, QVError *error)
{
    QVSetError(error, QVError());
    return std::make_shared<QVZRShellScriptRunner>(std::move(action), type);
}

// Resolves the entry script, lets a result item's action and argument take over, chooses between
// direct start and interpreter, prepares the folders and fills the Task last. Each failure sets
// the error and returns nothing, so no half-filled Task gets out.
std::optional<QVZRShellScriptRunner::Task>
QVZRShellScriptRunner::taskWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                                        QVError *error) const
{
    const std::shared_ptr<QVZRScriptActionInfo> info = scriptActionInfo();
    // Resolved again for every run, and the resolved path is what runs: the
    // script may have been replaced by a link since the runner was made.
    QString scriptPath = info && scriptInfo() ? info->confinedScriptPath(*scriptInfo()) : QString();
    // Also covers a missing action info, which leaves the path empty. Past this check info is not
    // null, which the interpreter code below relies on.
    if (scriptPath.isEmpty()) {
        QVSetError(error, QVZRScriptRunnerError::errorWithCode(QVZRScriptRunnerErrorFileNotFound));
        return std::nullopt;
    }
    QStringList scriptArguments;

    QString actionName;
    QVariant actionArgument;
    if (getActionName(&actionName, &actionArgument, argument)) {
        // An empty name keeps the entry script and supplies just an argument for it.
        if (!actionName.isEmpty()) {
            // Only a script of the bundle's own scripts folder (links resolved).
            const QUrl url = info ? info->URLForScript(actionName) : QUrl();
            if (url.isEmpty()) {
                QVSetError(error,
                           QVZRScriptRunnerError::errorWithScriptErrorKey(
                               QStringLiteral("scriptError_NoShellScriptForActionNamed %@"), actionName));
                return std::nullopt;
            }
            scriptPath = url.toLocalFile();
        }
        if (actionArgument.typeId() == QMetaType::QVariantMap) {
            QVError jsonError;
            const QByteArray json = safeDataWithJSONObject(actionArgument, QVJSONWritingPrettyPrinted, &jsonError);
            // Null means that the conversion failed, and jsonError says why.
            if (json.isNull()) {
                QVSetError(error, jsonError);
                return std::nullopt;
            }
            const QString text = QVTaskOutput::decodedString(json, QStringConverter::Utf8);
            if (text.isNull()) {
                QVSetError(error,
                           QVZRScriptRunnerError::errorWithScriptErrorKey(
                               QStringLiteral("errorDescription_FailedToConvertToJSON")));
                return std::nullopt;
            }
            scriptArguments.append(text);
        } else if (actionArgument.isValid()) {
            // A value other than a dictionary is passed as its text, so the number 42 becomes
            // "42". An invalid one adds no argument at all.
            scriptArguments.append(actionArgument.toString());
        }
    } else {
        bool isArrayOfPaths = false;
        // An array of paths becomes one argument per path, so two selected files give two
        // arguments. Any other valid value becomes a single argument.
        const QVariant value = argumentForItem(argument, &isArrayOfPaths);
        if (isArrayOfPaths)
            scriptArguments = value.toStringList();
        else if (value.isValid())
            scriptArguments.append(value.toString());
    }

    Task task;
    std::optional<QVZRScriptInterpreter> interpreter = QVZRScriptInterpreter::interpreterForScriptAtPath(scriptPath);
    // A "#!" line with a relative path ("./helper") names a program of the
    // bundle, found from the script's folder: it must stay inside the bundle
    // like the script, and runs by its resolved path (so never through the
    // system's own reading of the line, which would follow a link out).
    bool bundleInterpreter = false;
    // Matches a first argument that has a slash but does not begin with one. "./helper" is caught;
    // "python3" stays with env, which searches PATH, and "/opt/tool" is already absolute.
    if (interpreter && interpreter->program == QLatin1String("/usr/bin/env") && !interpreter->arguments.isEmpty()
        && interpreter->arguments.first().contains(u'/') && !interpreter->arguments.first().startsWith(u'/')) {
        const QString program = info->confinedPathInBundle(
            QFileInfo(scriptPath).absolutePath() + u'/' + interpreter->arguments.first(), info->scriptsFolder());
        if (program.isEmpty()) {
            QVSetError(error, QVZRScriptRunnerError::errorWithCode(QVZRScriptRunnerErrorFileNotFound));
            return std::nullopt;
        }
        // The resolved program takes the place of env, and its own name leaves the arguments. From
        // env with "./helper -x" this makes the helper's resolved path with "-x".
        interpreter->program = program;
        interpreter->arguments.removeFirst();
        bundleInterpreter = true;
    }
    // An executable runs itself, unless it names a python that is missing.
    if (QVZRScriptInterpreter::scriptFileTypeAtPath(scriptPath) == QVFileTypeExecutable
        && !(interpreter && (interpreter->substitutesPython3 || bundleInterpreter))) {
        // The system reads the "#!" line itself in this case, so the interpreter's arguments must
        // not be added again.
        task.program = scriptPath;
        task.arguments = scriptArguments;
    } else if (interpreter) {
        // Program /bin/sh with "-e", script /s/run.sh and one path /a give: /bin/sh -e /s/run.sh
        // /a.
        task.program = interpreter->program;
        task.arguments = interpreter->arguments;
        task.arguments.append(scriptPath);
        task.arguments += scriptArguments;
    }
    // Catches two cases: neither branch above applied and the program is still empty, or the
    // chosen program is missing or not executable.
    if (task.program.isEmpty() || !QFileInfo(task.program).isExecutable()) {
        QVSetError(error, QVZRScriptRunnerError::errorWithCode(QVZRScriptRunnerErrorInvalidScript));
        return std::nullopt;
    }

    QVError folderError;
    if (!prepareCacheAndSupportDirectory(&folderError)) {
        QVSetError(error,
                   QVZRScriptRunnerError::errorWithCode(QVZRScriptRunnerErrorRunPreparationsFailed, folderError));
        return std::nullopt;
    }

    // Done once the list is complete, so it covers the interpreter's arguments and the script path
    // as well as the item's text.
    for (QString &commandArgument : task.arguments)
        commandArgument = withoutNul(commandArgument);
    // Taken from scriptPath as it is now. When the item named another script, this is that
    // script's folder, not the entry's.
    task.workingDirectory = QFileInfo(scriptPath).absolutePath();
    task.environment
        = QVZRScriptProcessEnvironment(info.get(), scriptInfo() ? quint64(scriptInfo()->type()) : 0, options);
    return task;
}

// The pointer is taken out under the lock and the run is stopped after the lock is released. By
// then isCurrentTask() already answers false for it, so its result is dropped even if the process
// ends at that moment.
void QVZRShellScriptRunner::terminateCurrentTask()
{
    std::shared_ptr<Run> run;
    {
        QMutexLocker locker(&m_mutex);
        run = std::move(m_task);
        m_task.reset();
    }
    stopRun(run);
}

bool QVZRShellScriptRunner::isCurrentTask(const std::shared_ptr<Run> &run) const
{
    QMutexLocker locker(&m_mutex);
    // The run must be the stored one and not stopped; a null run is never current.
    return run && m_task == run && !run->stopped.load();
}

void QVZRShellScriptRunner::runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                                            CompletionHandler completionHandler)
{
    // Comes first, so the earlier run is dropped even when no task can be built for the new one.
    terminateCurrentTask();
    QVError error;
    const std::optional<Task> task = taskWithArgument(argument, options, &error);
    if (!task) {
        // A failed preparation is reported on the calling thread, before this method returns.
        // Results of a queued run arrive on the queue's thread, so a handler has to cope with
        // both.
        if (completionHandler)
            completionHandler(this, std::nullopt, error);
        return;
    }
    auto run = std::make_shared<Run>();
    run->killImmediately = scriptInfo() && scriptInfo()->isBackgroundKillEnabled();
    {
        QMutexLocker locker(&m_mutex);
        // Stored before the block is queued. In the other order a fast script could finish first,
        // fail isCurrentTask() and lose its result.
        m_task = run;
    }
    // Weak, so that a long script does not keep the runner alive. The runner must be owned by a
    // shared_ptr, as make() arranges, or lock() below yields nothing and no result is reported.
    const std::weak_ptr<QVZRScriptRunner> weakRunner = weak_from_this();
    QVDispatchQueue::performOnGlobalQueueWithPriority(
        QVDispatchQueue::Priority::High, [weakRunner, run, task = *task, completionHandler] {
            // The run was stopped while it waited in the queue, so no process is started.
            if (run->stopped.load())
                return;
            QVShell shell;
            shell.setBaseEnvironment(task.environment);
            shell.setWorkingDirectory(task.workingDirectory);
            // A script that reads its input gets end of file at once instead of waiting.
            shell.setStandardInputFile(QProcess::nullDevice());
            // Standard error goes to the log.
            shell.setCollectsStandardError(true);
            // The run leads a group of its own: stopping it reaches its children.
            shell.setLeadsProcessGroup(true);
            // Capturing run by reference holds because shell, a local of the block, is destroyed
            // before the block's own copy of run.
            shell.setStartedHandler([&run](qint64 processId) {
                run->processGroup.store(processId);
                // A stop that came while the process started.
                if (run->stopped.load())
                    stopProcessGroup(processId, run->killImmediately);
            });
            // What the script printed before it ended is its answer; a program it
            // left running in the background may hold the output open for long.
            shell.setOutputWaitLimit(0);
            shell.executeCommand(QStringList{task.program} + task.arguments);
            const QVShellCommandStatus &status = shell.lastCommandStatus();
            // Null and empty mean different things here: finishRun() takes a non-null text as a
            // failed start, so a failure without a reason must become "" and not stay null.
            const QString startError = status.kind == QVShellCommandStatus::FailedToStart
                ? (status.errorString.isNull() ? QStringLiteral("") : status.errorString)
                : QString();
            const QByteArray &standardOutput = shell.lastCommandOutput();
            const QByteArray &standardError = shell.lastCommandErrorOutput();
            // Locked only after the script has ended. From here the strong pointer keeps the
            // runner alive through the report.
            const std::shared_ptr<QVZRScriptRunner> runner = weakRunner.lock();
            auto *shellRunner = static_cast<QVZRShellScriptRunner *>(runner.get());
            if (!shellRunner || !shellRunner->isCurrentTask(run))
                return;
            shellRunner->finishRun(run, task, status.code, status.kind == QVShellCommandStatus::Signalled,
                                   startError, standardOutput, standardError, completionHandler);
        });
}

// Checks go from failed start to signal, exit status and encoding, and each failure reports once
// and returns. The output is read only for a script that started, ended by itself and returned 0.
void QVZRShellScriptRunner::finishRun(const std::shared_ptr<Run> &run, const Task &task, int exitStatus, bool crashed,
                                      const QString &startError, const QByteArray &standardOutput,
                                      const QByteArray &standardError, const CompletionHandler &completionHandler)
{
    Q_UNUSED(run)
    const QString commandLine = task.program + u' ' + task.arguments.join(u' ');
    const auto report = [this, &completionHandler](const std::optional<QVZRItemList> &items, const QVError &error) {
        if (completionHandler)
            completionHandler(this, items, error);
    };
    try {
        if (!startError.isNull()) {
            log(QStringLiteral("Script could not be started: <%1>\n%2").arg(commandLine, startError));
            report(std::nullopt,
                   QVZRScriptRunnerError::errorWithScriptErrorMessage(
                       QVZRScriptRunnerError::localizeString(QStringLiteral("scriptError_StartFailed %@"))
                           .replace(QStringLiteral("%@"), startError)));
            return;
        }
        // Output on standard error does not fail the run; a script that warns and exits with 0
        // still delivers its items.
        if (!standardError.isEmpty())
            log(QStringLiteral("Script Error: <%1>\n%2").arg(commandLine, QString::fromUtf8(standardError)));
        if (crashed) {
            log(QStringLiteral("Script ended by signal: %1").arg(exitStatus));
            report(std::nullopt,
                   QVZRScriptRunnerError::errorWithScriptErrorKey(QStringLiteral("scriptError_EndedBySignal %@"),
                                                                  QString::number(exitStatus)));
            return;
        }
        if (exitStatus != 0) {
            log(QStringLiteral("Script exited with status: %1").arg(exitStatus));
            // The alert's text names no status; the number and the script's own error output are
            // in the log.
            report(std::nullopt, QVZRScriptRunnerError::errorWithScriptErrorKey(QStringLiteral("seeConsoleLogs")));
            return;
        }
        const QString output = QVTaskOutput::decodedString(standardOutput, QStringConverter::Utf8);
        // Null marks bytes that cannot be decoded. Empty output is not null and goes on to become
        // items.
        if (output.isNull()) {
            log(QStringLiteral("Script output is not valid UTF-8: <%1>").arg(commandLine));
            report(std::nullopt,
                   QVZRScriptRunnerError::errorWithScriptErrorKey(QStringLiteral("scriptError_OutputNotUTF8")));
            return;
        }
        QVError error;
        const std::optional<QVZRItemList> items = resultItemsForScriptOutput(output, &error);
        report(items, error);
    } catch (const std::exception &exception) {
        log(QStringLiteral("Exception while running script: <%1>\n%2")
                .arg(commandLine, QString::fromUtf8(exception.what())));
        // An exception ends as an empty list with a null error, so the caller sees a run without
        // results and not a failure. Its text is in the log alone.
        report(QVZRItemList(), QVError());
    }
}

} // namespace zinnor
