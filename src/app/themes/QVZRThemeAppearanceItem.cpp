/*
 * Presents one appearance choice of a theme as an item whose value is fixed at construction.
 * Opening it stores that value in the user defaults and the selected check reads the same key
 * back, while the theme's own part of both steps is left to the base class.
 */
#include "QVZRThemeAppearanceItem.h"

#include "QVLocalization.h"
#include "QVUserDefaults.h"
#include "QVZRTheme.h"

namespace zinnor {

QVZRThemeAppearanceItem::QVZRThemeAppearanceItem(std::shared_ptr<QVZRTheme> theme, quint64 appearance)
    : QVZRThemeItem(std::move(theme), false)
    , m_appearance(appearance)
{
}

std::shared_ptr<QVZRThemeAppearanceItem> QVZRThemeAppearanceItem::appearanceItem(
    const std::shared_ptr<QVZRObject> &parent, const std::shared_ptr<QVZRTheme> &theme, quint64 appearance)
{
    // A null theme yields an empty string here instead of a null dereference.
    return create<QVZRThemeAppearanceItem>(parent, theme ? theme->identifier() : QString(), theme, appearance);
}

QString QVZRThemeAppearanceItem::originalName() const
{
    switch (m_appearance) {
    case QVZRThemeAppearanceAutomatic:
        return QVLocalizeString<QVZRThemeAppearanceItem>(QStringLiteral("Automatic"));
    case QVZRThemeAppearanceLight:
        return QVLocalizeString<QVZRThemeAppearanceItem>(QStringLiteral("Light"));
    case QVZRThemeAppearanceDark:
        return QVLocalizeString<QVZRThemeAppearanceItem>(QStringLiteral("Dark"));
    default:
        return QStringLiteral("");
    }
}

bool QVZRThemeAppearanceItem::isSelectedTheme() const
{
    const qint64 selected =
        QVUserDefaults::standardUserDefaults().integerForKey(QVZRTheme::themeAppearanceDefaultsKey());
    // The sign is tested before the cast because quint64(-1) becomes 18446744073709551615, which
    // an item could also carry.
    if (selected < 0 || quint64(selected) != m_appearance)
        return false;
    return QVZRThemeItem::isSelectedTheme();
}

// The theme item can be browsed into; an appearance ends that chain.
bool QVZRThemeAppearanceItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                           quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return false;
}

QVZRActionResponse QVZRThemeAppearanceItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                 const std::shared_ptr<QVZRItem> &argument,
                                                                 QVZRLaunchOptions options, QVZRItemList *items)
{
    // Stored first, so the base call runs with the new appearance already in place. It stays
    // stored whatever response that call returns.
    QVUserDefaults::standardUserDefaults().setObject(QVariant::fromValue(m_appearance),
                                                     QVZRTheme::themeAppearanceDefaultsKey());
    return QVZRThemeItem::openInDisplayContext(context, argument, options, items);
}

} // namespace zinnor
