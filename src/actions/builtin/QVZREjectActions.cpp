/*
 * Finds the ejectable volumes behind paths or in the mount table and hands their mount points to
 * the file browser service. One class plays two parts: with an empty volumePath() it is the
 * generic action that lists children, otherwise it ejects that one volume. Items sent to an action
 * go through ejectablePathsFromPaths(), which accepts all of them or none, while the lists come
 * from ejectableVolumePaths(). Ejecting itself goes through ejectVolumes().
 */
#include "QVZREjectActions.h"

#include "QVFileBrowserServices.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVVolumeEjector.h"
#include "QVZRMultipleSelectionHandler.h"

#include <QFileInfo>

namespace zinnor {

// A returned set is never empty, which callers rely on when they read its first element. Paths on
// the same volume collapse: "/media/usb/a" and "/media/usb/b" give just "/media/usb", but adding a
// path on "/" gives nothing at all.
std::optional<QSet<QString>> QVZRBuiltInEjectAction::ejectablePathsFromPaths(const QStringList &paths)
{
    const QSet<QString> mountPoints = QVMountPointsOfPaths(paths);
    if (mountPoints.isEmpty())
        return std::nullopt;
    for (const QString &mountPoint : mountPoints) {
        // The system's own volumes count as "/": ejecting them is never offered.
        if (!QVVolumeEjector::sharedInstance().isEjectableVolume(mountPoint))
            return std::nullopt;
    }
    return mountPoints;
}

QStringList QVZRBuiltInEjectAction::ejectableVolumePaths()
{
    QStringList volumes;
    for (const QString &mountPoint : QVMountedVolumePaths(false)) {
        if (QVVolumeEjector::sharedInstance().isEjectableVolume(mountPoint))
            volumes.append(mountPoint);
    }
    return volumes;
}

std::shared_ptr<QVZRBuiltInEjectAction>
QVZRBuiltInEjectAction::ejectActionWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &path)
{
    // One path gives at most one mount point, so the first element is the whole set. The empty
    // locator used otherwise is what makes the new action the generic one.
    const std::optional<QSet<QString>> volumes = ejectablePathsFromPaths({path});
    return QVZRItem::create<QVZRBuiltInEjectAction>(parent, volumes ? *volumes->cbegin() : QString());
}

QString QVZRBuiltInEjectAction::volumeDisplayName(const QString &mountPoint)
{
    // "/media/usb" is shown as "usb". "/" has no last component, so the mount point itself is
    // shown.
    const QString name = QFileInfo(mountPoint).fileName();
    return name.isEmpty() ? mountPoint : name;
}

// Returns no outcome, so callers answer with the volume list without knowing whether the ejecting
// succeeded.
void QVZRBuiltInEjectAction::ejectVolumes(const QStringList &mountPoints)
{
    QVFileBrowserServices::sharedInstance().ejectDevicesAtPaths(mountPoints);
}

QString QVZRBuiltInEjectAction::originalName() const
{
    if (volumePath().isEmpty())
        return QVZRAction::originalName();
    return QVStringWithFormat(localizeString(QStringLiteral("Eject “%@”")), {volumeDisplayName(volumePath())});
}

QString QVZRBuiltInEjectAction::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Eject");
}

QVZRActionDescription QVZRBuiltInEjectAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(QVLocalizedString(QStringLiteral("Volume/File/Folder")));
    return description;
}

// An empty name means the item cannot be ejected, by the same test that openInDisplayContext()
// applies to its argument.
QString QVZRBuiltInEjectAction::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                              Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(modifiers)
    const QStringList paths = sourceItem ? sourceItem->paths() : QStringList();
    const std::optional<QSet<QString>> volumes = ejectablePathsFromPaths(paths);
    if (!volumes)
        return QString();
    if (volumes->size() == 1) {
        const QString volume = *volumes->cbegin();
        // Sending "/media/usb" itself reads just "Eject", while sending "/media/usb/a.txt" names
        // the volume "usb". The canonical path lets a symbolic link to the mount point count as
        // the volume; it is empty when the path does not exist, hence the second comparison with
        // the path as given.
        if (QFileInfo(paths.first()).canonicalFilePath() == volume || paths.first() == volume)
            return localizeString(QStringLiteral("Eject"));
        return QVStringWithFormat(localizeString(QStringLiteral("Eject “%@”")), {volumeDisplayName(volume)});
    }
    return QVStringWithFormat(localizeString(QStringLiteral("Eject %lu Volumes")), {qint64(volumes->size())});
}

