/*
 * Shows text whose opacity follows the enabled state. changeEvent() reacts to enabled and palette
 * changes by calling updateAlphaValue(), which creates an opacity effect when first needed and
 * later switches it on and off.
 */
#include "QVLabelTextField.h"

#include "QVColor.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

namespace zinnor {

QVLabelTextField::QVLabelTextField(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

QColor QVLabelTextField::textColor() const
{
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void QVLabelTextField::setTextColor(const QColor &color)
{
    QPalette colours = palette();
    // All three groups get the colour, so a disabled label keeps it and textColor(), which reads
    // the active group, speaks for each state.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::WindowText, color);
    setPalette(colours);
}

void QVLabelTextField::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        updateAlphaValue();
}

void QVLabelTextField::updateAlphaValue()
{
    qreal alpha = 1.0;
    // The colour decides the degree of fading, which is why a palette change also leads here.
    if (!isEnabled())
        alpha = textColor() == colorWithName(QStringLiteral("secondaryLabelColor")) ? 0.5 : 0.25;
    if (alpha == 1.0) {
        // Switching the effect off lets an enabled label draw directly, and alphaValue() then
        // answers 1.
        if (m_opacity)
            m_opacity->setEnabled(false);
        return;
    }
    if (!m_opacity) {
        m_opacity = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_opacity);
    }
    m_opacity->setOpacity(alpha);
    m_opacity->setEnabled(true);
}

qreal QVLabelTextField::alphaValue() const
{
    return m_opacity && m_opacity->isEnabled() ? m_opacity->opacity() : 1.0;
}

} // namespace zinnor

#include "moc_QVLabelTextField.cpp"
