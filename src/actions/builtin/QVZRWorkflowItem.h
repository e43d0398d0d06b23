// A workflow file opened as a file: on the other system it ran in the
// background. The workflow engine does not exist here, so running one only
// logs that it is not available (as the workflow runner of actions
// answers), and path items keep opening such files as documents.
#pragma once

#include "QVZRPathItem.h"

class QVZRWorkflowItem : public QVZRPathItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRWorkflowItem"); }
    QString className() const override { return staticClassName(); }

    static std::shared_ptr<QVZRWorkflowItem> workflowItemWithPath(const QString &path);
    // Logs "Automator workflows are not available on this system" with the path.
    static void runWorkflowAtPath(const QString &path);
};
