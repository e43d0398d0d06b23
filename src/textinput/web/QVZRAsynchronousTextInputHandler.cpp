/*
 * One single-shot timer carries the next switch of the indicator.
 * setAsynchronousOperationInProgress() records the flag and starts or stops that timer; when it
 * fires, changeProgressIndicator() applies the flag and notes the time, from which the delay of
 * the next hiding is counted.
 */
#include "QVZRAsynchronousTextInputHandler.h"

#include "QVSingleLineTextField.h"

#include <QElapsedTimer>

namespace zinnor {

namespace {

std::function<qint64()> &clockOverride()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 now()
{
    if (clockOverride())
        return clockOverride()();
    // Started by the first call, so times begin near 0.
    static QElapsedTimer monotonic = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return monotonic.elapsed();
}

} // namespace

QVZRAsynchronousTextInputHandler::QVZRAsynchronousTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRTextInputHandler(std::move(item))
{
    m_progressIndicationTimer.setSingleShot(true);
    m_progressIndicationTimer.callOnTimeout([this] { changeProgressIndicator(); });
}

QVZRAsynchronousTextInputHandler::~QVZRAsynchronousTextInputHandler() = default;

void QVZRAsynchronousTextInputHandler::setClockForTesting(std::function<qint64()> clock)
{
    clockOverride() = std::move(clock);
}

void QVZRAsynchronousTextInputHandler::setAsynchronousOperationInProgress(bool inProgress)
{
    if (inProgress == m_inProgress)
        return;
    m_inProgress = inProgress;
    if (m_progressIndicationTimer.isActive()) {
        // The pending change is dropped: the indicator already shows what
        // the flag now says.
        m_progressIndicationTimer.stop();
        return;
    }
    // Shown at 1000 and finished at 1300, the indicator hides after 800 - 300 = 500 ms; finished
    // at 2000, after 0 ms.
    const qint64 delay = inProgress
        ? progressIndicatorShowDelay
        : std::max<qint64>(0, progressIndicatorMinimumTime - (now() - m_lastProgressIndicatorChange));
    // The upper bound matters if the clock went back: a negative elapsed time would make the delay
    // longer than 800 ms.
    m_progressIndicationTimer.start(int(std::min<qint64>(delay, progressIndicatorMinimumTime)));
}

int QVZRAsynchronousTextInputHandler::pendingProgressIndicatorChange() const
{
    return m_progressIndicationTimer.isActive() ? m_progressIndicationTimer.interval() : -1;
}

void QVZRAsynchronousTextInputHandler::changeProgressIndicator()
{
    m_indicatorShown = m_inProgress;
    if (QVSingleLineTextField *field = textInputTextField())
        field->setProgressIndicatorAnimationRunning(m_inProgress);
    m_lastProgressIndicatorChange = now();
}

void QVZRAsynchronousTextInputHandler::stopAsynchronousOperations()
{
    // The flag is cleared even when nothing was running; the setter ignores a value it already
    // holds.
    cancelAsynchronousOperations();
    setAsynchronousOperationInProgress(false);
}

void QVZRAsynchronousTextInputHandler::willBeginTextInput()
{
    if (QVSingleLineTextField *field = textInputTextField())
        field->setHasProgressIndicator(true);
}

void QVZRAsynchronousTextInputHandler::didEndTextInput()
{
    stopAsynchronousOperations();
}

} // namespace zinnor
