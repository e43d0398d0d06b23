// A layer that fills its bounds with a background colour (rounded by its
// corner radius) and draws one text centred vertically between a left and a
// right margin: the statistics window's hover labels and the help text of its
// feature list, which fade, move and change text with the graphs. Every value
// repaints the layer when it changes. Main thread only.
#pragma once

#include "QVLayer.h"

#include <QFont>

namespace zinnor {

class QVCAVerticallyCenteredTextLayer : public QVLayer
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundFillColor READ backgroundFillColor WRITE setBackgroundFillColor)
    Q_PROPERTY(QFont font READ font WRITE setFont)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QString string READ string WRITE setString)
    Q_PROPERTY(qreal leftMargin READ leftMargin WRITE setLeftMargin)
    Q_PROPERTY(qreal rightMargin READ rightMargin WRITE setRightMargin)
    Q_PROPERTY(qreal additionalTextYOffset READ additionalTextYOffset WRITE setAdditionalTextYOffset)
public:
    explicit QVCAVerticallyCenteredTextLayer(QGraphicsItem *parent = nullptr);

    QColor backgroundFillColor() const { return valueForKey(QStringLiteral("backgroundFillColor")).value<QColor>(); }
    void setBackgroundFillColor(const QColor &color) { setValueForKey(QStringLiteral("backgroundFillColor"), color); }
    QFont font() const { return valueForKey(QStringLiteral("font")).value<QFont>(); }
    void setFont(const QFont &font) { setValueForKey(QStringLiteral("font"), font); }
    QColor foregroundColor() const { return valueForKey(QStringLiteral("foregroundColor")).value<QColor>(); }
    void setForegroundColor(const QColor &color) { setValueForKey(QStringLiteral("foregroundColor"), color); }
    // The paragraph's horizontal alignment (Qt::AlignmentFlag), left by default.
    int alignment() const { return valueForKey(QStringLiteral("alignment")).toInt(); }
    void setAlignment(int alignment) { setValueForKey(QStringLiteral("alignment"), alignment); }
    QString string() const { return valueForKey(QStringLiteral("string")).toString(); }
    void setString(const QString &string) { setValueForKey(QStringLiteral("string"), string); }
    qreal leftMargin() const { return valueForKey(QStringLiteral("leftMargin")).toDouble(); }
    void setLeftMargin(qreal margin) { setValueForKey(QStringLiteral("leftMargin"), margin); }
    qreal rightMargin() const { return valueForKey(QStringLiteral("rightMargin")).toDouble(); }
    void setRightMargin(qreal margin) { setValueForKey(QStringLiteral("rightMargin"), margin); }
    // Points the text moves up from the centre.
    qreal additionalTextYOffset() const { return valueForKey(QStringLiteral("additionalTextYOffset")).toDouble(); }
    void setAdditionalTextYOffset(qreal offset) { setValueForKey(QStringLiteral("additionalTextYOffset"), offset); }

    // The size of the string drawn in the font; zero without a string.
    QSizeF size() const;
    // Where a text of that height is drawn in bounds of that size: between
    // the margins, centred vertically, moved up by the offset.
    static QRectF textRectForBoundsSize(const QSizeF &bounds, qreal textHeight, qreal leftMargin, qreal rightMargin,
                                        qreal additionalTextYOffset);

    bool needsDisplayForKey(const QString &key) const override;
    QVariant defaultValueForKey(const QString &key) const override;
    void drawInContext(QPainter &painter) override;
};

} // namespace zinnor
