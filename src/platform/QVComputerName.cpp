/*
 * Takes the name from the PRETTY_HOSTNAME line of the machine-info file and falls back to the
 * system's host name when that gives nothing.
 */
#include "QVComputerName.h"

#include "QVRegularFile.h"

#include <QSysInfo>

namespace zinnor {

namespace {

// A machine-info file is a few lines.
constexpr qint64 MaximumMachineInfoSize = 64 * 1024;

QString prettyHostName(const QString &path)
{
    const std::optional<QByteArray> bytes = QVReadRegularFile(path, MaximumMachineInfoSize);
    if (!bytes)
        return QString();
    const QString prefix = QStringLiteral("PRETTY_HOSTNAME=");
    for (const QByteArray &rawLine : bytes->split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size()).trimmed();
        // Only a matching pair of quotes comes off; the size check keeps a lone quote from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // The first such line decides, even when its value is empty.
        return value.trimmed();
    }
    return QString();
}

} // namespace

QString QVComputerName(const QString &machineInfoPath)
{
    QString name = prettyHostName(machineInfoPath);
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    return name;
}

} // namespace zinnor
