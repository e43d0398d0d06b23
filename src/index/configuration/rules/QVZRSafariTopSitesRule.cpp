#include "QVZRSafariTopSitesRule.h"

#include "QVLocalization.h"
#include "QVWorkspace.h"
#include "QVZRBookmarksRule.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRDisplayContext.h"
#include "QVZRFullDiskAccessCheck.h"

#include <QUrl>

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
    return QVZRFullDiskAccessCheck::checkFullDiskAccessWithPath(path(), name());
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
    QVWorkspace::sharedWorkspace().openURL(QUrl(QStringLiteral("topsites:")), associatedApplication());
}
