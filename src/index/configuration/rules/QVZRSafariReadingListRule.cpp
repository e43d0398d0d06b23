/*
 * Ties the Reading List to Safari's bookmarks file and lists its items by their stored order
 * rather than by name. The file to scan and the read access check both use path(), which is the
 * bookmarks file itself and not one of the list's own.
 */
#include "QVZRSafariReadingListRule.h"

#include "QVLocalization.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRDisplayContext.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRReadAccessCheck.h"

namespace zinnor {

QVZRItemList QVZRSafariReadingListRule::sortedItems() const
{
    // Sorts by order number, since sorting by name would lose the sequence Safari keeps.
    return QVZRSortItemsByOrder(items());
}

QString QVZRSafariReadingListRule::path() const
{
    return QVZRSafariBookmarksFilePath();
}

QString QVZRSafariReadingListRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("Web/ReadingList");
}

QString QVZRSafariReadingListRule::associatedApplication() const
{
    return QVZRSafariApplicationIdentifier();
}

QString QVZRSafariReadingListRule::indexScannerClass() const
{
    return QVZRStoredClassNames::SafariReadingListScanner;
}

QVError QVZRSafariReadingListRule::indexUpdatePreconditionError() const
{
    return QVZRReadAccessCheck::checkReadAccessWithPath(path(), name());
}

QString QVZRSafariReadingListRule::ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // The short title is used only under an application item; a null context or parent gives the
    // full name.
    if (context && context->parentItem() && context->parentItem()->itemType() == QLatin1String("<application>"))
        return QVLocalizedStringFromTable(QStringLiteral("Reading List"), localizationTable());
    return name();
}

} // namespace zinnor
