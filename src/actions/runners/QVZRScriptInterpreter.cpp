/*
 * Works out the program and leading arguments for a script file. The file's head is read first,
 * its "#!" text is cut out and trimmed, and that text or else the file type becomes a command that
 * is split into program and arguments. A last step swaps in python3 where the command names a
 * python this system lacks.
 */
#include "QVZRScriptInterpreter.h"

#include "QVFile.h"
#include "QVFileType.h"
#include "QVRegularFile.h"
#include "QVZRActionsLogging.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <mutex>

namespace zinnor {

namespace {

const QString Env = QStringLiteral("/usr/bin/env");

// Matches the exact name "python", either as the first argument of env, looked up in the search
// path, or as the last part of the program's path, tested at that path. "python2" does not match.
bool isMissingPython(const QVZRScriptInterpreter &interpreter)
{
    if (interpreter.program == Env)
        return !interpreter.arguments.isEmpty() && interpreter.arguments.first() == QLatin1String("python")
            && QStandardPaths::findExecutable(QStringLiteral("python")).isEmpty();
    return QFileInfo(interpreter.program).fileName() == QLatin1String("python")
        && !QFileInfo(interpreter.program).isExecutable();
}

} // namespace

QString QVZRScriptInterpreter::interpreterNameForFileType(const QString &fileType)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("py"), QStringLiteral("python3")}, {QStringLiteral("rb"), QStringLiteral("ruby")},
        {QStringLiteral("pl"), QStringLiteral("perl")},    {QStringLiteral("sh"), QStringLiteral("sh")},
        {QStringLiteral("php"), QStringLiteral("php")},
    };
    return table.value(fileType);
}

std::optional<QString> QVZRScriptInterpreter::interpreterLineOfData(const QByteArray &head)
{
    if (!head.startsWith("#!"))
        return std::nullopt;
    // For "#!/bin/sh" and a line feed at index 9, mid(2, 7) gives "/bin/sh".
    const qsizetype lineFeed = head.indexOf('\n', 2);
    if (lineFeed < 0)
        return std::nullopt;
    QString line = QString::fromUtf8(head.mid(2, lineFeed - 2));
    qsizetype start = 0;
    qsizetype end = line.size();
    // A carriage return before the line feed stays here; interpreterForLine() drops it when it
    // splits at white space.
    while (start < end && (line.at(start) == u' ' || line.at(start) == u'\t'))
        ++start;
    while (end > start && (line.at(end - 1) == u' ' || line.at(end - 1) == u'\t'))
        --end;
    return line.mid(start, end - start);
}

std::optional<QVZRScriptInterpreter> QVZRScriptInterpreter::interpreterForLine(const std::optional<QString> &line,
                                                                               const QString &fileType)
{
    QString command = line.value_or(QString());
    // A bare "#!" line leaves an empty command and so counts as no line: the file type decides.
    if (command.isEmpty()) {
        command = interpreterNameForFileType(fileType);
        if (command.isEmpty())
            return std::nullopt;
    }
    // "python3 -u" becomes "/usr/bin/env python3 -u", which splits into the program env and the
    // arguments "python3" and "-u".
    if (!command.startsWith(u'/'))
        command.prepend(Env + u' ');
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QStringList pieces = command.split(whiteSpace, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    QVZRScriptInterpreter interpreter;
    interpreter.program = pieces.takeFirst();
    interpreter.arguments = pieces;
    if (isMissingPython(interpreter)) {
        if (interpreter.program == Env) {
            // Index 0 exists here, because isMissingPython() accepts env only with a first
            // argument.
            interpreter.arguments[0] = QStringLiteral("python3");
        } else {
            // "/usr/bin/python -u" turns into env with "python3" and "-u", so the script's own
            // arguments keep their order.
            interpreter.arguments.prepend(QStringLiteral("python3"));
            interpreter.program = Env;
        }
        interpreter.substitutesPython3 = true;
        static std::once_flag logged;
        std::call_once(logged, [] {
            qCInfo(lcActions) << "Scripts that name python run with python3: this system has no python";
        });
    }
    return interpreter;
}

std::optional<QVZRScriptInterpreter> QVZRScriptInterpreter::interpreterForScriptAtPath(const QString &path)
{
    const std::unique_ptr<QFile> opened = QVOpenRegularFileDevice(path);
    std::optional<QString> line;
    if (opened) {
        QFile &file = *opened;
        QByteArray head = file.read(2);
        if (head == "#!") {
            // The limit counts the "#!" too. If 4096 bytes hold no line feed, the parser finds no
            // line and the file type is used instead.
            while (head.size() < MaximumLineLength) {
                char c;
                if (!file.getChar(&c))
                    break;
                head.append(c);
                if (c == '\n')
                    break;
            }
            line = interpreterLineOfData(head);
        }
    }
    return interpreterForLine(line, scriptFileTypeAtPath(path));
}

QString QVZRScriptInterpreter::scriptFileTypeAtPath(const QString &path)
{
    const QString type = QVFile::typeOfResolvedFileAtPath(path);
    if (type == QVFileTypePlainFile) {
        // The extension is taken from the link's target, not from the link's name. A path that
        // does not resolve gives no extension, and the token above is returned.
        const QString extension = QFileInfo(QFileInfo(path).canonicalFilePath()).suffix().toLower();
        if (!extension.isEmpty())
            return extension;
    }
    return type;
}

} // namespace zinnor
