// One appearance of a theme that has a dark variant, listed when the user
// browses into the theme's item: "Automatic" (follow the system), "Light" or
// "Dark". Opening it writes the user default "ThemeAppearance" and then
// selects the theme as its theme item does. It shows the "selected" icon when
// both defaults name it. Its parent is the theme item's parent (the themes
// rule). Main thread only.
#pragma once

#include "QVZRThemeItem.h"

namespace zinnor {

// The values of the user default "ThemeAppearance".
enum QVZRThemeAppearanceSetting : quint64 {
    QVZRThemeAppearanceAutomatic = 0,
    QVZRThemeAppearanceLight = 1,
    QVZRThemeAppearanceDark = 2,
};

class QVZRThemeAppearanceItem : public QVZRThemeItem
{
public:
    // Use appearanceItem().
    QVZRThemeAppearanceItem(std::shared_ptr<QVZRTheme> theme, quint64 appearance);
    static std::shared_ptr<QVZRThemeAppearanceItem> appearanceItem(const std::shared_ptr<QVZRObject> &parent,
                                                                   const std::shared_ptr<QVZRTheme> &theme,
                                                                   quint64 appearance);
    static QString localizationTable() { return QStringLiteral("QVZRThemeAppearanceItem"); }

    static QString staticClassName() { return QStringLiteral("QVZRThemeAppearanceItem"); }
    QString className() const override { return staticClassName(); }
    quint64 appearance() const { return m_appearance; }

    // "Automatic", "Light" or "Dark", localized; empty for another value.
    QString originalName() const override;
    // Both defaults name this theme and appearance.
    bool isSelectedTheme() const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // Writes the appearance, then selects the theme.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

private:
    quint64 m_appearance;
};

} // namespace zinnor
