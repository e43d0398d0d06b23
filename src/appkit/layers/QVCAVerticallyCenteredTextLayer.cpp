/*
 * Fills the background and draws one text over it, in the rectangle that textRectForBoundsSize
 * computes. The helper measured serves both size(), which uses the values read by the getters, and
 * drawInContext, which uses the presentation values. A further value that affects the painting
 * needs its key in redrawKeys, and a default here if the base class has no fitting one.
 */
#include "QVCAVerticallyCenteredTextLayer.h"

#include "QVFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace zinnor {

namespace {

const QStringList &redrawKeys()
{
    static const QStringList keys{QStringLiteral("backgroundFillColor"), QStringLiteral("font"),
                                  QStringLiteral("foregroundColor"), QStringLiteral("alignment"),
                                  QStringLiteral("string"), QStringLiteral("leftMargin"),
                                  QStringLiteral("rightMargin"), QStringLiteral("additionalTextYOffset")};
    return keys;
}

// The width is the advance of the whole string without wrapping, and the height is that of one
// line of the font, however long the string is.
QSizeF measured(const QString &string, const QFont &font)
{
    if (string.isEmpty())
        return {};
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(string), metrics.height()};
}

} // namespace

QVCAVerticallyCenteredTextLayer::QVCAVerticallyCenteredTextLayer(QGraphicsItem *parent) : QVLayer(parent) { }

QSizeF QVCAVerticallyCenteredTextLayer::size() const
{
    return measured(string(), font());
}

QRectF QVCAVerticallyCenteredTextLayer::textRectForBoundsSize(const QSizeF &bounds, qreal textHeight,
                                                              qreal leftMargin, qreal rightMargin,
                                                              qreal additionalTextYOffset)
{
    // For bounds of 100 by 30, a text height of 16, margins of 5 and 10 and an offset of 2, this
    // gives x = 5, y = 15 - 8 - 2 = 5, width 85 and height 16. A positive offset is subtracted
    // because y grows downwards.
    return {leftMargin, bounds.height() * 0.5 - textHeight * 0.5 - additionalTextYOffset,
            bounds.width() - leftMargin - rightMargin, textHeight};
}

bool QVCAVerticallyCenteredTextLayer::needsDisplayForKey(const QString &key) const
{
    return redrawKeys().contains(key) || QVLayer::needsDisplayForKey(key);
}

QVariant QVCAVerticallyCenteredTextLayer::defaultValueForKey(const QString &key) const
{
    if (key == QLatin1String("backgroundFillColor"))
        return QColor(Qt::transparent);
    if (key == QLatin1String("font"))
        return systemFontOfSize(systemFontSize());
    // Read from the palette on each call, so a default asked for after a palette change has the
    // new text colour.
    if (key == QLatin1String("foregroundColor"))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    if (key == QLatin1String("alignment"))
        return int(Qt::AlignLeft);
    if (key == QLatin1String("leftMargin") || key == QLatin1String("rightMargin")
        || key == QLatin1String("additionalTextYOffset"))
        return 0.0;
    return QVLayer::defaultValueForKey(key);
}

void QVCAVerticallyCenteredTextLayer::drawInContext(QPainter &painter)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Filled before the text is tested, so a layer without a string still shows its background.
    fillBackground(painter, presentationValueForKey(QStringLiteral("backgroundFillColor")).value<QColor>());
    const QString text = presentationValueForKey(QStringLiteral("string")).toString();
    if (!text.isEmpty()) {
        const QFont font = presentationValueForKey(QStringLiteral("font")).value<QFont>();
        const QSizeF textSize = measured(text, font);
        const QRectF rect = textRectForBoundsSize(
            bounds().size(), textSize.height(), presentationValueForKey(QStringLiteral("leftMargin")).toDouble(),
            presentationValueForKey(QStringLiteral("rightMargin")).toDouble(),
            presentationValueForKey(QStringLiteral("additionalTextYOffset")).toDouble());
        painter.setFont(font);
        painter.setPen(presentationValueForKey(QStringLiteral("foregroundColor")).value<QColor>());
        // Vertical flags in the stored alignment are dropped, since the rectangle already does the
        // centring and a stray one would compete with AlignTop.
        const int alignment = presentationValueForKey(QStringLiteral("alignment")).toInt() & Qt::AlignHorizontal_Mask;
        painter.drawText(rect, alignment | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    painter.restore();
}

} // namespace zinnor

#include "moc_QVCAVerticallyCenteredTextLayer.cpp"
