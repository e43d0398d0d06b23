/*
 * Passes left-button gestures at one window edge to the same tracking methods that the window's
 * own mouse handlers use. The handle keeps no drag state and asks isTracking() before it forwards
 * a move or release.
 */
#include "QVZRWindowResizeHandle.h"

#include "QVZRBackgroundView.h"
#include "QVZRWindow.h"

#include <QMouseEvent>

namespace zinnor {

QVZRWindowResizeHandle::QVZRWindowResizeHandle(QVZRWindow *window, QVZRWindowGeometry::Edge edge)
    : QWidget(window)
    , m_window(window)
    , m_edge(edge)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(QVZRBackgroundView::cursor(QVZRBackgroundView::ResizeCursor::LeftRight));
}

void QVZRWindowResizeHandle::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Asked anew at each entry, replacing the constructor's left-right cursor with the window's
    // current choice for this edge.
    setCursor(QVZRBackgroundView::cursor(
        m_window->backgroundView()->resizeCursorForEdge(m_edge == QVZRWindowGeometry::Edge::Left)));
}

void QVZRWindowResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget, here the window.
        event->ignore();
        return;
    }
    // Global coordinates are passed because the handle's own ones shift when the window moves or
    // resizes.
    m_window->trackingMouseDown(event->globalPosition(), m_edge);
}

void QVZRWindowResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (m_window->isTracking())
        m_window->trackingMouseDragged(event->globalPosition(), event->modifiers());
}

void QVZRWindowResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_window->isTracking())
        m_window->trackingMouseUp();
}

} // namespace zinnor

#include "moc_QVZRWindowResizeHandle.cpp"
