/*
 * Keeps only the image and its colours, and builds a fresh cell for each paint, so a changed tint
 * or shadow takes effect at the next repaint whatever caused it.
 */
#include "QVTemplateImageView.h"

#include "QVTemplateImageCell.h"

#include <QPainter>

namespace zinnor {

QVTemplateImageView::QVTemplateImageView(QWidget *parent) : QWidget(parent) { }

void QVTemplateImageView::setImage(const QVImage &image)
{
    m_image = image;
    update();
}

QSize QVTemplateImageView::sizeHint() const
{
    return m_image.isNull() ? QWidget::sizeHint() : m_image.size().toSize();
}

void QVTemplateImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QVTemplateImageCell cell(m_image);
    // An unset shadow reaches the cell as null.
    cell.drawWithFrame(painter, QRectF(rect()), m_tintColor, m_shadow ? &*m_shadow : nullptr, 1.0, this);
}

} // namespace zinnor

#include "moc_QVTemplateImageView.cpp"
