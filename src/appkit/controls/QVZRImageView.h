// A plain view that draws any image scaled proportionally up or down and
// centred in its bounds (no rounding to whole points); nothing without an
// image. Main thread only.
#pragma once

#include "QVImage.h"

#include <QWidget>

namespace zinnor {

class QVZRImageView : public QWidget
{
    Q_OBJECT
public:
    explicit QVZRImageView(QWidget *parent = nullptr);

    const QVImage &image() const { return m_image; }
    // Repaints the whole view.
    void setImage(const QVImage &image);
    // Where the image is drawn in the view's bounds (the bounds without one).
    QRectF imageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVImage m_image;
};

} // namespace zinnor
