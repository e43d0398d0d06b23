// The rule of the service workflows, read by QVZRWorkflowScanner: the file
// manager's scripts named "….workflow" (GNOME Files' scripts folder stands
// for the services folders of the other system), each a service performed
// with the files sent to it. Its items can be exported as an extension.
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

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
    bool canExportItems() const override { return true; }
    // Part of a new configuration when a workflow is there to be listed.
    bool shouldBeIncludedInFactoryConfiguration() const override;
    QStringList observedPaths() const override { return servicesFolderPaths(); }
    // A script made executable changes only its mode: modifications count.
    bool shouldObserveFileModifications() const override { return true; }

    // The folders the workflows lie in: the file manager's scripts folder.
    static QStringList servicesFolderPaths();
};

} // namespace zinnor
