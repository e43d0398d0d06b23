/*
 * The lock stays held while the running call is cancelled, so detach() waits and the worker cannot
 * destroy its cancellable meanwhile; once cancelled, attach() refuses, which also stops calls not
 * yet begun.
 */
#include "QVIndexerCancellation.h"

namespace zinnor {

void QVIndexerCancellation::cancel()
{
    std::lock_guard lock(m_lock);
    m_cancelled = true;
    if (m_running)
        m_running->cancel();
}

bool QVIndexerCancellation::isCancelled() const
{
    std::lock_guard lock(m_lock);
    return m_cancelled;
}

bool QVIndexerCancellation::attach(QVTrackerLibrary2::Cancellable *running)
{
    std::lock_guard lock(m_lock);
    if (m_cancelled)
        return false;
    m_running = running;
    return true;
}

void QVIndexerCancellation::detach()
{
    std::lock_guard lock(m_lock);
    m_running = nullptr;
}

} // namespace zinnor
