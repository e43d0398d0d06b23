/*
 * Presents the indexed tabs of other devices either as device groups or as one flat list, and
 * tells the indexer which database to read. The same item list holds both groups and tabs, and
 * children() picks between them by their dynamic type. The watched files and the read access check
 * both start from path(), so they follow whichever database location applies at the time of the
 * call.
 */
#include "QVZRSafariCloudTabsRule.h"

#include "QVLocalization.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRDisplayContext.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRItemSorting.h"
#include "QVZRReadAccessCheck.h"
#include "QVZRSafariCloudTabsGroup.h"
#include "QVZRURLItem.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace zinnor {

namespace {

// Browsing option: every descendant, not the device groups.
constexpr quint64 BrowseAllDescendants = 32;

} // namespace

QVZRItemList QVZRSafariCloudTabsRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    QVZRItemList chosen;
    // A bit test, so other options may be set too: 33 contains 32 and gives the tabs, while 1
    // gives the groups.
    if (browseOptions & BrowseAllDescendants) {
        QSet<QString> URLs;
        for (const std::shared_ptr<QVZRItem> &item : items()) {
            const auto tab = std::dynamic_pointer_cast<QVZRURLItem>(item);
            // Device groups, and whatever else is not a URL item, are passed over.
            if (!tab)
                continue;
            const QString URL = tab->resourceLocator();
            // The first tab with a URL wins. A page open on two devices appears once, as the item
            // that comes earlier in items(), since sorting by name happens only afterwards.
            if (URLs.contains(URL))
                continue;
            URLs.insert(URL);
            chosen.append(item);
        }
    } else {
        for (const std::shared_ptr<QVZRItem> &item : items()) {
            if (std::dynamic_pointer_cast<QVZRSafariCloudTabsGroup>(item))
                chosen.append(item);
        }
    }
    return QVZRSortItemsByName(chosen);
}

QString QVZRSafariCloudTabsRule::path() const
{
    const QString sandboxed
        = QDir::homePath() + QStringLiteral("/Library/Containers/com.apple.Safari/Data/Library/Safari/CloudTabs.db");
    // Looked up on each call, so a sandboxed database that appears later takes over without a
    // restart. If neither file exists, the plain path is still returned.
    if (QFileInfo::exists(sandboxed))
        return sandboxed;
    return QDir::homePath() + QStringLiteral("/Library/Safari/CloudTabs.db");
}

QString QVZRSafariCloudTabsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("Web/iCloudTabs");
}

QString QVZRSafariCloudTabsRule::associatedApplication() const
{
    return QVZRSafariApplicationIdentifier();
}

QStringList QVZRSafariCloudTabsRule::observedPaths() const
{
    return QVSQLiteLegacyDatabase::dataFilesForDatabaseAtPath(path());
}

QString QVZRSafariCloudTabsRule::indexScannerClass() const
{
    return QVZRStoredClassNames::SafariCloudTabsScanner;
}

QVError QVZRSafariCloudTabsRule::indexUpdatePreconditionError() const
{
    return QVZRReadAccessCheck::checkReadAccessWithPath(path(), name());
}

QString QVZRSafariCloudTabsRule::ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // The context and its parent item may both be null; either case falls through to the full rule
    // name, which also tells the browser apart outside its own item.
    if (context && context->parentItem() && context->parentItem()->itemType() == QLatin1String("<application>"))
        return QVLocalizedStringFromTable(QStringLiteral("iCloud Tabs"), localizationTable());
    return name();
}

} // namespace zinnor
