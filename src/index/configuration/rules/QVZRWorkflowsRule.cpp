#include "QVZRWorkflowsRule.h"

#include <QDir>

QString QVZRWorkflowsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("WorkflowTemplate");
}

QStringList QVZRWorkflowsRule::servicesFolderPaths()
{
    return {QStringLiteral("/System/Library/Services"), QStringLiteral("/Library/Services"),
            QDir::homePath() + QStringLiteral("/Library/Services")};
}
