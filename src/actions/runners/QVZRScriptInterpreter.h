// Which program runs a script file that is not itself executable: the
// program its "#!" line names, else the interpreter of its file type
// ("py" python3, "rb" ruby, "pl" perl, "sh" sh, "php" php). A name without a
// path runs through "/usr/bin/env". The "#!" line is read up to its line
// feed; a file that ends before one has no such line.
//
// Scripts written for systems where `python` is Python 3 name a `python`
// that many systems no longer have: where it is missing, python3 runs them
// (logged once per process).
//
// The parsing is apart from the file so that it can be tested and fuzzed on
// bytes. Any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

struct QVZRScriptInterpreter
{
    QString program;
    // The arguments before the script path.
    QStringList arguments;
    // The script named a missing `python`, and python3 stands in.
    bool substitutesPython3 = false;

    bool operator==(const QVZRScriptInterpreter &other) const = default;

    // The longest "#!" line read.
    static constexpr qsizetype MaximumLineLength = 4096;

    // The text after "#!" up to the first line feed, spaces and tabs trimmed;
    // nothing without "#!" at the start or without a line feed.
    static std::optional<QString> interpreterLineOfData(const QByteArray &head);
    // The interpreter of a "#!" line (none: the type table) for a file of the
    // type; nothing when neither gives one.
    static std::optional<QVZRScriptInterpreter> interpreterForLine(const std::optional<QString> &line,
                                                                   const QString &fileType);
    // The interpreter of the script file at the path.
    static std::optional<QVZRScriptInterpreter> interpreterForScriptAtPath(const QString &path);
    // The type a runner sees for a script file: its file-type token, but a
    // plain file's extension (lower case) even when no application on this
    // desktop claims it.
    static QString scriptFileTypeAtPath(const QString &path);
    // The interpreter names by file type.
    static QString interpreterNameForFileType(const QString &fileType);
};

} // namespace zinnor
