#include "QVApplicationUtilities.h"

#include "QVFile.h"
#include "QVLocalization.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVUserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>

#include <cmath>
#include <mutex>

namespace zinnor {

QString QVZRComposePersonName(const QString &prefix, const QString &first, const QString &middle, const QString &last,
                              const QString &suffix, const QString &company, bool lastNameFirst)
{
    QStringList parts;
    const auto add = [&](const QString &part) {
        if (!part.isEmpty())
            parts.append(part);
    };
    add(prefix);
    if (lastNameFirst)
        add(last);
    add(first);
    add(middle);
    if (!lastNameFirst)
        add(last);
    add(suffix);
    if (parts.isEmpty())
        add(company);
    if (parts.isEmpty())
        return QString();
    return parts.join(u' ');
}

QString QVZRJoinNameParts(const QString &first, const QString &second, const QString &third, bool thirdFirst)
{
    QStringList parts;
    for (const QString &part : {first, second}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    if (!third.isEmpty()) {
        if (thirdFirst)
            parts.prepend(third);
        else
            parts.append(third);
    }
    return parts.isEmpty() ? QStringLiteral("") : parts.join(u' ');
}

QString QVZRNetworkPreferencesPath()
{
    return QStringLiteral("/Library/Preferences/SystemConfiguration/preferences.plist");
}

QString QVZREmailDomain(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    return at < 0 ? address : address.mid(at + 1);
}

QString QVZRRegistrableDomain(const QString &host)
{
    const qsizetype last = host.lastIndexOf(u'.');
    if (last < 0 || last == host.size() - 1 || host.at(last + 1).unicode() < u':')
        return host;
    const qsizetype second = last > 0 ? host.lastIndexOf(u'.', last - 1) : -1;
    if (second < 0)
        return host;
    const qsizetype topLength = host.size() - last - 1;
    const qsizetype middleLength = last - second - 1;
    if (topLength == 2 && middleLength == 2) {
        const qsizetype third = second > 0 ? host.lastIndexOf(u'.', second - 1) : -1;
        if (third < 0)
            return host;
        return host.mid(third + 1);
    }
    return host.mid(second + 1);
}

QString QVZRSystemSoundPath(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/'))
        return QString();
    for (const char *extension : {".oga", ".ogg", ".wav"}) {
        const QString path
            = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                     QStringLiteral("sounds/freedesktop/stereo/") + name + QLatin1String(extension));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QString QVZRSoundPathForDefaultsKey(const QString &key, const QString &fallbackSoundName)
{
    QString path = QVUserDefaults::standardUserDefaults().stringForKey(key);
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    QString sound;
    if (!path.isEmpty()) {
        path = QVResolvedAliasPath(path);
        const QFileInfo info(path);
        if (info.isDir()) {
            QStringList entries
                = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [](const QString &entry) { return entry.startsWith(u'.'); }),
                          entries.end());
            if (entries.isEmpty())
                return QString();
            const double seconds = QVTimestamp::now().secondsSince2001();
            const double fraction = seconds - std::floor(seconds);
            const qsizetype index = std::min(qsizetype(fraction * double(entries.size())), entries.size() - 1);
            sound = path + QLatin1Char('/') + entries.at(index);
        } else if (info.exists()) {
            sound = path;
        }
    }
    if (sound.isEmpty() && !fallbackSoundName.isEmpty())
        sound = QVZRSystemSoundPath(fallbackSoundName);
    return sound.isEmpty() ? QString() : sound;
}

bool QVZRIsIndexFileName(const QString &fileName)
{
    static const QSet<QString> names
        = {QStringLiteral("index.html"), QStringLiteral("index.htm"), QStringLiteral("index.php"),
           QStringLiteral("index.asp"), QStringLiteral("index.aspx")};
    return names.contains(fileName);
}

QString QVZROrvellePath()
{
    static QString found;
    static std::mutex mutex;
    std::lock_guard locker(mutex);
    if (found.isEmpty()) {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/orvelle");
        if (QFileInfo(path).isExecutable())
            found = path;
    }
    return found.isEmpty() ? QString() : found;
}

QString QVZRLocalizedNumberString(quint64 count)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(count);
}

QString QVZRLocalizedItemCountString(quint64 count)
{
    const QString format = QVLocalizedString(count == 1 ? QStringLiteral("%@ item") : QStringLiteral("%@ items"));
    return format.arg(QVZRLocalizedNumberString(count));
}

} // namespace zinnor
