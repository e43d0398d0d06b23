#include "QVZRTopSitesRule.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRDisplayContext.h"
#include "QVZRFullDiskAccessCheck.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRStoredClassNames.h"


namespace {

const QString ChromeKey = QStringLiteral("_chromeTopSitesPath");
const QString ChromiumKey = QStringLiteral("_chromiumTopSitesPath");
const QString OperaKey = QStringLiteral("_operaTopSitesPath");

bool isChromeFormatFolder(const QString &path)
{
    return QVZRIsChromePath(path) || QVZRIsChromiumPath(path) || QVZRIsOperaPath(path);
}

} // namespace

QString QVZRTopSitesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("Web/TopSites");
}

const QHash<QString, QVZRMutablePathRule::PathOperation> &QVZRTopSitesRule::pathOperations() const
{
    static const QHash<QString, PathOperation> operations{
        {ChromeKey, &QVZRChromeDataFolderPath},
        {ChromiumKey, &QVZRChromiumDataFolderPath},
        {OperaKey, &QVZROperaDataFolderPath},
    };
    return operations;
}

void QVZRTopSitesRule::setAbbreviatedPath(const QString &abbreviatedPath)
{
    const QString expanded = QVZRStringByExpandingTildeInPath(abbreviatedPath);
    QString stored = abbreviatedPath;
    if (abbreviatedPath.startsWith(u'_'))
        ; // a token already
    else if (QVZRIsChromePath(expanded))
        stored = ChromeKey;
    else if (QVZRIsChromiumPath(expanded))
        stored = ChromiumKey;
    else if (QVZRIsOperaPath(expanded))
        stored = OperaKey;
    QVZRBrowserDataRule::setAbbreviatedPath(stored);
}

QStringList QVZRTopSitesRule::paths() const
{
    const QString rulePath = path();
    if (isChromeFormatFolder(rulePath))
        return QVZRChromeProfileFilePaths(rulePath, QStringLiteral("Top Sites"));
    return QVZRBrowserDataRule::paths();
}

QString QVZRTopSitesRule::associatedApplication() const
{
    const QString rulePath = path();
    if (QVZRIsChromePath(rulePath))
        return QVZRChromeApplicationIdentifier();
    if (QVZRIsChromiumPath(rulePath))
        return QVZRChromiumApplicationIdentifier();
    if (QVZRIsOperaPath(rulePath))
        return QVZROperaApplicationIdentifier();
    return QString();
}

QString QVZRTopSitesRule::indexScannerClass() const
{
    if (isChromeFormatFolder(path()))
        return QVZRStoredClassNames::ChromeTopSitesScanner;
    return QString();
}

QVError QVZRTopSitesRule::indexUpdatePreconditionError() const
{
    return QVZRFullDiskAccessCheck::checkFullDiskAccessWithPath(path(), name());
}

QString QVZRTopSitesRule::ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->parentItem() && context->parentItem()->itemType() == QLatin1String("<application>"))
        return QVLocalizedStringFromTable(QStringLiteral("Top Sites"), localizationTable());
    return name();
}

QString QVZRTopSitesRule::ruleDescription() const
{
    const QString browser = QVZRBrowserNameForBundleIdentifier(associatedApplication());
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
    static const QList<Switch> list{{ConsiderHostNameKey, true}};
    return list;
}
