// The dot of a file's colour tag, as item icons and the index window show
// it: a white dot with a faint shadow and a grey ring, and the tag colour
// inside. Main thread only.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace zinnor {

class QVZRTagIconDrawing
{
public:
    // Draws the dot into the rectangle. The shadow falls by a 24th of the
    // height: downward for a direction of -1 (item icons), upward for 1.
    // Highlighted (a selected row): no grey ring, the coloured dot 9 % in.
    static void drawTagIconInRect(QPainter &painter, const QRectF &rect, const QColor &color, int shadowDirection,
                                  bool highlighted);
};

} // namespace zinnor
