/*
 * Starts a detached shell that outlives this process, waits for it to end and then turns into the
 * application's executable. Control runs from the bottom function up: QVRelaunch supplies the
 * running executable's path, the next starts the waiter and quits, and the first builds the
 * waiter's environment and command.
 */
#include "QVRelaunch.h"

#include "QVSystemLogging.h"

#include <QCoreApplication>
#include <QProcess>

#include <unistd.h>

namespace zinnor {

namespace {

// Fixed text: the path and the process identifier arrive as variables.
const char *const kWaiterScript = "while kill -0 \"$QV_RELAUNCH_PARENT_PID\" 2>/dev/null; do /bin/sleep 1; done; "
                                  "exec \"$QV_RELAUNCH_APP_PATH\" -QVApplicationDidRelaunch YES";

} // namespace

bool QVStartRelaunchWaiter(const QString &executablePath, pid_t parentProcess)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to a copy of this process's environment, which the new instance inherits through exec,
    // session variables included.
    environment.insert(QStringLiteral("QV_RELAUNCH_APP_PATH"), executablePath);
    environment.insert(QStringLiteral("QV_RELAUNCH_PARENT_PID"), QString::number(parentProcess));
    QProcess waiter;
    waiter.setProgram(QStringLiteral("/bin/sh"));
    waiter.setArguments({QStringLiteral("-c"), QString::fromLatin1(kWaiterScript)});
    waiter.setWorkingDirectory(QStringLiteral("/"));
    waiter.setProcessEnvironment(environment);
    waiter.setStandardInputFile(QProcess::nullDevice());
    if (!waiter.startDetached()) {
        qCWarning(lcSystem, "Could not start the relaunch of %s", qUtf8Printable(executablePath));
        return false;
    }
    return true;
}

void QVTerminateAndLaunchApplication(const QString &executablePath)
{
    // The waiter must be started before the quit, since afterwards no process would be left to do
    // it.
    QVStartRelaunchWaiter(executablePath, ::getpid());
    QCoreApplication::quit();
}

void QVRelaunch()
{
    QVTerminateAndLaunchApplication(QCoreApplication::applicationFilePath());
}

} // namespace zinnor
