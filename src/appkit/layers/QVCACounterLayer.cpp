/*
 * Draws a number by formatting the current count and handing the text to a private text layer,
 * which paints it with this layer's painter. The count goes through the keyed values of the base
 * class, so its animated value is what gets formatted.
 */
#include "QVCACounterLayer.h"

#include <QFontMetricsF>

namespace zinnor {

QVCACounterLayer::QVCACounterLayer(QGraphicsItem *parent) : QVCAFontSmoothingTextLayer(parent) { }

QVCACounterLayer::~QVCACounterLayer() = default;

QSizeF QVCACounterLayer::sizeForCount(qulonglong count) const
{
    // Measures with the same font that drawing uses, including an animated font size.
    const QFontMetricsF metrics(sizedFont());
    return {metrics.horizontalAdvance(formattedCount(count)), metrics.height()};
}

bool QVCACounterLayer::needsDisplayForKey(const QString &key) const
{
    return key == QLatin1String("count") || QVCAFontSmoothingTextLayer::needsDisplayForKey(key);
}

QVariant QVCACounterLayer::defaultValueForKey(const QString &key) const
{
    if (key == QLatin1String("count"))
        return qulonglong(0);
    return QVCAFontSmoothingTextLayer::defaultValueForKey(key);
}

void QVCACounterLayer::drawInContext(QPainter &painter)
{
    if (!m_textLayer)
        m_textLayer = std::make_unique<QVCAFontSmoothingTextLayer>();
    // Copied on every drawing, so animated values carry over; without this the helper would paint
    // with its own defaults, such as 36 point white text.
    for (const char *key : {"font", "fontSize", "alignmentMode", "foregroundColor", "backgroundColor", "cornerRadius"})
        m_textLayer->setValueForKey(QLatin1String(key), presentationValueForKey(QLatin1String(key)));
    m_textLayer->setBounds(QRectF(QPointF(0, 0), bounds().size()));
    m_textLayer->setString(formattedCount(presentationValueForKey(QStringLiteral("count")).toULongLong()));
    m_textLayer->drawInContext(painter);
}

} // namespace zinnor

#include "moc_QVCACounterLayer.cpp"
