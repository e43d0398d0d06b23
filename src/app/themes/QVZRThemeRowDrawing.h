// The result list's and the input area's drawing helpers (QVZRThemeDrawing)
// done by the theme itself: icons in the theme's tint and shadow, tag colour
// discs, labelled extra-details badges and the navigation arrow. The program
// installs it at start-up. Main thread only.
#pragma once

#include "QVZRThemeDrawing.h"

namespace zinnor {

class QVZRThemeRowDrawing : public QVZRThemeDrawing
{
public:
    QVZRThemeRowDrawing() = default;

    void drawItemListIcon(QPainter &painter, QVZRTheme &theme, const QVImage &icon, bool highlighted,
                          const QRectF &iconFrame) override;
    QSizeF sizeOfItemListColorLabels(QVZRTheme &theme, const QList<QColor> &colors) override;
    void drawItemListColorLabels(QPainter &painter, QVZRTheme &theme, const QList<QColor> &colors,
                                 bool onDarkBackground, const QPointF &origin) override;
    qreal drawItemListLabeledExtraDetails(QPainter *painter, QVZRTheme &theme, const QString &details,
                                          bool highlighted, const QVRange &deemphasizedRange,
                                          const QRectF &rect) override;
    void drawItemListNavigationArrow(QPainter &painter, QVZRTheme &theme, bool onDarkBackground,
                                     const QRectF &rect) override;
};

} // namespace zinnor
