/*
 * Counts changes upwards and cancellation downwards through a tree of progresses. Each change of a
 * count tells the parent through childChanged, which passes it on up or folds a finished child
 * into the parent's own count; cancel() goes to the children instead. The mutex covers just the
 * child list and the handler, and signals are emitted outside it.
 */
#include "QVProgress.h"

#include <algorithm>

namespace zinnor {

QVProgress::QVProgress(qint64 totalUnitCount, QObject *parent)
    : QObject(parent)
    , m_total(totalUnitCount)
{ }

QVProgress::~QVProgress() = default;

void QVProgress::setTotalUnitCount(qint64 total)
{
    if (total == m_total)
        return;
    m_total = total;
    emit totalUnitCountChanged();
    emit fractionCompletedChanged();
    // Must stay the last step: the parent may let go of a finished child in this call, and with it
    // the last reference to this object.
    if (m_parent)
        m_parent->childChanged(this);
}

void QVProgress::setCompletedUnitCount(qint64 completed)
{
    if (completed == m_completed)
        return;
    m_completed = completed;
    emit completedUnitCountChanged();
    emit fractionCompletedChanged();
    if (m_parent)
        m_parent->childChanged(this);
}

// With a total of 10, 4 units completed and a child worth 5 that is half done, this gives (4 +
// 2.5) / 10 = 0.65. Locks are taken from parent to child.
double QVProgress::fractionCompleted() const
{
    if (m_total <= 0)
        return 0.0;
    double done = double(m_completed);
    {
        QMutexLocker locker(&m_mutex);
        for (const Child &child : m_children)
            done += child.progress->fractionCompleted() * double(child.units);
    }
    return std::min(done / double(m_total), 1.0);
}

void QVProgress::setUserInfoObject(const QVariant &value, const QString &key)
{
    if (value.isNull())
        m_userInfo.remove(key);
    else
        m_userInfo.insert(key, value);
    emit userInfoChanged(key);
}

void QVProgress::cancel()
{
    // The exchange lets only the first caller through, whatever the thread.
    if (!m_cancellable || m_cancelled.exchange(true, std::memory_order_acq_rel))
        return;
    std::function<void()> handler;
    std::vector<std::shared_ptr<QVProgress>> children;
    {
        QMutexLocker locker(&m_mutex);
        handler = std::move(m_cancellationHandler);
        m_cancellationHandler = nullptr;
        // Copies keep the children alive and let them be cancelled without the lock.
        for (const Child &child : m_children)
            children.push_back(child.progress);
    }
    for (const auto &child : children)
        child->cancel();
    if (handler)
        handler();
    // Emitted at once on this object's thread, otherwise queued to it.
    QMetaObject::invokeMethod(this, &QVProgress::cancelled, Qt::AutoConnection);
}

void QVProgress::setCancellationHandler(std::function<void()> handler)
{
    QMutexLocker locker(&m_mutex);
    m_cancellationHandler = std::move(handler);
}

void QVProgress::addChild(const std::shared_ptr<QVProgress> &child, qint64 inUnitCount)
{
    Q_ASSERT(child && !child->m_parent);
    child->m_parent = this;
    {
        QMutexLocker locker(&m_mutex);
        m_children.push_back({child, inUnitCount});
    }
    // Tested after the child is listed: a cancel() running meanwhile either finds it in the list
    // or has already set the flag.
    if (isCancelled())
        child->cancel();
    // Folds in a child that was finished before it was added.
    childChanged(child.get());
}

// A finished child adds its units to the completed count and is let go.
void QVProgress::childChanged(QVProgress *child)
{
    if (child->isFinished()) {
        std::shared_ptr<QVProgress> released; // let go after the lock
        qint64 units = 0;
        {
            QMutexLocker locker(&m_mutex);
            const auto it = std::find_if(m_children.begin(), m_children.end(),
                                         [child](const Child &entry) { return entry.progress.get() == child; });
            if (it == m_children.end())
                return;
            released = std::move(it->progress);
            units = it->units;
            m_children.erase(it);
        }
        child->m_parent = nullptr;
        setCompletedUnitCount(m_completed + units);
        return;
    }
    emit fractionCompletedChanged();
    if (m_parent)
        m_parent->childChanged(this);
}

} // namespace zinnor

#include "moc_QVProgress.cpp"
