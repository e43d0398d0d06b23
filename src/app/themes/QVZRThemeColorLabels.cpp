// Tag colours as a row of overlapping discs. Each disc is a ring and a
// filled centre; every disc after the first is cut where the one before it
// lies (widened by the ring), so that it seems to lie behind it with a thin
// gap. The disc images draw on demand at the resolution of whatever they are
// drawn into, and are kept in the theme's colour-label cache under the
// colour's "r g b [a]" text, with " clipped" and " onDarkBackground" added
// for those kinds.
#include "QVColor.h"
#include "QVZRTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// At most this many discs are shown.
constexpr int maximumColorLabels = 3;
// The diameter of a theme that gives none.
constexpr qreal defaultCircleDiameter = 14;

qreal circleDiameter(QVZRTheme &theme)
{
    const qreal diameter = theme.itemListLabelCircleDiameter();
    return diameter > 0 ? diameter : defaultCircleDiameter;
}

QString discKey(const QColor &color, bool clipped, bool onDarkBackground)
{
    QString key = RGBString(color);
    if (clipped)
        key += QStringLiteral(" clipped");
    if (onDarkBackground)
        key += QStringLiteral(" onDarkBackground");
    return key;
}

QVImage plainDisc(qreal diameter, qreal strokeWidth, const QColor &ringColor, const QColor &color)
{
    return QVImage::imageWithSize(
        QSizeF(diameter, diameter), false, [=](QPainter &painter, const QRectF &rect) {
            const qreal scale = rect.width() / diameter;
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ringColor);
            painter.drawEllipse(rect);
            painter.setBrush(color);
            const qreal inset = strokeWidth * scale;
            painter.drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
            painter.restore();
            return true;
        });
}

QVImage clippedDisc(qreal diameter, qreal strokeWidth, const QVImage &disc)
{
    return QVImage::imageWithSize(
        QSizeF(diameter, diameter), false, [=](QPainter &painter, const QRectF &rect) {
            const qreal scale = rect.width() / diameter;
            // The previous disc, grown by the ring, half a disc to the left.
            const qreal grow = strokeWidth * scale;
            const QRectF previous =
                rect.adjusted(-grow, -grow, grow, grow).translated(-rect.width() * 0.5, 0);
            QPainterPath square;
            square.addRect(rect);
            QPainterPath hole;
            hole.addEllipse(previous);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipPath(square.subtracted(hole), Qt::IntersectClip);
            disc.draw(painter, rect);
            painter.restore();
            return true;
        });
}

} // namespace

QSizeF QVZRTheme::sizeOfItemListColorLabels(const QList<QColor> &colors)
{
    const qreal diameter = circleDiameter(*this);
    const qsizetype count = qMin<qsizetype>(colors.size(), maximumColorLabels);
    return {((count - 1) * 0.5 + 1) * diameter, diameter};
}

void QVZRTheme::drawItemListColorLabels(QPainter &painter, const QList<QColor> &colors, bool onDarkBackground,
                                        const QPointF &point)
{
    const qreal diameter = circleDiameter(*this);
    const qreal strokeWidth = itemListLabelCircleStrokeWidth();
    QHash<QString, QVImage> &cache = colorLabelImageCache();
    qreal x = point.x();
    const qsizetype count = qMin<qsizetype>(colors.size(), maximumColorLabels);
    for (qsizetype i = 0; i < count; ++i) {
        const QColor &color = colors.at(i);
        const bool clipped = i > 0;
        const QString key = discKey(color, clipped, onDarkBackground);
        QVImage image = cache.value(key);
        if (image.isNull()) {
            const QColor ringColor = onDarkBackground
                ? itemListLabelCircleHighlightStrokeColor().color()
                : offsetWithLevel(color, -itemListLabelCircleStrokeShadowLevel());
            image = plainDisc(diameter, strokeWidth, ringColor, color);
            if (clipped)
                image = clippedDisc(diameter, strokeWidth, image);
            cache.insert(key, image);
        }
        image.draw(painter, QRectF(QPointF(x, point.y()), image.size()));
        x += image.size().width() * 0.5;
    }
}
