// One row of the statistics feature list: the count right-aligned, " × ",
// the feature's name, and under the name a bar whose length is the count
// against the largest count. It counts up, grows its bar and slides to a new
// place with animations, and can show a final state for a moment and return
// to what it showed.
#pragma once

#include "QVLayer.h"

#include <QPointF>
#include <optional>

namespace zinnor {

class QVCACounterLayer;
class QVCAFontSmoothingTextLayer;
class QVCAGrowingBarLayer;

class ZRStatisticsFeaturesItemLayer : public QVLayer
{
    Q_OBJECT
public:
    // A row for the description with the bar colour and a counter column for
    // counts of that many digits.
    ZRStatisticsFeaturesItemLayer(const QString &description, const QColor &color, int maximumCountDigits,
                                  QGraphicsItem *parent = nullptr);

    static QSizeF size() { return QSizeF(760, 46); }

    QString description() const;
    void setDescription(const QString &description);
    quint64 counterValue() const;
    QColor color() const;
    double growingLevel() const;
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    // The description's frame in the row, as wide as its text.
    QRectF descriptionFrame() const;

    // The row's centre in its parent's coordinates.
    QPointF position() const;
    void setPosition(const QPointF &center, bool animate);
    void setCounterValue(quint64 count, quint64 maximumCount, const QColor &color, bool animate);
    void setTemporaryCounterValue(quint64 count, quint64 maximumCount, const QColor &color, const QPointF &center);
    void removeTemporaryValues();

    QVCACounterLayer *counterLayer() const { return m_counter; }
    QVCAGrowingBarLayer *growingBarLayer() const { return m_bar; }

private:
    struct Saved
    {
        QPointF position;
        quint64 count;
        double level;
        QColor color;
    };

    QVCAFontSmoothingTextLayer *m_description;
    QVCACounterLayer *m_counter;
    QVCAGrowingBarLayer *m_bar;
    std::optional<Saved> m_temporaryValues;
    double m_animationDuration = 1.5;
};

} // namespace zinnor
