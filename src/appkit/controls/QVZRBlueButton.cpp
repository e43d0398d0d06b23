/*
 * Paints the whole button by hand from static functions that keep no state: the widget passes its
 * rectangle, enabled and pressed state, first to the bezel and then to the title, which must come
 * last to lie on top of the face. Both restore the painter, so neither's clip, font or pen leaks
 * into the other.
 */
#include "QVZRBlueButton.h"

#include "QVFont.h"
#include "QVGraphicsContext.h"

#include <QPainter>
#include <QPainterPath>

namespace zinnor {

QColor QVZRBlueButtonCell::faceColor(bool enabled, bool highlighted)
{
    if (!enabled)
        return QColor::fromRgbF(0.641f, 0.641f, 0.641f);
    return highlighted ? QColor::fromRgbF(0.264f, 0.42f, 0.648f) : QColor::fromRgbF(0.358f, 0.568f, 0.872f);
}

void QVZRBlueButtonCell::drawBezelWithFrame(QPainter &painter, const QRectF &frame, bool enabled, bool highlighted)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(frame, Qt::white);
    QPainterPath face;
    face.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.fillPath(face, faceColor(enabled, highlighted));

    // The inner edges: what the face loses when moved by 1.1 points, a light
    // line along the top and a dark one along the bottom (sharp shadows of
    // the surroundings cast into the face).
    painter.setClipPath(face);
    painter.fillPath(face.subtracted(face.translated(0.1, 1.1)), QColor::fromRgbF(1, 1, 1, 0.1f));
    painter.fillPath(face.subtracted(face.translated(0.1, -1.1)), QColor::fromRgbF(0, 0, 0, 0.1f));
    painter.setClipping(false);

    QPainterPath border;
    // Half a point inwards, the 1-point pen covers 0 to 1 from the edge and is not cut off by the
    // widget's bounds.
    border.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.strokePath(border, QPen(QColor::fromRgbF(0, 0, 0, 0.05f), 1.0));
    painter.restore();
}

QFont QVZRBlueButtonCell::titleFont()
{
    return safeFontWithName(QStringLiteral("AvenirNext-Medium"), 15);
}

QRectF QVZRBlueButtonCell::drawTitle(QPainter &painter, const QString &title, const QRectF &frame)
{
    painter.save();
    QFont font = titleFont();
    // Set on the copy before the painter takes it, as later changes to the font wouldn't reach the
    // painter.
    if (isRetina(painter))
        font.setStyleStrategy(QFont::NoSubpixelAntialias);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // A baseline offset of -1: the text sits one point lower.
    const QRectF rect = frame.translated(0, 1);
    QRectF drawn;
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, title, &drawn);
    painter.restore();
    return drawn;
}

QVZRBlueButton::QVZRBlueButton(const QString &title, QWidget *parent) : QPushButton(title, parent)
{
    // Qt then doesn't erase behind the button, which holds because the bezel fills the full
    // rectangle, corners included, with white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QVZRBlueButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QVZRBlueButtonCell::drawBezelWithFrame(painter, QRectF(rect()), isEnabled(), isDown());
    QVZRBlueButtonCell::drawTitle(painter, text(), QRectF(rect()));
}

} // namespace zinnor

#include "moc_QVZRBlueButton.cpp"
