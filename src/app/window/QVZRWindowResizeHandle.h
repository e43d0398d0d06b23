// A resize handle of the main window: an invisible strip over the full
// height at the window's left or right edge, as wide as the theme's
// "inputAreaResizingHandleWidthLeft" or "...Right", showing the resize cursor
// and handing its presses, drags and release to the window's move-and-resize
// tracking. Main thread only.
#pragma once

#include "QVZRWindowGeometry.h"

#include <QWidget>

namespace zinnor {

class QVZRWindow;

class QVZRWindowResizeHandle : public QWidget
{
    Q_OBJECT
public:
    QVZRWindowResizeHandle(QVZRWindow *window, QVZRWindowGeometry::Edge edge);

    QVZRWindowGeometry::Edge edge() const { return m_edge; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QVZRWindow *m_window;
    QVZRWindowGeometry::Edge m_edge;
};

} // namespace zinnor
