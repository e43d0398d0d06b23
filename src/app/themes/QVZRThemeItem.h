// An installed theme as an item of the index: typing the theme's name and
// pressing Return makes it the current theme (the user default "Theme"). A
// theme that has a dark variant can be browsed into; it lists its appearance
// items (QVZRThemeAppearanceItem), "Automatic", "Light" and "Dark", which
// also choose the variant ("ThemeAppearance"). The item of the current theme
// shows the "selected" icon.
//
// The themes rule's scanner makes one item per compatible theme that is not
// itself a dark variant, and says whether a dark variant exists. The item's
// resource locator is the theme's identifier. Main thread only.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRItem.h"

#include <memory>

namespace zinnor {

class QVZRTheme;

class QVZRThemeItem : public QVZRItem
{
public:
    // Use create<QVZRThemeItem>(parent, theme->identifier(), theme, dark)
    // (themeItem() does).
    QVZRThemeItem(std::shared_ptr<QVZRTheme> theme, bool supportsDarkMode);
    static std::shared_ptr<QVZRThemeItem> themeItem(const std::shared_ptr<QVZRObject> &parent,
                                                    const std::shared_ptr<QVZRTheme> &theme, bool supportsDarkMode);

    static QString staticClassName() { return QStringLiteral("QVZRThemeItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::themeItem; }

    const std::shared_ptr<QVZRTheme> &theme() const { return m_theme; }
    bool supportsDarkMode() const { return m_supportsDarkMode; }
    // Whether the user default "Theme" names this theme.
    virtual bool isSelectedTheme() const;

    QString categoryName() const override { return QStringLiteral("Theme"); }
    QString subcategoryName() const override { return QString(); }
    // The theme's name.
    QString originalName() const override;
    // The theme's description, else the item's usual subtitle.
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    // The bundle of a theme in the user's themes folder; none for the
    // default theme and the themes inside the application.
    QUrl URL() const override;
    QString iconName(bool highlighted) const override;
    QString openActionName() const override { return QStringLiteral("Select"); }
    // Makes the theme the current one; the shown list is reloaded.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // Automatic, Light and Dark, in that order.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // A user theme's path, and its "Properties.plist" when it has one.
    QVZRItemList additionalInfoItems() const override;
    // Takes a rescan's theme when it differs (its search characters are made
    // again), and its dark-variant flag.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

private:
    std::shared_ptr<QVZRTheme> m_theme;
    bool m_supportsDarkMode = false;
};

} // namespace zinnor
