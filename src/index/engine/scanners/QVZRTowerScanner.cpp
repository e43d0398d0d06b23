#include "QVZRTowerScanner.h"

#include "QVZREngineIndexingCenter.h"
#include "QVZRTowerRepositoryItem.h"
#include "QVZRTowerRule.h"

namespace zinnor {

bool QVZRTowerScanner::scanItems(QVZREngineIndexingCenter *center, bool, std::atomic<bool> *showDetails,
                                 const std::atomic<bool> *)
{
    // Settings that are there and cannot be read fail the scan: the rule
    // keeps its repositories and says why beside them.
    const std::optional<QVZRTowerRule::Settings> settings = QVZRTowerRule::readSettings();
    if (!settings) {
        addAlertItemForUnreadableFile(QVZRTowerRule::settingsPath());
        return false;
    }
    for (const QVZRTowerRule::Bookmark &bookmark : settings->bookmarks) {
        if (center && showDetails && showDetails->exchange(false))
            center->setDetailsString(bookmark.name);
        addItem(QVZRTowerRepositoryItem::repositoryItem(indexingRule(), bookmark.path, bookmark.name));
    }
    return true;
}

} // namespace zinnor
