/*
 * Paints a small dot or ring in the middle of a frame. The widget's paintEvent() passes its
 * rectangle and state to the static drawing code and leaves the base class out, so no label or
 * focus mark appears.
 */
#include "QVFlatRadioButton.h"

#include <QPainter>

namespace zinnor {

QColor QVFlatRadioButtonCell::color(bool enabled)
{
    return enabled ? QColor::fromRgbF(0.33f, 0.33f, 0.33f, 0.35f) : QColor(226, 226, 226);
}

void QVFlatRadioButtonCell::drawWithFrame(QPainter &painter, const QRectF &frame, Qt::CheckState state, bool enabled)
{
    // The painter belongs to the caller, so its pen, brush and hints are restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = frame.center();
    if (state == Qt::Checked) {
        painter.setPen(QPen(color(enabled), 1.0));
        painter.setBrush(Qt::NoBrush);
        // The pen straddles the outline, so the ring measures 13 across its outer edge; the dot
        // has no pen and measures 10.
        painter.drawEllipse(QRectF(centre - QPointF(6, 6), QSizeF(12, 12)));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color(enabled));
        painter.drawEllipse(QRectF(centre - QPointF(5, 5), QSizeF(10, 10)));
    }
    painter.restore();
}

QVFlatRadioButton::QVFlatRadioButton(QWidget *parent) : QRadioButton(parent) { }

void QVFlatRadioButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QVFlatRadioButtonCell::drawWithFrame(painter, QRectF(rect()), isChecked() ? Qt::Checked : Qt::Unchecked,
                                         isEnabled());
}

} // namespace zinnor

#include "moc_QVFlatRadioButton.cpp"
