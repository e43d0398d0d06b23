/*
 * Paints the section's faint highlight and turns mouse events into calls on the delegate. A left
 * double click in the top 72 pixels reaches the delegate at its second release, and a context menu
 * request pops up the menu the delegate returns. With no delegate, or no menu, the event goes on
 * to the base class or the parent.
 */
#include "QVZRDefaultScriptsBackgroundView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zinnor {

QVZRDefaultScriptsBackgroundView::QVZRDefaultScriptsBackgroundView(QWidget *parent)
    : QWidget(parent)
{ }

void QVZRDefaultScriptsBackgroundView::setDrawsContextualHighlight(bool on)
{
    if (on == m_highlight)
        return;
    m_highlight = on;
    update();
}

QMenu *QVZRDefaultScriptsBackgroundView::menu()
{
    return m_delegate ? m_delegate->menuForView(this) : nullptr;
}

void QVZRDefaultScriptsBackgroundView::paintEvent(QPaintEvent *)
{
    if (!m_highlight)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(3, 2, -3, -2), 4, 4);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.03f));
}

void QVZRDefaultScriptsBackgroundView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_secondClick = event->button() == Qt::LeftButton;
    QWidget::mouseDoubleClickEvent(event);
}

void QVZRDefaultScriptsBackgroundView::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends press, release, double click, release. The flag set by the double click picks out
    // that last release, and clearing it here keeps a later single click from firing.
    const bool second = std::exchange(m_secondClick, false);
    if (second && event->button() == Qt::LeftButton && event->position().y() < headerHeight && m_delegate) {
        m_delegate->doubleActionForView(this);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void QVZRDefaultScriptsBackgroundView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *shown = menu();
    if (!shown) {
        event->ignore();
        return;
    }
    // The menu deletes itself on closing, so the delegate has to return a new one at each call.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(event->globalPos());
    event->accept();
}

} // namespace zinnor

#include "moc_QVZRDefaultScriptsBackgroundView.cpp"
