// The main window: moving by mouse, resizing by the handles, the keyboard
// and themes.
#include "QVUserDefaults.h"
#include "QVZRBackgroundView.h"
#include "QVZRInputAreaView.h"
#include "QVZRScreenUtilities.h"
#include "QVZRTheme.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"

#include <QApplication>
#include <QMouseEvent>

using QVZRWindowGeometry::Edge;

void QVZRWindow::resizeTo(double width)
{
    resizeWithWidth(width, 0);
}

void QVZRWindow::resizeBy(double amount)
{
    resizeWithWidth(0, amount);
}

// A 0 means not given, and a nonzero width wins over the amount in resizedFrame. The edge from
// keyboardResize still matters with a width, because it decides which side stays in place.
void QVZRWindow::resizeWithWidth(double width, double amount)
{
    const QRectF valid = validFrameForScreen(currentScreen());
    const QRectF frame = frameRect();
    const QVZRWindowGeometry::KeyboardResize resize = QVZRWindowGeometry::keyboardResize(frame, valid, amount);
    // The flag is up while setFrame runs; lowering it requests a repaint. The frame is saved after
    // that.
    setBeingResized(true);
    setFrame(QVZRWindowGeometry::resizedFrame(
        {.frame = frame,
         .width = width,
         .amount = resize.amount,
         .edge = resize.edge,
         .validFrame = valid,
         .minimumWidth = double(minimumWidth()),
         .themeMinimumWidth = m_theme->numberForKey(QStringLiteral("windowMinimumWidth")),
         .devicePixelRatio = devicePixelRatioF()}));
    setBeingResized(false);
    saveWindowFrameToUserDefaults();
}

Edge QVZRWindow::resizeEdgeForLocationInWindow(const QPointF &location) const
{
    return QVZRWindowGeometry::resizeEdgeAtX(
        location.x(), width(), m_theme->numberForKey(QStringLiteral("inputAreaResizingHandleWidthLeft")),
        m_theme->numberForKey(QStringLiteral("inputAreaResizingHandleWidthRight")));
}

void QVZRWindow::setBeingMoved(bool moved)
{
    // Drag steps call this repeatedly, so an unchanged state returns early and only the end of a
    // move repaints.
    if (moved == m_beingMoved)
        return;
    m_beingMoved = moved;
    if (!moved)
        update();
}

void QVZRWindow::setBeingResized(bool resized)
{
    if (resized == m_beingResized)
        return;
    m_beingResized = resized;
    if (!resized)
        update();
}

void QVZRWindow::mousePressEvent(QMouseEvent *event)
{
    // A press that no view took: a move, or a resize at a handle's place.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    trackingMouseDown(event->globalPosition(), resizeEdgeForLocationInWindow(event->position()));
}

void QVZRWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking.active && (event->buttons() & Qt::LeftButton))
        trackingMouseDragged(event->globalPosition(), event->modifiers());
}

void QVZRWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_tracking.active)
        trackingMouseUp();
}

void QVZRWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_delegate->doubleClick(*event);
}

void QVZRWindow::trackingMouseDown(const QPointF &globalPosition, Edge edge)
{
    // A fresh Tracking clears the dragged flag and previous width of the last gesture, on which
    // click detection and the screen change test rely.
    m_tracking = Tracking{};
    m_tracking.active = true;
    m_tracking.startFrame = frameRect();
    // Measured from the input area, not the window, because movedInputArea places the input area.
    m_tracking.grabOffset = globalPosition - inputAreaScreenFrame().topLeft();
    m_tracking.startPosition = globalPosition;
    m_tracking.edge = edge;
    if (edge == Edge::None) {
        if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogScreenFrames")))
            QVZRScreenUtilities::debugLogScreenFrames(this);
    } else {
        // This pushes onto Qt's cursor stack, so trackingMouseUp has to pop it once for a gesture
        // with an edge.
        QApplication::setOverrideCursor(
            QVZRBackgroundView::cursor(m_backgroundView->resizeCursorForEdge(edge == Edge::Left)));
    }
}