// An argument comes before the action's own volume: a per-volume action that is sent an item
// ejects the item's volumes. Without either, the generic action leads to its children, or fails
// when there is nothing to list.
QVZRActionResponse QVZRBuiltInEjectAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                                const std::shared_ptr<QVZRItem> &argument,
                                                                QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(items)
    if (argument) {
        const std::optional<QSet<QString>> volumes = ejectablePathsFromPaths(argument->paths());
        if (!volumes)
            return QVZRActionResponseFailed;
        // A QSet has no dependable order, so sorting gives the service the same order for the same
        // volumes.
        QStringList ordered = volumes->values();
        ordered.sort();
        ejectVolumes(ordered);
        return QVZRActionResponseShowVolumes;
    }
    if (!volumePath().isEmpty()) {
        ejectVolumes({volumePath()});
        return QVZRActionResponseShowVolumes;
    }
    return ejectableVolumePaths().isEmpty() ? QVZRActionResponseFailed : QVZRActionResponseBrowseChildren;
}

// Must agree with children(): a per-volume action is a leaf, and the generic one has children only
// while an ejectable volume is mounted. Both read the mount table anew.
bool QVZRBuiltInEjectAction::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                          quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return volumePath().isEmpty() && !ejectableVolumePaths().isEmpty();
}

QVZRItemList QVZRBuiltInEjectAction::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    if (!volumePath().isEmpty())
        return {};
    QVZRItemList actions;
    // This method is const, but the new actions take a parent that is not, so the constness is
    // cast away.
    const auto self = std::const_pointer_cast<QVZRObject>(shared_from_this());
    for (const QString &volume : ejectableVolumePaths())
        actions.append(QVZRItem::create<QVZRBuiltInEjectAction>(self, volume));
    return actions;
}

// Takes neither the argument nor its own locator into account; the mount table alone decides.
QVZRActionResponse QVZREjectAllAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                            const std::shared_ptr<QVZRItem> &argument,
                                                            QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(argument)
    Q_UNUSED(options)
    Q_UNUSED(items)
    const QStringList volumes = ejectableVolumePaths();
    if (volumes.isEmpty())
        return QVZRActionResponseFailed;
    ejectVolumes(volumes);
    return QVZRActionResponseShowVolumes;
}

QVZRActionResponse QVZRBuiltInEjectAction::openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                                     const std::shared_ptr<QVZRItem> &argument,
                                                     QVZRLaunchOptions options, QVZRItemList *returnedItems)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(returnedItems)
    if (argument)
        return QVZRActionResponseFailed;
    QStringList volumes;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        const auto action = std::dynamic_pointer_cast<QVZRBuiltInEjectAction>(item);
        // Generic actions in the selection carry no volume and are skipped, as are items of other
        // classes. Selecting the generic action, "/media/usb" twice and "/media/card" ejects two
        // volumes, in the order selected.
        if (action && !action->volumePath().isEmpty() && !volumes.contains(action->volumePath()))
            volumes.append(action->volumePath());
    }
    if (volumes.isEmpty())
        return QVZRActionResponseFailed;
    ejectVolumes(volumes);
    return QVZRActionResponseShowVolumes;
}

// The name registered here has to stay the one that actionHandlerClassForMultipleSelection()
// returns.
void QVZRBuiltInEjectAction::registerMultipleSelectionHandler()
{
    QVZRMultipleSelectionHandler handler;
    handler.openItems = &QVZRBuiltInEjectAction::openItems;
    QVZRMultipleSelectionHandler::registerHandler(staticClassName(), handler);
}

} // namespace zinnor
