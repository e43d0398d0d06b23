// Installed applications for the tests of opening and launching: desktop
// entries written into the temporary home's application folder, and the
// default applications of "mimeapps.list" there. The programs they name are
// fake recorders (FakePrograms.h).
#pragma once

#include "FakePrograms.h"
#include "QVDesktopApplications.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>

namespace zinnor {

namespace DesktopFixtures {

inline QString applicationsFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
}

// Writes "<id>.desktop" of an application with the Exec line (written as
// given) and further lines; returns its path.
inline QString writeEntry(const QString &id, const QString &execLine, const QString &extraLines = QString())
{
    QDir().mkpath(applicationsFolder());
    const QString path = applicationsFolder() + QLatin1Char('/') + id + QStringLiteral(".desktop");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const bool named = extraLines.startsWith(QLatin1String("Name=")) || extraLines.contains(QLatin1String("\nName="));
    file.write("[Desktop Entry]\nType=Application\n" + (named ? QByteArray() : "Name=" + id.toUtf8() + "\n")
               + "Exec=" + execLine.toUtf8() + "\n" + extraLines.toUtf8());
    file.close();
    QVDesktopApplications::invalidateCache();
    return path;
}

// An Exec line that runs the recorder at the path with the arguments.
inline QString execOf(const QString &recorder, const QString &arguments)
{
    return QLatin1Char('"') + recorder + QStringLiteral("\" ") + arguments;
}

// Makes the application with the id the default for the MIME type (or URL
// scheme handler type "x-scheme-handler/<scheme>").
inline void setDefault(const QString &mimeType, const QString &id)
{
    static QMap<QString, QString> defaults;
    defaults.insert(mimeType, id + QStringLiteral(".desktop"));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QDir().mkpath(config);
    QFile file(config + QStringLiteral("/mimeapps.list"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("[Default Applications]\n");
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        file.write(it.key().toUtf8() + '=' + it.value().toUtf8() + '\n');
    file.close();
    QVDesktopApplications::invalidateCache();
}

// A fake program "<name>" in a folder of its own; the folder is returned
// through folder when asked.
struct Recorder
{
    QTemporaryDir folder;
    QString path;
    explicit Recorder(const QString &name = QStringLiteral("app"))
        : path(folder.filePath(name))
    {
        FakePrograms::writeRecorder(path);
    }
    QList<FakePrograms::Run> runs() const { return FakePrograms::runs(path); }
    QList<FakePrograms::Run> waitForRuns(int count = 1) const { return FakePrograms::waitForRuns(path, count); }
};

} // namespace DesktopFixtures

} // namespace zinnor
