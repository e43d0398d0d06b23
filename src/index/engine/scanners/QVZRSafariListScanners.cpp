/*
 * Reads two property lists and one SQLite database into ordered bookmark items. Each scan takes
 * the path that the shared base copied from the rule, and numbers its items as it adds them. The
 * first two scans hang their items directly under the rule, while the tabs scan puts a group for
 * each device in between.
 */
#include "QVZRSafariListScanners.h"

#include "QVPropertyList.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVZRIndexingCache.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRPathRule.h"
#include "QVZRSafariCloudTabsGroup.h"

#include <QHash>
#include <QSysInfo>

namespace zinnor {

// The path stays empty when the rule is not a path rule.
QVZRSafariListScanner::QVZRSafariListScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    if (const auto pathRule = std::dynamic_pointer_cast<QVZRPathRule>(rule))
        m_path = pathRule->path();
}

bool QVZRSafariTopSitesScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                          std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    const QVariantList sites = QVPropertyList::readFile(rulePath()).toMap().value(QStringLiteral("TopSites")).toList();
    // A file that gives no such list ends up as an empty one through the QVariant conversions, so
    // the loop below has nothing to do.
    quint64 order = 0;
    for (const QVariant &entry : sites) {
        const QVariantMap site = entry.toMap();
        auto item = QVZRItem::create<QVZROrderedBookmarkItem>(
            indexingRule(), site.value(QStringLiteral("TopSiteURLString")).toString(),
            site.value(QStringLiteral("TopSiteTitle")).toString());
        item->setOrder(order++);
        addItem(std::move(item));
    }
    return true;
}

bool QVZRSafariReadingListScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                             std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    // Shared with the bookmarks scan of the same burst.
    const QVariantMap bookmarks = QVZRIndexingCache::defaultCache().cachedDictionaryWithContentsOfFile(rulePath());
    // The Reading List is one of the top-level nodes of the bookmarks file, known by its fixed
    // title. The search stops at the first match and does not look into nested folders.
    QVariantList entries;
    bool found = false;
    for (const QVariant &node : bookmarks.value(QStringLiteral("Children")).toList()) {
        if (stop && stop->load())
            return true;
        const QVariantMap map = node.toMap();
        if (map.value(QStringLiteral("Title")).toString() == QLatin1String("com.apple.ReadingList")) {
            entries = map.value(QStringLiteral("Children")).toList();
            found = true;
            break;
        }
    }
    if (!found)
        return true;
    quint64 order = 0;
    for (const QVariant &node : entries) {
        // Stopping here still reports success, with the entries added so far.
        if (stop && stop->load())
            break;
        const QVariantMap entry = node.toMap();
        const QVariantMap uri = entry.value(QStringLiteral("URIDictionary")).toMap();
        auto item = QVZRItem::create<QVZROrderedBookmarkItem>(indexingRule(),
                                                              entry.value(QStringLiteral("URLString")).toString(),
                                                              uri.value(QStringLiteral("title")).toString());
        // The number is the entry's place in the file, counted without gaps because no entry is
        // skipped.
        item->setOrder(order++);
        addItem(std::move(item));
    }
    return true;
}

bool QVZRSafariCloudTabsScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                           std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    const QString thisComputer = QSysInfo::machineHostName();
    // A database that does not open and a query that fails both leave tabs null. The inner join
    // gives no row for a tab whose device is not listed.
    const auto database = QVSQLiteLegacyDatabase::databaseWithFile(rulePath(), {.privateCopy = true});
    const auto tabs = database ? database->executeSQLCommand(QStringLiteral(
                                     "        SELECT url, title, cloud_tab_devices.device_uuid, device_name        "
                                     " FROM cloud_tabs         INNER JOIN cloud_tab_devices ON "
                                     "cloud_tab_devices.device_uuid = cloud_tabs.device_uuid;"))
                               : nullptr;
    if (!tabs)
        return true;
    // Keyed by the device's identifier and not its name, so two devices of the same name get a
    // group each. The query sets no order, so rows of several devices may alternate, and the map
    // finds the group made earlier.
    QHash<QString, std::shared_ptr<QVZRSafariCloudTabsGroup>> devices;
    auto rows = tabs->rowEnumerator();
    while (const auto row = rows.nextObject()) {
        const QString url = row->stringForColumnAtIndex(0);
        const QString title = row->stringForColumnAtIndex(1);
        const QString device = row->stringForColumnAtIndex(2);
        const QString deviceName = row->stringForColumnAtIndex(3);
        // Checked before a group is made, so a device with no usable tab gets no empty group.
        if (url.isEmpty() || title.isEmpty() || device.isEmpty() || deviceName.isEmpty() || deviceName == thisComputer)
            continue;
        std::shared_ptr<QVZRSafariCloudTabsGroup> group = devices.value(device);
        if (!group) {
            group = QVZRItem::create<QVZRSafariCloudTabsGroup>(indexingRule(), deviceName, deviceName);
            // The group is added ahead of its first tab, whose parent it is.
            addItem(group);
            devices.insert(device, group);
        }
        auto tab = QVZRItem::create<QVZROrderedBookmarkItem>(group, url, title);
        // The count before the increment is the tab's number, so each device counts from 0: rows
        // of devices A, B, A get 0, 0 and 1. Swapping the two lines would start every group at 1.
        tab->setOrder(group->numberOfItems());
        group->incrementNumberOfItems();
        addItem(std::move(tab));
    }
    return true;
}

} // namespace zinnor
