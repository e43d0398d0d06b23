// The theme's drawing helpers that the result list's rows call: the item
// icon, tag colour dots, labelled extra details and the arrow of items that
// can be browsed into. The theme's drawing code implements them and installs
// itself with setSharedInstance() at start-up. Until then the default draws
// the icon through the shared QVZRItemListImageCell (no tint, no shadow) and
// leaves the rest out (no size, no width),
// which is what tests and a program without the theme's drawing can show.
// Main thread only.
#pragma once

#include "QVImage.h"
#include "QVZRItemListImageCell.h"

#include <QColor>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

namespace zinnor {

class QVZRTheme;
struct QVRange;

class QVZRThemeDrawing
{
public:
    virtual ~QVZRThemeDrawing() = default;

    // The installed drawing, or the default one.
    static QVZRThemeDrawing &sharedInstance()
    {
        std::shared_ptr<QVZRThemeDrawing> &drawing = installed();
        static QVZRThemeDrawing fallback;
        return drawing ? *drawing : fallback;
    }

    // Installs the program's drawing (null: back to the default one).
    static void setSharedInstance(std::shared_ptr<QVZRThemeDrawing> drawing) { installed() = std::move(drawing); }

    // Draws the icon into its frame (already placed in the row) through the
    // shared image cell, which renders template icons for the row's
    // background; the theme's drawing adds the theme's tint and shadow.
    virtual void drawItemListIcon(QPainter &painter, QVZRTheme &theme, const QVImage &icon, bool highlighted,
                                  const QRectF &iconFrame)
    {
        Q_UNUSED(theme)
        QVZRItemListImageCell &cell = QVZRItemListImageCell::sharedCell();
        cell.setImage(icon);
        cell.setHighlighted(highlighted);
        cell.drawWithFrame(painter, iconFrame);
        cell.setImage(QVImage());
    }

    // The size of the tag dots of the colours; the default draws none.
    virtual QSizeF sizeOfItemListColorLabels(QVZRTheme &theme, const QList<QColor> &colors)
    {
        Q_UNUSED(theme)
        Q_UNUSED(colors)
        return {};
    }
    virtual void drawItemListColorLabels(QPainter &painter, QVZRTheme &theme, const QList<QColor> &colors,
                                         bool onDarkBackground, const QPointF &origin)
    {
        Q_UNUSED(painter)
        Q_UNUSED(theme)
        Q_UNUSED(colors)
        Q_UNUSED(onDarkBackground)
        Q_UNUSED(origin)
    }

    // Draws (painter given) or only measures (null) labelled extra details at
    // the right end of the rectangle; answers the width they take.
    virtual qreal drawItemListLabeledExtraDetails(QPainter *painter, QVZRTheme &theme, const QString &details,
                                                  bool highlighted, const QVRange &deemphasizedRange,
                                                  const QRectF &rect)
    {
        Q_UNUSED(painter)
        Q_UNUSED(theme)
        Q_UNUSED(details)
        Q_UNUSED(highlighted)
        Q_UNUSED(deemphasizedRange)
        Q_UNUSED(rect)
        return 0;
    }

    // The arrow at the right end of the rectangle.
    virtual void drawItemListNavigationArrow(QPainter &painter, QVZRTheme &theme, bool onDarkBackground,
                                             const QRectF &rect)
    {
        Q_UNUSED(painter)
        Q_UNUSED(theme)
        Q_UNUSED(onDarkBackground)
        Q_UNUSED(rect)
    }

protected:
    QVZRThemeDrawing() = default;

private:
    static std::shared_ptr<QVZRThemeDrawing> &installed()
    {
        static std::shared_ptr<QVZRThemeDrawing> drawing;
        return drawing;
    }
};

} // namespace zinnor
