// The base of handlers that compute their results away from the field while
// the user types (web suggestions): a progress indicator inside the field
// that appears only when an operation has run for 0.41 s, and once shown
// stays at least 0.8 s, so short operations never flash it; the operation is
// cancelled when the user selects a result or leaves text input.
//
// Subclasses start their work, call setAsynchronousOperationInProgress()
// around it and stop it in cancelAsynchronousOperations(). Main thread.
#pragma once

#include "QVZRTextInputHandler.h"

#include <QTimer>
#include <functional>

namespace zinnor {

class QVZRAsynchronousTextInputHandler : public QVZRTextInputHandler
{
public:
    ~QVZRAsynchronousTextInputHandler() override;

    // When the indicator is shown and hidden (the tunables of the delay).
    static constexpr int progressIndicatorShowDelay = 410; // ms
    static constexpr int progressIndicatorMinimumTime = 800; // ms

    bool isAsynchronousOperationInProgress() const { return m_inProgress; }
    // Drives the indicator: a change is scheduled, or a pending one dropped.
    void setAsynchronousOperationInProgress(bool inProgress);
    // The delay of the pending change of the indicator in ms; -1 when none.
    int pendingProgressIndicatorChange() const;
    // Whether the field's indicator turns now.
    bool isProgressIndicatorShown() const { return m_indicatorShown; }

    // The milliseconds since some fixed point that the timing counts in;
    // null restores the monotonic clock (tests).
    static void setClockForTesting(std::function<qint64()> clock);

protected:
    explicit QVZRAsynchronousTextInputHandler(std::shared_ptr<QVZRItem> item);

    // Stops the running operation; nothing here.
    virtual void cancelAsynchronousOperations() { }
    // cancelAsynchronousOperations(), then the operation is off.
    void stopAsynchronousOperations();

    // Choosing a row stops the operation.
    void didChangeTextInputResultSelection() override { stopAsynchronousOperations(); }
    // The field gets its indicator; leaving stops the operation.
    void willBeginTextInput() override;
    void didEndTextInput() override;

private:
    void changeProgressIndicator();

    bool m_inProgress = false;
    bool m_indicatorShown = false;
    QTimer m_progressIndicationTimer;
    // When the indicator was last switched (clock ms); none yet: very long ago.
    qint64 m_lastProgressIndicatorChange = std::numeric_limits<qint64>::min() / 2;
};

} // namespace zinnor
