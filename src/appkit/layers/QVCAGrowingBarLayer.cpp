/*
 * Paints a bar whose length follows the value under growingLevel. drawInContext reads level and
 * colour through presentationValueForKey, and needsDisplayForKey names the same two keys as
 * needing a repaint, so a further value used in the painting belongs in both, with its default in
 * defaultValueForKey.
 */
#include "QVCAGrowingBarLayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace zinnor {

QVCAGrowingBarLayer::QVCAGrowingBarLayer(QGraphicsItem *parent) : QVLayer(parent) { }

bool QVCAGrowingBarLayer::needsDisplayForKey(const QString &key) const
{
    return key == QLatin1String("growingLevel") || key == QLatin1String("color") || QVLayer::needsDisplayForKey(key);
}

QVariant QVCAGrowingBarLayer::defaultValueForKey(const QString &key) const
{
    if (key == QLatin1String("growingLevel"))
        return 0.0;
    if (key == QLatin1String("color"))
        return QColor(Qt::black);
    return QVLayer::defaultValueForKey(key);
}

void QVCAGrowingBarLayer::drawInContext(QPainter &painter)
{
    painter.save();
    const QColor color = presentationValueForKey(QStringLiteral("color")).value<QColor>();
    const double level = presentationValueForKey(QStringLiteral("growingLevel")).toDouble();
    const qreal w = bounds().width();
    const qreal h = bounds().height();
    QColor track = color;
    track.setAlphaF(trackAlpha);
    QColor clear = color;
    clear.setAlphaF(0);
    // The fade takes the last fadingWidth points and the level is measured against the rest: with
    // a width of 228 the length is 200, so level 0.5 fills 100 points and level 1 ends where the
    // fade begins.
    const qreal length = w - fadingWidth;

    QLinearGradient fade(QPointF(length, 0), QPointF(length + fadingWidth, 0));
    fade.setColorAt(0, track);
    fade.setColorAt(1, clear);
    fade.setSpread(QGradient::PadSpread);
    painter.fillRect(QRectF(length, 0, fadingWidth, h), fade);
    painter.fillRect(QRectF(0, 0, length, h), track);
    // The filled length is rounded up to a whole point.
    painter.fillRect(QRectF(0, 0, std::ceil(level * length), h), color);
    painter.restore();
}

} // namespace zinnor

#include "moc_QVCAGrowingBarLayer.cpp"
