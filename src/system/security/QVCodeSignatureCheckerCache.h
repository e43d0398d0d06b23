// The code-signature checker's memory of its results for files, per file URL
// and option set, so that a bundle checked again answers without being read
// again. Only QVCodeSignatureChecker uses it (tests look inside).
//
// An entry holds the result, a snapshot of the checked tree taken before the
// check read it, and when it was last made or read. It is stale as soon as
// anything in the tree changed: any file, link or folder of a bundle, not
// only its main executable (the snapshot differs; where its timestamps are
// too recent to tell, the contents are digested again and compared with the
// result's code-directory hash). A stale entry is dropped when it is found.
//
// At most MaximumEntryCount entries are kept: beyond that the cache is cut
// to the most recently used quarter (see pruneIfNecessary). The cache lives
// for the process; nothing is written to disk. Every operation may be called
// from any thread; all of them are serialized by one mutex.
#pragma once

#include "QVBundleDigest.h"
#include "QVCodeSignatureChecker.h"

#include <QHash>
#include <QMutex>
#include <QUrl>
#include <functional>
#include <memory>

namespace zinnor {

class QVCodeSignatureCheckResult;

class QVCodeSignatureCheckerCache
{
public:
    // The bound; a 101st entry makes the cache prune.
    static constexpr qsizetype MaximumEntryCount = 100;

    struct Key
    {
        QUrl fileURL;
        QVCodeSignatureCheckOptions options = 0;
        bool operator==(const Key &other) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0) noexcept { return qHash(key.fileURL, seed) ^ key.options; }
    };
    static Key keyWithFileURL(const QUrl &fileURL, QVCodeSignatureCheckOptions options) { return {fileURL, options}; }

    // The one cache of the process, made on first use.
    static QVCodeSignatureCheckerCache &sharedCache();

    // The key's result when its entry is fresh (its access time becomes now);
    // null when there is none or it was stale (then it is removed).
    std::shared_ptr<QVCodeSignatureCheckResult> cachedResultForKey(const Key &key);
    // Replaces the key's entry by one for the result, whose tree (the key's
    // file) looked as the snapshot says before the check read it; removes the
    // key's entry instead when the result is null or has no main executable.
    // Then prunes.
    void cacheResult(const std::shared_ptr<QVCodeSignatureCheckResult> &result, const Key &key,
                     const QVBundleDigest::Snapshot &snapshotBeforeCheck);

    qsizetype count() const;
    bool containsKey(const Key &key) const;
    void removeAllEntries();

    // Access times are seconds since 1 January 2001; tests give a clock of
    // their own so that "most recent" does not depend on the machine's speed.
    // A null function goes back to the system clock.
    void setClockForTesting(std::function<double()> now);

private:
    struct Entry
    {
        std::shared_ptr<QVCodeSignatureCheckResult> result;
        QString checkedPath;
        QVBundleDigest::Snapshot snapshot;
        double lastAccessTime = 0;
        bool isStale();
    };

    double now() const;
    void pruneIfNecessary();

    mutable QMutex m_mutex;
    QHash<Key, Entry> m_cache;
    std::function<double()> m_clock;
};

} // namespace zinnor
