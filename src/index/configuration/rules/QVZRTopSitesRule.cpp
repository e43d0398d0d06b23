/*
 * Adapts the browser data rule to top sites: it supplies the titles, description, read check and
 * item order, while the base provides the path, name and associated browser.
 */
#include "QVZRTopSitesRule.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRDisplayContext.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRReadAccessCheck.h"

namespace zinnor {

QString QVZRTopSitesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("Web/TopSites");
}

QVError QVZRTopSitesRule::indexUpdatePreconditionError() const
{
    return QVZRReadAccessCheck::checkReadAccessWithPath(path(), name());
}

QString QVZRTopSitesRule::ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // A null context or one without a parent item falls back to the rule's name.
    if (context && context->parentItem() && context->parentItem()->itemType() == QLatin1String("<application>"))
        return QVLocalizedStringFromTable(QStringLiteral("Top Sites"), localizationTable());
    return name();
}

QString QVZRTopSitesRule::ruleDescription() const
{
    const QString browser = QVZRBrowserNameForBundleIdentifier(associatedApplication());
    // The format needs a browser name, so an unrecognised application gets the base description.
    if (browser.isEmpty())
        return QVZRBrowserDataRule::ruleDescription();
    return QVStringWithFormat(
        QVLocalizedStringFromTable(QStringLiteral("TopSitesRuleDescriptionFormat %@"), localizationTable()), {browser});
}

QVZRItemList QVZRTopSitesRule::sortedItems() const
{
    return QVZRSortItemsByOrder(items());
}

const QList<QVZRBrowserDataRule::Switch> &QVZRTopSitesRule::switches() const
{
    // Static because the caller receives a reference, which must outlive the call.
    static const QList<Switch> list{{ConsiderHostNameKey, true}};
    return list;
}

} // namespace zinnor
