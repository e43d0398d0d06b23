/*
 * Moves the window's opacity and vertical position toward their targets from one shared timer. The
 * setters record a target, tick() advances whichever of the two is running, and updateTimer()
 * starts or stops the timer from the two flags. The slide measures its progress by the position
 * the host reports back, not by the one it asked for.
 */
#include "QVZRWindowAnimation.h"

#include "QVZRWindowGeometry.h"

#include <cmath>

namespace zinnor {

QVZRWindowAnimation::QVZRWindowAnimation(Host &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    m_timer.setInterval(tickInterval);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &QVZRWindowAnimation::tick);
}

void QVZRWindowAnimation::setOpacity(double opacity)
{
    m_fading = false;
    m_opacity = opacity;
    m_host.applyAnimationOpacity(opacity);
    updateTimer();
}

void QVZRWindowAnimation::setOpacity(double opacity, bool animate)
{
    m_opacityTarget = opacity;
    if (!animate) {
        setOpacity(opacity);
        return;
    }
    // A running fade just takes the new target and goes on from its present opacity, so a fade out
    // can turn back midway.
    if (!m_fading) {
        m_fading = true;
        updateTimer();
    }
}

void QVZRWindowAnimation::slideTo(double y, double increment, bool opacityFollowsVisiblePart,
                                  std::function<void()> completion)
{
    m_slideTarget = y;
    m_slideIncrement = increment;
    m_opacityFollowsVisiblePart = opacityFollowsVisiblePart;
    m_slideCompletion = std::move(completion);
    m_sliding = true;
    updateTimer();
}

void QVZRWindowAnimation::stopSlide()
{
    m_sliding = false;
    m_slideCompletion = nullptr;
    updateTimer();
}

void QVZRWindowAnimation::tick()
{
    if (m_fading)
        tickFade();
    if (m_sliding)
        tickSlide();
    // A host callback or a completion may have started or stopped a motion, so the flags are read
    // again here.
    updateTimer();
}

void QVZRWindowAnimation::tickFade()
{
    const double difference = m_opacityTarget - m_opacity;
    if (difference == 0) {
        m_fading = false;
        return;
    }
    const double step = difference > 0 ? fadeInStep : -fadeOutStep;
    // Reaching the target exactly, so that 0 is 0 and 1 is 1.
    m_opacity = std::abs(difference) < std::abs(step) ? m_opacityTarget : m_opacity + step;
    m_host.applyAnimationOpacity(m_opacity);
    if (m_opacity == m_opacityTarget) {
        m_fading = false;
        if (m_opacity == 0)
            m_host.fadeDidReachZero();
    }
}

void QVZRWindowAnimation::tickSlide()
{
    const double y = m_host.animationY();
    const double distance = std::abs(y - m_slideTarget);
    const double step = QVZRWindowGeometry::slideStep(distance, m_slideIncrement);
    const double wanted = y < m_slideTarget ? std::min(y + step, m_slideTarget) : std::max(y - step, m_slideTarget);
    const double reached = m_host.setAnimationY(wanted);
    const bool done = reached == m_slideTarget || (reached == y && wanted != y);
    if (!done) {
        // Sets the opacity directly, which also ends a fade that was running beside the slide.
        setOpacity(m_opacityFollowsVisiblePart ? m_host.visibleFractionOfWindow() : 1.0);
        return;
    }
    setOpacity(1.0);
    m_sliding = false;
    // The completion is moved out and the flag cleared before the call, so a completion can start
    // another slide without losing it.
    if (std::function<void()> completion = std::exchange(m_slideCompletion, nullptr))
        completion();
}

void QVZRWindowAnimation::updateTimer()
{
    // Starting an active QTimer restarts its interval, so frequent calls could keep putting off
    // the next tick.
    if (isRunning() && !m_timer.isActive())
        m_timer.start();
    else if (!isRunning())
        m_timer.stop();
}

} // namespace zinnor

#include "moc_QVZRWindowAnimation.cpp"
