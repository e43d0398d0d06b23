// Runs other programs for the updater, the executable-script runner and the
// scanners that read a tool's output: one command at a time, waited for, with
// variables exported to the commands and the standard output of the last
// command kept.
//
// A command is an argument vector, the program first: it is started directly,
// never handed to a shell as text, so nothing in an argument (a path with
// spaces, quotes or "$(…)") can change what runs. The exported variables are
// the environment of this shell's commands only: changing the environment of
// the whole process would race with every thread that reads it.
//
// Commands run as the user. Running them as root needs an administrator
// authorization service that this system does not offer to applications:
// requestRootShell() fails with QVShellErrorDomain / QVShellRootNotAvailable.
//
// The executable-script runner also sets where a command runs, what it
// reads, whether its standard error is kept and whether it leads a process
// group of its own, and takes the details of how it ended from
// lastCommandStatus().
//
// executeCommand() blocks the calling thread until the program ends.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

inline const QString QVShellErrorDomain = QStringLiteral("QVShellErrorDomain");

enum QVShellErrorCode : qint64 {
    QVShellRootNotAvailable = 1,
};

// How the last command of a shell ended.
struct QVShellCommandStatus
{
    enum Kind {
        NotRun,        // nothing ran yet, or debug mode
        Exited,        // code is the exit status
        Signalled,     // code is the number of the signal that ended it
        FailedToStart, // errorString says why
        TimedOut,      // killed after the time limit
    };
    Kind kind = NotRun;
    int code = 0;
    QString errorString;
};

class QVShell
{
public:
    QVShell() = default;
    ~QVShell() = default;
    QVShell(const QVShell &) = delete;
    QVShell &operator=(const QVShell &) = delete;

    // A new shell that would share the given shell's administrator
    // authorization; without root shells, a new user shell.
    static std::unique_ptr<QVShell> shellWithAuthorizationReferenceFromShell(const QVShell &shell);

    // Exports a variable to every later command of this shell (overwriting);
    // a null value removes it. Logged as "setenv %1=%2" in debug or logging mode.
    void setVariable(const QString &name, const QString &value);
    // The names of the variables this shell has set.
    QStringList allVariables() const;
    // The environment the commands run with: the base environment (the
    // process's unless set), with the shell's variables on top.
    QProcessEnvironment environment() const;
    void setBaseEnvironment(const QProcessEnvironment &environment) { m_baseEnvironment = environment; }

    // A command still running after this many milliseconds is killed and
    // reports -1; negative (the default) waits for it however long it takes.
    int timeLimit() const { return m_timeLimit; }
    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }
    // Whether what the commands write to standard error is dropped instead
    // of going to this process's standard error (the default).
    bool discardsStandardError() const { return m_discardsStandardError; }
    void setDiscardsStandardError(bool discards) { m_discardsStandardError = discards; }
    // Whether what the commands write to standard error is kept, for
    // lastCommandErrorOutput(), instead (read while the command runs, so a
    // command that writes much there cannot stall).
    bool collectsStandardError() const { return m_collectsStandardError; }
    void setCollectsStandardError(bool collects) { m_collectsStandardError = collects; }

    // The folder the commands run in: "/" unless set.
    QString workingDirectory() const { return m_workingDirectory; }
    void setWorkingDirectory(const QString &path) { m_workingDirectory = path; }
    // The file the commands read as standard input (QProcess::nullDevice()
    // for none); empty, the default, passes this process's own.
    QString standardInputFile() const { return m_standardInputFile; }
    void setStandardInputFile(const QString &path) { m_standardInputFile = path; }
    // Whether each command leads a process group of its own (its process id
    // is the group's), so that signalling the group reaches what it started.
    bool leadsProcessGroup() const { return m_leadsProcessGroup; }
    void setLeadsProcessGroup(bool leads) { m_leadsProcessGroup = leads; }
    // Called on the calling thread with the process id as soon as a command
    // has started, while executeCommand() still waits for it.
    void setStartedHandler(std::function<void(qint64 processId)> handler) { m_startedHandler = std::move(handler); }
    // How long, once a command has ended, the end of its output is waited
    // for: a child it left running may still hold the output open. What has
    // arrived by then is kept. 2000 milliseconds unless set; 0 takes what
    // the command wrote before it ended, without waiting.
    int outputWaitLimit() const { return m_outputWaitLimit; }
    void setOutputWaitLimit(int milliseconds) { m_outputWaitLimit = milliseconds; }

    // Obtains administrator rights: not available on this system, so always
    // false with the error above; the shell stays a user shell.
    bool requestRootShell(QVError *error = nullptr);
    // With true on a shell without authorization, requestRootShell().
    void setIsRootShell(bool isRootShell);
    bool isRootShell() const { return m_isRootShell; }

    // Runs the program (arguments[0], found on PATH when it has no "/") with
    // the other arguments, in the working directory, with the standard input
    // and error set above, and waits for it. Returns its exit status; -1 when
    // it could not start (an empty vector included), ended by a signal or ran
    // past the time limit. lastCommandOutput() becomes everything it wrote
    // to standard output, collected through a QVPipeOutputBuffer up to the
    // end of the output or the output wait limit, whichever comes first.
    // In debug mode the command is only logged ("shell: …"): the result is 0
    // and lastCommandOutput() stays as it was.
    int executeCommand(const QStringList &arguments);

    const QVShellCommandStatus &lastCommandStatus() const { return m_lastCommandStatus; }
    // What the last command wrote to standard error, when it is collected.
    const QByteArray &lastCommandErrorOutput() const { return m_lastCommandErrorOutput; }
    const QByteArray &lastCommandOutput() const { return m_lastCommandOutput; }
    // The output as UTF-8; a null string when it is not valid UTF-8.
    QString lastCommandOutputString() const;

    bool debugMode() const { return m_debugMode; }
    void setDebugMode(bool debugMode) { m_debugMode = debugMode; }
    bool logCommandExecution() const { return m_logCommandExecution; }
    void setLogCommandExecution(bool log) { m_logCommandExecution = log; }

    // The argument vector as one line for the log: arguments with white
    // space, quotes or shell characters in single quotes.
    static QString displayCommandLine(const QStringList &arguments);

private:
    QByteArray m_lastCommandOutput;
    QByteArray m_lastCommandErrorOutput;
    QVShellCommandStatus m_lastCommandStatus;
    QHash<QString, QString> m_variables;
    std::optional<QProcessEnvironment> m_baseEnvironment;
    QString m_workingDirectory = QStringLiteral("/");
    QString m_standardInputFile;
    std::function<void(qint64)> m_startedHandler;
    int m_timeLimit = -1;
    int m_outputWaitLimit = 2000;
    bool m_discardsStandardError = false;
    bool m_collectsStandardError = false;
    bool m_leadsProcessGroup = false;
    bool m_debugMode = false;
    bool m_logCommandExecution = false;
    bool m_isRootShell = false;
};

} // namespace zinnor
