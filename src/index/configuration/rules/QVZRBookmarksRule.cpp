#include "QVZRBookmarksRule.h"

#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"
#include "QVWorkspace.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRDisplayContext.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRReadAccessCheck.h"

#include <algorithm>

namespace zinnor {

namespace {

const QString SafariBookmarksKey = QStringLiteral("_safariBookmarksPath");

} // namespace

QString QVZRBookmarksRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("Web/Bookmarks");
}

QString QVZRBookmarksRule::indexScannerClass() const
{
    const QString scanner = QVZRBrowserDataRule::indexScannerClass();
    if (!scanner.isNull())
        return scanner;
    // Files of no browser of the table: the older Opera's text file and
    // exported HTML bookmarks.
    const QString rulePath = path();
    if (QVZRIsOperaBookmarksFilePath(rulePath))
        return QVZRStoredClassNames::OperaBookmarkScanner;
    if (hasHTMLPathExtension(rulePath))
        return QVZRStoredClassNames::HTMLBookmarkScanner;
    return QString();
}

QVError QVZRBookmarksRule::indexUpdatePreconditionError() const
{
    return QVZRReadAccessCheck::checkReadAccessWithPath(path(), name());
}

QString QVZRBookmarksRule::ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->parentItem() && context->parentItem()->itemType() == QLatin1String("<application>"))
        return QVLocalizedStringFromTable(QStringLiteral("Bookmarks"), localizationTable());
    return name();
}

QString QVZRBookmarksRule::revealActionName() const
{
    if (QVZRIsSafariBookmarksPath(path()))
        return QVLocalizedStringFromTable(QStringLiteral("Show Bookmarks in Safari"), localizationTable());
    return QString();
}

void QVZRBookmarksRule::reveal()
{
    if (QVZRIsSafariBookmarksPath(path()))
        QVWorkspace::sharedWorkspace().launchApplication(QVZRSafariApplicationIdentifier(), false);
}

QString QVZRBookmarksRule::ruleDescription() const
{
    const QString browser = QVZRBrowserNameForBundleIdentifier(associatedApplication());
    if (browser.isEmpty())
        return QVZRBrowserDataRule::ruleDescription();
    return QVStringWithFormat(
        QVLocalizedStringFromTable(QStringLiteral("BookmarksRuleDescriptionFormat %@"), localizationTable()),
        {browser});
}

QString QVZRBookmarksRule::localizedInvalidityInfo() const
{
    const QString shown = path().isEmpty() ? abbreviatedPath() : stringByAbbreviatingWithTildeInPath(path());
    return QVStringWithFormat(
        QVLocalizedStringFromTable(QStringLiteral("BookmarksRuleInvalidityInfoFormat %@"), localizationTable()),
        {shown});
}

QVZRItemList QVZRBookmarksRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    // A sub-search searches the rule's own items, not its folders.
    if (!(browseOptions & QVZRBrowseOptionSubsearch)) {
        const std::shared_ptr<const QVZRObject> self = shared_from_this();
        QVZRItemList folders;
        for (const std::shared_ptr<QVZRItem> &item : items()) {
            if (std::dynamic_pointer_cast<QVZRBookmarkGroup>(item) && item->parentObject() == self)
                folders.append(item);
        }
        if (!folders.isEmpty()) {
            std::stable_sort(folders.begin(), folders.end(), [](const auto &a, const auto &b) {
                return a->compareBaseRatingAdjustment(*b) == QVComparisonResult::Ascending;
            });
            return folders;
        }
    }
    return QVZRBrowserDataRule::children(browseOptions, preferred);
}

QVariantList QVZRBookmarksRule::inspectorUIConfiguration() const
{
    const auto localized = [](const QString &key) { return QVLocalizedStringFromTable(key, localizationTable()); };
    const QVariantMap scope{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Search Scope"))},
        {QStringLiteral("QVZRInspector_PopUpButtonTitles"),
         QVariantList{localized(QStringLiteral("All Bookmarks")), localized(QStringLiteral("Favorites Bar"))}},
        {QStringLiteral("QVZRInspector_PopUpButtonKeyPath"), ScopeKey},
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{localized(QStringLiteral("Detect Search Templates"))}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"), QVariantList{DetectSearchTemplatesKey}},
    };
    const QVariantMap abbreviation{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Abbreviation Search"))},
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{localized(QStringLiteral("Allow searching for enclosing bookmark folder name")),
                      localized(QStringLiteral("Allow searching for hostname"))}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"),
         QVariantList{ConsiderFolderNameKey, ConsiderHostNameKey}},
    };
    return {scope, abbreviation};
}

const QList<QVZRBrowserDataRule::Switch> &QVZRBookmarksRule::switches() const
{
    static const QList<Switch> list{
        {ConsiderHostNameKey, true},
        {ConsiderFolderNameKey, true},
        {DetectSearchTemplatesKey, false},
    };
    return list;
}

QVariant QVZRBookmarksRule::valueForKey(const QString &key) const
{
    if (key == QLatin1String("browserHasFavoritesBar"))
        return browserHasFavoritesBar();
    return QVZRBrowserDataRule::valueForKey(key);
}

bool QVZRBookmarksRule::browserHasFavoritesBar() const
{
    return abbreviatedPath() == SafariBookmarksKey;
}

} // namespace zinnor
