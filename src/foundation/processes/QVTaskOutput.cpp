/*
 * Runs a program to its end and turns the bytes it printed into a string. The overload taking a
 * path only configures a QProcess and passes it to the other one, which starts it, waits, and
 * reads the pipes after the exit. Failure and silence stay apart throughout: a null string stands
 * for the first, an empty one for the second.
 */
#include "QVTaskOutput.h"

#include <QStringDecoder>

namespace zinnor {

namespace QVTaskOutput {

QString decodedString(const QByteArray &bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    // decode() returns a lazy object, and the conversion to QString does the work, so the error
    // flag means something only after this line.
    const QString string = decoder.decode(bytes);
    if (decoder.hasError())
        return QString();
    return string.isNull() ? QStringLiteral("") : string;
}

QString standardOutputOfLaunchedTask(const QString &launchPath, const QStringList &arguments,
                                     const QString &currentDirectoryPath,
                                     const std::optional<QProcessEnvironment> &environment,
                                     QStringConverter::Encoding encoding)
{
    QProcess task;
    task.setProgram(launchPath);
    task.setArguments(arguments);
    if (!currentDirectoryPath.isNull())
        task.setWorkingDirectory(currentDirectoryPath);
    if (environment)
        task.setProcessEnvironment(*environment);
    task.setStandardErrorFile(QProcess::nullDevice());
    return standardOutputOfLaunchedTask(task, encoding);
}

QString standardOutputOfLaunchedTask(QProcess &task, QStringConverter::Encoding encoding, QString *standardError,
                                     int timeLimit, bool *timedOut)
{
    if (timedOut)
        *timedOut = false;
    // QProcess drains both pipes while it waits, so a program that fills one
    // of them cannot block on it.
    task.start();
    if (!task.waitForStarted(-1)) {
        if (standardError)
            *standardError = QString();
        return QString();
    }
    // The program sees the end of its input at once, so one that reads standard input does not
    // wait for it forever.
    task.closeWriteChannel();
    // Zero is a real limit that expires at once; -5, say, becomes -1, which Qt takes as no limit.
    if (!task.waitForFinished(timeLimit < 0 ? -1 : timeLimit)) {
        task.kill();
        // Waits for the killed program to be gone, so the caller gets back a QProcess that is no
        // longer running.
        task.waitForFinished(-1);
        if (timedOut)
            *timedOut = true;
        if (standardError)
            *standardError = QString();
        return QString();
    }
    const QByteArray output = task.readAllStandardOutput();
    if (standardError) {
        const QByteArray error = task.readAllStandardError();
        *standardError = error.isEmpty() ? QString() : decodedString(error, encoding);
    }
    return decodedString(output, encoding);
}

} // namespace QVTaskOutput

} // namespace zinnor
