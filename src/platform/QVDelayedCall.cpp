/*
 * Keeps one function beside a single-shot timer; a timeout or fireNow takes the function out and
 * runs it.
 */
#include "QVDelayedCall.h"

#include <cmath>

namespace zinnor {

QVDelayedCall::QVDelayedCall(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The member is emptied before the call, so a function that schedules again keeps its new
        // call.
        auto function = std::move(m_function);
        m_function = nullptr;
        if (function)
            function();
    });
}

void QVDelayedCall::schedule(double delay, std::function<void()> function)
{
    m_function = std::move(function);
    // Rounds up to whole milliseconds: 0.0004 s waits 1 ms, a negative delay 0.
    m_timer.start(std::chrono::milliseconds(qint64(std::ceil(std::max(delay, 0.0) * 1000.0))));
}

void QVDelayedCall::cancel()
{
    m_timer.stop();
    m_function = nullptr;
}

void QVDelayedCall::fireNow()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    auto function = std::move(m_function);
    m_function = nullptr;
    if (function)
        function();
}

} // namespace zinnor

#include "moc_QVDelayedCall.cpp"
