// Cache files: data that can be rebuilt but costs time to rebuild (indexed
// items, application information, icons, the clipboard history) kept between
// launches. One folder, one file format, a save five seconds after the last
// change, and a crash guard: a cache whose reading did not finish twice is
// moved aside at a launch, so a damaged cache cannot crash the program again
// and again. Also a folder for temporary items, emptied when the program
// quits. The icon provider, the indexing engine (which adds its "Index"
// folder in a subclass), the application-info cache and the clipboard
// history use it.
//
// The folder is "$XDG_CACHE_HOME/<bundle identifier>"; a named cache is
// "<name>.cache" in it, a binary property list of plain values
// (QVKeyedArchive). A reader says which type it expects; a file holding
// anything else reads as nothing. A file that cannot be decoded is moved
// aside like a crashed one ("<file>-disabled-<yyyy-MM-dd-HHmmss>", with
// "-2", "-3", … appended when that name is taken; logged as "Disabled
// corrupted cache file at %@"), and the caller rebuilds.
//
// The guard file ".lastCacheReadingAttempt" holds the path of the cache
// being read (one path per line while several threads read at once), and is
// removed when no read is in progress. A launch that finds it cannot tell a
// reader that crashed on the file from a program killed or a power loss
// meanwhile, so one unfinished read only notes the file (with its inode,
// size and date) in ".interruptedCacheReads"; when a read of the same file
// does not finish again, the next launch moves it aside. A read that
// finishes, or a new file, starts afresh. A reader that throws counts as one
// unfinished read besides the guard's.
// Anything but a plain file in its place (a folder, a link, a FIFO) is moved
// aside as a disabled cache is, logged as "Moved aside %@, which was in the
// place of the cache crash guard", so that the guard is never switched off
// or written through; a guard that cannot be written at all is logged.
//
// Reads, writes and the folders may be used from any thread (the indexing
// thread reads and writes its caches); noteCacheChanged and the delayed saves
// belong to the main thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

namespace zinnor {

// Gives the data of a cache when its delayed save runs.
class QVCacheOwner
{
public:
    virtual ~QVCacheOwner() = default;
    virtual QVariant provideDataForCacheNamed(const QString &name) = 0;
};

class QVCacheManager
{
public:
    // The time and the timers of the delayed saves and the guard, so tests
    // can drive them without waiting.
    class Clock
    {
    public:
        using Timer = quint64;
        virtual ~Clock() = default;
        virtual QDateTime now() const = 0;
        // Calls the function once after the delay (seconds) on the main thread.
        virtual Timer schedule(double seconds, std::function<void()> function) = 0;
        virtual void cancel(Timer timer) = 0;
        // Local time and timers of the main thread's event loop.
        static std::shared_ptr<Clock> systemClock();
    };

    // Saves run this long after the last change of a cache.
    static constexpr double SaveDelay = 5.0;

    static QString cacheFolderPath();
    static QUrl cacheFolderURL();
    // The folder's URL with the name appended; nothing is made.
    static QUrl cacheURLForItemNamed(const QString &name, bool isDirectory);

    static QString temporaryCacheFolderPath();
    static QUrl temporaryCacheFolderURL();
    // Makes the temporary folder when needed; null after logging
    // "Error creating temporary cache directory (%@): %@".
    static QUrl temporaryCacheURLForItemNamed(const QString &name, bool isDirectory);

    // The named cache if it holds a value of the expected type (QVariantMap,
    // QVariantList, …); null otherwise.
    static QVariant cacheNamed(const QString &name, QMetaType::Type expectedType);
    // Writes at once; false when the value cannot be stored or written.
    static bool saveCache(const QVariant &cache, const QString &name);
    // Removes the file and cancels a pending save of it.
    static void removeCacheNamed(const QString &name);
    // The named cache is written readable by the user alone (mode 0600, its
    // temporary file too): caches that hold what the user copied.
    static void setCacheOwnerOnly(const QString &name);
    // Drops a pending delayed save of the cache, if any.
    static void cancelPendingSave(const QString &name);
    // Runs a pending delayed save of the cache now, if any (at quit).
    static void savePendingCache(const QString &name);
    // Saves the cache SaveDelay seconds after the last change, asking the
    // owner for the data then; the owner is held until then. Main thread.
    static void noteCacheChanged(const QString &name, std::shared_ptr<QVCacheOwner> owner);

    // How far a written cache must be on the disk when the write returns.
    enum class Durability {
        Synced, // on the disk itself: the cache cannot be made again (the clipboard history)
        // Replaced atomically, but left to the system to write out: a cache
        // that is made again when it is lost or damaged (the index caches,
        // which a scan writes after every walk). Saves the wait for the disk.
        Rebuildable,
    };
    // Archives and writes atomically (write to a temporary file, then rename).
    static bool writeCache(const QVariant &cache, const QString &path, Durability durability = Durability::Synced,
                           bool ownerOnly = false);
    // Writes the bytes of a cache in a format of its own the same way.
    static bool writeCacheData(const QByteArray &data, const QString &path, Durability durability = Durability::Synced,
                               bool ownerOnly = false);
    // The largest cache file read unless a reader says otherwise: far above
    // what any cache of the program grows to.
    static constexpr qint64 DefaultMaximumFileSize = qint64(4) << 30;
    // The guarded read of any cache file. Only a regular file of at most
    // maxSize bytes is read; anything else reads as nothing and is left in
    // place (the next write replaces it).
    static QVariant cacheWithContentsOfFile(const QString &path, QMetaType::Type expectedType,
                                            qint64 maxSize = DefaultMaximumFileSize);
    // The guarded read of a cache file in a format of its own: the reader
    // gets the file's bytes, read in one call, while the guard names the
    // file, so a reader that crashes on them disables the file at the next
    // launch. The reader is not called when the file is missing, no regular
    // file or larger than maxSize.
    static void readCacheFile(const QString &path, qint64 maxSize, const std::function<void(QByteArray data)> &reader);
    // The value of a cache file's bytes as cacheWithContentsOfFile gives it
    // (a file that cannot be decoded is moved aside): for a reader of
    // readCacheFile that meets the common format.
    static QVariant cacheFromData(const QByteArray &data, const QString &path, QMetaType::Type expectedType);

    // Removes the temporary folder with its contents; connected to the
    // application's end.
    static void applicationWillTerminate();

    // Starts afresh as at a launch (guard check included), with the clock
    // (the system's when null); pending saves are dropped. For tests.
    static void relaunchForTesting(std::shared_ptr<Clock> clock = nullptr);
    // Called by every guarded read on its thread once the guard names the
    // file and before the file is read, so tests can hold a read in
    // progress; null removes it. For tests.
    static void setReadHookForTesting(std::function<void(const QString &path)> hook);

    // The file of the cache of the name.
    static QString cacheFilePath(const QString &name);

protected:
    static QString lastCacheReadingAttemptLogFile();
    static void saveCacheNamed(const QString &name);
};

} // namespace zinnor
