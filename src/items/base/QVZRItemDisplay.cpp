// How an item shows itself: icons, titles and subtitles, the list's extra
// details, the tool tip and accessibility title, and the index window's
// details column and inspector. The declarations are in QVZRItem.h.
#include "QVZRItem.h"

#include "QVDateFormatter.h"
#include "QVIconProvider.h"
#include "QVIconTheme.h"
#include "QVLocalization.h"
#include "QVUserDefaults.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemRule.h"
#include "QVZRItemStore.h"

#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QSet>

namespace {

// The paths whose icons the icon provider must make again, and the flag that
// shows list subtitles whatever the user's setting says. Main thread only.
QSet<QString> &pathsNeedingIconRefresh()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // sources are constructed.
    static QSet<QString> paths;
    return paths;
}
bool enforcedItemListSubtitles = false;

// Icon names of items that the program's images may not have, and the
// freedesktop theme icons that stand for them. The names are the contract:
// an image of the name among the program's resources wins.
const QHash<QString, QStringList> &themeNamesForIconNames()
{
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("Caution"), {QStringLiteral("dialog-warning")}},
        {QStringLiteral("InfoBrowsing/Contents"), {QStringLiteral("folder-open"), QStringLiteral("folder")}},
        {QStringLiteral("NotFoundTemplate"), {QStringLiteral("dialog-question")}},
        {QStringLiteral("CategoryTemplate"), {QStringLiteral("view-list-icons"), QStringLiteral("folder")}},
        {QStringLiteral("ApplicationTemplate"), {QStringLiteral("applications-other")}},
        {QStringLiteral("ActionTemplate"), {QStringLiteral("system-run")}},
        {QStringLiteral("History"), {QStringLiteral("document-open-recent")}},
        {QStringLiteral("Spotlight"), {QStringLiteral("system-search")}},
    };
    return table;
}

} // namespace

// The image of an icon name: the program's image of that name, else the
// icon provider's icon of the name as identifier, else the theme icons that
// stand for it; a null image when none is found.
QVImage QVZRItemIconImageNamed(const QString &name)
{
    if (name.isEmpty())
        return QVImage();
    const QVImage named = QVImage::imageNamed(name);
    if (!named.isNull())
        return named;
    // Reached only when the program has no image of that name, which keeps the program's own
    // images ahead of the provider's icons.
    QVIconImage icon = QVIconProvider::sharedInstance().iconForIdentifier(name);
    if (icon.isNull()) {
        const QStringList themeNames = themeNamesForIconNames().value(name);
        // The theme is asked only for names in the table; an unknown name gives an empty list here
        // and ends as a null image.
        if (!themeNames.isEmpty() && QVIconTheme::isThemeAvailable())
            icon = QVIconTheme::iconForNames(themeNames);
    }
    return icon.isNull() ? QVImage() : icon.toImage();
}

QString QVZRItem::accessibilityTitleNameComponent() const
{
    return shortTitle();
}

QString QVZRItem::accessibilityTitleDescriptionComponent() const
{
    return localizedCategoryName();
}

QString QVZRItem::accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const
{
    Q_UNUSED(omitsDescription)
    return QString();
}

// Joins name, description and content with ", ". The name "Notes" with the description
// "Application" gives "Notes, Application", while "Notes application" stays as it is, because it
// already ends with the description in a comparison that ignores case.
QString QVZRItem::accessibilityTitle() const
{
    QString title = accessibilityTitleNameComponent();
    // The content is asked for before the description is added, although it is appended after it,
    // because an override may set this flag to leave the description out.
    bool omitsDescription = false;
    const QString content = accessibilityTitleContentDescriptionComponent(&omitsDescription);
    if (!omitsDescription) {
        const QString description = accessibilityTitleDescriptionComponent();
        if (!description.isNull() && !title.endsWith(description, Qt::CaseInsensitive))
            title += QStringLiteral(", ") + description;
    }
    // Null means that there is no content. An empty string that is not null would still add the
    // separator.
    if (!content.isNull())
        title += QStringLiteral(", ") + content;
    return title;
}

QString QVZRItem::accessibilityRole() const
{
    return QStringLiteral("ListItem");
}

QList<QColor> QVZRItem::labelColors() const
{
    return {};
}

QVImage QVZRItem::placeholderIconWithSize(const QSizeF &size)
{
    QVImage image = QVImage::imageWithSize(size, false, [](QPainter &painter, const QRectF &rect) {
        // The pen is one unit wide and centred on its path, so half a unit of inset keeps the
        // whole stroke inside the rectangle.
        const QRectF inset = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        // The corners scale with the width: a 32 unit icon gets a radius of 8.
        const qreal radius = rect.width() / 4;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, qRound(0.3 * 255)), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inset, radius, radius);
        painter.restore();
        return true;
    });
    image.setTemplate(true);
    return image;
}

