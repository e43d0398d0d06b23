#include "QVMainLoopStepBudget.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <algorithm>

namespace {

struct PassState
{
    // The dispatcher whose passes are followed (it may be replaced, as tests
    // make and destroy applications).
    QPointer<QAbstractEventDispatcher> dispatcher;
    // Whether a step began in this pass, and when the pass's budget ends.
    bool inPass = false;
    QDeadlineTimer passEnd;
};

PassState &state()
{
    static PassState pass;
    return pass;
}

// A new pass begins whenever the loop is about to wait or has woken.
void followPasses()
{
    PassState &pass = state();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (pass.dispatcher == dispatcher)
        return;
    pass.dispatcher = dispatcher;
    pass.inPass = false;
    if (!dispatcher)
        return;
    const auto endPass = [] { state().inPass = false; };
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, endPass);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, endPass);
}

} // namespace

QDeadlineTimer QVMainLoopStepBudget::beginStep(int ownMilliseconds)
{
    followPasses();
    PassState &pass = state();
    // Without a loop to follow, every step is a pass of its own.
    if (!pass.dispatcher)
        return QDeadlineTimer(ownMilliseconds, Qt::PreciseTimer);
    const QDeadlineTimer now = QDeadlineTimer::current(Qt::PreciseTimer);
    if (!pass.inPass) {
        pass.inPass = true;
        pass.passEnd = now + PassMilliseconds;
    }
    return std::min(now + ownMilliseconds, pass.passEnd);
}
