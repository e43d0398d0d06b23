#include "QVZRWorkflowsRule.h"

#include "QVFileManagerServices.h"

namespace zinnor {

QString QVZRWorkflowsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("WorkflowTemplate");
}

bool QVZRWorkflowsRule::shouldBeIncludedInFactoryConfiguration() const
{
    return !QVFileManagerServices::installedWorkflows().isEmpty();
}

QStringList QVZRWorkflowsRule::servicesFolderPaths()
{
    return {QVFileManagerServices::scriptsFolder()};
}

} // namespace zinnor
