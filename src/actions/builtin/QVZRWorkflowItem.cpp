#include "QVZRWorkflowItem.h"

#include "QVZRActionsLogging.h"

std::shared_ptr<QVZRWorkflowItem> QVZRWorkflowItem::workflowItemWithPath(const QString &path)
{
    return QVZRPathItem::pathItem<QVZRWorkflowItem>(nullptr, path, QString(), nullptr);
}

void QVZRWorkflowItem::runWorkflowAtPath(const QString &path)
{
    qCWarning(lcActions, "Automator workflows are not available on this system: %s", qUtf8Printable(path));
}
