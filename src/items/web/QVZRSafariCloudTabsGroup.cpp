/*
 * Presents a device's tabs in order and finds an icon from the device's name. iconWithSize() turns
 * the name into theme icon names with deviceIconNames(), asks the theme for them and falls back to
 * the lazy group's icon. The result stays in a mutable member, so the const method changes state
 * on its first successful call.
 */
#include "QVZRSafariCloudTabsGroup.h"

#include "QVIconTheme.h"
#include "QVZROrderedBookmarkItem.h"

#include <algorithm>

namespace zinnor {

QVZRItemList QVZRSafariCloudTabsGroup::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QVZRItemList tabs = items();
    // Sorts a local copy, so the group's own list keeps its order; tabs with equal positions stay
    // as they were.
    std::stable_sort(tabs.begin(), tabs.end(), [](const auto &a, const auto &b) {
        const auto first = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(a);
        const auto second = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(b);
        return first && second && first->compareOrder(*second) < 0;
    });
    return tabs;
}

QStringList QVZRSafariCloudTabsGroup::deviceIconNames(const QString &deviceName)
{
    // The first word found decides; "macbook" comes before "mini" so that a
    // name holding both is a laptop.
    static const QList<std::pair<QLatin1String, QStringList>> kinds{
        {QLatin1String("ipad"), {QStringLiteral("computer-tablet"), QStringLiteral("tablet")}},
        {QLatin1String("iphone"), {QStringLiteral("phone"), QStringLiteral("smartphone")}},
        {QLatin1String("imac"), {QStringLiteral("computer")}},
        {QLatin1String("macpro"), {QStringLiteral("computer")}},
        {QLatin1String("macbook"), {QStringLiteral("computer-laptop"), QStringLiteral("laptop")}},
        {QLatin1String("mini"), {QStringLiteral("computer")}},
        {QLatin1String("xserve"), {QStringLiteral("network-server"), QStringLiteral("computer")}},
    };
    const QString name = deviceName.toLower();
    for (const auto &[word, names] : kinds) {
        // The table's order settles names with several words: "iPad mini" matches "ipad" before
        // "mini" and is a tablet.
        if (name.contains(word))
            return names;
    }
    return {};
}

QString QVZRSafariCloudTabsGroup::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Web/iCloudTabs");
}

QVImage QVZRSafariCloudTabsGroup::iconWithSize(const QSizeF &size, bool highlighted) const
{
    // One image serves all sizes and highlight states once it is made; a null result is not kept,
    // so the next call tries again.
    if (m_icon.isNull()) {
        const QStringList names = deviceIconNames(originalName());
        if (!names.isEmpty() && QVIconTheme::isThemeAvailable()) {
            const QVIconImage icon = QVIconTheme::iconForNames(names);
            if (!icon.isNull())
                m_icon = icon.toImage();
        }
        // Reached with a null icon in three cases: the name suggests no device, no theme is
        // available, or the theme has none of the icons.
        if (m_icon.isNull())
            m_icon = QVZRLazyItemGroup::iconWithSize(size, highlighted);
    }
    return m_icon;
}

} // namespace zinnor
