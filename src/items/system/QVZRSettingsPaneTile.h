// The tile of a settings panel's icon: a symbolic (one-colour) icon drawn
// white on a coloured rounded square, the way the desktop's settings show
// their panels. 32 × 32 points: the square inset by 3 with corner radius 6
// under a faint shadow, a white gloss over its upper four fifths (not on a
// black tile), and the symbol fitted into a box whose inset follows the
// symbol's scale. Main thread or any thread: it draws into images only.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

namespace zinnor {

namespace QVZRSettingsPaneTile {

constexpr qreal Side = 32;
// The tile colour of the symbolic panel icons.
inline QColor grayFill()
{
    return QColor(0x8e, 0x8e, 0x93);
}

// The symbol box's inset on every side for a scale: (1 − 0.69 × scale) × 16,
// rounded half away from zero (1.0 gives 5, 1.1 gives 4, 0.9 gives 6).
int symbolInset(qreal scale);
// The size of an image fitted into a box, keeping its aspect ratio.
QSizeF fittedSize(const QSizeF &image, const QSizeF &box);
// The tile of the symbol with the colour, scale and offset (points to the
// right and upward), at the device pixel ratio.
QImage tileImage(const QImage &symbol, const QColor &fill, qreal scale = 1.0, const QPointF &offset = {},
                 qreal devicePixelRatio = 1.0);

} // namespace QVZRSettingsPaneTile

} // namespace zinnor
