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
// executeCommand() blocks the calling thread until the program ends.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

inline const QString QVShellErrorDomain = QStringLiteral("QVShellErrorDomain");

enum QVShellErrorCode : qint64 {
    QVShellRootNotAvailable = 1,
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

    // Obtains administrator rights: not available on this system, so always
    // false with the error above; the shell stays a user shell.
    bool requestRootShell(QVError *error = nullptr);
    // With true on a shell without authorization, requestRootShell().
    void setIsRootShell(bool isRootShell);
    bool isRootShell() const { return m_isRootShell; }

    // Runs the program (arguments[0], found on PATH when it has no "/") with
    // the other arguments, in the folder "/", with this process's standard
    // input and error, and waits for it. Returns its exit status; -1 when it
    // could not start (an empty vector included), ended by a signal or ran
    // past the time limit. lastCommandOutput() becomes everything it wrote
    // to standard output, collected through a QVPipeOutputBuffer (what a
    // program that leaves a child holding its output writes until 2 seconds
    // after it ended is lost: the output is then empty).
    // In debug mode the command is only logged ("shell: …"): the result is 0
    // and lastCommandOutput() stays as it was.
    int executeCommand(const QStringList &arguments);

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
    QHash<QString, QString> m_variables;
    std::optional<QProcessEnvironment> m_baseEnvironment;
    int m_timeLimit = -1;
    bool m_discardsStandardError = false;
    bool m_debugMode = false;
    bool m_logCommandExecution = false;
    bool m_isRootShell = false;
};
