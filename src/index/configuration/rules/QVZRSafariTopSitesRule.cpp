/*
 * Supplies the location, titles and reveal action of Safari's top sites, and sorts the scanned
 * items by rank. Ranking relies on the items being ordered bookmarks, so sortedItems() also has to
 * place items of other types. The same application identifier serves as the associated application
 * and as the target of reveal().
 */
#include "QVZRSafariTopSitesRule.h"

#include "QVLocalization.h"
#include "QVWorkspace.h"
#include "QVZRBookmarksRule.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRDisplayContext.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRReadAccessCheck.h"

#include <QUrl>
#include <algorithm>

namespace zinnor {

QString QVZRSafariTopSitesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("Web/TopSites");
}

QString QVZRSafariTopSitesRule::path() const
{
    return QVZRSafariTopSitesFilePath();
}

QString QVZRSafariTopSitesRule::associatedApplication() const
{
    return QVZRSafariApplicationIdentifier();
}

QVError QVZRSafariTopSitesRule::indexUpdatePreconditionError() const
{
    return QVZRReadAccessCheck::checkReadAccessWithPath(path(), name());
}

QString QVZRSafariTopSitesRule::ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->parentItem() && context->parentItem()->itemType() == QLatin1String("<application>"))
        return QVLocalizedStringFromTable(QStringLiteral("Top Sites"), localizationTable());
    return name();
}

QString QVZRSafariTopSitesRule::revealActionName() const
{
    return QVLocalizedStringFromTable(QStringLiteral("Show Top Sites in Safari"), localizationTable());
}

void QVZRSafariTopSitesRule::reveal()
{
    // The application is named explicitly because the "topsites:" scheme is meant for the browser,
    // not for a default URL handler.
    QVWorkspace::sharedWorkspace().openURL(QUrl(QStringLiteral("topsites:")), associatedApplication());
}

QVZRItemList QVZRSafariTopSitesRule::sortedItems() const
{
    QVZRItemList sorted = items();
    std::ranges::stable_sort(sorted, [](const std::shared_ptr<QVZRItem> &a, const std::shared_ptr<QVZRItem> &b) {
        const auto first = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(a);
        const auto second = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(b);
        // Ordered items go before unordered ones, and two unordered items compare as equal, which
        // the stable sort leaves in their given sequence. For example, x, 2, y, 1 becomes 1, 2, x,
        // y.
        if (!first || !second)
            return first && !second;
        return first->compareOrder(*second) < 0;
    });
    return sorted;
}

} // namespace zinnor
