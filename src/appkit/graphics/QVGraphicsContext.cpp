/*
 * Reads m11 of the painter's device transform, which mirroring makes negative, and counts results
 * above 1 as high density.
 */
#include "QVGraphicsContext.h"

#include <QPainter>
#include <cmath>

namespace zinnor {

double contentsScale(const QPainter &painter)
{
    if (!painter.isActive())
        return 1.0;
    return std::abs(painter.deviceTransform().m11());
}

bool isRetina(const QPainter &painter)
{
    return contentsScale(painter) > 1.0;
}

} // namespace zinnor
