// The rule of the service workflows in the three services folders, read by
// QVZRWorkflowScanner. This system runs no such workflows, so the rule is not
// available (a stored one is kept as it is). Its items can be exported.
#pragma once

#include "QVZRIndexingRule.h"
#include "QVZRStoredClassNames.h"

class QVZRWorkflowsRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRWorkflowsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Workflows"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QVZRStoredClassNames::WorkflowScanner; }
    QString ruleHelpAnchor() const override { return QStringLiteral("page-workflows"); }
    bool isAvailable() const override { return false; }
    bool canExportItems() const override { return true; }
    QStringList observedPaths() const override { return servicesFolderPaths(); }

    // The system's, the local and the user's services folders.
    static QStringList servicesFolderPaths();
};
