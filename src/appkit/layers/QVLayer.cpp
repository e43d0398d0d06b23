/*
 * Keeps a layer's drawn values in two maps, one for what was set and one for what an animation
 * shows at the moment, and paints from the second with the first as fallback. animate() sets the
 * end value through setValueForKey(), then lets a QVariantAnimation feed the running map by
 * signals. Whatever ends such an animation must clear its entries in both m_animations and
 * m_running, or painting would stay on a stale value. Moves of the whole layer run apart from
 * this, on one reused position animation.
 */
#include "QVLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyleOptionGraphicsItem>
#include <QVariantAnimation>
#include <cmath>
#include <functional>

namespace zinnor {

QVLayer::QVLayer(QGraphicsItem *parent) : QGraphicsObject(parent) { }

QVLayer::~QVLayer()
{
    // Deleting an animation does not emit finished(), so no handler changes the hash during the
    // loop.
    for (const QPointer<QVariantAnimation> &animation : std::as_const(m_animations))
        delete animation.data();
}

QEasingCurve QVLayer::easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

void QVLayer::setBounds(const QRectF &bounds)
{
    if (bounds == m_bounds)
        return;
    // Must run while boundingRect() still returns the old rectangle, which the scene needs to
    // update its index.
    prepareGeometryChange();
    m_bounds = bounds;
    update();
}

QVariant QVLayer::valueForKey(const QString &key) const
{
    const auto found = m_values.constFind(key);
    return found != m_values.constEnd() ? *found : defaultValueForKey(key);
}

void QVLayer::setValueForKey(const QString &key, const QVariant &value)
{
    // An animation ended here is deleted without finishing, so animationFinished() is not emitted
    // for it.
    if (QVariantAnimation *animation = m_animations.take(key))
        delete animation;
    m_running.remove(key);
    m_values.insert(key, value);
    if (needsDisplayForKey(key))
        update();
}

QVariant QVLayer::presentationValueForKey(const QString &key) const
{
    const auto running = m_running.constFind(key);
    return running != m_running.constEnd() ? *running : valueForKey(key);
}

void QVLayer::animate(const QString &key, const QVariant &from, const QVariant &to, int durationMilliseconds,
                      const QEasingCurve &curve)
{
    setValueForKey(key, to);
    auto *animation = new QVariantAnimation(this);
    // Whole numbers (counts) run through the doubles between them and are
    // shown cut to whole numbers of their own type.
    const int type = to.typeId();
    const bool whole = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
        || type == QMetaType::ULongLong;
    animation->setStartValue(whole ? QVariant(from.toDouble()) : from);
    animation->setEndValue(whole ? QVariant(to.toDouble()) : to);
    animation->setDuration(durationMilliseconds);
    animation->setEasingCurve(curve);
    // Until the first valueChanged() arrives, painting would otherwise fall back to the model
    // value and flash `to`.
    m_running.insert(key, from);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, key, whole, type](const QVariant &value) {
        QVariant running = value;
        if (whole) {
            // QVariant rounds when it converts a double to an integer type, so the cut comes
            // first: 2.7 shows as 2, not 3.
            running = QVariant(std::trunc(value.toDouble()));
            running.convert(QMetaType(type));
        }
        m_running.insert(key, running);
        if (needsDisplayForKey(key))
            update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, key, animation] {
        if (m_animations.value(key) != animation)
            return;
        // Both entries go before the signal, so a slot sees the model value and may animate the
        // same key again. Deletion is deferred because this runs inside the animation's own
        // signal.
        m_animations.remove(key);
        m_running.remove(key);
        animation->deleteLater();
        if (needsDisplayForKey(key))
            update();
        emit animationFinished(key);
    });
    // Registered before start(), because a duration of 0 finishes inside that call and the handler
    // above looks the animation up here.
    m_animations.insert(key, animation);
    animation->start();
}

bool QVLayer::isAnimating(const QString &key) const
{
    return !m_animations.value(key).isNull();
}

bool QVLayer::needsDisplayForKey(const QString &key) const
{
    return key == QLatin1String("backgroundColor") || key == QLatin1String("cornerRadius");
}

QVariant QVLayer::defaultValueForKey(const QString &key) const
{
    if (key == QLatin1String("cornerRadius"))
        return 0.0;
    return {};
}

void QVLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->translate(m_bounds.topLeft());
    drawInContext(*painter);
    painter->restore();
}

void QVLayer::drawInContext(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    fillBackground(painter, presentationValueForKey(QStringLiteral("backgroundColor")).value<QColor>());
}

void QVLayer::fillBackground(QPainter &painter, const QColor &color) const
{
    if (!color.isValid() || color.alpha() == 0)
        return;
    const QRectF rect(QPointF(0, 0), m_bounds.size());
    const qreal radius = presentationValueForKey(QStringLiteral("cornerRadius")).toDouble();
    if (radius > 0) {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        painter.fillPath(path, color);
    } else {
        painter.fillRect(rect, color);
    }
}

QImage QVLayer::renderedImage(qreal scale, const QColor &background)
{
    // Bounds of 100 by 50 at scale 2 give 200 by 100 pixels. Empty bounds still give one pixel, as
    // a null image cannot be painted on.
    QImage image((m_bounds.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(background);
    QPainter painter(&image);
    const std::function<void(QGraphicsItem *)> drawItem = [&](QGraphicsItem *item) {
        if (!item->isVisible())
            return;
        painter.save();
        // Maps item to scene, scene to this layer, then applies the shift set below. restore()
        // brings that shift back before the children are drawn, so transforms do not pile up down
        // the tree.
        painter.setTransform(item->sceneTransform() * sceneTransform().inverted() * painter.transform(), false);
        QStyleOptionGraphicsItem option;
        item->paint(&painter, &option, nullptr);
        painter.restore();
        for (QGraphicsItem *child : item->childItems())
            drawItem(child);
    };
    painter.translate(-m_bounds.topLeft());
    drawItem(this);
    return image;
}

void QVLayer::moveCenterTo(const QPointF &center, int durationMilliseconds)
{
    // With bounds (0, 0, 40, 20) and centre (100, 50) the position becomes (80, 40).
    const QPointF target = center - m_bounds.center();
    // A running move would overwrite the position set below at its next step.
    if (m_moveAnimation)
        m_moveAnimation->stop();
    if (durationMilliseconds <= 0) {
        setPos(target);
        return;
    }
    if (!m_moveAnimation) {
        m_moveAnimation = new QPropertyAnimation(this, "pos", this);
        m_moveAnimation->setEasingCurve(easeInEaseOut());
    }
    m_moveAnimation->setDuration(durationMilliseconds);
    m_moveAnimation->setStartValue(pos());
    m_moveAnimation->setEndValue(target);
    m_moveAnimation->start();
}

} // namespace zinnor

#include "moc_QVLayer.cpp"