void QVZRWindow::trackingMouseDragged(const QPointF &globalPosition, Qt::KeyboardModifiers modifiers)
{
    if (!m_tracking.active)
        return;
    const bool resizing = m_tracking.edge != Edge::None;
    // A resize stays bound to the screen where it was pressed, while a move takes the frame of the
    // screen under the mouse.
    const QRectF valid = validScreenFrameAtPoint(resizing ? m_tracking.startPosition : globalPosition);
    if (!resizing) {
        setBeingMoved(true);
        QSizeF size = inputAreaScreenFrame().size();
        // A previous width of 0 marks the first step of the gesture. After that a different valid
        // width tells that another screen was entered, and the input area's width is computed anew
        // for it.
        const bool crossed = m_tracking.previousValidWidth != 0 && m_tracking.previousValidWidth != valid.width();
        if (crossed)
            size.setWidth(zinnorWidthForScreenFrame(valid));
        const QRectF area = QVZRWindowGeometry::movedInputArea(
            {.mouse = globalPosition,
             .grabOffset = m_tracking.grabOffset,
             .inputAreaSize = size,
             .validFrame = valid,
             .defaultHorizontalPosition = m_theme->numberForKey(QStringLiteral("windowDefaultHorizontalPosition")),
             .defaultVerticalPosition = m_theme->numberForKey(QStringLiteral("windowDefaultVerticalPosition")),
             .controlHeld = bool(modifiers & Qt::ControlModifier)});
        // The input area's top follows; the window keeps its height.
        if (crossed) {
            // The area's height covers just the input area, so the window's height is taken from
            // the start of the gesture.
            setFrame(QRectF(area.x(), area.y(), area.width(), m_tracking.startFrame.height()));
            update();
        } else {
            setFrameOrigin(area.topLeft());
        }
        // Starting again at each step restarts the timer, so it can run out only when the steps
        // pause; trackingMouseUp stops it.
        m_endBeingMovedTimer.start();
    } else {
        setBeingResized(true);
        // Each step works from the frame at the press and the whole distance since then, so pixel
        // rounding does not add up. A right handle dragged from 800 to 830 gives -30, which
        // resizedFrame turns into 30 more width, or 60 when centred.
        setFrame(QVZRWindowGeometry::resizedFrame(
            {.frame = m_tracking.startFrame,
             .width = 0,
             .amount = m_tracking.startPosition.x() - globalPosition.x(),
             .edge = m_tracking.edge,
             .validFrame = valid,
             .minimumWidth = double(minimumWidth()),
             .themeMinimumWidth = m_theme->numberForKey(QStringLiteral("windowMinimumWidth")),
             .devicePixelRatio = devicePixelRatioF()}));
        // Replaces the top cursor instead of pushing another, so the single restore on release is
        // enough.
        QApplication::changeOverrideCursor(
            QVZRBackgroundView::cursor(m_backgroundView->resizeCursorForEdge(m_tracking.edge == Edge::Left)));
        m_endBeingResizedTimer.start();
    }
    m_tracking.dragged = true;
    m_tracking.previousValidWidth = valid.width();
}

void QVZRWindow::trackingMouseUp()
{
    if (!m_tracking.active)
        return;
    // Copied and cleared before anything else runs, so a call that comes back here during
    // singleClick or the save finds no active tracking.
    const Tracking tracking = m_tracking;
    m_tracking = Tracking{};
    // A press without a drag step counts as a click, at a handle too.
    if (!tracking.dragged)
        singleClick();
    if (tracking.edge != Edge::None)
        QApplication::restoreOverrideCursor();
    if (tracking.dragged)
        saveWindowFrameToUserDefaults();
    // The timers are stopped before the flags are lowered by hand, so neither runs out after the
    // gesture has ended.
    m_endBeingMovedTimer.stop();
    m_endBeingResizedTimer.stop();
    setBeingMoved(false);
    setBeingResized(false);
}

void QVZRWindow::singleClick()
{
    // During text input a click just detaches the input handler; the window is neither raised nor
    // activated.
    if (isTextInputInProgress()) {
        detachTextInputHandler();
        return;
    }
    raise();
    activateWindow();
}
