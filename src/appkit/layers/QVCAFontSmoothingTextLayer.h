// A text layer: one line of text in a font, size, colour and horizontal
// alignment at the top of its bounds, over its background colour, drawn
// antialiased. The counter layer draws its number with one. Main thread only.
#pragma once

#include "QVLayer.h"

#include <QFont>

namespace zinnor {

class QVCAFontSmoothingTextLayer : public QVLayer
{
    Q_OBJECT
    Q_PROPERTY(QString string READ string WRITE setString)
    Q_PROPERTY(QFont font READ font WRITE setFont)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
    Q_PROPERTY(int alignmentMode READ alignmentMode WRITE setAlignmentMode)
public:
    explicit QVCAFontSmoothingTextLayer(QGraphicsItem *parent = nullptr);

    QString string() const { return valueForKey(QStringLiteral("string")).toString(); }
    void setString(const QString &string) { setValueForKey(QStringLiteral("string"), string); }
    // The typeface; fontSize gives its size in points.
    QFont font() const { return valueForKey(QStringLiteral("font")).value<QFont>(); }
    void setFont(const QFont &font) { setValueForKey(QStringLiteral("font"), font); }
    qreal fontSize() const { return valueForKey(QStringLiteral("fontSize")).toDouble(); }
    void setFontSize(qreal size) { setValueForKey(QStringLiteral("fontSize"), size); }
    QColor foregroundColor() const { return valueForKey(QStringLiteral("foregroundColor")).value<QColor>(); }
    void setForegroundColor(const QColor &color) { setValueForKey(QStringLiteral("foregroundColor"), color); }
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    int alignmentMode() const { return valueForKey(QStringLiteral("alignmentMode")).toInt(); }
    void setAlignmentMode(int alignment) { setValueForKey(QStringLiteral("alignmentMode"), alignment); }

    // The font at the layer's size.
    QFont sizedFont() const;

    bool needsDisplayForKey(const QString &key) const override;
    QVariant defaultValueForKey(const QString &key) const override;
    void drawInContext(QPainter &painter) override;
};

} // namespace zinnor
