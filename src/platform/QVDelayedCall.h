// A cancellable delayed call owned by an object: scheduling it again replaces
// the pending call, so repeated requests coalesce into one (saving habits 20 s
// after the last change, resetting the abbreviation after a pause, …).
// The call runs on the event loop of the thread that owns the QVDelayedCall.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace zinnor {

class QVDelayedCall : public QObject
{
    Q_OBJECT
public:
    explicit QVDelayedCall(QObject *parent = nullptr);

    // Runs the function once the delay (seconds) has passed, cancelling any
    // call still pending.
    void schedule(double delay, std::function<void()> function);
    // Drops the pending call, if any.
    void cancel();
    bool isPending() const { return m_timer.isActive(); }
    // Runs the pending call now, if any (for example when the program quits).
    void fireNow();

private:
    QTimer m_timer;
    std::function<void()> m_function;
};

} // namespace zinnor
