#include "QVZRTowerScanner.h"

#include "QVZREngineIndexingCenter.h"
#include "QVZRTowerRepositoryItem.h"
#include "QVZRTowerRule.h"

bool QVZRTowerScanner::scanItems(QVZREngineIndexingCenter *center, bool, std::atomic<bool> *showDetails,
                                 const std::atomic<bool> *)
{
    const std::optional<QVZRTowerRule::Settings> settings = QVZRTowerRule::readSettings();
    if (!settings)
        return false;
    for (const QVZRTowerRule::Bookmark &bookmark : settings->bookmarks) {
        if (center && showDetails && showDetails->exchange(false))
            center->setDetailsString(bookmark.name);
        addItem(QVZRTowerRepositoryItem::repositoryItem(indexingRule(), bookmark.path, bookmark.name));
    }
    return true;
}
