/*
 * Asks the platform to move the window on a left press, and leaves refused or other presses to the
 * base view.
 */
#include "QVWindowMovingImageView.h"

#include <QMouseEvent>
#include <QWindow>

namespace zinnor {

void QVWindowMovingImageView::mousePressEvent(QMouseEvent *event)
{
    QWindow *handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle && handle->startSystemMove()) {
        event->accept();
        return;
    }
    QVZRImageView::mousePressEvent(event);
}

} // namespace zinnor

#include "moc_QVWindowMovingImageView.cpp"
