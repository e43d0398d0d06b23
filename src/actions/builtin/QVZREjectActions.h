// The Eject actions: the generic "Eject" ejects the volumes of the items
// sent to it and, opened alone, lists one Eject action per ejectable
// volume; a per-volume action (its locator is the mount point) ejects its
// own volume; "Eject All Ejectable Volumes" ejects every one. Which volumes
// can be ejected, and the ejecting itself, belong to the disk service
// (QVVolumeEjector); "/" and the system's own volumes never are.
//
// The generic action's stored class name is "QVZREjectAction"; the C++ name
// differs from the main window's interface of that name, whose finder
// QVZRBuiltInActions' caller installs. Main thread only.
#pragma once

#include "QVZRAction.h"

#include <QSet>

namespace zinnor {

class QVZRBuiltInEjectAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZREjectAction"); }
    QString className() const override { return staticClassName(); }

    // The mount points that hold the paths when every one of them can be
    // ejected; nothing when there are none or one of them cannot ("/", the
    // system's own volumes, volumes the disk service does not manage).
    static std::optional<QSet<QString>> ejectablePathsFromPaths(const QStringList &paths);
    // The ejectable volumes in the order of the mount table.
    static QStringList ejectableVolumePaths();
    // An action for the volume of the path (the generic one when it has none).
    static std::shared_ptr<QVZRBuiltInEjectAction> ejectActionWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                         const QString &path);
    // The name the volume is shown by.
    static QString volumeDisplayName(const QString &mountPoint);
    // Ejects the volumes (the disk service works in the background).
    static void ejectVolumes(const QStringList &mountPoints);

    QString volumePath() const { return resourceLocator(); }

    QString nonLocalizedActionName() const override { return QStringLiteral("Eject"); }
    QString originalName() const override;
    QString iconName(bool highlighted) const override;
    bool shouldAddToRecentItems() const override { return volumePath().isEmpty(); }
    QVZRActionDescription actionDescription() const override;
    QString actionHandlerClassForMultipleSelection() const override { return staticClassName(); }
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

    // Several selected eject actions: without an argument their volumes
    // together (10), else -1.
    static QVZRActionResponse openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                        const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                        QVZRItemList *returnedItems);
    static void registerMultipleSelectionHandler();
};

class QVZREjectAllAction : public QVZRBuiltInEjectAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZREjectAllAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Eject All Ejectable Volumes"); }
    QString originalName() const override { return QVZRAction::originalName(); }
    bool isPotentialSendToTargetItem() const override { return false; }
    QVZRActionDescription actionDescription() const override { return QVZRAction::actionDescription(); }
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

} // namespace zinnor
