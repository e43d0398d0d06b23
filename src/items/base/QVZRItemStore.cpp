/*
 * Keeps the process-wide shared store behind a mutex, and three atomic counters that tell the
 * search when what it kept of the index is out of date. Installing a store also bumps the content
 * numbers.
 */
#include "QVZRItemStore.h"

#include <QMutex>
#include <atomic>
#include <stdexcept>

namespace zinnor {

namespace {

QMutex sharedStoreMutex;
std::shared_ptr<QVZRItemStore> sharedStoreInstance;
std::atomic<quint64> indexContent{0};
std::atomic<quint64> indexSharedContent{0};
std::atomic<quint64> indexPartStamps{0};

} // namespace

std::shared_ptr<QVZRItemStore> QVZRItemStore::sharedStore()
{
    QMutexLocker locker(&sharedStoreMutex);
    if (!sharedStoreInstance)
        throw std::logic_error("Method called without initial configuration setup.");
    // The caller gets its own reference, so the store stays alive for it even if another is
    // installed meanwhile.
    return sharedStoreInstance;
}

bool QVZRItemStore::hasSharedStore()
{
    QMutexLocker locker(&sharedStoreMutex);
    return sharedStoreInstance != nullptr;
}

void QVZRItemStore::setSharedStore(std::shared_ptr<QVZRItemStore> store)
{
    {
        QMutexLocker locker(&sharedStoreMutex);
        sharedStoreInstance = std::move(store);
    }
    noteIndexContentChanged();
}

quint64 QVZRItemStore::indexContentGeneration()
{
    return indexContent.load(std::memory_order_acquire);
}

void QVZRItemStore::noteIndexContentChanged()
{
    // The shared number first: whoever sees the new content number sees it.
    indexSharedContent.fetch_add(1, std::memory_order_acq_rel);
    indexContent.fetch_add(1, std::memory_order_acq_rel);
}

void QVZRItemStore::noteIndexPartChanged()
{
    indexContent.fetch_add(1, std::memory_order_acq_rel);
}

quint64 QVZRItemStore::indexSharedContentGeneration()
{
    return indexSharedContent.load(std::memory_order_acquire);
}

quint64 QVZRItemStore::newIndexPartStamp()
{
    // fetch_add() gives the old value, so the first stamp is 1. Relaxed order is enough, as the
    // stamp only has to be unique.
    return indexPartStamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::shared_ptr<QVZRItemStore> QVZRItemStore::configuration() const
{
    // QVZRObject is a virtual base, from which only a dynamic cast can go down.
    return std::const_pointer_cast<QVZRItemStore>(std::dynamic_pointer_cast<const QVZRItemStore>(shared_from_this()));
}

} // namespace zinnor
