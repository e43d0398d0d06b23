/*
 * Presents service workflows as items that either run as a service or open as a file; running a
 * workflow by its path alone only logs a warning. The open call decides between the two: Shift
 * without an argument turns to the file item for the bundle's path, and anything else runs the
 * inherited service and adjusts its answer. The index table action goes through the same call.
 */
#include "QVZRWorkflowItem.h"

#include "QVClassRegistry.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVZRActionsLogging.h"
#include "QVZRItemFactories.h"
#include "QVZRLaunchOptions.h"

#include <QDir>
#include <QStandardPaths>

namespace zinnor {

std::shared_ptr<QVZRWorkflowItem> QVZRWorkflowItem::workflowItemWithPath(const QString &path)
{
    return QVZRPathItem::pathItem<QVZRWorkflowItem>(nullptr, path, QString(), nullptr);
}

void QVZRWorkflowItem::runWorkflowAtPath(const QString &path)
{
    qCWarning(lcActions, "Automator workflows are not available on this system: %s", qUtf8Printable(path));
}

void QVZRWorkflowServiceItem::registerClass()
{
    QVClassRegistry<QVZRItem>::registerClass<QVZRWorkflowServiceItem>(
        [] { return std::make_shared<QVZRWorkflowServiceItem>(); });
}

QString QVZRWorkflowServiceItem::subcategoryName() const
{
    // The user's service menus and scripts live in their data folder.
    const QString userFolder
        = stringByAbbreviatingWithTildeInPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString workflowPath = stringByAbbreviatingWithTildeInPath(bundlePath());
    // Both paths are abbreviated alike before they are compared. The added slash keeps a sibling
    // such as "share-old" from matching "share", and the empty test keeps a bare "/" from matching
    // every absolute path.
    if (!userFolder.isEmpty() && workflowPath.startsWith(userFolder + u'/'))
        return QStringLiteral("Custom Workflow");
    return QStringLiteral("Workflow");
}

QString QVZRWorkflowServiceItem::primaryDetail() const
{
    return QVLocalizedString(subcategoryName());
}

QVImage QVZRWorkflowServiceItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    // The bundle's own icon where the application has no workflow image.
    const QVImage image = QVImage::imageNamed(QStringLiteral("WorkflowService"));
    return image.isNull() ? QVZRServiceItem::iconWithSize(size, highlighted) : image;
}

QString QVZRWorkflowServiceItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Run Workflow"));
}

std::shared_ptr<QVZRItem>
QVZRWorkflowServiceItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return QVZRItemFactories::itemWithPath(bundlePath());
}

void QVZRWorkflowServiceItem::performIndexTableAction()
{
    // The null argument and Shift together select the file branch below, so the file opens and the
    // service does not run; the response is dropped.
    openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionShift, nullptr);
}

QVZRActionResponse QVZRWorkflowServiceItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                 const std::shared_ptr<QVZRItem> &argument,
                                                                 QVZRLaunchOptions options, QVZRItemList *items)
{
    // With an argument, Shift does not select the file, and the service is given what was sent.
    if (!argument && (options & QVZRLaunchOptionShift)) {
        const auto file = QVZRItemFactories::itemWithPath(bundlePath());
        return file ? file->openInDisplayContext(context, nullptr, options, items) : QVZRActionResponseFailed;
    }
    const QVZRActionResponse response = QVZRServiceItem::openInDisplayContext(context, argument, options, items);
    // Only a finished run is answered differently; failures and other responses pass through
    // unchanged.
    return response == QVZRActionResponseDone ? QVZRActionResponseShowResultItems : response;
}

} // namespace zinnor
