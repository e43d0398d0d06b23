// Moving rectangles by their centre or far edges while keeping their size,
// as layout code of windows and views does. Pure.
#pragma once

#include <QRectF>

namespace zinnor {

// x = value − width / 2 (and likewise in y); the size stays.
inline void setMidX(QRectF &rect, qreal value)
{
    rect.moveLeft(value - rect.width() / 2);
}
inline void setMidY(QRectF &rect, qreal value)
{
    rect.moveTop(value - rect.height() / 2);
}
// x = value − width (and likewise in y); the size stays.
inline void setMaxX(QRectF &rect, qreal value)
{
    rect.moveLeft(value - rect.width());
}
inline void setMaxY(QRectF &rect, qreal value)
{
    rect.moveTop(value - rect.height());
}

} // namespace zinnor
