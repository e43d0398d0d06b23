// The editor window's Resources tab and its drops: the table of the selected
// component's resource files with its own selection shapes, context menu and
// keys; adding, trashing, opening, revealing and renaming files; making an
// image the action's icon; the shared preview panel on the selected files;
// and the drops of local files onto the resources, the scripts and the
// action's icon. Owned by the editor window controller; main thread only.
#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;

namespace zinnor {

class QVZRComponentEditorFileItem;
class QVZRCustomMenuAndDrawingTableView;
class QVZROrvelleWindowController;

class QVZROrvelleResourcesTab : public QObject
{
    Q_OBJECT
public:
    explicit QVZROrvelleResourcesTab(QVZROrvelleWindowController &controller);

    // Builds the tab's table and controls into the tab, and the icon view
    // of the General tab.
    void initializeResourcesView(QWidget *resourcesTab);
    QWidget *buildActionIconView();

    QVZRCustomMenuAndDrawingTableView *resourcesTableView() const;
    // The files in the table's order, and those selected (in that order).
    QList<QVZRComponentEditorFileItem *> arrangedResources() const;
    QList<QVZRComponentEditorFileItem *> selectedResources() const;
    void setSelectedResources(const QStringList &paths);
    // The file the action's icon names, empty when none.
    QString actionIconPath() const;
    // Asks for files with a dialog on the window and adds them.
    void addResource();
    bool addResourcesFromPaths(const QStringList &paths);
    void removeSelectedResources();
    // Asks, then moves the files to the Trash; the icon's file takes the
    // icon with it, for good.
    void removeResourcePathsWithAlert(const QStringList &paths);
    // The context menu's commands, on the files it was opened for.
    void openClickedResources(const QStringList &paths);
    void setClickedResourcesAsActionIcon(const QStringList &paths);
    void revealClickedResources(const QStringList &paths);
    void removeClickedResources(const QStringList &paths);
    void renameClickedResources(const QStringList &paths);
    void previewClickedResources(const QStringList &paths);
    // The shared preview panel, showing the selected files.
    bool isPreviewPanelForSelectedResourcesVisible() const;
    void setPreviewPanelForSelectedResourcesVisible(bool visible);
    void togglePreviewPanelForSelectedResources();
    void updatePreviewPanelData();

    // Drops of local files onto the resources, the scripts and the action's
    // icon. Any widget can be a scripts drop area.
    QWidget *resourcesDraggingView() const;
    QWidget *actionIconDraggingView() const;
    QWidget *scriptsDraggingView() const;
    void setScriptsDraggingView(QWidget *view);
    // Whether the view takes the drag (copy) or not (ignore).
    Qt::DropAction viewDraggingEnteredOrUpdated(QWidget *view, const QMimeData *data);
    void viewDraggingExited(QWidget *view);
    // Always true: a failure has been shown.
    bool viewPerformDragOperation(QWidget *view, const QMimeData *data);

private:
    // The table's, the drop views' and the preview panel's delegate in one,
    // and the owner of the tab's widgets; a child of this object.
    class ResourcesSupport;
    QVZROrvelleWindowController &m_controller;
    ResourcesSupport *m_resources = nullptr;
};

} // namespace zinnor
