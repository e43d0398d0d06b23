// Ends, from the main thread, the wait of a worker for the desktop's file
// indexer: the desktop search and the metadata queries hand one to the
// worker that asks the indexer, and cancel it when the answer is no longer
// wanted. The indexer's calls run in its plugin (QVTrackerLibrary.h), which
// is loaded by the worker only, so the cancellation is a plain flag until
// a call under way has a cancellable of the plugin's to end. Any thread.
#pragma once

#include "QVTrackerLibrary.h"

#include <mutex>

namespace zinnor {

class QVIndexerCancellation
{
public:
    // Ends the call under way and every later one.
    void cancel();
    bool isCancelled() const;

    // For the length of a call: cancel() ends the cancellable's wait. False
    // (and nothing attached) when cancelled already.
    bool attach(QVTrackerLibrary2::Cancellable *running);
    void detach();

private:
    mutable std::mutex m_lock;
    bool m_cancelled = false;
    QVTrackerLibrary2::Cancellable *m_running = nullptr;
};

} // namespace zinnor
