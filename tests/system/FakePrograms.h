// Fake programs for the tests of opening and launching: shell scripts in a
// temporary folder that record each run (its arguments and working folder)
// and do nothing else, and a guard that puts their folder first on PATH.
// Nothing real is ever started by these tests.
#pragma once

#include "EnvironmentGuard.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zinnor {

namespace FakePrograms {

// One recorded run of a fake program.
struct Run
{
    QStringList arguments;
    QString workingDirectory;
};

// Writes an executable script at the path that records every run into
// "<path>.runs/<n>/" (arguments NUL-separated, the working folder) and ends.
inline bool writeRecorder(const QString &path)
{
    const QString runs = path + QStringLiteral(".runs");
    QDir().mkpath(runs);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The record folder is claimed with mkdir, so runs started at once do not
    // overwrite each other; "done" appears when the record is complete.
    QString quoted = runs;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    const QByteArray script = "#!/bin/sh\n"
                              "runs='"
        + quoted.toUtf8()
        + "'\n"
          "n=0\n"
          "while ! mkdir \"$runs/$n\" 2>/dev/null; do n=$((n+1)); done\n"
          "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$runs/$n/args\"\n"
          "pwd -P > \"$runs/$n/pwd\"\n"
          ": > \"$runs/$n/done\"\n";
    file.write(script);
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The completed runs of the recorder at the path, in order.
inline QList<Run> runs(const QString &path)
{
    QList<Run> result;
    const QString folder = path + QStringLiteral(".runs");
    for (int n = 0;; ++n) {
        const QString run = folder + QLatin1Char('/') + QString::number(n);
        if (!QFile::exists(run + QStringLiteral("/done")))
            break;
        QFile args(run + QStringLiteral("/args"));
        QFile pwd(run + QStringLiteral("/pwd"));
        args.open(QIODevice::ReadOnly);
        pwd.open(QIODevice::ReadOnly);
        QStringList arguments = QString::fromUtf8(args.readAll()).split(QChar(0));
        arguments.removeLast();
        QString directory = QString::fromUtf8(pwd.readAll());
        directory.chop(1); // the line feed of pwd
        result.append({arguments, directory});
    }
    return result;
}

// Waits until the recorder has completed the number of runs.
inline QList<Run> waitForRuns(const QString &path, int count = 1, int timeoutMs = 60000)
{
    QVTest::waitUntil([&] { return runs(path).size() >= count; }, timeoutMs);
    return runs(path);
}

// Puts a folder first on PATH while it lives.
class PathGuard
{
public:
    explicit PathGuard(const QString &folder)
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", folder.toUtf8() + ':' + m_saved);
    }
    ~PathGuard() { qputenv("PATH", m_saved); }
    PathGuard(const PathGuard &) = delete;
    PathGuard &operator=(const PathGuard &) = delete;

private:
    QByteArray m_saved;
};

// Sets an environment variable while it lives.
using EnvironmentGuard = QVTest::EnvironmentGuard;

// Writes a file, its folders first, that its owner alone may read and write,
// and run when executable (a script that a program finds and runs); whether
// it could.
inline bool writeOwnerFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return false;
    file.close();
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    return file.setPermissions(permissions);
}

} // namespace FakePrograms

} // namespace zinnor
