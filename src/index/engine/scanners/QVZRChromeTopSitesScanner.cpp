#include "QVZRChromeTopSitesScanner.h"

#include "QVSQLiteLegacyDatabase.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRPathRule.h"

#include <QFileInfo>

namespace zinnor {

QVZRChromeTopSitesScanner::QVZRChromeTopSitesScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    if (const auto pathRule = std::dynamic_pointer_cast<QVZRPathRule>(rule))
        m_path = pathRule->path();
}

bool QVZRChromeTopSitesScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                          std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    struct ProfileSites
    {
        QVZRChromeProfile profile;
        std::shared_ptr<QVSQLiteResult> sites;
    };
    QList<ProfileSites> read;
    for (const QVZRChromeProfile &profile : QVZRChromeProfiles(m_path, QStringLiteral("Top Sites"))) {
        if (!QFileInfo::exists(profile.filePath))
            continue;
        const auto database = QVSQLiteLegacyDatabase::databaseWithFile(profile.filePath, {.privateCopy = true});
        const auto sites = database ? database->executeSQLCommand(
                                          QStringLiteral("SELECT url, title FROM top_sites ORDER BY url_rank"))
                                    : nullptr;
        if (!sites) {
            addAlertItemForUnreadableFile(profile.filePath);
            return false;
        }
        read.append({profile, sites});
    }
    for (const ProfileSites &profileSites : read) {
        std::shared_ptr<QVZRObject> parent = indexingRule();
        std::shared_ptr<QVZRBookmarkGroup> group;
        if (read.size() > 1) {
            group = QVZRItem::create<QVZRBookmarkGroup>(parent, profileSites.profile.filePath,
                                                         profileSites.profile.name);
            parent = group;
        }
        quint64 order = 0;
        auto rows = profileSites.sites->rowEnumerator();
        while (const auto row = rows.nextObject()) {
            if (stop && stop->load())
                break;
            const QString url = row->stringForColumnAtIndex(0);
            if (url.isEmpty())
                continue;
            auto site = QVZRURLItem::urlItemWithParent<QVZROrderedBookmarkItem>(parent, url,
                                                                                row->stringForColumnAtIndex(1));
            site->setOrder(order++);
            addItem(std::move(site));
        }
        if (group) {
            group->setNumberOfItems(order);
            addItem(group);
        }
    }
    return true;
}

} // namespace zinnor
