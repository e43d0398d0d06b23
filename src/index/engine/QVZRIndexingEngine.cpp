#include "QVZRIndexingEngine.h"

#include "QVZREngineIndexingCenter.h"
#include "QVZREngineAppInfoCache.h"
#include "QVZREngineIndexObserverFactory.h"
#include "QVZREngineIndexingDaemon.h"
#include "QVZRCacheManager.h"
#include "QVZRIndexCacheFolder.h"
#include "QVZRAddressBookScanner.h"
#include "QVZRApplicationScanner.h"
#include "QVZRFileScanner.h"
#include "QVZRIndexScannerBase.h"
#include "QVZRIndexingCache.h"
#include "QVZRRuleScanners.h"

namespace {

std::shared_ptr<QVZREngineIndexingCenter> &installedCenter()
{
    static std::shared_ptr<QVZREngineIndexingCenter> center;
    return center;
}

std::shared_ptr<QVZREngineIndexingDaemon> &installedDaemon()
{
    static std::shared_ptr<QVZREngineIndexingDaemon> daemon;
    return daemon;
}

} // namespace

void QVZRInstallIndexingEngine()
{
    if (installedCenter())
        return;
    QVZRRegisterIndexScannerClass<QVZRIndexScannerBase>();
    QVZRRegisterIndexScannerClass<QVZRApplicationScanner>();
    QVZRRegisterIndexScannerClass<QVZRAddressBookScanner>();
    QVZRRegisterIndexScannerClass<QVZRFileScanner>();
    QVZRRegisterIndexScannerClass<QVZREngineCategoryScanner>();
    QVZRRegisterIndexScannerClass<QVZREngineSearchTemplatesScanner>();
    installedCenter() = std::make_shared<QVZREngineIndexingCenter>();
    QVZRIndexingCenter::setDefaultCenter(installedCenter());
    // The daemon listens for the centre's completions from its start.
    installedDaemon() = std::make_shared<QVZREngineIndexingDaemon>();
    QVZRIndexingDaemon::setSharedDaemon(installedDaemon());
    QVZRIndexObserverFactory::setSharedFactory(std::make_shared<QVZREngineIndexObserverFactory>());
    QVZRAppInfoCache::setSharedCache(QVZREngineAppInfoCache::create());
    // Empties itself whenever the centre falls idle.
    QVZRIndexingCache::defaultCache();
    QVZRIndexCacheFolder::setPathFunction(&QVZRCacheManager::indexCacheFolderPath);
}

std::shared_ptr<QVZREngineIndexingCenter> QVZREngineCenter()
{
    return installedCenter();
}

std::shared_ptr<QVZREngineIndexingDaemon> QVZREngineDaemon()
{
    return installedDaemon();
}
