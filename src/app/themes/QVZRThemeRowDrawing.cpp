#include "QVZRThemeRowDrawing.h"

#include "QVZRTheme.h"

namespace zinnor {

void QVZRThemeRowDrawing::drawItemListIcon(QPainter &painter, QVZRTheme &theme, const QVImage &icon,
                                           bool highlighted, const QRectF &iconFrame)
{
    theme.drawIcon(painter, icon, highlighted, iconFrame, 1.0);
}

QSizeF QVZRThemeRowDrawing::sizeOfItemListColorLabels(QVZRTheme &theme, const QList<QColor> &colors)
{
    return theme.sizeOfItemListColorLabels(colors);
}

void QVZRThemeRowDrawing::drawItemListColorLabels(QPainter &painter, QVZRTheme &theme, const QList<QColor> &colors,
                                                  bool onDarkBackground, const QPointF &origin)
{
    theme.drawItemListColorLabels(painter, colors, onDarkBackground, origin);
}

qreal QVZRThemeRowDrawing::drawItemListLabeledExtraDetails(QPainter *painter, QVZRTheme &theme,
                                                           const QString &details, bool highlighted,
                                                           const QVRange &deemphasizedRange, const QRectF &rect)
{
    return theme.drawItemListLabeledExtraDetails(painter, details, highlighted, deemphasizedRange, rect);
}

void QVZRThemeRowDrawing::drawItemListNavigationArrow(QPainter &painter, QVZRTheme &theme, bool onDarkBackground,
                                                      const QRectF &rect)
{
    theme.drawItemListNavigationArrowImageOnDarkBackground(painter, onDarkBackground, rect);
}

} // namespace zinnor
