// A workflow file opened as a file: on the other system it ran in the
// background. The workflow engine does not exist here, so running one only
// logs that it is not available (as the workflow runner of actions
// answers), and path items keep opening such files as documents.
//
// A service workflow is a file-manager service whose file ends in
// ".workflow": the services scanner finds one as a GNOME Files script so
// named (service menus are ".desktop" files, never one). It runs as that
// service does, with the files it is sent, and is titled as a workflow;
// Shift opens the file instead. Made once the actions library installs
// the class; until then such a script is a plain service item.
#pragma once

#include "QVZRPathItem.h"
#include "QVZRServiceItem.h"

namespace zinnor {

class QVZRWorkflowItem : public QVZRPathItem
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("Workflows"); }
    static QString staticClassName() { return QStringLiteral("QVZRWorkflowItem"); }
    QString className() const override { return staticClassName(); }

    static std::shared_ptr<QVZRWorkflowItem> workflowItemWithPath(const QString &path);
    // Logs "Automator workflows are not available on this system" with the path.
    static void runWorkflowAtPath(const QString &path);
};

class QVZRWorkflowServiceItem : public QVZRServiceItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRWorkflowServiceItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Workflow"); }
    // Lets the services scanner make this class for a ".workflow" bundle.
    static void registerClass();

    // "Custom Workflow" for one in the user's own data folder, whose service
    // folders stand for the personal Services folder; "Workflow" otherwise.
    QString subcategoryName() const override;
    QString primaryDetail() const override;
    QString path() const override { return bundlePath(); }
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString openActionName() const override;
    QString shiftOpenActionName() const override { return openWithDefaultApplicationActionName(); }
    QString indexTableActionName() const override { return openWithDefaultApplicationActionName(); }
    // Sending the workflow to an application opens the file there.
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    bool allowsNewFolderAction() const override { return false; }
    void performIndexTableAction() override;

    // Shift without an argument opens the workflow file itself; a performed
    // service keeps the window (1 instead of 0).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

} // namespace zinnor
