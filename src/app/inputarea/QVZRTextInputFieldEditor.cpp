/*
 * Stateless geometry and painting for an insertion point and a placeholder. The rectangle
 * functions turn a platform caret into the theme's bar, and the draw functions paint with the
 * Style they are given, restoring the painter afterwards.
 */
#include "QVZRTextInputFieldEditor.h"

#include "QVBezierPath.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace zinnor {

QRectF QVZRTextInputFieldEditor::customInsertionPointRect(const QRectF &rect, double thickness, double ratio)
{
    if (thickness == 0)
        return rect;
    if (!(ratio > 0))
        ratio = 1;
    // With left 10.3, top 4.6 and ratio 2 the corner becomes (10, 4.5), and the top then drops to
    // 4. The width found here is replaced by the thickness, so the bar grows rightward from its
    // aligned left edge.
    QRectF r(QPointF(std::floor(rect.left() * ratio) / ratio, std::floor(rect.top() * ratio) / ratio),
             QPointF(std::ceil(rect.right() * ratio) / ratio, std::ceil(rect.bottom() * ratio) / ratio));
    r.setWidth(thickness);
    r.moveTop(std::floor(r.top()));
    return r;
}

QRectF QVZRTextInputFieldEditor::redisplayRect(const QRectF &rect, double thickness, double ratio)
{
    if (!(ratio > 0))
        ratio = 1;
    // Edges are rounded separately, so the width is compared as it falls on the device pixels.
    // Rectangles of other widths pass through unchanged.
    const double width = std::round(rect.right() * ratio) / ratio - std::round(rect.left() * ratio) / ratio;
    return width == 1 ? customInsertionPointRect(rect, thickness, ratio) : rect;
}

void QVZRTextInputFieldEditor::drawInsertionPoint(QPainter &painter, const QRectF &rect, const Style &style)
{
    painter.save();
    if (style.cursorRoundness == 0) {
        painter.fillRect(rect, style.cursorColor);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(bezierPathWithRoundedRect(rect, cursorRadius(style)), style.cursorColor);
    }
    painter.restore();
}

void QVZRTextInputFieldEditor::drawPlaceholder(QPainter &painter, const QPointF &origin, const QString &placeholder,
                                               const QFont &font, const Style &style)
{
    if (placeholder.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, style.smoothFonts);
    painter.setFont(font);
    painter.setPen(style.placeholderColor);
    // drawText takes a baseline, hence the ascent added to the top.
    painter.drawText(QPointF(origin.x(), origin.y() + QFontMetricsF(font).ascent()), placeholder);
    painter.restore();
}

} // namespace zinnor
