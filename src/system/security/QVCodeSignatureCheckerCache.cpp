#include "QVCodeSignatureCheckerCache.h"

#include "QVCodeSignatureCheckResult.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"

#include <QDateTime>
#include <vector>

namespace zinnor {

QVCodeSignatureCheckerCache &QVCodeSignatureCheckerCache::sharedCache()
{
    static QVCodeSignatureCheckerCache cache;
    return cache;
}

bool QVCodeSignatureCheckerCache::Entry::isStale()
{
    const std::optional<QVBundleDigest::Snapshot> current = QVBundleDigest::snapshotOfPath(checkedPath);
    if (!current || current->fingerprint != snapshot.fingerprint)
        return true;
    if (snapshot.racy) {
        // The times cannot tell a rewrite in the same tick: compare the
        // contents. The new snapshot was taken first, so it is at least as
        // old as the digest and may stand for it from now on.
        const std::optional<QVBundleDigest::Digest> digest = QVBundleDigest::digestOfPath(checkedPath, false);
        if (!digest || digest->digest != result->codeDirectoryHash())
            return true;
        snapshot = *current;
    }
    return false;
}

double QVCodeSignatureCheckerCache::now() const
{
    return m_clock ? m_clock() : QVTimestamp::now().secondsSince2001();
}

std::shared_ptr<QVCodeSignatureCheckResult> QVCodeSignatureCheckerCache::cachedResultForKey(const Key &key)
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_cache.find(key);
    if (found == m_cache.end())
        return nullptr;
    if (found->isStale()) {
        m_cache.erase(found);
        return nullptr;
    }
    found->lastAccessTime = now();
    return found->result;
}

void QVCodeSignatureCheckerCache::cacheResult(const std::shared_ptr<QVCodeSignatureCheckResult> &result, const Key &key,
                                              const QVBundleDigest::Snapshot &snapshotBeforeCheck)
{
    const QMutexLocker locker(&m_mutex);
    if (!result || result->mainExecutableFileURL().isEmpty() || !key.fileURL.isLocalFile()) {
        m_cache.remove(key);
        return;
    }
    m_cache.insert(key, Entry{result, key.fileURL.toLocalFile(), snapshotBeforeCheck, now()});
    pruneIfNecessary();
}

// Runs only when the bound is exceeded, and then keeps about a quarter: the
// entries used at or after the access time at three quarters of the sorted
// times (with 101 entries the 26 most recent, and any that share the 26th's
// time), as long as they are not stale. So it runs rarely.
void QVCodeSignatureCheckerCache::pruneIfNecessary()
{
    if (m_cache.size() <= MaximumEntryCount)
        return;
    std::vector<double> times;
    times.reserve(size_t(m_cache.size()));
    for (const Entry &entry : std::as_const(m_cache))
        times.push_back(entry.lastAccessTime);
    std::sort(times.begin(), times.end());
    const double threshold = times.at(times.size() * 3 / 4);

    QHash<Key, Entry> kept;
    kept.reserve(MaximumEntryCount);
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->lastAccessTime >= threshold && !it->isStale())
            kept.insert(it.key(), *it);
    }
    m_cache = std::move(kept);
}

qsizetype QVCodeSignatureCheckerCache::count() const
{
    const QMutexLocker locker(&m_mutex);
    return m_cache.size();
}

bool QVCodeSignatureCheckerCache::containsKey(const Key &key) const
{
    const QMutexLocker locker(&m_mutex);
    return m_cache.contains(key);
}

void QVCodeSignatureCheckerCache::removeAllEntries()
{
    const QMutexLocker locker(&m_mutex);
    m_cache.clear();
}

void QVCodeSignatureCheckerCache::setClockForTesting(std::function<double()> now)
{
    const QMutexLocker locker(&m_mutex);
    m_clock = std::move(now);
}

} // namespace zinnor
