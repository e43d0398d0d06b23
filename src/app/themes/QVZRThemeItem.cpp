/*
 * Presents a theme as an item and keeps the selection outside it, in the user defaults. Opening
 * the item writes the theme's identifier there, isSelectedTheme() compares against the same key,
 * and the icon follows from that answer. No item holds a "selected" flag, so selecting one theme
 * needs no change to the others. Texts and location are read from the theme at each call, and the
 * methods allow for an item without a theme. After a rescan, mergeWithItem() brings an existing
 * item up to date.
 */
#include "QVZRThemeItem.h"

#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVUserDefaults.h"
#include "QVZRInfoItem.h"
#include "QVZRTheme.h"
#include "QVZRThemeAppearanceItem.h"

namespace zinnor {

QVZRThemeItem::QVZRThemeItem(std::shared_ptr<QVZRTheme> theme, bool supportsDarkMode)
    : m_theme(std::move(theme))
    , m_supportsDarkMode(supportsDarkMode)
{
}

std::shared_ptr<QVZRThemeItem> QVZRThemeItem::themeItem(const std::shared_ptr<QVZRObject> &parent,
                                                        const std::shared_ptr<QVZRTheme> &theme,
                                                        bool supportsDarkMode)
{
    return create<QVZRThemeItem>(parent, theme ? theme->identifier() : QString(), theme, supportsDarkMode);
}

// Compares identifiers, not objects, so the answer survives a rescan that builds a new theme
// object with the same identifier.
bool QVZRThemeItem::isSelectedTheme() const
{
    return m_theme
        && QVUserDefaults::standardUserDefaults().stringForKey(QVZRTheme::themeDefaultsKey()) == m_theme->identifier();
}

QString QVZRThemeItem::originalName() const
{
    return m_theme ? m_theme->localizedName() : QString();
}

QString QVZRThemeItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    const QString description = m_theme ? m_theme->localizedDescription() : QString();
    if (!description.isEmpty())
        return description;
    return QVZRItem::subtitleForDisplayContext(context);
}

QUrl QVZRThemeItem::URL() const
{
    if (!m_theme || m_theme->origin() != QVZRTheme::UserOrigin || !m_theme->bundle())
        return QUrl();
    return QUrl::fromLocalFile(m_theme->bundle()->bundlePath());
}

QString QVZRThemeItem::iconName(bool highlighted) const
{
    // An unselected theme has one icon, whether highlighted or not.
    if (!isSelectedTheme())
        return QStringLiteral("ThemeTemplate");
    return highlighted ? QStringLiteral("ThemeSelectedHTemplate") : QStringLiteral("ThemeSelectedTemplate");
}

QVZRActionResponse QVZRThemeItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(argument)
    Q_UNUSED(options)
    Q_UNUSED(items)
    if (m_theme)
        QVUserDefaults::standardUserDefaults().setString(m_theme->identifier(), QVZRTheme::themeDefaultsKey());
    // The icons depend on the default just written, so the shown list has to be read again. The
    // reload is asked for even when there is no theme to select.
    return QVZRActionResponseReloadList;
}

bool QVZRThemeItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return m_supportsDarkMode;
}

QVZRItemList QVZRThemeItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QVZRItemList items;
    // The appearance items get this item's parent as their own, not this item. The three are built
    // whatever m_supportsDarkMode says; hasChildrenForDisplayContext() is where that flag counts.
    for (quint64 appearance :
         {QVZRThemeAppearanceAutomatic, QVZRThemeAppearanceLight, QVZRThemeAppearanceDark})
        items.append(QVZRThemeAppearanceItem::appearanceItem(parentObject(), m_theme, appearance));
    return items;
}

QVZRItemList QVZRThemeItem::additionalInfoItems() const
{
    QVZRItemList items;
    // Without a path the list stays empty, and the properties file is not offered either, even if
    // the theme has a bundle.
    const QString itemPath = path();
    if (itemPath.isEmpty())
        return items;
    // shared_from_this() gives a pointer to const in this const method, hence the cast. It also
    // requires that the item is already owned by a shared_ptr.
    items.append(QVZRInfoItem::infoItemWithString(itemPath, QVLocalizedString(QStringLiteral("Path")),
                                                  QVZRInfoItemTypePath,
                                                  std::const_pointer_cast<QVZRObject>(shared_from_this())));
    if (m_theme && m_theme->bundle()) {
        const QString properties = m_theme->bundle()->pathForResource(QStringLiteral("Properties"),
                                                                      QStringLiteral("plist"));
        if (!properties.isEmpty())
            if (std::shared_ptr<QVZRItem> item = QVZRItem::itemWithPath(properties, QString()))
                items.append(item);
    }
    return items;
}

void QVZRThemeItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRItem::mergeWithItem(item, registeredObjects);
    const auto twin = std::dynamic_pointer_cast<QVZRThemeItem>(item);
    if (!twin)
        return;
    // The same object, two missing themes or two equal themes count as unchanged, and the present
    // pointer is kept. If just one side has a theme, they differ.
    const bool same = twin->m_theme == m_theme || (twin->m_theme && m_theme && *twin->m_theme == *m_theme);
    if (!same) {
        m_theme = twin->m_theme;
        // The name comes from m_theme, so the search characters are dropped only after the new
        // theme is in place.
        invalidateSearchCharacters();
    }
    // Copied even when the theme is unchanged, since a dark variant can come or go without the
    // theme itself changing.
    m_supportsDarkMode = twin->m_supportsDarkMode;
}

} // namespace zinnor
