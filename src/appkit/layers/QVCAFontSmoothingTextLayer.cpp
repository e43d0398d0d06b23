/*
 * Paints one line of text over an optional background, taking font, colour, alignment and string
 * from the layer's keyed values. sizedFont() merges the separate font and size keys, and drawing
 * reads presentation values, so a repaint shows an animation's current step. QVCACounterLayer
 * builds on these methods.
 */
#include "QVCAFontSmoothingTextLayer.h"

#include "QVFont.h"

#include <QPainter>

namespace zinnor {

QVCAFontSmoothingTextLayer::QVCAFontSmoothingTextLayer(QGraphicsItem *parent) : QVLayer(parent) { }

QFont QVCAFontSmoothingTextLayer::sizedFont() const
{
    QFont sized = presentationValueForKey(QStringLiteral("font")).value<QFont>();
    const qreal size = presentationValueForKey(QStringLiteral("fontSize")).toDouble();
    // QFont needs a size above 0. As the default is 36, the font's own size is used only when the
    // key is set to 0 or less.
    if (size > 0)
        sized.setPointSizeF(size);
    return sized;
}

bool QVCAFontSmoothingTextLayer::needsDisplayForKey(const QString &key) const
{
    static const QStringList keys{QStringLiteral("string"), QStringLiteral("font"), QStringLiteral("fontSize"),
                                  QStringLiteral("foregroundColor"), QStringLiteral("alignmentMode")};
    return keys.contains(key) || QVLayer::needsDisplayForKey(key);
}

QVariant QVCAFontSmoothingTextLayer::defaultValueForKey(const QString &key) const
{
    if (key == QLatin1String("font"))
        return systemFontOfSize(systemFontSize());
    if (key == QLatin1String("fontSize"))
        return 36.0;
    if (key == QLatin1String("foregroundColor"))
        return QColor(Qt::white);
    if (key == QLatin1String("alignmentMode"))
        return int(Qt::AlignLeft);
    return QVLayer::defaultValueForKey(key);
}

void QVCAFontSmoothingTextLayer::drawInContext(QPainter &painter)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Comes before the text so that it lies beneath it, and outside the test below so that an
    // empty string still gets its background.
    fillBackground(painter, presentationValueForKey(QStringLiteral("backgroundColor")).value<QColor>());
    const QString text = presentationValueForKey(QStringLiteral("string")).toString();
    if (!text.isEmpty()) {
        painter.setFont(sizedFont());
        painter.setPen(presentationValueForKey(QStringLiteral("foregroundColor")).value<QColor>());
        // Keeps just the horizontal part; a vertical flag in the value would otherwise conflict
        // with the AlignTop added below.
        const int alignment =
            presentationValueForKey(QStringLiteral("alignmentMode")).toInt() & Qt::AlignHorizontal_Mask;
        painter.drawText(QRectF(QPointF(0, 0), bounds().size()), alignment | Qt::AlignTop | Qt::TextSingleLine,
                         text);
    }
    painter.restore();
}

} // namespace zinnor

#include "moc_QVCAFontSmoothingTextLayer.cpp"
