/*
 * Paints a ring of fading ticks that a timer turns one step at a time. Starting and stopping also
 * show and hide the widget, and the step survives a stop, so a restart continues from there.
 */
#include "QVZRProgressSpinner.h"

#include <QPainter>
#include <cmath>

namespace zinnor {

QVZRProgressSpinner::QVZRProgressSpinner(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % tickCount;
        update();
    });
    // An explicit hide keeps the parent's show() from revealing it before startAnimation().
    hide();
}

void QVZRProgressSpinner::setControlSize(ControlSize size)
{
    m_controlSize = size;
    // This only notifies a layout; without one, sizeToFit() must follow to change the actual size.
    updateGeometry();
}

QSize QVZRProgressSpinner::sizeHint() const
{
    return m_controlSize == Mini ? QSize(10, 10) : QSize(16, 16);
}

void QVZRProgressSpinner::sizeToFit()
{
    resize(sizeHint());
}

void QVZRProgressSpinner::startAnimation()
{
    // Restarting a running timer would begin its interval anew, so frequent calls could stall the
    // ring.
    if (!m_timer.isActive())
        m_timer.start();
    show();
}

void QVZRProgressSpinner::stopAnimation()
{
    m_timer.stop();
    hide();
}

void QVZRProgressSpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void QVZRProgressSpinner::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal outer = side / 2;
    const qreal inner = outer * 0.45;
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(m_color);
    pen.setWidthF(qMax<qreal>(1.0, side / 10));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < tickCount; ++i) {
        // The tick at the current step is the darkest; those behind it fade.
        const int age = (m_step - i + tickCount) % tickCount;
        // Alpha falls linearly with age from the full value, staying above a quarter of it.
        QColor color = m_color;
        color.setAlphaF(m_color.alphaF() * (1.0 - 0.75 * age / tickCount));
        pen.setColor(color);
        painter.setPen(pen);
        // Angle 0 points up and grows clockwise, since y runs downward.
        const qreal angle = 2 * M_PI * i / tickCount;
        // Stopping half a pen width short leaves room for the round cap: at side 16 the line ends
        // at 7.2, the cap at 8.
        painter.drawLine(QPointF(std::sin(angle) * inner, -std::cos(angle) * inner),
                         QPointF(std::sin(angle) * (outer - pen.widthF() / 2),
                                 -std::cos(angle) * (outer - pen.widthF() / 2)));
    }
}

} // namespace zinnor

#include "moc_QVZRProgressSpinner.cpp"
