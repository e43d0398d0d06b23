/*
 * Shows a frameless popup beside a rectangle on the screen, sized to its one content view, and
 * reports opening and closing by signals. showRelativeToRect announces the opening, resets what
 * the last one left behind, then places and shows the panel. Closing can arrive through closeEvent
 * or through hideEvent alone; m_closing lets whichever runs first emit willClose, so it goes out
 * once per opening and before didClose.
 */
#include "QVZRPopupPopover.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace zinnor {

QVZRPopupPopover::QVZRPopupPopover(QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // Lets the screen show through outside the rounded corners that paintEvent leaves unpainted.
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 6, 6, 6);
    // The panel keeps to its content's size hint, also when the content changes while it is shown.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

void QVZRPopupPopover::setContentView(QWidget *view)
{
    if (m_content == view)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        // Deleted from the event loop, so a handler of the old view may itself replace the view.
        m_content->deleteLater();
    }
    m_content = view;
    if (view)
        m_layout->addWidget(view);
}

void QVZRPopupPopover::showRelativeToRect(const QRect &globalRect, Qt::Edge preferredEdge)
{
    emit willShow();
    m_closing = false;
    // mousePressEvent may have set this during the last opening; left on, it would also hold back
    // presses on other widgets.
    setAttribute(Qt::WA_NoMouseReplay, false);
    // Brings the size up to date before the origin is computed from it.
    adjustSize();
    const QSize size = sizeHint().expandedTo(this->size());
    QPoint origin;
    if (preferredEdge == Qt::RightEdge)
        origin = QPoint(globalRect.right() + 1, globalRect.top());
    else if (preferredEdge == Qt::TopEdge)
        origin = QPoint(globalRect.center().x() - size.width() / 2, globalRect.top() - size.height());
    else if (preferredEdge == Qt::LeftEdge)
        origin = QPoint(globalRect.left() - size.width(), globalRect.top());
    else
        origin = QPoint(globalRect.center().x() - size.width() / 2, globalRect.bottom() + 1);
    if (QScreen *screen = QGuiApplication::screenAt(globalRect.center())) {
        const QRect available = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a panel wider than the screen then starts at its left edge. On a screen from 0
        // to 999 a panel 200 wide wanted at 900 moves to 800.
        origin.setX(
            std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
        origin.setY(
            std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    }
    move(origin);
    show();
}

void QVZRPopupPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half pixel inset centres the one pixel outline on whole pixels inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(path, QColor(250, 250, 250));
    painter.setPen(QColor(0, 0, 0, 40));
    painter.drawPath(path);
}

void QVZRPopupPopover::mousePressEvent(QMouseEvent *event)
{
    // A popup also receives presses outside itself. The attribute has to be set before the base
    // handler runs, because that closes the popup.
    if (!rect().contains(event->position().toPoint()) && m_noReplay) {
        const QRect controlRect(m_noReplay->mapToGlobal(QPoint(0, 0)), m_noReplay->size());
        if (controlRect.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    QFrame::mousePressEvent(event);
}

void QVZRPopupPopover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void QVZRPopupPopover::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        m_closing = true;
        emit willClose();
    }
    QFrame::closeEvent(event);
}

void QVZRPopupPopover::hideEvent(QHideEvent *event)
{
    // Reached with m_closing still false when the panel is hidden without close().
    if (!m_closing) {
        m_closing = true;
        emit willClose();
    }
    QFrame::hideEvent(event);
    emit didClose();
}

} // namespace zinnor

#include "moc_QVZRPopupPopover.cpp"
