// Launching a program and taking what it prints: the readers of a tool's
// answer (the desktop's settings tool) call these. The program runs as an argument vector (never through a
// shell), and the call blocks until it has ended; none of them reports the
// exit status, which callers that need it ask the QProcess for afterwards.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <optional>

namespace zinnor {

namespace QVTaskOutput {

// Launches the program at the path with the arguments, in the working folder
// and with the environment when given (the process's own otherwise),
// standard error going to the null device; reads standard output to its end,
// waits for the program to end and returns the output decoded with the
// encoding. A null string when the program cannot start or the bytes are not
// valid in the encoding; an empty one when it printed nothing.
QString standardOutputOfLaunchedTask(const QString &launchPath, const QStringList &arguments,
                                     const QString &currentDirectoryPath = QString(),
                                     const std::optional<QProcessEnvironment> &environment = std::nullopt,
                                     QStringConverter::Encoding encoding = QStringConverter::Utf8);

// Launches a configured process (program, arguments, folder, environment)
// with pipes for standard output and standard error, collects both to their
// end, waits for it and returns standard output decoded as above. When
// standardError is given it receives standard error decoded the same way, or
// a null string when the program wrote nothing there.
// With a time limit (milliseconds; negative waits however long it takes), a
// program still running after it is killed: the answer is then a null
// string, and timedOut (when given) is set.
QString standardOutputOfLaunchedTask(QProcess &task, QStringConverter::Encoding encoding,
                                     QString *standardError = nullptr, int timeLimit = -1,
                                     bool *timedOut = nullptr);

// Decodes bytes; a null string when they are not valid in the encoding, an
// empty one for no bytes.
QString decodedString(const QByteArray &bytes, QStringConverter::Encoding encoding);

} // namespace QVTaskOutput

} // namespace zinnor
