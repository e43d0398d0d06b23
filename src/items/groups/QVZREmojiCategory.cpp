/*
 * Draws an emoji category's symbol, framed at larger sizes, and lists its emoji by last use. The
 * members come from the inherited items(), which walks the rule's candidates anew on each call.
 */
#include "QVZREmojiCategory.h"

#include "QVZRItemSorting.h"

#include <QPainter>
#include <QPainterPath>

namespace zinnor {

void QVZREmojiCategory::setIcon(const QVImage &icon)
{
    m_icon = icon;
    m_icon.setTemplate(true);
}

QVImage QVZREmojiCategory::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(highlighted)
    if (size.width() <= 16)
        return m_icon;
    // The closure takes copies of the width and symbol, so it holds no pointer to this category.
    const qreal width = size.width();
    const QVImage symbol = m_icon;
    QVImage framed = QVImage::imageWithSize(size, false, [width, symbol](QPainter &painter, const QRectF &rect) {
        painter.save();
        QPen pen(Qt::black);
        // On a 32 by 32 rectangle the pen is 2 wide, the corner radius 4 and the frame 24 by 24;
        // the symbol, inset by 8 on each side, gets 16 by 16.
        pen.setWidthF(width * 0.0625);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = width * 0.125;
        painter.drawRoundedRect(rect.adjusted(4, 4, -4, -4), radius, radius);
        painter.restore();
        // Without a symbol the frame is still drawn, empty.
        if (!symbol.isNull()) {
            const qreal dx = rect.width() / 4;
            const qreal dy = rect.height() / 4;
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(1.0);
            symbol.draw(painter, rect.adjusted(dx, dy, -dx, -dy));
            painter.restore();
        }
        return true;
    });
    framed.setTemplate(true);
    return framed;
}

QVZRItemList QVZREmojiCategory::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    return QVZRSortItemsByLastAccess(items());
}

} // namespace zinnor
