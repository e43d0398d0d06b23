// The base of the animated layers that the statistics window draws its rows,
// graphs, ring counters and hover labels with: a graphics item of a given
// bounds whose drawn values are kept by key. Each value has a model value
// (what was last set: the end value of any animation) and a running value
// (what is painted while an animation runs). A subclass names the keys that
// repaint it (needsDisplayForKey()) and their defaults (defaultValueForKey()),
// exposes each key as a property, and paints from running values in
// drawInContext().
//
// Setting a value takes effect at once (no implicit animation, no cross-fade
// of old contents) and ends a running animation of that key; animate() runs
// one from a value to another with the given duration and curve. Sublayers
// are child items; the layers live in a QGraphicsScene shown by a
// QGraphicsView. Main thread only.
#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QGraphicsObject>
#include <QHash>
#include <QPointer>
#include <QVariant>

class QPropertyAnimation;
class QVariantAnimation;

namespace zinnor {

class QVLayer : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(QRectF bounds READ bounds WRITE setBounds)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit QVLayer(QGraphicsItem *parent = nullptr);
    ~QVLayer() override;

    // The standard curve of the layers' animations: slow at both ends (the
    // cubic Bézier curve through (0.42, 0) and (0.58, 1)).
    static QEasingCurve easeInEaseOut();

    // The layer's own rectangle, in its coordinates (y grows downward).
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &bounds);
    // Filled behind the drawing when valid (the base layer draws only this).
    QColor backgroundColor() const { return valueForKey(QStringLiteral("backgroundColor")).value<QColor>(); }
    void setBackgroundColor(const QColor &color) { setValueForKey(QStringLiteral("backgroundColor"), color); }
    qreal cornerRadius() const { return valueForKey(QStringLiteral("cornerRadius")).toDouble(); }
    void setCornerRadius(qreal radius) { setValueForKey(QStringLiteral("cornerRadius"), radius); }

    // The model value of a key: the value last set, else its default.
    QVariant valueForKey(const QString &key) const;
    // Sets the model value (and the running one), ending an animation of the
    // key; repaints when the key is a redraw key.
    void setValueForKey(const QString &key, const QVariant &value);
    // The value painted now: the running value while an animation of the key
    // runs, else the model value.
    QVariant presentationValueForKey(const QString &key) const;

    // Animates the key from one value to another (both of one interpolable
    // type: numbers, points, rectangles, colours); the model value becomes
    // `to` at once. Replaces a running animation of the key.
    void animate(const QString &key, const QVariant &from, const QVariant &to, int durationMilliseconds,
                 const QEasingCurve &curve = easeInEaseOut());
    bool isAnimating(const QString &key) const;

    // Moves the layer so that its bounds' centre lands on the point (in its
    // parent's coordinates): at once with a duration of 0, else over that
    // many milliseconds on the standard curve, replacing a running move.
    void moveCenterTo(const QPointF &center, int durationMilliseconds);

    // The keys whose change repaints the layer (here: the background colour
    // and corner radius).
    virtual bool needsDisplayForKey(const QString &key) const;
    // A key's value before one is set (here: none).
    virtual QVariant defaultValueForKey(const QString &key) const;

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The layer and its sublayers drawn into a transparent image of its
    // bounds at the scale: a snapshot, as tests and printing take it.
    QImage renderedImage(qreal scale = 1.0, const QColor &background = Qt::transparent);

    // The drawing of the layer alone, its bounds' origin at the painter's
    // origin, antialiased, the painter's state saved around it.
    virtual void drawInContext(QPainter &painter);

signals:
    // An animation of the key ran to its end.
    void animationFinished(const QString &key);

protected:
    // The background: the bounds filled with the background colour, with
    // rounded corners when the corner radius is above 0.
    void fillBackground(QPainter &painter, const QColor &color) const;

private:
    QRectF m_bounds;
    QHash<QString, QVariant> m_values;
    QHash<QString, QVariant> m_running;
    QHash<QString, QPointer<QVariantAnimation>> m_animations;
    QPropertyAnimation *m_moveAnimation = nullptr;
};

} // namespace zinnor
