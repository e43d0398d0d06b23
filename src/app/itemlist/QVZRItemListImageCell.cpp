/*
 * Provides the one shared cell, built on first use, and derives its background style from the
 * highlight flag alone.
 */
#include "QVZRItemListImageCell.h"

namespace zinnor {

QVZRItemListImageCell &QVZRItemListImageCell::sharedCell()
{
    static QVZRItemListImageCell cell;
    return cell;
}

unsigned QVZRItemListImageCell::automaticTemplateImageBackgroundStyle(const QRectF &frame, const QWidget *view) const
{
    Q_UNUSED(frame)
    Q_UNUSED(view)
    return isHighlighted() ? DarkBackground : LightBackground;
}

} // namespace zinnor
