/*
 * Turns a count into a share of its maximum and derives both the text and the font size from that
 * share. drawInContext takes its box from displayedTextRect, which measures displayedText in
 * displayedFont, and then draws with the same two, so box and text agree as long as they all read
 * presentation values. Nothing is cached; each call computes its result again.
 */
#include "QVCAGrowingCountLayer.h"

#include "QVFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace zinnor {

QVCAGrowingCountLayer::QVCAGrowingCountLayer(QGraphicsItem *parent) : QVLayer(parent) { }

QVCAGrowingCountLayer *QVCAGrowingCountLayer::growingCountWithFontName(const QString &fontName,
                                                                       qreal minimalFontSize, qreal maximalFontSize)
{
    // The layer has no parent item yet, so the caller must give it one or delete it.
    auto *layer = new QVCAGrowingCountLayer;
    layer->setFontName(fontName);
    layer->setMaximumFontSize(maximalFontSize);
    layer->setMinimumFontSize(minimalFontSize);
    return layer;
}

double QVCAGrowingCountLayer::fraction() const
{
    // Held as a double, which makes the division below a floating-point one; a maximum of 0
    // returns before it. The result is not capped: a count above the maximum gives more than 1.
    const double maximum = presentationValueForKey(QStringLiteral("maximumCount")).toULongLong();
    if (maximum <= 0)
        return 0;
    return double(presentationValueForKey(QStringLiteral("count")).toULongLong()) / maximum;
}

qreal QVCAGrowingCountLayer::displayedFontSize() const
{
    const double minimum = presentationValueForKey(QStringLiteral("minimumFontSize")).toDouble();
    const double maximum = presentationValueForKey(QStringLiteral("maximumFontSize")).toDouble();
    // With sizes 10 and 50, a count of 25 out of 100 gives 10 + 40 * 0.25 = 20 points; the
    // additional increase is then added whole, whatever the count.
    return minimum + (maximum - minimum) * fraction()
        + presentationValueForKey(QStringLiteral("additionalFontSizeIncrease")).toDouble();
}

QFont QVCAGrowingCountLayer::displayedFont() const
{
    return safeFontWithName(presentationValueForKey(QStringLiteral("fontName")).toString(), displayedFontSize());
}

QString QVCAGrowingCountLayer::displayedText() const
{
    QString format = presentationValueForKey(QStringLiteral("formatString")).toString();
    // The test is for null, not for empty: an empty format that is not null is kept and gives an
    // empty text.
    if (format.isNull())
        format = QStringLiteral("%@");
    const QString number = QString::number(qint64(std::trunc(fraction() * 100)));
    return QString(format).replace(QLatin1String("%@"), number);
}

QRectF QVCAGrowingCountLayer::displayedTextRect() const
{
    const QFont font = displayedFont();
    const QFontMetricsF metrics(font);
    const QString text = displayedText();
    const qreal tw = metrics.horizontalAdvance(text) + 0.5;
    const qreal th = metrics.height();
    const qreal w = bounds().width();
    const qreal h = bounds().height();
    qreal y;
    switch (presentationValueForKey(QStringLiteral("verticalAlignment")).toUInt()) {
    case Top:
        y = 0;
        break;
    // With h = 50, a text height of 20 and a descent of 4, y is 34 and the baseline lies 16 below
    // it, at 50.
    case Baseline:
        // The descent below the bottom edge: the baseline lies on it.
        y = h - th + metrics.descent();
        break;
    // Centred, and also any number outside the enum.
    default:
        y = (h - th) * 0.5;
        break;
    }
    // Every edge to the nearest whole point.
    const qreal left = std::round((w - tw) * 0.5);
    // The far edges are rounded themselves and the size is the difference: with w = 100 and tw =
    // 41 the sides 29.5 and 70.5 become 30 and 71. Rounding position and size separately could
    // move the far edge.
    const qreal top = std::round(y);
    return {left, top, std::round((w - tw) * 0.5 + tw) - left, std::round(y + th) - top};
}

bool QVCAGrowingCountLayer::needsDisplayForKey(const QString &key) const
{
    static const QStringList keys{QStringLiteral("count"), QStringLiteral("additionalFontSizeIncrease"),
                                  QStringLiteral("color"), QStringLiteral("verticalAlignment")};
    return keys.contains(key) || QVLayer::needsDisplayForKey(key);
}

QVariant QVCAGrowingCountLayer::defaultValueForKey(const QString &key) const
{
    if (key == QLatin1String("minimumFontSize") || key == QLatin1String("maximumFontSize")
        || key == QLatin1String("additionalFontSizeIncrease"))
        return 0.0;
    if (key == QLatin1String("verticalAlignment"))
        return uint(Centred);
    if (key == QLatin1String("count"))
        return qulonglong(0);
    if (key == QLatin1String("maximumCount"))
        return qulonglong(100);
    if (key == QLatin1String("color"))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    return QVLayer::defaultValueForKey(key);
}

void QVCAGrowingCountLayer::drawInContext(QPainter &painter)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF rect = displayedTextRect();
    painter.fillRect(rect, Qt::white);
    painter.setFont(displayedFont());
    painter.setPen(presentationValueForKey(QStringLiteral("color")).value<QColor>());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, displayedText());
    painter.restore();
}

} // namespace zinnor

#include "moc_QVCAGrowingCountLayer.cpp"
