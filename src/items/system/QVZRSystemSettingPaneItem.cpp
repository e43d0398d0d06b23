/*
 * Represents a settings panel by a name, an icon name and the path of a desktop entry, which is
 * all that opening needs. The icon is built on first use and cached in the item, and a merge
 * clears that cache when the icon name changes. The title is worked out for each list from the
 * kind of parent item that the display context reports, so the same item can appear with or
 * without the suffix.
 */
#include "QVZRSystemSettingPaneItem.h"

#include "QVApplicationLauncher.h"
#include "QVIconTheme.h"
#include "QVLocalization.h"
#include "QVZRCategory.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemsLogging.h"
#include "QVZRPathItem.h"
#include "QVZRRuleItem.h"
#include "QVZRSettingsPaneTile.h"

namespace zinnor {

namespace {

// The subsearch option: the list shows what a search inside the item found.
constexpr quint64 SubsearchOption = 0x20;

} // namespace

std::shared_ptr<QVZRSystemSettingPaneItem>
QVZRSystemSettingPaneItem::paneItem(const std::shared_ptr<QVZRObject> &parent, const QString &identifier,
                                    const QString &name, const QString &iconName, const QString &entryPath)
{
    return QVZRItem::create<QVZRSystemSettingPaneItem>(parent, identifier, name, iconName, entryPath);
}

QVZRSystemSettingPaneItem::QVZRSystemSettingPaneItem(const QString &name, const QString &iconName,
                                                     const QString &entryPath)
    : QVZRNamedItem(name)
    , m_iconName(iconName)
    , m_entryPath(entryPath)
{ }

// Looks up and draws the icon on the first call and returns the cached one afterwards, for every
// size and highlight state. The cache member is mutable because this method is const, and it is
// written without a lock, so calls must stay on one thread.
QVImage QVZRSystemSettingPaneItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    Q_UNUSED(highlighted)
    if (!m_icon.isNull())
        return m_icon;
    // Without an icon name the theme is not asked at all, and the null image leads to the
    // placeholder below.
    const QVIconImage themeIcon
        = m_iconName.isEmpty() ? QVIconImage() : QVIconTheme::iconForNames({m_iconName});
    if (themeIcon.isNull()) {
        m_icon = QVIconTheme::namedImage(QStringLiteral("NotFoundTemplate")).toImage();
    } else if (m_iconName.endsWith(QStringLiteral("-symbolic"))) {
        // Symbolic icons are drawn as the settings draw them: on a tile.
        QList<QImage> tiles;
        // One tile for normal and one for doubled density, 32 and 64 pixels wide, each drawn from
        // the theme's image for that ratio so that the symbol is not scaled up from the small one.
        for (const qreal ratio : {1.0, 2.0})
            tiles.append(QVZRSettingsPaneTile::tileImage(themeIcon.image(ratio), QVZRSettingsPaneTile::grayFill(),
                                                         1.0, {}, ratio));
        // Both tiles are declared with the same size in points, which makes them two densities of
        // one icon and not two icon sizes.
        m_icon = QVIconImage(tiles, QSize(int(QVZRSettingsPaneTile::Side), int(QVZRSettingsPaneTile::Side)))
                     .toImage();
    } else {
        m_icon = themeIcon.toImage();
    }
    return m_icon;
}

QString QVZRSystemSettingPaneItem::titleSuffix()
{
    // The desktop's word for its settings ("Wi-Fi Settings"), not the name
    // of its settings application.
    return u' ' + QVLocalizedStringFromTable(QStringLiteral("titleSuffix.default"), QStringLiteral("SystemSettings"));
}

// The suffix appears only when the parent is missing or is neither a path, a rule, a category nor
// another pane. With a null context the parent is null, so "Wi-Fi" becomes "Wi-Fi Settings"; with
// a rule as parent it stays "Wi-Fi".
QString QVZRSystemSettingPaneItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    const std::shared_ptr<QVZRItem> parent = context ? context->parentItem() : nullptr;
    // The casts tell a browsed container from an ordinary result list. A missing parent counts as
    // outside, and it is tested first.
    const bool outside = !parent
        || (!std::dynamic_pointer_cast<QVZRPathItem>(parent) && !std::dynamic_pointer_cast<QVZRRuleItem>(parent));
    if (std::dynamic_pointer_cast<QVZRSystemSettingPaneItem>(parent))
        return displayName();
    if (!(context && (context->options() & SubsearchOption)) && !outside)
        return displayName();
    // A category also counts as outside by the test above, so it is excluded here to keep its
    // entries short.
    if (outside && !std::dynamic_pointer_cast<QVZRCategory>(parent))
        return displayName() + titleSuffix();
    return displayName();
}

QVZRActionResponse QVZRSystemSettingPaneItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                   const std::shared_ptr<QVZRItem> &argument,
                                                                   QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(argument)
    Q_UNUSED(options)
    Q_UNUSED(items)
    QVError error;
    // Started as the desktop starts it: its Exec line, as an argument vector.
    if (!QVApplicationLauncher::launchApplication(m_entryPath, {}, &error)) {
        // The launcher's message goes to the log only; the caller just gets the failed response.
        qCWarning(lcItems).noquote() << error.localizedDescription();
        return QVZRActionResponseFailed;
    }
    return QVZRActionResponseDone;
}

void QVZRSystemSettingPaneItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item,
                                              QVZRRegisteredObjects &registeredObjects)
{
    QVZRNamedItem::mergeWithItem(item, registeredObjects);
    if (const auto twin = std::dynamic_pointer_cast<QVZRSystemSettingPaneItem>(item)) {
        // Compared before the new name is stored, since afterwards the two would always be equal
        // and the old icon would stay cached. An unchanged name keeps the icon and saves drawing
        // it again.
        if (twin->m_iconName != m_iconName)
            m_icon = QVImage();
        m_iconName = twin->m_iconName;
        m_entryPath = twin->m_entryPath;
    }
}

} // namespace zinnor
