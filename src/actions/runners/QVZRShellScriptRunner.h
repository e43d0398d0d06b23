// Runs the scripts of script actions that are executable files or scripts
// for an interpreter (shell, Python, Ruby, Perl, PHP, any "#!" program) as a
// child process, and turns what it prints into result items: the script
// protocol of executable actions.
//
// - Command line: the script (or its interpreter, the interpreter's
//   arguments, then the script path) followed by one argument per selected
//   path, or the item's text, or a result item's argument (JSON text for a
//   dictionary), or nothing. Always an argument vector, never a shell; NUL
//   characters are removed from arguments.
// - A result item's "action" names another script of "Contents/Scripts"; a
//   name that, links resolved, leads outside that folder is refused. So is
//   the entry's own script, resolved again at every run, and a program that
//   a "#!" line names by a relative path: what runs is the resolved path.
// - Working directory: the script's folder. Standard input: /dev/null.
// - Environment: QVZRScriptProcessEnvironment().
// - Standard output, what the script wrote before it ended (a program it
//   left in the background may keep writing: that is not read), must be
//   UTF-8; it becomes items when
//   the entry returns a result. Standard error goes to the log. A status
//   other than 0, a death by signal, output that is not UTF-8 or a failed
//   start fail the run with error 4.
//
// Each run leads a process group of its own, so that stopping a run (a new
// run, cleanUp(), or the runner's end) reaches what the script started too:
// the group gets SIGTERM (SIGKILL with "ZRBackgroundKillEnabled"), and
// SIGKILL five seconds later if anything of it is still alive. A stopped run
// never reports.
//
// Runs start on the calling thread and wait on a high-priority global queue,
// where the completion handler is called. The script starts through
// QVShell.
#pragma once

#include "QVError.h"
#include "QVZRScriptInterpreter.h"
#include "QVZRScriptRunner.h"

#include <QMutex>
#include <QProcessEnvironment>

namespace zinnor {

class QVZRShellScriptRunner : public QVZRScriptRunner
{
public:
    using QVZRScriptRunner::QVZRScriptRunner;
    ~QVZRShellScriptRunner() override;

    static bool canInitWithPath(const QString &path);
    static std::shared_ptr<QVZRScriptRunner> make(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type,
                                                  QVError *error);
    static QString staticClassName() { return QStringLiteral("QVZRShellScriptRunner"); }
    QString className() const override { return staticClassName(); }

    // What a run starts.
    struct Task
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        QProcessEnvironment environment;
    };
    // The task of a run, or nothing with the error.
    std::optional<Task> taskWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                                         QVError *error) const;

    void runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                         CompletionHandler completionHandler) override;
    void cleanUp() override { terminateCurrentTask(); }

    // How long a stopped run's process group has before SIGKILL.
    static constexpr int KillDelayMilliseconds = 5000;

    struct Run;

private:
    void terminateCurrentTask();
    bool isCurrentTask(const std::shared_ptr<Run> &run) const;
    void finishRun(const std::shared_ptr<Run> &run, const Task &task, int exitStatus, bool crashed,
                   const QString &startError, const QByteArray &standardOutput, const QByteArray &standardError,
                   const CompletionHandler &completionHandler);

    mutable QMutex m_mutex;
    std::shared_ptr<Run> m_task;
};

} // namespace zinnor
