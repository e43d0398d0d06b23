// An image view by which the window can be dragged: a press in it hands the
// move to the window manager (the welcome window's picture). Main thread
// only.
#pragma once

#include "QVZRImageView.h"

namespace zinnor {

class QVWindowMovingImageView : public QVZRImageView
{
    Q_OBJECT
public:
    using QVZRImageView::QVZRImageView;

    bool mouseDownCanMoveWindow() const { return true; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace zinnor
