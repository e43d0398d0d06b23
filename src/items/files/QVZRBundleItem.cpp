/*
 * Works out the name, category, parent and icon of bundles listed by an indexing rule. A full name
 * is a base name plus the text from nameSuffix(), and the list title cuts that same text off again
 * under a parent, so both have to use the one method. The wording for settings panes is asked of
 * the terminology bridge on each call, so it is not stored in the item.
 */
#include "QVZRBundleItem.h"

#include "QVBundle.h"
#include "QVBundleNames.h"
#include "QVDesktopApplications.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemFactories.h"
#include "QVZRItemRule.h"

#include <QFileInfo>

namespace zinnor {

namespace {

// Compared with the item type exactly, in lower case, whereas searchSuffix() looks for the
// mixed-case extension in the path.
const QString settingsPaneType = QStringLiteral("prefpane");

} // namespace

QString QVZRBundleItem::nameSuffix() const
{
    if (itemType() == settingsPaneType)
        return QVLocalizedString(QVSettingsTerminologyBridge::isUsingSettingsTerminology()
                                     ? QStringLiteral(" Settings")
                                     : QStringLiteral(" Preferences"));
    return u' ' + QVZRPathItem::localizedCategoryName();
}

QString QVZRBundleItem::originalName() const
{
    // Only a null custom name leads to the lookup; an empty but non-null one is kept and leaves
    // just the suffix.
    QString name = m_customName;
    if (name.isNull()) {
        // Read afresh: a bundle updated on disk may have been renamed. Only a
        // folder is a bundle; a plain file keeps its own name.
        if (const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(path(), true)) {
            // A bundle that states no name falls back to its folder's: "Sound.prefPane" gives
            // "Sound", to which the suffix is added below.
            name = localizedBundleName(*bundle);
            if (name.isEmpty())
                name = stringByDeletingPathExtension(lastPathComponent(path()));
        } else {
            name = QVZRPathItem::originalName();
        }
    }
    return name + nameSuffix();
}

QString QVZRBundleItem::categoryName() const
{
    // These words must match those in nameSuffix(), apart from its leading blank and the
    // localization.
    if (itemType() == settingsPaneType)
        return QVSettingsTerminologyBridge::isUsingSettingsTerminology() ? QStringLiteral("Settings")
                                                                         : QStringLiteral("Preferences");
    return QVZRPathItem::categoryName();
}

QString QVZRBundleItem::searchSuffix() const
{
    // Panes kept their old extension when the settings were renamed.
    if (path().endsWith(QLatin1String(".prefPane")))
        return QStringLiteral("Preference Pane");
    return QVZRPathItem::searchSuffix();
}

QString QVZRBundleItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const
{
    const QString title = QVZRPathItem::itemListTitleForDisplayContext(context, options);
    // Without a parent, as in search results, the suffix stays, since nothing else there tells the
    // kind.
    if (!context || !context->parentItem())
        return title;
    const QString suffix = nameSuffix();
    // Only an ending is cut: with the suffix " Settings", "Displays Settings" becomes "Displays",
    // and a title that ends otherwise is returned whole.
    return !suffix.isEmpty() && title.endsWith(suffix) ? title.chopped(suffix.size()) : title;
}

std::shared_ptr<QVZRItem> QVZRBundleItem::parentItem() const
{
    // The rule is asked first; an item without one has the ordinary parent of a path item.
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    if (!rule)
        return QVZRPathItem::parentItem();
    const QString application = rule->associatedApplication();
    if (!application.isEmpty()) {
        const QString applicationPath = QVDesktopApplications::applicationPathForBundleIdentifier(application);
        // An empty path means the application was not found on this system, so the rule's own item
        // serves as parent, just as when the rule names no application.
        if (!applicationPath.isEmpty())
            return QVZRItemFactories::itemWithPath(applicationPath);
    }
    return rule->ruleItem();
}

QVImage QVZRBundleItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    if (!m_customIconName.isEmpty()) {
        const QVImage image = QVZRItemIconImageNamed(m_customIconName);
        // A custom icon name without an image is no error; the path item's icon is used.
        if (!image.isNull())
            return image;
    }
    return QVZRPathItem::iconWithSize(size, highlighted);
}

} // namespace zinnor
