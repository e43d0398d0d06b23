// The editor window's menu bar (File, Edit, View, Action) and which of its
// commands and of the window's context menus are enabled and checked. Each
// item names its command ("switchTab:", "delete:", …) and, for "switchTab:"
// and "updateFilter:", a tag; validateMenuItem decides by them as a menu
// opens and before a key may reach an item. Owned by the editor window
// controller; main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QMenu;

namespace zinnor {

class QVZREditableComponent;
class QVZROrvelleWindowController;

class QVZROrvelleMenus : public QObject
{
    Q_OBJECT
public:
    explicit QVZROrvelleMenus(QVZROrvelleWindowController &controller);

    // The File and Edit menus with the commands on bundles and undo.
    void buildMenus();
    // Delete and Find, the View and Action menus; every menu of the bar
    // validates its items as it opens.
    void buildValidatedMenus();

    static void setMenuCommand(QAction *item, const QString &command, int tag = 0);
    static QString menuCommand(const QAction *item);
    static int menuCommandTag(const QAction *item);
    // Whether the item is enabled now; also sets the check marks of the tab
    // and filter items.
    bool validateMenuItem(QAction *item);
    // Validates every item of the window's menu bar.
    void validateMenuBarItems();
    // A menu opened: a context menu of the window has its commands validated.
    void menuWillShow(QMenu *menu);
    // The sidebar's row right-clicked last, for its context menu's commands.
    void setClickedComponentPath(const QString &path) { m_clickedComponentPath = path; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *actionMenu() const { return m_actionMenu; }

private:
    std::shared_ptr<QVZREditableComponent> clickedComponentForMenuItem(const QAction *item) const;
    bool menuBelongsToWindow(const QMenu *menu) const;
    void validateMenu(QMenu *menu, bool everyItem);

    QVZROrvelleWindowController &m_controller;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_actionMenu = nullptr;
    QString m_clickedComponentPath;
};

} // namespace zinnor
