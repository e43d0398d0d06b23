// The rule of the desktop settings' panels ("@@System Settings": the
// localization layer puts the desktop's name for its settings application in
// place of the term). Its scanner (QVZRSystemSettingsScanner) lists the
// panel desktop entries of the running desktop (QVSettingsPanels); they come
// and go with installed applications, whose folders the rule observes. While the
// user browses it, it lists its panels by name. One per configuration.
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRSettingsPanelsRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRPrefPanesRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("@@System Settings"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QVZRStoredClassNames::SystemSettingsScanner; }
    // A path observer of the application folders and an installed-applications observer.
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    // Browsing: the panels by name; a subsearch: all items as the base gives them.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-preference-panes"); }
    bool canEditUpdateOptions() const override { return true; }
    // The settings application's identifier, when the desktop has one.
    QString associatedApplication() const override;
    QStringList observedPaths() const override { return settingsPanelFolders(); }

    // The folders that hold installed panes: the XDG application folders.
    static QStringList settingsPanelFolders();
};

} // namespace zinnor
