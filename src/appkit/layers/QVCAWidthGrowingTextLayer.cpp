/*
 * Draws a label in its own rectangle and moves the layer between positions. The rectangle is a
 * keyed value animated by the base class, while the position is kept in m_position as the
 * destination and pos() is driven toward it by an animation owned here. Every change of position
 * goes through the one-argument setPosition, which ends a running move first. Temporary values are
 * set through the same setters, after the current ones are stored in m_temporary.
 */
#include "QVCAWidthGrowingTextLayer.h"

#include "QVFont.h"
#include "QVTextTruncation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>

namespace zinnor {

QVCAWidthGrowingTextLayer::QVCAWidthGrowingTextLayer(QGraphicsItem *parent) : QVLayer(parent) { }

void QVCAWidthGrowingTextLayer::setAlignmentMode(int alignment)
{
    // Only the sign is checked; drawInContext later masks out everything but the horizontal flags.
    if (alignment >= 0)
        setValueForKey(QStringLiteral("alignmentMode"), alignment);
}

void QVCAWidthGrowingTextLayer::setLineBreakMode(int mode)
{
    // The range test relies on WordWrapping being the lowest and TruncatingMiddle the highest
    // enumerator. A value such as -1 or 6 leaves the mode as it was.
    if (mode >= WordWrapping && mode <= TruncatingMiddle)
        setValueForKey(QStringLiteral("lineBreakMode"), mode);
}

void QVCAWidthGrowingTextLayer::setForegroundColor(const QColor &color)
{
    if (color.isValid())
        setValueForKey(QStringLiteral("foregroundColor"), color);
}

void QVCAWidthGrowingTextLayer::setPosition(const QPointF &position)
{
    // Deleting a running animation also drops its connections, so it can neither move the layer
    // again nor emit animationFinished for the abandoned move. Deleting null does nothing.
    delete m_positionAnimation;
    m_positionAnimation = nullptr;
    m_position = position;
    setPos(position);
}

QSizeF QVCAWidthGrowingTextLayer::size() const
{
    const QString text = string();
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(font());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void QVCAWidthGrowingTextLayer::setTextRect(const QRectF &rect, bool animate)
{
    // The call is qualified because the parameter animate hides the method of that name.
    if (animate)
        QVLayer::animate(QStringLiteral("textRect"), presentationValueForKey(QStringLiteral("textRect")), rect,
                         animationDuration, easeInEaseOut());
    else
        setTextRect(rect);
}

void QVCAWidthGrowingTextLayer::setPosition(const QPointF &position, bool animate)
{
    if (!animate) {
        setPosition(position);
        return;
    }
    // Must be read before setPosition, which puts the layer at the destination at once;
    // setPos(from) then takes it back for the start. If a move from x = 0 to 100 is interrupted at
    // 40 by one to 10, the new move runs from 40 to 10.
    const QPointF from = pos();
    setPosition(position);
    setPos(from);
    m_positionAnimation = new QVariantAnimation(this);
    m_positionAnimation->setStartValue(from);
    m_positionAnimation->setEndValue(position);
    m_positionAnimation->setDuration(animationDuration);
    m_positionAnimation->setEasingCurve(easeInEaseOut());
    QVariantAnimation *animation = m_positionAnimation;
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPos(value.toPointF()); });
    connect(animation, &QVariantAnimation::finished, this, [this, animation] {
        // Lands exactly on the destination, whatever the last animated value was.
        setPos(m_position);
        // Cleared before the signal goes out, so a slot that sets a new position does not delete
        // an animation that is still emitting. For the same reason the object is released with
        // deleteLater.
        if (m_positionAnimation == animation)
            m_positionAnimation = nullptr;
        animation->deleteLater();
        emit animationFinished(QStringLiteral("position"));
    });
    animation->start();
}

void QVCAWidthGrowingTextLayer::setTemporaryTextRect(const QRectF &rect, const QPointF &position)
{
    // Takes m_position, not pos(): during a move the destination is saved, not the point the layer
    // has reached.
    m_temporary = Saved{textRect(), m_position};
    setTextRect(rect);
    setPosition(position);
}

void QVCAWidthGrowingTextLayer::removeTemporaryValues()
{
    if (!m_temporary)
        return;
    // Copied out and reset first, so hasTemporaryValues() is already false when the setters run.
    const Saved saved = *m_temporary;
    m_temporary.reset();
    setTextRect(saved.textRect);
    setPosition(saved.position);
}

bool QVCAWidthGrowingTextLayer::needsDisplayForKey(const QString &key) const
{
    static const QStringList keys{QStringLiteral("string"), QStringLiteral("textRect"), QStringLiteral("font"),
                                  QStringLiteral("alignmentMode"), QStringLiteral("lineBreakMode"),
                                  QStringLiteral("foregroundColor")};
    return keys.contains(key) || QVLayer::needsDisplayForKey(key);
}

QVariant QVCAWidthGrowingTextLayer::defaultValueForKey(const QString &key) const
{
    if (key == QLatin1String("textRect"))
        return QRectF();
    if (key == QLatin1String("font"))
        return systemFontOfSize(systemFontSize());
    if (key == QLatin1String("alignmentMode"))
        return int(Qt::AlignLeft);
    if (key == QLatin1String("lineBreakMode"))
        return int(WordWrapping);
    if (key == QLatin1String("foregroundColor"))
        return QColor(Qt::black);
    return QVLayer::defaultValueForKey(key);
}

void QVCAWidthGrowingTextLayer::drawInContext(QPainter &painter)
{
    const QString text = presentationValueForKey(QStringLiteral("string")).toString();
    // Returns before the fill, so without a text the white rectangle is not painted either.
    if (text.isEmpty())
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF rect = presentationValueForKey(QStringLiteral("textRect")).toRectF();
    painter.fillRect(rect, QColor::fromRgbF(1, 1, 1, 0.9));
    const QFont font = presentationValueForKey(QStringLiteral("font")).value<QFont>();
    painter.setFont(font);
    painter.setPen(presentationValueForKey(QStringLiteral("foregroundColor")).value<QColor>());
    const int alignment =
        (presentationValueForKey(QStringLiteral("alignmentMode")).toInt() & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    const int mode = presentationValueForKey(QStringLiteral("lineBreakMode")).toInt();
    switch (mode) {
    case WordWrapping:
        painter.drawText(rect, alignment | Qt::TextWordWrap, text);
        break;
    case CharWrapping:
        painter.drawText(rect, alignment | Qt::TextWrapAnywhere, text);
        break;
    case Clipping:
        // Narrows the clip already in force instead of replacing it; the restore at the end lifts
        // it again.
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(rect, alignment | Qt::TextSingleLine, text);
        break;
    // The three truncating modes: the text is shortened to the width of the rectangle, measured in
    // the font it is drawn with. Any mode other than head or middle is cut at its end.
    default: {
        const Qt::TextElideMode elide = mode == TruncatingHead ? Qt::ElideLeft
            : mode == TruncatingMiddle                         ? Qt::ElideMiddle
                                                               : Qt::ElideRight;
        painter.drawText(rect, alignment | Qt::TextSingleLine, truncatedString(text, elide, rect.width(), font));
        break;
    }
    }
    painter.restore();
}

} // namespace zinnor

#include "moc_QVCAWidthGrowingTextLayer.cpp"
