// A drop shadow as a value: colour, offset and blur radius. Drawing code
// fills paths with it through QPainter (which has no shadow state of its own:
// the shadow is rendered into an offscreen image, blurred and drawn beneath
// the shape); a widget that wants a shadow gets it as a graphics effect.
// Inner shadows of paths (QVBezierPath.h) and the thumbnails of
// QVImage are drawn with it.
//
// Offsets are in the painter's coordinates (y grows downward). The blur
// radius is the shadow's reach: a Gaussian of standard deviation radius / 2.
// Main thread only.
#pragma once

#include <QBrush>
#include <QColor>
#include <QSizeF>

class QGraphicsDropShadowEffect;
class QImage;
class QPainter;
class QPainterPath;
class QWidget;

namespace zinnor {

struct QVShadow
{
    QColor color = QColor(0, 0, 0, 85);
    QSizeF offset;
    qreal blurRadius = 0;

    static QVShadow shadowWithColor(const QColor &color, const QSizeF &offset, qreal blurRadius);
    // Gives the widget such a shadow (a QGraphicsDropShadowEffect it owns).
    static void setShadowWithColor(QWidget *widget, const QColor &color, const QSizeF &offset, qreal blurRadius);

    // Fills the path with the brush and this shadow beneath it, `times` times
    // (each repetition darkens the shadow further; nothing for 0). The
    // painter's clip and transform apply to both.
    void fillPath(QPainter &painter, const QPainterPath &path, const QBrush &brush, int times = 1) const;

    // A new graphics effect drawing this shadow (owned by the caller).
    QGraphicsDropShadowEffect *graphicsEffect() const;

    bool operator==(const QVShadow &) const = default;
};

// Blurs a premultiplied ARGB image in place with a Gaussian of the standard
// deviation (in pixels); nothing for a deviation below 0.1.
void QVBlurImage(QImage &image, qreal sigma);

} // namespace zinnor
