/*
 * Keeps a line edit inside an item view from taking the focus unless acceptsFirstResponder agrees.
 * The focus, press and double click handlers each ask it first and pass the event to QLineEdit
 * when it does. Otherwise a press goes to the row, a double click is swallowed, and focus already
 * received is handed on a moment later. The field's centre decides which row it belongs to.
 */
#include "QVZRSidebarTextField.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace zinnor {

QVZRSidebarTextField::QVZRSidebarTextField(QWidget *parent)
    : QLineEdit(parent)
{ }

QAbstractItemView *QVZRSidebarTextField::enclosingItemView() const
{
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(ancestor))
            return view;
    }
    return nullptr;
}

int QVZRSidebarTextField::enclosingRow() const
{
    QAbstractItemView *view = enclosingItemView();
    if (!view)
        return -1;
    // indexAt takes viewport coordinates, and mapTo needs the viewport to be an ancestor of the
    // field. A centre over no item gives an invalid index, whose row is -1 as well.
    const QPoint centre = mapTo(view->viewport(), rect().center());
    return view->indexAt(centre).row();
}

bool QVZRSidebarTextField::acceptsFirstResponder(Qt::FocusReason reason) const
{
    // Comes before the search for a view, so Tab is refused outside a list too.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        return false;
    QAbstractItemView *view = enclosingItemView();
    if (!view)
        return focusPolicy() != Qt::NoFocus;
    const QModelIndex index = view->indexAt(mapTo(view->viewport(), rect().center()));
    // The parent is passed because in a tree the same row number occurs under different parents.
    return index.isValid() && view->selectionModel()
        && view->selectionModel()->isRowSelected(index.row(), index.parent());
}

void QVZRSidebarTextField::focusInEvent(QFocusEvent *event)
{
    if (acceptsFirstResponder(event->reason())) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // Refused: the focus goes on past the field (Tab) or back to the list.
    QPointer<QAbstractItemView> view = enclosingItemView();
    QPointer<QVZRSidebarTextField> self(this);
    const Qt::FocusReason reason = event->reason();
    // Waits until the focus change under way is finished, as moving the focus from inside its own
    // event would nest the two.
    QTimer::singleShot(0, this, [self, view, reason] {
        // The focus may have moved on by then, for example to the view through mousePressEvent.
        if (!self || !self->hasFocus())
            return;
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            QWidget *next = reason == Qt::TabFocusReason ? self->nextInFocusChain() : self->previousInFocusChain();
            // The focus chain is a ring, so the walk ends at the field itself when no other widget
            // takes Tab; the view then gets the focus.
            while (next && next != self
                   && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()))
                next = reason == Qt::TabFocusReason ? next->nextInFocusChain() : next->previousInFocusChain();
            if (next && next != self) {
                // Keeping the reason lets another field of this class refuse in turn and pass the
                // focus on in the same direction.
                next->setFocus(reason);
                return;
            }
        }
        if (view)
            view->setFocus(Qt::OtherFocusReason);
        else
            self->clearFocus();
    });
}

void QVZRSidebarTextField::mousePressEvent(QMouseEvent *event)
{
    if (!acceptsFirstResponder(Qt::MouseFocusReason)) {
        // The click is the row's: it selects the row and the list keeps the focus.
        if (QAbstractItemView *view = enclosingItemView()) {
            const QModelIndex index = view->indexAt(mapTo(view->viewport(), rect().center()));
            if (index.isValid())
                view->setCurrentIndex(index);
            view->setFocus(Qt::MouseFocusReason);
        }
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void QVZRSidebarTextField::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Without this QLineEdit would select a word in a field that is not being edited.
    if (!acceptsFirstResponder(Qt::MouseFocusReason)) {
        event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

} // namespace zinnor

#include "moc_QVZRSidebarTextField.cpp"
