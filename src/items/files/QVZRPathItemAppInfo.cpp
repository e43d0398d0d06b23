/*
 * Splits an application's facts in two: the essential flag is worked out from the path at each
 * construction, while the other four travel in one packed integer that the constructor unpacks and
 * cache() packs again, so both must give a flag the same bit.
 */
#include "QVZRPathItemAppInfo.h"

#include "QVDesktopApplications.h"

#include <QDir>
#include <QStandardPaths>

namespace zinnor {

bool QVZRPathItemAppInfo::isEssentialApplicationPath(const QString &applicationPath)
{
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/applications/");
    if (applicationPath.startsWith(userFolder))
        return false;
    for (const QString &folder : QVDesktopApplications::applicationFolders()) {
        // The closing slash keeps a sibling folder such as /usr/share/applications-old from
        // matching /usr/share/applications.
        const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
        if (prefix != userFolder && applicationPath.startsWith(prefix))
            return true;
    }
    return false;
}

QVZRPathItemAppInfo::QVZRPathItemAppInfo(const QString &applicationPath, const QVariant &cache)
    : m_isEssentialApplication(isEssentialApplicationPath(applicationPath))
{
    if (!cache.isValid() || cache.isNull())
        return; // nothing on this system is from a store, scriptable, wrapped or a web application
    const qint64 bits = cache.toLongLong();
    m_isAppStoreApplication = bits & 1;
    m_isScriptableApplication = bits & 2;
    m_isIOSApplication = bits & 4;
    m_isSafariWebApplication = bits & 8;
}

qint64 QVZRPathItemAppInfo::cache() const
{
    return (m_isAppStoreApplication ? 1 : 0) | (m_isScriptableApplication ? 2 : 0) | (m_isIOSApplication ? 4 : 0)
        | (m_isSafariWebApplication ? 8 : 0);
}

} // namespace zinnor
