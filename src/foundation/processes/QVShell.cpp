/*
 * Starts one program per call, blocks until it ends and keeps its output and a status for the
 * caller to read afterwards. Variables and settings stored on the object shape later commands:
 * executeCommand() merges the variables over the base environment through environment(), which
 * leaves this process's own environment untouched. Each real run first clears the previous
 * results, so output and status should be read before the next call. The return value folds
 * several failures into -1, and lastCommandStatus() tells them apart.
 */
#include "QVShell.h"

#include "QVFoundationLogging.h"
#include "QVPipeOutputBuffer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <unistd.h>

namespace zinnor {

// Copies only the root flag; variables, base environment, limits and the other settings start at
// their defaults in the new shell.
std::unique_ptr<QVShell> QVShell::shellWithAuthorizationReferenceFromShell(const QVShell &shell)
{
    auto newShell = std::make_unique<QVShell>();
    // Only a root shell has an authorization to share, and there are none.
    newShell->m_isRootShell = shell.m_isRootShell;
    return newShell;
}

void QVShell::setVariable(const QString &name, const QString &value)
{
    if (m_debugMode || m_logCommandExecution)
        qCInfo(lcFoundation, "setenv %s=%s", qUtf8Printable(name), qUtf8Printable(value));
    // Removing a name drops only this shell's override, so a value for it in the base environment
    // shows through again. An empty but non-null value is stored and exported as empty.
    if (value.isNull())
        m_variables.remove(name);
    else
        m_variables.insert(name, value);
}

QStringList QVShell::allVariables() const
{
    QStringList names = m_variables.keys();
    // QHash returns its keys in no fixed order; sorting makes the result stable.
    names.sort();
    return names;
}

QProcessEnvironment QVShell::environment() const
{
    QProcessEnvironment environment = m_baseEnvironment.value_or(QProcessEnvironment::systemEnvironment());
    // insert() replaces, so the shell's variables win: a base of A=1 and B=2 with a variable B=3
    // gives A=1 and B=3.
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

bool QVShell::requestRootShell(QVError *error)
{
    QVSetError(error,
               QVError(QVShellErrorDomain, QVShellRootNotAvailable,
                       QStringLiteral("Running commands as root is not available on this system")));
    return false;
}

void QVShell::setIsRootShell(bool isRootShell)
{
    // The early return keeps the flag false when the request fails; passing false simply clears
    // it.
    if (isRootShell && !m_isRootShell) {
        requestRootShell();
        return;
    }
    m_isRootShell = isRootShell;
}

int QVShell::executeCommand(const QStringList &arguments)
{
    if (m_debugMode || m_logCommandExecution)
        qCInfo(lcFoundation, "shell: %s", qUtf8Printable(displayCommandLine(arguments)));
    if (m_debugMode)
        return 0;

    m_lastCommandOutput.clear();
    m_lastCommandErrorOutput.clear();
    m_lastCommandStatus = QVShellCommandStatus();
    const auto failedToStart = [this](const QString &reason) {
        m_lastCommandStatus = {QVShellCommandStatus::FailedToStart, 0, reason};
        return -1;
    };
    // Must come before arguments.first(), which requires a non-empty list.
    if (arguments.isEmpty())
        return failedToStart(QStringLiteral("No program to run"));

    QVPipeOutputBuffer output;
    if (!output.isValid())
        return failedToStart(QStringLiteral("Could not create a pipe for standard output"));
    QProcess process;
    process.setProgram(arguments.first());
    process.setArguments(arguments.mid(1));
    process.setWorkingDirectory(m_workingDirectory);
    process.setProcessEnvironment(environment());
    if (m_standardInputFile.isEmpty())
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
    else
        process.setStandardInputFile(m_standardInputFile);
    // Standard output goes to the buffer's pipe, not to a pipe of QProcess;
    // a redirected or collected standard error is no forwarded channel.
    process.setProcessChannelMode(m_discardsStandardError || m_collectsStandardError
                                      ? QProcess::ForwardedOutputChannel
                                      : QProcess::ForwardedChannels);
    // Collecting wins when both flags are set: standard error then stays on QProcess's own pipe
    // for readAllStandardError().
    if (m_discardsStandardError && !m_collectsStandardError)
        process.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec: only async-signal-safe calls.
    const int outputEnd = output.fileDescriptorForWriting();
    const bool leadsGroup = m_leadsProcessGroup;
    process.setChildProcessModifier([outputEnd, leadsGroup] {
        ::dup2(outputEnd, STDOUT_FILENO);
        // The group is set before exec, so it already exists when the started handler receives the
        // process id.
        if (leadsGroup)
            ::setpgid(0, 0);
    });
    process.start();
    const bool started = process.waitForStarted(-1);
    // The program holds the writing end now: the end of its output is the
    // end of file.
    output.closeWritingEnd();
    if (!started)
        return failedToStart(process.errorString());
    if (m_startedHandler)
        m_startedHandler(process.processId());

    bool timedOut = false;
    if (!process.waitForFinished(m_timeLimit < 0 ? -1 : m_timeLimit)) {
        timedOut = true;
        // Kills only the program itself, not its group. The second wait reaps it, and output that
        // arrived before the kill is still kept below.
        process.kill();
        process.waitForFinished(-1);
    }
    // A negative limit counts as 0. Without a value here, the end of the output was not reached in
    // time, and drain() takes what has arrived.
    const std::optional<QByteArray> complete = output.data(std::max(m_outputWaitLimit, 0));
    m_lastCommandOutput = complete ? *complete : output.drain();
    if (m_collectsStandardError)
        m_lastCommandErrorOutput = process.readAllStandardError();
    if (timedOut) {
        m_lastCommandStatus = {QVShellCommandStatus::TimedOut, 0, QString()};
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        m_lastCommandStatus = {QVShellCommandStatus::Signalled, process.exitCode(), QString()};
        return -1;
    }
    m_lastCommandStatus = {QVShellCommandStatus::Exited, process.exitCode(), QString()};
    return process.exitCode();
}

QString QVShell::lastCommandOutputString() const
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString string = decoder.decode(m_lastCommandOutput);
    if (decoder.hasError())
        return QString();
    // Null is reserved for invalid UTF-8, so a command that wrote nothing yields an empty,
    // non-null string.
    return string.isNull() ? QStringLiteral("") : string;
}

QString QVShell::displayCommandLine(const QStringList &arguments)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=@%+,-]+$"));
    QStringList shown;
    for (const QString &argument : arguments) {
        // An empty argument does not match, since the pattern needs at least one character, and is
        // shown as '' rather than vanishing from the line.
        if (plain.match(argument).hasMatch()) {
            shown.append(argument);
        } else {
            QString quoted = argument;
            // A single quote cannot appear inside single quotes, so each one closes the quoting,
            // adds an escaped quote and reopens it: it's becomes 'it'\''s'.
            quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            shown.append(QLatin1Char('\'') + quoted + QLatin1Char('\''));
        }
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace zinnor
