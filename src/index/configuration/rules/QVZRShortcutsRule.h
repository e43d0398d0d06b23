// The rule of the user's named automations (QVZRShortcutItem). No program
// here keeps them behind a scripting interface, so the rule is not
// available; a stored one is kept as it is.
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRShortcutsRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRShortcutsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Shortcuts"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QVZRStoredClassNames::ShortcutsScanner; }
    QString ruleHelpAnchor() const override { return QStringLiteral("page-shortcuts"); }
    bool isAvailable() const override { return false; }
    QStringList observedPaths() const override { return {}; }
};

} // namespace zinnor
