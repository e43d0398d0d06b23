#include "QVZRTagIconDrawing.h"

#include "QVShadow.h"

#include <QPainterPath>

namespace zinnor {

namespace {

QPainterPath oval(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

} // namespace

void QVZRTagIconDrawing::drawTagIconInRect(QPainter &painter, const QRectF &rect, const QColor &color,
                                           int shadowDirection, bool highlighted)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QVShadow shadow =
        QVShadow::shadowWithColor(QColor::fromRgbF(0, 0, 0, 0.2f), QSizeF(0, -shadowDirection * rect.height() / 24), 1);
    QRectF current = rect;
    qreal ringInset = 0;
    if (!highlighted) {
        shadow.fillPath(painter, oval(current), QColor(200, 200, 200));
        current = current.adjusted(0.5, 0.5, -0.5, -0.5);
        ringInset = 0.5;
    }
    shadow.fillPath(painter, oval(current), Qt::white);
    const qreal dx = current.width() * 0.09 - ringInset;
    const qreal dy = current.height() * 0.09 - ringInset;
    painter.fillPath(oval(current.adjusted(dx, dy, -dx, -dy)), color);
    painter.restore();
}

} // namespace zinnor
