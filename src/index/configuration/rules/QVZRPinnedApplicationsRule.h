// The rule of the items the desktop keeps pinned in its dash or task bar,
// read by QVZRPinnedApplicationsScanner: on GNOME the dash's favourite
// applications (the setting "favorite-apps" of "org.gnome.shell"), on Plasma
// the task manager's launchers ("launchers=" in the desktop's applets file), files
// and folders always, applications only with "includeApplications". On any
// other desktop the rule is not available (a stored one is kept as it is).
//
// Persisted property: "includeApplications".
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRPinnedApplicationsRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRDockRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Pinned Applications"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 3; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QVZRStoredClassNames::PinnedApplicationsScanner; }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-dock"); }
    // On GNOME or Plasma (XDG_CURRENT_DESKTOP).
    bool isAvailable() const override;
    // GNOME's settings database and Plasma's applets file: where a pinned
    // item's change is written.
    QStringList observedPaths() const override;
    // One check box, "Include applications".
    QVariantList inspectorUIConfiguration() const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    bool includeApplications() const { return m_includeApplications; }
    void setIncludeApplications(bool include);

    // "$XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc".
    static QString plasmaAppletsFilePath();
    // "$XDG_CONFIG_HOME/dconf/user".
    static QString gnomeSettingsDatabasePath();

private:
    bool m_includeApplications = false;
};

} // namespace zinnor