QString QVZRItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QString();
}

QString QVZRItem::iconIdentifier(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QString();
}

QVZRIconDrawingHandler QVZRItem::iconDrawingHandler() const
{
    return nullptr;
}

// The base version reports a non-template icon and hands on the plain handler. A subclass with a
// template icon overrides this one, and the flag pointer may be null.
QVZRIconDrawingHandler QVZRItem::iconDrawingHandlerWithTemplateFlag(bool *isTemplate) const
{
    if (isTemplate)
        *isTemplate = false;
    return iconDrawingHandler();
}

bool QVZRItem::iconDrawingHandlerDrawsShadow() const
{
    return false;
}

// Tries the sources in a fixed order: the icon name, the drawing handler, then the indexing rule's
// icon; a null image is the last resort. An image found by name is returned as it is, so the
// requested size affects only drawn icons.
QVImage QVZRItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    const QString name = iconName(highlighted);
    // A name for which no image is found is not final: the search goes on with the handler.
    if (!name.isNull()) {
        const QVImage image = QVZRItemIconImageNamed(name);
        if (!image.isNull())
            return image;
    }
    bool isTemplate = false;
    if (const QVZRIconDrawingHandler handler = iconDrawingHandlerWithTemplateFlag(&isTemplate)) {
        QVImage image;
        if (iconDrawingHandlerDrawsShadow()) {
            // Drawn once, now: the shadow is costly to draw on every show.
            const qreal scale = 2.0;
            // The bitmap has two pixels per unit. A size of 32 by 32 makes 64 by 64 pixels, and
            // the device pixel ratio set next lets the handler go on drawing in 32 by 32
            // coordinates.
            QImage bitmap((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            bitmap.setDevicePixelRatio(scale);
            // A QImage made from a size has uninitialized pixels, so it must be cleared before
            // anything is drawn with transparency.
            bitmap.fill(Qt::transparent);
            {
                // The inner block ends the painter before the bitmap is handed to the image; a
                // QImage should not be copied while it is being painted on.
                QPainter painter(&bitmap);
                // Highlighting is passed as false whatever was asked for, so an icon with a shadow
                // is drawn the same way in both states.
                handler(painter, false, QRectF(QPointF(0, 0), size));
            }
            image = QVImage(bitmap);
        } else {
            // The handler and the flag are captured by value, so the drawing function stays usable
            // after this method has returned.
            image = QVImage::imageWithSize(size, false, [handler, highlighted](QPainter &painter, const QRectF &rect) {
                return handler(painter, highlighted, rect);
            });
        }
        // Set for both ways of drawing, from the flag that the handler lookup filled in above.
        image.setTemplate(isTemplate);
        return image;
    }
    // The highlighted flag travels in a QVariant, since that is what the rule's icon method takes.
    if (const std::shared_ptr<QVZRItemRule> rule = indexingRule())
        return rule->ruleIcon(QVariant(highlighted));
    return QVImage();
}

// Works off the paths marked by setNeedsRefreshIcon(). They are kept in a set, so a path marked by
// several items is refreshed once, and clearing the set afterwards makes the next call do nothing
// until something is marked again.
void QVZRItem::refreshIconsIfNeeded()
{
    QSet<QString> &paths = pathsNeedingIconRefresh();
    for (const QString &path : std::as_const(paths))
        QVIconProvider::sharedInstance().refreshIconForFile(path);
    paths.clear();
}

// Only marks the path; the icon is made again at the next refreshIconsIfNeeded(). Items without a
// path are passed over, as the provider refreshes by file.
void QVZRItem::setNeedsRefreshIcon() const
{
    const QString itemPath = path();
    if (!itemPath.isEmpty())
        pathsNeedingIconRefresh().insert(itemPath);
}

QString QVZRItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return displayName();
}

QString QVZRItem::shortTitle() const
{
    return displayName();
}

QString QVZRItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return primaryDetail();
}

QString QVZRItem::subtitleSeparator() const
{
    // U+2014 is the em dash, here with two spaces on either side.
    return QStringLiteral("  %1  ").arg(QChar(0x2014));
}

Qt::TextElideMode QVZRItem::subtitleTruncation() const
{
    return Qt::ElideMiddle;
}

void QVZRItem::setEnforceShowItemListSubtitles(bool enforce)
{
    enforcedItemListSubtitles = enforce;
}

bool QVZRItem::enforceShowItemListSubtitles()
{
    return enforcedItemListSubtitles;
}

QString QVZRItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const
{
    Q_UNUSED(options)
    return titleForDisplayContext(context);
}

QString QVZRItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                    QVRange *emphasizedRange) const
{
    Q_UNUSED(emphasizedRange)
    return subtitleForDisplayContext(context);
}

