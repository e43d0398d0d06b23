#include "QVZRVersion.h"

#include "QVBundle.h"
#include "QVUserDefaults.h"

#include <algorithm>
#include <limits>

namespace zinnor {

namespace {

const QString InstalledVersionKey = QStringLiteral("InstalledVersion");

} // namespace

const QVZRVersion &QVZRVersion::sharedInstance()
{
    static const QVZRVersion version = [] {
        const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
        const QVariant bundleVersion = bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"));
        const QVariant shortVersion = bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"));
        return QVZRVersion(bundleVersion.isNull() ? QString() : bundleVersion.toString(),
                           shortVersion.isNull() ? QString() : shortVersion.toString(),
                           QVUserDefaults::standardUserDefaults().stringForKey(InstalledVersionKey));
    }();
    return version;
}

QVZRVersion::QVZRVersion(const QString &bundleVersion, const QString &shortVersionString,
                         const QString &installedVersion)
    : m_shortVersionString(shortVersionString)
    , m_currentVersion(buildNumber(bundleVersion))
    , m_previousVersion(buildNumber(installedVersion))
{
    // A downgrade leaves the newer stored build alone.
    if (m_currentVersion > m_previousVersion)
        QVUserDefaults::standardUserDefaults().setString(bundleVersion, InstalledVersionKey);
}

qint64 QVZRVersion::buildNumber(const QString &versionString)
{
    if (versionString.isNull())
        return -1;
    QStringView build(versionString);
    if (const qsizetype dot = build.lastIndexOf(u'.'); dot >= 0)
        build = build.sliced(dot + 1);
    if (build.startsWith(u'v'))
        build = build.sliced(1);
    build = build.trimmed();
    // The leading digits (an optional sign first), as an integer scan reads them.
    qsizetype end = 0;
    if (end < build.size() && (build[end] == u'-' || build[end] == u'+'))
        ++end;
    const qsizetype digitsStart = end;
    while (end < build.size() && build[end].isDigit() && build[end].unicode() < 128)
        ++end;
    if (end == digitsStart)
        return 0;
    bool ok = false;
    const qint64 value = build.first(end).toLongLong(&ok);
    if (!ok) // beyond 64 bits: the scan saturates
        return build[0] == u'-' ? 0 : std::numeric_limits<qint64>::max();
    return std::max<qint64>(value, 0);
}

} // namespace zinnor
