/*
 * Describes one colour in the notation its type selects and draws a swatch of it. The display name
 * and the pasteboard text both come from descriptionWithPrefix and differ only in the colour model
 * in front. The text and the icon both convert to sRGB first and replace an invalid colour with
 * transparent black, so they agree with each other.
 */
#include "QVZRColorItem.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zinnor {

namespace {

// Round half away from zero, as the notations are read by people.
int roundedComponent(double value, double scale)
{
    // A component of 0.5 on the 255 scale is 127.5 and becomes 128, or 80 in hexadecimal.
    return int(std::round(value * scale));
}

} // namespace

std::shared_ptr<QVZRColorItem> QVZRColorItem::itemWithColor(const QColor &color, qint64 type)
{
    return QVZRItem::create<QVZRColorItem>(nullptr, QString(), color, type);
}

QVZRColorItem::QVZRColorItem(const QColor &color, qint64 type)
    : m_color(color)
    , m_type(type)
{ }

QString QVZRColorItem::stringFromDouble(double number)
{
    const QLocale locale;
    QString text = locale.toString(number, 'f', 3);
    const QString decimalPoint = locale.decimalPoint();
    // Only zeros after the decimal point may go: "0.500" becomes "0.5", and "1.000" becomes "1."
    // and then "1". The loop stops at the decimal point, so "10.000" keeps the zero of its 10.
    if (text.contains(decimalPoint)) {
        const QString zero = locale.zeroDigit();
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(decimalPoint))
            text.chop(decimalPoint.size());
    }
    // "-0" from a tiny negative number reads as 0.
    if (text == locale.negativeSign() + locale.zeroDigit())
        text = locale.zeroDigit();
    return text;
}

QString QVZRColorItem::descriptionWithPrefix(bool prefix) const
{
    // An invalid colour has no sRGB components; it is described as
    // transparent black rather than as an empty name.
    const QColor rgb = m_color.isValid() ? m_color.toRgb() : QColor(0, 0, 0, 0);
    const double components[4] = {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
    // Decided on the rounded value, so an alpha of 0.999 (254.7, rounded to 255) counts as opaque
    // and its component is left out.
    const bool opaque = roundedComponent(components[3], 255) == 255;
    const int count = opaque ? 3 : 4;

    QStringList parts;
    QString hex = QStringLiteral("#");
    for (int i = 0; i < count; ++i) {
        const double component = components[i];
        switch (m_type) {
        case QVZRColorItemTypeBytes:
            parts.append(QString::number(roundedComponent(component, 255)));
            break;
        case QVZRColorItemTypeFractions:
            parts.append(stringFromDouble(component));
            break;
        case QVZRColorItemTypePercent:
            parts.append(QStringLiteral("%1%").arg(roundedComponent(component, 100)));
            break;
        // Hexadecimal digits go into one string and leave parts empty, which is how the notation
        // is chosen below. Red at half alpha gives "255 0 0 128" as bytes, "100% 0% 0% 50%" as
        // percentages and "#FF000080" here.
        default:
            hex += QStringLiteral("%1").arg(roundedComponent(component, 255), 2, 16, QLatin1Char('0')).toUpper();
            break;
        }
    }
    const QString notation = parts.isEmpty() ? hex : parts.join(u' ');
    if (!prefix)
        return notation;
    return (opaque ? QStringLiteral("RGB ") : QStringLiteral("RGBA ")) + notation;
}

QString QVZRColorItem::originalName() const
{
    return descriptionWithPrefix(true);
}

QString QVZRColorItem::pasteboardString() const
{
    return descriptionWithPrefix(false);
}

QVZRIconDrawingHandler QVZRColorItem::iconDrawingHandler() const
{
    const QColor color = m_color.isValid() ? m_color.toRgb() : QColor(0, 0, 0, 0);
    // The colour is captured by value, so the handler doesn't depend on the item staying alive.
    return [color](QPainter &painter, bool highlighted, const QRectF &rect) {
        Q_UNUSED(highlighted)
        const qreal u = rect.width() / 32;
        // Pairs with the restore at the end, so the clip, pen, brush and antialiasing set here
        // don't reach the caller's later drawing. All lengths are in units of 1/32 of the width:
        // at 64 wide a unit is 2 and the inner shape starts 6 from the edge.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);

        // The frame: white, with a faint dark line half a unit wide.
        QPainterPath outer;
        outer.addRoundedRect(rect.adjusted(u / 4, u / 4, -u / 4, -u / 4), 6 * u, 6 * u);
        QColor line(Qt::black);
        line.setAlphaF(0.3f);
        painter.setPen(QPen(line, u / 2));
        painter.setBrush(Qt::white);
        painter.drawPath(outer);

        QPainterPath inner;
        inner.addRoundedRect(rect.adjusted(3 * u, 3 * u, -3 * u, -3 * u), 3 * u, 3 * u);
        painter.setPen(Qt::NoPen);

        QColor opaque = color;
        opaque.setAlpha(255);
        // Both halves fill the same rounded path and the clip picks the side, so the outer corners
        // stay round and the middle edge straight. The second setClipRect replaces this one.
        painter.setClipRect(QRectF(rect.x(), rect.y(), rect.width() / 2, rect.height()));
        painter.fillPath(inner, opaque);
        painter.setClipRect(QRectF(rect.x() + rect.width() / 2, rect.y(), rect.width() / 2, rect.height()));
        painter.fillPath(inner, color);

        painter.restore();
        return true;
    };
}

} // namespace zinnor
