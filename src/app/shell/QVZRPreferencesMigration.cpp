#include "QVZRPreferencesMigration.h"

#include "QVFileSystemNames.h"
#include "QVFolderDescriptors.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"
#include "QVZRAppLogging.h"
#include "QVZRUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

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

// Renames without replacing whatever is at the new name, a link that points
// nowhere included. Whether it was renamed.
bool renameWithoutReplacing(const QString &from, const QString &to)
{
    return QVRenameWithoutReplacingAt(AT_FDCWD, QVEncodeFileName(from), AT_FDCWD, QVEncodeFileName(to)) == 0;
}

// Puts the bytes at the path through a temporary file of the same folder
// renamed into place. A link at the path is replaced as a name, never written
// through: the current name may be a link to another generation's file, which
// stays as it is. With replace off, a taken name is left alone. Whether the
// file is in place.
bool putFile(const QString &path, const QByteArray &data, bool replace)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(data) != data.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return false;
    file.close();
    const bool renamed = replace
        ? ::rename(QVEncodeFileName(file.fileName()).constData(), QVEncodeFileName(path).constData()) == 0
        : renameWithoutReplacing(file.fileName(), path);
    if (renamed)
        file.setAutoRemove(false);
    return renamed; // otherwise the temporary file removes itself
}

// Copies the previous generation's file to the current name. Only a regular
// file is read (no FIFO, device or endless file), and nothing at the current
// name is replaced.
void copyPreviousGeneration(const QString &previous, const QString &current)
{
    const std::optional<QByteArray> data = QVReadRegularFile(previous, QVPropertyList::MaximumFileSize);
    if (data)
        putFile(current, *data, false);
}

// The whole number at the start of the text: blanks, an optional sign and
// digits ("2.5" is 2, "1 week" is 1); none when no digit follows or it is
// too large.
std::optional<qint64> leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const qsizetype digits = i;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
        ++i;
    if (i == digits)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.mid(start, i - start).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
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
    // Cut to a whole number, never rounded: 1.7 is 1 and "2.5" is 2.
    qint64 interval = 0;
    if (value.typeId() == QMetaType::QString) {
        interval = leadingInteger(value.toString()).value_or(0);
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double real = std::trunc(value.toDouble());
        // Only 1 and 2 have a meaning; anything outside a small range is "other".
        interval = std::isfinite(real) && std::abs(real) < 1e9 ? qint64(real) : 0;
    } else if (value.canConvert<qint64>()) {
        bool ok = false;
        interval = value.toLongLong(&ok);
        if (!ok)
            interval = 0;
    }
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

    if (!QFileInfo::exists(current)) {
        copyPreviousGeneration(previous, current);
        return;
    }
    QVPropertyList::Format format = QVPropertyList::Format::XML;
    QVError error;
    const QVariant contents = QVPropertyList::readFile(current, &error, &format);
    if (contents.typeId() != QMetaType::QVariantMap) {
        // Nothing was read (no access, a folder in its place): nothing to
        // judge, and the settings reader says why it cannot use the file.
        if (error.domain() != QVPropertyListErrorDomain && !error.isNull())
            return;
        // Bytes that are no settings dictionary: set aside for the user to
        // look at, and the previous generation's settings take their place.
        if (renameWithoutReplacing(current, third)) {
            const QString why = error.isNull() ? QStringLiteral("the top level is not a dictionary")
                                               : error.localizedDescription();
            qCWarning(lcApp).noquote() << QStringLiteral("Settings file %1 could not be read (%2); it was moved to %3.")
                                              .arg(current, why, third);
        }
        copyPreviousGeneration(previous, current);
        return;
    }

    QVariantMap defaults = contents.toMap();
    bool changed = false;
    if (!defaults.contains(versionKey)) {
        // No generation of Zinnor on this system wrote a settings file without
        // the layout's version: this one was written by hand. Its values are
        // kept as they were written, in the present layout.
        defaults.insert(versionKey, QVZRUserDefaults::currentVersion);
        changed = true;
        qCInfo(lcApp).noquote()
            << QStringLiteral("Settings file %1 has no \"%2\": its values are kept as written, in the layout of "
                              "version %3.")
                   .arg(current, versionKey)
                   .arg(QVZRUserDefaults::currentVersion);
    }
    for (const MovedKey &moved : movedKeys) {
        const auto found = defaults.constFind(moved.oldKey);
        if (found == defaults.constEnd())
            continue;
        const QVariant value
            = moved.oldKey == intervalKey ? QVariant(QVZRSoftwareUpdateCheckIntervalFromOldValue(*found)) : *found;
        defaults.remove(moved.oldKey);
        defaults.insert(moved.newKey, value);
        changed = true;
    }
    // Written back in the form it was read in, in place of the name (a failed
    // write leaves the old file).
    if (changed) {
        const QByteArray data = QVPropertyList::toData(defaults, format);
        if (!data.isEmpty())
            putFile(current, data, true);
    }
}

} // namespace zinnor
