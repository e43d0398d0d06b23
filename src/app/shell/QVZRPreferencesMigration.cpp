#include "QVZRPreferencesMigration.h"

#include "QVPropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

// Fixed names: not derived from the bundle identifier at run time.
constexpr QLatin1String currentFileName("org.zinnor.Zinnor.plist");
constexpr QLatin1String previousFileName("org.zinnor.Zinnor4.plist");
constexpr QLatin1String thirdFileName("org.zinnor.Zinnor3.plist");

constexpr QLatin1String versionKey("UserDefaultsVersion");
constexpr QLatin1String intervalKey("SUCheckInterval");

struct MovedKey
{
    QLatin1String oldKey;
    QLatin1String newKey;
};
constexpr MovedKey movedKeys[] = {
    {QLatin1String("SUCheckAutomatically"), QLatin1String("SoftwareUpdateCheckAutomatically")},
    {intervalKey, QLatin1String("SoftwareUpdateCheckInterval")},
    {QLatin1String("SULastCheck"), QLatin1String("SoftwareUpdateLastCheck")},
};

// A rename that never replaces an existing file.
void moveAside(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to))
        return;
    QFile::rename(from, to);
}

} // namespace

QString QVZRPreferencesFolder()
{
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (!config.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(config)))
        return QString::fromLocal8Bit(config);
    return QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath(QStringLiteral(".config"));
}

qint64 QVZRSoftwareUpdateCheckIntervalFromOldValue(const QVariant &value)
{
    bool ok = false;
    qint64 interval = 0;
    if (value.typeId() == QMetaType::QString)
        interval = value.toString().trimmed().toLongLong(&ok);
    else if (value.canConvert<qint64>())
        interval = value.toLongLong(&ok);
    if (!ok)
        interval = 0;
    switch (interval) {
    case 1:
        return 604800; // one week
    case 2:
        return 2592000; // thirty days
    default:
        return 86400; // one day
    }
}

void QVZRMigratePreferenceFiles(const QString &folder)
{
    const QDir dir(folder);
    const QString current = dir.filePath(currentFileName);
    const QString previous = dir.filePath(previousFileName);
    const QString third = dir.filePath(thirdFileName);

    if (QFileInfo::exists(current)) {
        const QVariant contents = QVPropertyList::readFile(current);
        QVariantMap defaults = contents.toMap();
        if (contents.typeId() == QMetaType::QVariantMap && defaults.contains(versionKey)) {
            bool changed = false;
            for (const MovedKey &moved : movedKeys) {
                const auto found = defaults.constFind(moved.oldKey);
                if (found == defaults.constEnd())
                    continue;
                const QVariant value = moved.oldKey == intervalKey
                    ? QVariant(QVZRSoftwareUpdateCheckIntervalFromOldValue(*found))
                    : *found;
                defaults.remove(moved.oldKey);
                defaults.insert(moved.newKey, value);
                changed = true;
            }
            if (changed)
                QVPropertyList::writeFile(current, defaults, QVPropertyList::Format::XML);
            return;
        }
        // Written by the third generation under the same name, or no
        // readable dictionary: set aside, and the previous generation's
        // settings take its place.
        moveAside(current, third);
        if (QFileInfo::exists(previous) && !QFileInfo::exists(current))
            QFile::copy(previous, current);
        return;
    }
    if (QFileInfo::exists(previous))
        QFile::copy(previous, current);
}