// The order of the tests sets the priority: browsing information hides subtitles even when they
// are enforced, and enforcement in turn overrides the user's setting. A null context counts as not
// browsing information.
bool QVZRItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->isBrowsingInfo())
        return false;
    if (enforcedItemListSubtitles)
        return true;
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowItemListSubtitles"));
}

QString QVZRItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                               QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(deemphasizedRange)
    return QString();
}

// Writes only the category, and only while information is browsed and the item has a category name
// other than the base class's. In other cases the output is left untouched, so the caller must
// initialize it.
void QVZRItem::getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                       const QVZRDisplayContext *context) const
{
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    if (context && context->isBrowsingInfo() && categoryName() != QVZRItem::categoryName() && details)
        *details = localizedCategoryName();
}

Qt::TextElideMode QVZRItem::itemListSubtitleLineBreakMode() const
{
    return Qt::ElideMiddle;
}

// Items with the same icon name share a discriminator, and items without one are grouped by
// category name.
QString QVZRItem::itemListSubtitleVisibilityDiscriminator() const
{
    const QString name = iconName(false);
    return name.isNull() ? categoryName() : name;
}

// Shows a local file as its path and other URLs fully percent-encoded. An item without a URL, or
// one for the root directory, has no tool tip.
QString QVZRItem::toolTip() const
{
    const QUrl url = URL();
    if (url.isEmpty())
        return QString();
    if (url.isLocalFile()) {
        const QString filePath = url.toLocalFile();
        return filePath == QLatin1String("/") ? QString() : filePath;
    }
    return url.toString(QUrl::FullyEncoded);
}

qint64 QVZRItem::singleItemListBehavior() const
{
    return 0;
}

// ---------------------------------------------------------------------------
// The index window.

std::shared_ptr<QVZRItem> QVZRItem::itemForRevealingInConfiguration() const
{
    // Tested first so that the store is not asked for when none has been set up; there is then
    // nothing to reveal.
    if (!QVZRItemStore::hasSharedStore())
        return nullptr;
    return QVZRItemStore::sharedStore()->member(
        std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this())));
}

// The subcategory replaces the category only when it is not null; one that is empty but not null
// would leave the column blank.
QString QVZRItem::tableDetailsString() const
{
    const QString subcategory = localizedSubcategoryName();
    return subcategory.isNull() ? localizedCategoryName() : subcategory;
}

// Dimming follows from editability: text that the user cannot change is drawn in the palette's
// disabled colour.
bool QVZRItem::isTableDetailsStringDimmed() const
{
    return !isTableDetailsStringEditable();
}

QColor QVZRItem::tableDetailsTextColor() const
{
    // An invalid item is red whether or not its details are editable, so this test comes before
    // the palette is consulted.
    if (!isValid())
        return QColor(Qt::red);
    const QPalette palette;
    return palette.color(isTableDetailsStringDimmed() ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
}

// Editable only with an indexing rule whose index can be changed; an item without a rule is
// read-only here.
bool QVZRItem::isTableDetailsStringEditable() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule && rule->indexIsMutable();
}

QString QVZRItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Details"));
}

QString QVZRItem::inspectorDetailsString() const
{
    return QString();
}

QString QVZRItem::itemDescription() const
{
    return QString();
}

// Collects the rows of the inspector in the order in which they are set. setObject() takes the
// value first and the label second, and rows without a value are left out instead of being shown
// blank.
QVOrderedDictionary<QString, QVariant> QVZRItem::labeledProperties() const
{
    QVOrderedDictionary<QString, QVariant> properties;
    properties.setObject(localizedCategoryName(), QVLocalizedString(QStringLiteral("Kind")));
    // Both names appear only for an item that has an alias, so that the original can be told from
    // its replacement.
    const QString alias = aliasName();
    if (!alias.isEmpty()) {
        properties.setObject(originalName(), QVLocalizedString(QStringLiteral("Original Name")));
        properties.setObject(alias, QVLocalizedString(QStringLiteral("Alias Name")));
    }
    if (const std::shared_ptr<QVZRItemRule> rule = indexingRule())
        properties.setObject(rule->name(), QVLocalizedString(QStringLiteral("Indexing Rule")));
    // A row that appears only when this user default is switched on.
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("AAS_InspectSearchString")))
        properties.setObject(searchString(), QVLocalizedString(QStringLiteral("Search String")));
    // An invalid date means that no use is recorded, and the row is then dropped.
    const QDateTime usageDate = recentUsageDate();
    if (usageDate.isValid()) {
        properties.setObject(QVDateFormatter::localizedRelativeStringFromDate(usageDate, QVDateStyle::Full,
                                                                              QVDateStyle::Short),
                             QVLocalizedString(QStringLiteral("Last Opened")));
    }
    // Null drops the row, while a string that is empty but not null keeps it. The label can be
    // overridden together with the text.
    const QString details = inspectorDetailsString();
    if (!details.isNull())
        properties.setObject(details, inspectorDetailsLabel());
    return properties;
}
