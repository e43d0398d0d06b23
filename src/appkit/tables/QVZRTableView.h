// The table and outline views of the index and settings windows. Both pass
// their keyboard decisions to the window's controller along the responder
// chain (QVResponderChain): Space sends "toggleSelectedCheckboxes" and Right
// Arrow "rightArrowNavigation", each with the view as sender; keys nobody
// takes reach the view as usual. Escape aborts an edit in progress and
// otherwise stops at the view, so it never cancels or closes the window.
// A right-click below the last row shows no menu; elsewhere the view's menu
// (an empty one when it has none) goes to the menu delegate, which may fill
// or replace it. The shared rules are static members of QVZRTableView, so
// the outline view behaves the same.
// Main thread only.
#pragma once

#include <QPointer>
#include <QTableView>
#include <QTreeView>
#include <functional>

class QContextMenuEvent;
class QKeyEvent;
class QMenu;

namespace zinnor {

class QVContextualMenuDelegate;

class QVZRTableView : public QTableView
{
    Q_OBJECT
public:
    explicit QVZRTableView(QWidget *parent = nullptr);

    QMenu *contextMenu() const { return m_menu; }
    void setContextMenu(QMenu *menu) { m_menu = menu; }
    QVContextualMenuDelegate *menuDelegate() const { return m_menuDelegate; }
    void setMenuDelegate(QVContextualMenuDelegate *delegate) { m_menuDelegate = delegate; }

    // The menu a context-menu event shows (null: none); shows nothing.
    QMenu *menuForEvent(QContextMenuEvent *event);
    // Escape: aborts the edit in progress and takes the focus back.
    void cancelOperation();

    // What both views do with a key; superBlock runs the view's own handling.
    static void keyDown(QKeyEvent *event, QAbstractItemView *view, const std::function<void()> &superBlock);
    // The menu for a context-menu event at a point of the view's viewport:
    // none below the rows when a mouse asked; else ownMenu (or emptyMenu)
    // through the delegate.
    static QMenu *menuForEvent(QContextMenuEvent *event, QAbstractItemView *view, QMenu *ownMenu, QMenu *emptyMenu,
                               QVContextualMenuDelegate *delegate);
    static void cancelOperation(QAbstractItemView *view);
    // Shows the menu for the event, when there is one with items.
    static void showMenuForEvent(QContextMenuEvent *event, QMenu *menu);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<QMenu> m_menu;
    QMenu *m_emptyMenu = nullptr;
    QVContextualMenuDelegate *m_menuDelegate = nullptr;
};

class QVZROutlineView : public QTreeView
{
    Q_OBJECT
public:
    explicit QVZROutlineView(QWidget *parent = nullptr);

    QMenu *contextMenu() const { return m_menu; }
    void setContextMenu(QMenu *menu) { m_menu = menu; }
    QVContextualMenuDelegate *menuDelegate() const { return m_menuDelegate; }
    void setMenuDelegate(QVContextualMenuDelegate *delegate) { m_menuDelegate = delegate; }

    QMenu *menuForEvent(QContextMenuEvent *event);
    void cancelOperation();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<QMenu> m_menu;
    QMenu *m_emptyMenu = nullptr;
    QVContextualMenuDelegate *m_menuDelegate = nullptr;
};

} // namespace zinnor
