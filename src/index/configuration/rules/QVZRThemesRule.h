// The rule of the installed themes: the install tree's "Themes" folder and
// the support folder's themes folder, scanned by QVZRThemesScanner and
// observed with content changes counted (a theme is edited in place). One per
// configuration.
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRThemesRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRThemesRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Themes"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QVZRStoredClassNames::ThemesScanner; }
    QStringList observedPaths() const override { return themesFolders(); }
    bool shouldObserveFileModifications() const override { return true; }

    // The install tree's "Themes" folder, then the support folder's.
    static QStringList themesFolders();
};

} // namespace zinnor
