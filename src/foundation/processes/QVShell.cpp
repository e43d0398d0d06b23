#include "QVShell.h"

#include "QVFoundationLogging.h"
#include "QVPipeOutputBuffer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>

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
    if (value.isNull())
        m_variables.remove(name);
    else
        m_variables.insert(name, value);
}

QStringList QVShell::allVariables() const
{
    QStringList names = m_variables.keys();
    names.sort();
    return names;
}

QProcessEnvironment QVShell::environment() const
{
    QProcessEnvironment environment = m_baseEnvironment.value_or(QProcessEnvironment::systemEnvironment());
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
    if (arguments.isEmpty())
        return -1;

    QVPipeOutputBuffer output;
    if (!output.isValid())
        return -1;
    QProcess process;
    process.setProgram(arguments.first());
    process.setArguments(arguments.mid(1));
    process.setWorkingDirectory(QStringLiteral("/"));
    process.setProcessEnvironment(environment());
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // Standard output goes to the buffer's pipe, not to a pipe of QProcess;
    // a redirected standard error is no forwarded channel.
    process.setProcessChannelMode(m_discardsStandardError ? QProcess::ForwardedOutputChannel
                                                          : QProcess::ForwardedChannels);
    if (m_discardsStandardError)
        process.setStandardErrorFile(QProcess::nullDevice());
    output.attachAsStandardOutput(process);
    process.start();
    if (!process.waitForStarted(-1))
        return -1;
    if (!process.waitForFinished(m_timeLimit < 0 ? -1 : m_timeLimit)) {
        process.kill();
        process.waitForFinished(-1);
        m_lastCommandOutput = output.data().value_or(QByteArray());
        return -1;
    }
    m_lastCommandOutput = output.data().value_or(QByteArray());
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString QVShell::lastCommandOutputString() const
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString string = decoder.decode(m_lastCommandOutput);
    if (decoder.hasError())
        return QString();
    return string.isNull() ? QStringLiteral("") : string;
}

QString QVShell::displayCommandLine(const QStringList &arguments)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=@%+,-]+$"));
    QStringList shown;
    for (const QString &argument : arguments) {
        if (plain.match(argument).hasMatch()) {
            shown.append(argument);
        } else {
            QString quoted = argument;
            quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            shown.append(QLatin1Char('\'') + quoted + QLatin1Char('\''));
        }
    }
    return shown.join(QLatin1Char(' '));
}
