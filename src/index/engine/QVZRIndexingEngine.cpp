#include "QVZRIndexingEngine.h"

#include "QVZRAddressBookScanner.h"
#include "QVZRApplicationScanner.h"
#include "QVZRCacheManager.h"
#include "QVZRChromeBookmarkScanner.h"
#include "QVZRChromeTopSitesScanner.h"
#include "QVZRCloudDocumentsScanner.h"
#include "QVZRCyberduckScanner.h"
#include "QVZRDevelopmentResourceScanner.h"
#include "QVZREmojiScanner.h"
#include "QVZREngineAppInfoCache.h"
#include "QVZREngineIndexObserverFactory.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZREngineIndexingDaemon.h"
#include "QVZREventStoreScanner.h"
#include "QVZRFileScanner.h"
#include "QVZRFirefoxBookmarkScanner.h"
#include "QVZRHTMLBookmarkScanner.h"
#include "QVZRHistoryPlistScanners.h"
#include "QVZRHistorySQLiteScanner.h"
#include "QVZRIndexCacheFolder.h"
#include "QVZRIndexScannerBase.h"
#include "QVZRIndexingCache.h"
#include "QVZRMetadataQueryScanner.h"
#include "QVZRMountedVolumeScanner.h"
#include "QVZRMusicScanner.h"
#include "QVZRNetworkLocationScanner.h"
#include "QVZROperaBookmarkScanner.h"
#include "QVZRPhotoScanner.h"
#include "QVZRPinnedApplicationsScanner.h"
#include "QVZRRuleScanners.h"
#include "QVZRSafariBookmarkScanner.h"
#include "QVZRSafariListScanners.h"
#include "QVZRServicesScanner.h"
#include "QVZRSnippetsScanner.h"
#include "QVZRSystemSettingsScanner.h"
#include "QVZRTagsScanner.h"
#include "QVZRTowerScanner.h"
#include "QVZRUserAccountScanner.h"

namespace zinnor {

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
    QVZRRegisterIndexScannerClass<QVZRCyberduckScanner>();
    QVZRRegisterIndexScannerClass<QVZRTowerScanner>();
    QVZRRegisterIndexScannerClass<QVZRMusicScanner>();
    QVZRRegisterIndexScannerClass<QVZRPhotoScanner>();
    QVZRRegisterIndexScannerClass<QVZRServicesScanner>();
    QVZRRegisterIndexScannerClass<QVZRWorkflowScanner>();
    QVZRRegisterIndexScannerClass<QVZRUserAccountScanner>();
    QVZRRegisterIndexScannerClass<QVZRNetworkLocationScanner>();
    QVZRRegisterIndexScannerClass<QVZRSystemSettingsScanner>();
    QVZRRegisterIndexScannerClass<QVZREngineCategoryScanner>();
    QVZRRegisterIndexScannerClass<QVZREngineSearchTemplatesScanner>();
    QVZRRegisterIndexScannerClass<QVZRSnippetsScanner>();
    QVZRRegisterIndexScannerClass<QVZRMountedVolumeScanner>();
    QVZRRegisterIndexScannerClass<QVZRPinnedApplicationsScanner>();
    QVZRRegisterIndexScannerClass<QVZREventStoreScanner>();
    QVZRRegisterIndexScannerClass<QVZRDevelopmentResourceScanner>();
    QVZRRegisterIndexScannerClass<QVZRCloudDocumentsScanner>();
    // The browsers' bookmarks, history and lists.
    QVZRRegisterIndexScannerClass<QVZRSafariBookmarkScanner>();
    QVZRRegisterIndexScannerClass<QVZRChromeBookmarkScanner>();
    QVZRRegisterIndexScannerClass<QVZRHTMLBookmarkScanner>();
    QVZRRegisterIndexScannerClass<QVZROperaBookmarkScanner>();
    QVZRRegisterIndexScannerClass<QVZRFirefoxBookmarkScanner>();
    QVZRRegisterIndexScannerClass<QVZRSafariHistoryPlistScanner>();
    QVZRRegisterIndexScannerClass<QVZROmniWebHistoryScanner>();
    QVZRRegisterIndexScannerClass<QVZRSafariHistorySQLiteScanner>();
    QVZRRegisterIndexScannerClass<QVZRChromeHistoryScanner>();
    QVZRRegisterIndexScannerClass<QVZRFirefoxHistoryScanner>();
    QVZRRegisterIndexScannerClass<QVZRChromeTopSitesScanner>();
    QVZRRegisterIndexScannerClass<QVZRSafariTopSitesScanner>();
    QVZRRegisterIndexScannerClass<QVZRSafariReadingListScanner>();
    QVZRRegisterIndexScannerClass<QVZRSafariCloudTabsScanner>();
    QVZRRegisterIndexScannerClass<QVZRTagsScanner>();
    QVZRRegisterIndexScannerClass<QVZRMetadataQueryScanner>();
    QVZRRegisterIndexScannerClass<QVZREmojiScanner>();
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

} // namespace zinnor
