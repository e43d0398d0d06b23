/*
 * Paints the image directly, without a cell object, and takes only the placement rule from the
 * template image cell; imageRect() gives paint and callers the same rectangle.
 */
#include "QVZRImageView.h"

#include "QVTemplateImageCell.h"

#include <QPainter>

namespace zinnor {

QVZRImageView::QVZRImageView(QWidget *parent) : QWidget(parent) { }

void QVZRImageView::setImage(const QVImage &image)
{
    m_image = image;
    // Only schedules a paint, so several images set in a row cost one repaint.
    update();
}

QRectF QVZRImageView::imageRect() const
{
    if (m_image.isNull())
        return QRectF(rect());
    return QVTemplateImageCell::scaledRectForImageSize(m_image.size(), QRectF(rect()));
}

QSize QVZRImageView::sizeHint() const
{
    return m_image.isNull() ? QWidget::sizeHint() : m_image.size().toSize();
}

void QVZRImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_image.draw(painter, imageRect(), QRectF(), QPainter::CompositionMode_SourceOver, 1.0);
}

} // namespace zinnor

#include "moc_QVZRImageView.cpp"
