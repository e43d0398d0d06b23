/*
 * Counts work in progress under a mutex, so that the application's teardown can block until end()
 * has brought the count back to zero.
 */
#include "QVZRWorkWhileBusy.h"

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>

namespace zinnor {

namespace {

struct Running
{
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

// Never destroyed: work may end while the program's static objects go.
Running &running()
{
    static Running *instance = new Running;
    return *instance;
}

void waitForRunningWork()
{
    Running &state = running();
    std::unique_lock lock(state.mutex);
    state.ended.wait(lock, [&state] { return state.count == 0; });
}

} // namespace

void QVZRWorkWhileBusy::begin()
{
    // The static's initialiser runs once, so the first begin() adds the routine and later calls
    // only count.
    static const bool waitsAtExit = [] {
        qAddPostRoutine(waitForRunningWork);
        return true;
    }();
    Q_UNUSED(waitsAtExit)
    Running &state = running();
    const std::lock_guard lock(state.mutex);
    ++state.count;
}

void QVZRWorkWhileBusy::end()
{
    Running &state = running();
    const std::lock_guard lock(state.mutex);
    // Notifying matters only at zero, the one value waited for.
    if (--state.count == 0)
        state.ended.notify_all();
}

} // namespace zinnor
