#include "QVMainLoopStepBudget.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <optional>
#include <utility>

namespace zinnor {

namespace {

struct PassState
{
    // The dispatcher whose passes are followed (it may be replaced, as tests
    // make and destroy applications).
    QPointer<QAbstractEventDispatcher> dispatcher;
    // Whether the pass began (its first event, or a step when no event was
    // seen), when its budget ends, and whether a step began in it.
    bool inPass = false;
    QDeadlineTimer passEnd;
    bool stepBegan = false;
    // The latest deadline a step was given: the loop may have been busy
    // with steps until then, and what it did after counts against the next
    // step, even in a later pass.
    std::optional<QDeadlineTimer> lastStepDeadline;
};

PassState &passState()
{
    static PassState pass;
    return pass;
}

void beginPass()
{
    PassState &pass = passState();
    pass.inPass = true;
    pass.passEnd = QDeadlineTimer(QVMainLoopStepBudget::PassMilliseconds, Qt::PreciseTimer);
    pass.stepBegan = false;
}

// Begins the pass at the first event the loop delivers in it, whatever the
// event (a timer, a posted call, a window's), so that all the pass's work
// counts.
class PassStart : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!passState().inPass)
            beginPass();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A pass ends whenever the loop is about to wait or has woken (the event
// loop tells of the one before it polls and of the other after it has
// delivered what was due), and the next begins with its first event.
void QVMainLoopStepBudget::followPasses()
{
    PassState &pass = passState();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (pass.dispatcher == dispatcher)
        return;
    pass.dispatcher = dispatcher;
    pass.inPass = false;
    if (!dispatcher)
        return;
    const auto endPass = [] { passState().inPass = false; };
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, endPass);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, endPass);
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(new PassStart(dispatcher));
}

QDeadlineTimer QVMainLoopStepBudget::beginStep(int ownMilliseconds)
{
    followPasses();
    PassState &pass = passState();
    // Without a loop to follow, every step is a pass of its own.
    if (!pass.dispatcher)
        return QDeadlineTimer(ownMilliseconds, Qt::PreciseTimer);
    if (!pass.inPass)
        beginPass();
    const QDeadlineTimer now = QDeadlineTimer::current(Qt::PreciseTimer);
    QDeadlineTimer end = pass.passEnd;
    // The window's work since the last step (keystrokes handled after it,
    // at the end of the pass before this one) counts too: the budget also
    // ends that long after the last step's deadline, or after now if that is
    // sooner (the step ended early). After a pause this leaves the first
    // step its least slice, and the steps after it their whole budget.
    if (pass.lastStepDeadline)
        end = std::min(end, std::min(*pass.lastStepDeadline, now) + PassMilliseconds);
    if (!std::exchange(pass.stepBegan, true))
        end = std::max(end, now + FirstStepMinimumMilliseconds);
    const QDeadlineTimer deadline = std::min(now + ownMilliseconds, end);
    pass.lastStepDeadline = pass.lastStepDeadline ? std::max(*pass.lastStepDeadline, deadline) : deadline;
    return deadline;
}

} // namespace zinnor
