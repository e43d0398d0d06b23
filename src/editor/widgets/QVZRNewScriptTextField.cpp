/*
 * Lets a label be edited in place through a child line edit. A left press on the text starts a
 * timer of one double-click interval, and delayedEditing() opens the editor if the pointer has not
 * moved; a double click stops the timer and opens it at once. Return, a loss of focus and Escape
 * all end in endEditing(), which puts the text back in the label and emits editingFinished().
 * Clicks beside the text are ignored, so Qt offers them to the parent.
 */
#include "QVZRNewScriptTextField.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>

namespace zinnor {

QVZRNewScriptTextField::QVZRNewScriptTextField(const QString &text, QWidget *parent)
    : QVLabelTextField(text, parent)
    , m_pending(new QTimer(this))
{
    m_pending->setSingleShot(true);
    connect(m_pending, &QTimer::timeout, this, &QVZRNewScriptTextField::delayedEditing);
    // A label-like field: the arrow, not the text cursor.
    setCursor(Qt::ArrowCursor);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QRect QVZRNewScriptTextField::textRect() const
{
    const int m = margin();
    const QRect title = contentsRect().adjusted(m, m, -m, -m);
    // In a field 200 wide with no margin, a left-aligned text of 60 takes clicks at x 0 to 59
    // only. A text wider than the field is cut to the field's width.
    const int width = std::min(fontMetrics().horizontalAdvance(text()), title.width());
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    const QRect aligned = QStyle::alignedRect(layoutDirection(), horizontal ? horizontal : Qt::AlignLeft,
                                              QSize(width, title.height()), title);
    return QRect(aligned.x(), title.y(), width, title.height());
}

bool QVZRNewScriptTextField::isEditing() const
{
    // The editor is kept hidden between edits, so its visibility tells the state. It also counts
    // as not editing while a parent is hidden.
    return m_editor && m_editor->isVisible();
}

QLineEdit *QVZRNewScriptTextField::fieldEditor() const
{
    return isEditing() ? m_editor : nullptr;
}

bool QVZRNewScriptTextField::hasPendingEditing() const
{
    return m_pending->isActive();
}

void QVZRNewScriptTextField::selectText()
{
    // Keeps a click still waiting from starting the editing a second time and resetting what was
    // typed.
    m_pending->stop();
    if (!m_editor) {
        m_editor = new QLineEdit(this);
        m_editor->setFrame(false);
        m_editor->installEventFilter(this);
        connect(m_editor, &QLineEdit::returnPressed, this, [this] { endEditing(true); });
    }
    m_editor->setGeometry(contentsRect());
    m_editor->setFont(font());
    m_editor->setText(text());
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus(Qt::MouseFocusReason);
    emit editingStarted();
}

void QVZRNewScriptTextField::endEditing(bool keepTyped)
{
    if (!isEditing() || m_ending)
        return;
    // Hiding the focused editor sends a FocusOut, which calls this method again through the event
    // filter. The flag stops that inner call, which after Escape would otherwise be one that keeps
    // the typed text.
    m_ending = true;
    const QString typed = keepTyped ? m_editor->text() : text();
    m_editor->hide();
    setText(typed);
    // Cleared before the signal, so a slot may start editing again.
    m_ending = false;
    emit editingFinished(typed);
}

bool QVZRNewScriptTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::FocusOut) {
            endEditing(true);
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            endEditing(false);
            // Escape is consumed here, while FocusOut goes on so that the line edit can handle it
            // too.
            return true;
        }
    }
    return QVLabelTextField::eventFilter(watched, event);
}

void QVZRNewScriptTextField::resizeEvent(QResizeEvent *event)
{
    QVLabelTextField::resizeEvent(event);
    if (m_editor)
        m_editor->setGeometry(contentsRect());
}

void QVZRNewScriptTextField::mousePressEvent(QMouseEvent *event)
{
    m_pending->stop();
    // Beside the text, and every button but the left, the press belongs to
    // the view behind the field.
    if (event->button() != Qt::LeftButton || !textRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    // Kept in window coordinates, so that delayedEditing() can notice when the field itself has
    // moved under the pointer.
    m_clickInWindow = window()->mapFromGlobal(event->globalPosition().toPoint());
    m_pending->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void QVZRNewScriptTextField::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pending->stop();
    if (event->button() != Qt::LeftButton || !textRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    selectText();
}

void QVZRNewScriptTextField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !textRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
}

void QVZRNewScriptTextField::contextMenuEvent(QContextMenuEvent *event)
{
    // The view behind the field opens its menu.
    event->ignore();
}

void QVZRNewScriptTextField::delayedEditing()
{
    if (!isVisible())
        return;
    // Read now, outside the events: a pointer that moved since the click
    // means the click began something else.
    const QPoint now = window()->mapFromGlobal(QCursor::pos());
    // The match is exact: a pointer one pixel away cancels the editing.
    if (now != m_clickInWindow)
        return;
    if (textRect().contains(mapFrom(window(), m_clickInWindow)))
        selectText();
}

} // namespace zinnor

#include "moc_QVZRNewScriptTextField.cpp"
