// Settings panel items: one panel of the desktop's settings application
// (QVSettingsPanels), found by its name and "System Settings Preference
// Pane". In lists outside its rule it is titled with the settings
// application's name after its own ("Wi-Fi Settings"); browsing the rule or
// a category shows the name alone. Opening starts the panel as the desktop
// does. The locator is the panel's desktop file id; the settings scanner
// makes the items with the settings rule as parent.
#pragma once

#include "QVImage.h"
#include "QVZRBaseRatings.h"
#include "QVZRNamedItem.h"

namespace zinnor {

class QVZRSystemSettingPaneItem : public QVZRNamedItem
{
public:
    // The panel's id, name, icon name and desktop entry.
    static std::shared_ptr<QVZRSystemSettingPaneItem>
    paneItem(const std::shared_ptr<QVZRObject> &parent, const QString &identifier, const QString &name,
             const QString &iconName, const QString &entryPath);

    QVZRSystemSettingPaneItem(const QString &name, const QString &iconName, const QString &entryPath);
    static QString staticClassName() { return QStringLiteral("QVZRSystemSettingPaneItem"); }
    QString className() const override { return staticClassName(); }
    // Counted, though the statistics never show it.
    QString featureKey() const override { return QStringLiteral("SystemPreferences"); }
    QString categoryName() const override { return QStringLiteral("Setting Pane"); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::systemSettingPaneItem; }
    QString searchSuffix() const override { return QStringLiteral("System Settings Preference Pane"); }

    const QString &panelIconName() const { return m_iconName; }
    const QString &entryPath() const { return m_entryPath; }

    // The theme icon; a symbolic one on a gray tile; "NotFoundTemplate"
    // when the theme has none. Made once, on the main thread.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    // " " and the desktop's word for its settings ("Settings"): what follows
    // a pane's name in lists outside its rule.
    static QString titleSuffix();
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

private:
    QString m_iconName;
    QString m_entryPath;
    mutable QVImage m_icon;
};

} // namespace zinnor
