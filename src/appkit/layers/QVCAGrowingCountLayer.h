// A number whose font grows with it: the count is shown as the whole
// percentage of maximumCount (the count itself with the default maximum of
// 100) in a font between the minimum size (at 0) and the maximum size (at
// maximumCount), on a white rectangle that fits the text. The statistics
// window's big numbers count up by animating `count`. A maximum of 0 shows
// 0 at the minimum size. Main thread only.
#pragma once

#include "QVLayer.h"

#include <QFont>

namespace zinnor {

class QVCAGrowingCountLayer : public QVLayer
{
    Q_OBJECT
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(QString formatString READ formatString WRITE setFormatString)
    Q_PROPERTY(double minimumFontSize READ minimumFontSize WRITE setMinimumFontSize)
    Q_PROPERTY(double maximumFontSize READ maximumFontSize WRITE setMaximumFontSize)
    Q_PROPERTY(uint verticalAlignment READ verticalAlignment WRITE setVerticalAlignment)
    Q_PROPERTY(qulonglong count READ count WRITE setCount)
    Q_PROPERTY(qulonglong maximumCount READ maximumCount WRITE setMaximumCount)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(double additionalFontSizeIncrease READ additionalFontSizeIncrease WRITE setAdditionalFontSizeIncrease)
public:
    enum VerticalAlignment : uint {
        Centred = 0,
        Top = 1,
        Baseline = 2, // the baseline on the bottom edge
    };

    explicit QVCAGrowingCountLayer(QGraphicsItem *parent = nullptr);
    static QVCAGrowingCountLayer *growingCountWithFontName(const QString &fontName, qreal minimalFontSize,
                                                           qreal maximalFontSize);

    QString fontName() const { return valueForKey(QStringLiteral("fontName")).toString(); }
    void setFontName(const QString &name) { setValueForKey(QStringLiteral("fontName"), name); }
    // One "%@", replaced by the number; "%@" when not set.
    QString formatString() const { return valueForKey(QStringLiteral("formatString")).toString(); }
    void setFormatString(const QString &format) { setValueForKey(QStringLiteral("formatString"), format); }
    double minimumFontSize() const { return valueForKey(QStringLiteral("minimumFontSize")).toDouble(); }
    void setMinimumFontSize(double size) { setValueForKey(QStringLiteral("minimumFontSize"), size); }
    double maximumFontSize() const { return valueForKey(QStringLiteral("maximumFontSize")).toDouble(); }
    void setMaximumFontSize(double size) { setValueForKey(QStringLiteral("maximumFontSize"), size); }
    uint verticalAlignment() const { return valueForKey(QStringLiteral("verticalAlignment")).toUInt(); }
    void setVerticalAlignment(uint alignment) { setValueForKey(QStringLiteral("verticalAlignment"), alignment); }
    qulonglong count() const { return valueForKey(QStringLiteral("count")).toULongLong(); }
    void setCount(qulonglong count) { setValueForKey(QStringLiteral("count"), count); }
    qulonglong maximumCount() const { return valueForKey(QStringLiteral("maximumCount")).toULongLong(); }
    void setMaximumCount(qulonglong count) { setValueForKey(QStringLiteral("maximumCount"), count); }
    QColor color() const { return valueForKey(QStringLiteral("color")).value<QColor>(); }
    void setColor(const QColor &color) { setValueForKey(QStringLiteral("color"), color); }
    double additionalFontSizeIncrease() const
    {
        return valueForKey(QStringLiteral("additionalFontSizeIncrease")).toDouble();
    }
    void setAdditionalFontSizeIncrease(double points)
    {
        setValueForKey(QStringLiteral("additionalFontSizeIncrease"), points);
    }

    // What is painted now: the font size, the text and its white rectangle.
    qreal displayedFontSize() const;
    QString displayedText() const;
    QRectF displayedTextRect() const;

    bool needsDisplayForKey(const QString &key) const override;
    QVariant defaultValueForKey(const QString &key) const override;
    void drawInContext(QPainter &painter) override;

private:
    double fraction() const;
    QFont displayedFont() const;
};

} // namespace zinnor
