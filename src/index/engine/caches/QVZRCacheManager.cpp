#include "QVZRCacheManager.h"

#include "QVSystemFacts.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace {

std::once_flag indexFolderSetUp;

QString indexFolderOf(const QString &cacheFolder)
{
    return cacheFolder + QStringLiteral("/Index");
}

} // namespace

QString QVZRCacheManager::indexCacheFolderPath()
{
    std::call_once(indexFolderSetUp, [] { setUpIndexCacheFolder(QVZRVersion::sharedInstance().previousVersion()); });
    return indexFolderOf(cacheFolderPath());
}

void QVZRCacheManager::setUpIndexCacheFolder(qint64 previousVersion)
{
    const QString cacheFolder = cacheFolderPath();
    const QString indexFolder = indexFolderOf(cacheFolder);
    const bool oldLayout = previousVersion >= 0 && previousVersion <= LastBuildWithoutIndexFolder;
    if (oldLayout && QFileInfo(cacheFolder).isDir() && !QFileInfo::exists(indexFolder)) {
        const QString aside = cacheFolder + QStringLiteral(".tmp");
        QVRenamePath(cacheFolder, aside);
        if (QDir().mkdir(cacheFolder))
            QVRenamePath(aside, indexFolder);
        else
            qCWarning(lcIndexEngine).noquote()
                << QStringLiteral("Internal Error: Unable to create cache folder: %1").arg(cacheFolder);
    } else {
        if (!QDir().mkpath(indexFolder))
            qCWarning(lcIndexEngine).noquote()
                << QStringLiteral("Internal Error: Unable to create index cache folder: %1").arg(indexFolder);
        if (previousVersion > LastBuildWithOldApplicationsCache)
            return;
    }
    QFile::remove(indexFolder + QStringLiteral("/Applications.cache"));
}
