#include "QVZRCacheManager.h"

#include "QVSystemFacts.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace zinnor {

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
    const QString aside = cacheFolder + QStringLiteral(".tmp");
    bool migrated = false;
    // A launch that ended in the middle of the move below left the former
    // cache folder aside (and perhaps no cache folder): the move is finished
    // now, whichever build has run since. Until then the aside folder stood
    // in the way of the move and there was no Index folder at all.
    if (QFileInfo(aside).isDir() && !QFileInfo::exists(indexFolder) && QDir().mkpath(cacheFolder))
        migrated = !QVRenamePath(aside, indexFolder).isNull();

    const bool oldLayout = previousVersion >= 0 && previousVersion <= LastBuildWithoutIndexFolder;
    if (!migrated && oldLayout && QFileInfo(cacheFolder).isDir() && !QFileInfo::exists(indexFolder)
        && !QVRenamePath(cacheFolder, aside).isNull()) {
        migrated = true;
        if (QDir().mkdir(cacheFolder))
            QVRenamePath(aside, indexFolder);
        else
            qCWarning(lcIndexEngine).noquote()
                << QStringLiteral("Internal Error: Unable to create cache folder: %1").arg(cacheFolder);
    }
    if (!migrated) {
        if (!QDir().mkpath(indexFolder))
            qCWarning(lcIndexEngine).noquote()
                << QStringLiteral("Internal Error: Unable to create index cache folder: %1").arg(indexFolder);
        if (previousVersion > LastBuildWithOldApplicationsCache)
            return;
    }
    QFile::remove(indexFolder + QStringLiteral("/Applications.cache"));
}

} // namespace zinnor
