/*
 * Routes key presses and context-menu events of a table view and an outline view through shared
 * static functions that work on any item view. Each view's event handler passes itself, its menus
 * and its delegate, plus a callback into its own base class for keys that stay unhandled. A menu
 * event first goes to menuForEvent, which picks the menu, and then to showMenuForEvent, which
 * accepts the event and pops the menu up.
 */
#include "QVZRTableView.h"

#include "QVContextualMenuDelegate.h"
#include "QVEventExtensions.h"
#include "QVResponderChain.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace zinnor {

namespace {

constexpr char16_t spaceCharacter = 32;
// The same code that characterCode yields for the right arrow key, which has no printable text.
constexpr char16_t rightArrowCharacter = 0xF703;

} // namespace

QVZRTableView::QVZRTableView(QWidget *parent)
    : QTableView(parent)
    , m_emptyMenu(new QMenu(this))
{ }

QMenu *QVZRTableView::menuForEvent(QContextMenuEvent *event)
{
    // m_menu is a guarded pointer: once the menu is destroyed it reads as null, and the view falls
    // back to its own empty menu.
    return menuForEvent(event, this, m_menu, m_emptyMenu, m_menuDelegate);
}

void QVZRTableView::cancelOperation()
{
    cancelOperation(this);
}

void QVZRTableView::keyPressEvent(QKeyEvent *event)
{
    // The lambda may hold the bare event pointer because keyDown calls it, if at all, before
    // returning.
    keyDown(event, this, [this, event] { QTableView::keyPressEvent(event); });
}

void QVZRTableView::contextMenuEvent(QContextMenuEvent *event)
{
    showMenuForEvent(event, menuForEvent(event));
}

void QVZRTableView::keyDown(QKeyEvent *event, QAbstractItemView *view, const std::function<void()> &superBlock)
{
    if (event->key() == Qt::Key_Escape) {
        cancelOperation(view);
        event->accept();
        return;
    }
    const char16_t character = characterCode(*event);
    const char *action = character == spaceCharacter ? "toggleSelectedCheckboxes"
        : character == rightArrowCharacter           ? "rightArrowNavigation"
                                                     : nullptr;
    // For other keys action is null and the chain is not asked at all.
    if (action && QVResponderChain::tryToPerform(action, view, view)) {
        event->accept();
        return;
    }
    superBlock();
}

QMenu *QVZRTableView::menuForEvent(QContextMenuEvent *event, QAbstractItemView *view, QMenu *ownMenu, QMenu *emptyMenu,
                                   QVContextualMenuDelegate *delegate)
{
    // A click on the empty area below the rows is about no row at all.
    if (event->reason() == QContextMenuEvent::Mouse && !view->indexAt(event->pos()).isValid())
        return nullptr;
    QMenu *menu = ownMenu ? ownMenu : emptyMenu;
    // The delegate may have filled this reused menu for an earlier event; without clearing, its
    // items would pile up. It must happen before the delegate is asked.
    if (menu == emptyMenu && emptyMenu)
        emptyMenu->clear();
    if (delegate)
        menu = delegate->viewWillReturnMenu(view, menu, event);
    return menu;
}

void QVZRTableView::cancelOperation(QAbstractItemView *view)
{
    // While an edit runs, its editor (a child of the viewport) or a widget
    // inside it has the focus.
    QWidget *editor = QApplication::focusWidget();
    // Climbs from the focus widget to the viewport's direct child. A line edit inside a composite
    // editor thus leads to the composite; a focus outside the viewport climbs to null and nothing
    // is cancelled.
    while (editor && editor->parentWidget() != view->viewport())
        editor = editor->parentWidget();
    if (!editor)
        return;
    {
        // closeEditor is a protected slot, so it is invoked by name. The direct connection makes
        // it run before the focus moves to the view below.
        QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    }
    view->setFocus(Qt::OtherFocusReason);
}

void QVZRTableView::showMenuForEvent(QContextMenuEvent *event, QMenu *menu)
{
    event->accept();
    // popup returns at once while the menu stays open, so the menu has to outlive this call; the
    // view's own empty menu does, being its child.
    if (menu && !menu->isEmpty())
        menu->popup(event->globalPos());
}

QVZROutlineView::QVZROutlineView(QWidget *parent)
    : QTreeView(parent)
    , m_emptyMenu(new QMenu(this))
{ }

QMenu *QVZROutlineView::menuForEvent(QContextMenuEvent *event)
{
    // Qualified calls reach the table view's static rules, as this class does not derive from it.
    return QVZRTableView::menuForEvent(event, this, m_menu, m_emptyMenu, m_menuDelegate);
}

void QVZROutlineView::cancelOperation()
{
    QVZRTableView::cancelOperation(this);
}

void QVZROutlineView::keyPressEvent(QKeyEvent *event)
{
    QVZRTableView::keyDown(event, this, [this, event] { QTreeView::keyPressEvent(event); });
}

void QVZROutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    QVZRTableView::showMenuForEvent(event, menuForEvent(event));
}

} // namespace zinnor

#include "moc_QVZRTableView.cpp"
