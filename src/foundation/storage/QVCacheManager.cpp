#include "QVCacheManager.h"

#include "QVAtomicFile.h"
#include "QVBinaryPropertyListWriter.h"
#include "QVCollectionExtensions.h"
#include "QVFileSystemNames.h"
#include "QVFolderDescriptors.h"
#include "QVFoundationLogging.h"
#include "QVKeyedArchive.h"
#include "QVRegularFile.h"
#include "QVUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Timers of the main thread's event loop.
class SystemClock final : public QVCacheManager::Clock
{
public:
    SystemClock()
        : m_context(processContext())
    {
        if (QCoreApplication *app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
            m_context->moveToThread(app->thread());
    }

    QDateTime now() const override { return QDateTime::currentDateTime(); }

    Timer schedule(double seconds, std::function<void()> function) override
    {
        const Timer timer = m_next++;
        auto *qtimer = new QTimer;
        qtimer->setSingleShot(true);
        qtimer->setTimerType(Qt::PreciseTimer);
        qtimer->setInterval(std::chrono::milliseconds(qint64(seconds * 1000.0)));
        qtimer->moveToThread(m_context->thread());
        qtimer->setParent(m_context);
        m_timers.insert(timer, qtimer);
        QObject::connect(qtimer, &QTimer::timeout, m_context, [this, timer, qtimer, function = std::move(function)] {
            m_timers.remove(timer);
            qtimer->deleteLater();
            function();
        });
        QMetaObject::invokeMethod(qtimer, qOverload<>(&QTimer::start));
        return timer;
    }

    void cancel(Timer timer) override
    {
        if (QTimer *qtimer = m_timers.take(timer)) {
            qtimer->stop();
            qtimer->deleteLater();
        }
    }

private:
    // The timers' parent, which lives as long as the process; held by a
    // static, so it stays reachable after the clock is gone at exit.
    static QObject *processContext()
    {
        static QObject *const context = new QObject;
        return context;
    }

    QObject *m_context;
    Timer m_next = 1;
    QHash<Timer, QTimer *> m_timers;
};

struct CacheState
{
    std::shared_ptr<QVCacheManager::Clock> clock;
    QString folder;

    // Main thread only.
    QHash<QString, std::shared_ptr<QVCacheOwner>> pendingSaves;
    QHash<QString, QVCacheManager::Clock::Timer> scheduledSaves;

    // The reads in progress, as the guard file lists them.
    QMutex guardMutex;
    QStringList readsInProgress;
    // Whether a guard file that could not be written was logged this launch.
    bool guardFailureLogged = false;
};

QMutex stateMutex;
std::shared_ptr<CacheState> currentState;
// Tests' hook into reads in progress (guarded by stateMutex).
std::shared_ptr<const std::function<void(const QString &)>> readHook;
// Names of the caches written for the user alone (guarded by stateMutex).
QSet<QString> ownerOnlyCaches;

QString guardFilePath(const CacheState &state)
{
    return state.folder + QStringLiteral("/.lastCacheReadingAttempt");
}

// The guard file holds the paths of the reads in progress: a few paths of at
// most a few kilobytes each. A larger file was not written as a guard.
constexpr qint64 MaximumGuardFileSize = 1024 * 1024;

QString disabledPath(const QString &path, const QDateTime &now)
{
    return path + QStringLiteral("-disabled-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

// The guard must be a plain file of its own: a folder in its place could
// never be written (the guard would be off without a word), a link would be
// written through into whatever it names, a FIFO would block the launch.
// Anything but a plain file there is moved aside whole, as a disabled cache
// is, for whoever put it there. Whether the place is free for the guard.
bool clearGuardPlace(const CacheState &state)
{
    const QString path = guardFilePath(state);
    struct stat info;
    if (lstat(QVEncodeFileName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return true;
    const QString aside = disabledPath(path, state.clock->now());
    if (QVRenameWithoutReplacingAt(AT_FDCWD, QVEncodeFileName(path), AT_FDCWD, QVEncodeFileName(aside)) != 0)
        return false;
    qCWarning(lcFoundation, "Moved aside %s, which was in the place of the cache crash guard", qUtf8Printable(aside));
    return true;
}

// Moves a cache aside for good: it is never read or removed again.
void disableCacheFile(const QString &path, const QDateTime &now)
{
    const QString aside = disabledPath(path, now);
    if (QFile::rename(path, aside))
        qCWarning(lcFoundation, "Disabled corrupted cache file at %s", qUtf8Printable(path));
}

// Runs once per launch: the folder, and the crash guard's verdict on the
// reads that were in progress when the last run ended.
std::shared_ptr<CacheState> launch(std::shared_ptr<QVCacheManager::Clock> clock)
{
    auto state = std::make_shared<CacheState>();
    state->clock = clock ? std::move(clock) : QVCacheManager::Clock::systemClock();
    state->folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/'
        + QVUserDefaults::applicationDomain();
    if (!QDir().mkpath(state->folder))
        qCWarning(lcFoundation, "Internal Error: Unable to create cache folder: %s", qUtf8Printable(state->folder));

    static bool connectedToQuit = false;
    if (QCoreApplication *app = QCoreApplication::instance(); app && !connectedToQuit) {
        connectedToQuit = true;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { QVCacheManager::applicationWillTerminate(); });
    }

    clearGuardPlace(*state);
    if (const auto guard = QVReadRegularFile(guardFilePath(*state), MaximumGuardFileSize)) {
        const QStringList paths = QString::fromUtf8(*guard).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &path : paths) {
            if (QFileInfo::exists(path))
                disableCacheFile(path, state->clock->now());
        }
        // The guard stays; the next read replaces it.
    }
    return state;
}

std::shared_ptr<CacheState> state()
{
    QMutexLocker locker(&stateMutex);
    if (!currentState)
        currentState = launch(nullptr);
    return currentState;
}

// Opens the guard file for writing, never through a link and never blocking;
// -1 when what is in its place is no plain file or cannot be opened.
int openGuardFile(const QString &path)
{
    const int fd = ::open(QVEncodeFileName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Writes the reads in progress to the guard file (plainly: it must be there
// before the read starts), or removes it when there are none. Something else
// in the guard's place is moved aside first; a guard that still cannot be
// written is logged once a launch, and the read goes on unguarded. Called
// with the guard mutex held.
void updateGuardFile(CacheState &state)
{
    const QString path = guardFilePath(state);
    if (state.readsInProgress.isEmpty()) {
        ::unlink(QVEncodeFileName(path).constData()); // a folder or nothing there: nothing to remove
        return;
    }
    int fd = openGuardFile(path);
    if (fd < 0 && clearGuardPlace(state))
        fd = openGuardFile(path);
    bool written = false;
    int error = errno;
    if (fd >= 0) {
        const QByteArray data = state.readsInProgress.join(u'\n').toUtf8();
        const ssize_t count = ::write(fd, data.constData(), size_t(data.size()));
        written = count == ssize_t(data.size());
        error = count < 0 ? errno : ENOSPC;
        ::close(fd);
    }
    if (!written && !state.guardFailureLogged) {
        state.guardFailureLogged = true;
        qCWarning(lcFoundation, "Cannot write the cache crash guard %s: %s", qUtf8Printable(path), strerror(error));
    }
}

bool holdsExpectedType(const QVariant &value, QMetaType::Type expectedType)
{
    if (value.typeId() != int(expectedType))
        return false;
    // An archived object of some class decodes to a dictionary naming it; it
    // is not the plain dictionary a reader asks for.
    return expectedType != QMetaType::QVariantMap || !value.toMap().contains(QStringLiteral("$class"));
}

} // namespace

std::shared_ptr<QVCacheManager::Clock> QVCacheManager::Clock::systemClock()
{
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

QString QVCacheManager::cacheFolderPath()
{
    return state()->folder;
}

QUrl QVCacheManager::cacheFolderURL()
{
    return QUrl::fromLocalFile(cacheFolderPath() + u'/');
}

QUrl QVCacheManager::cacheURLForItemNamed(const QString &name, bool isDirectory)
{
    return QUrl::fromLocalFile(cacheFolderPath() + u'/' + name + (isDirectory ? QStringLiteral("/") : QString()));
}

QString QVCacheManager::temporaryCacheFolderPath()
{
    return cacheFolderPath() + QStringLiteral("/Temporary Items");
}

QUrl QVCacheManager::temporaryCacheFolderURL()
{
    return QUrl::fromLocalFile(temporaryCacheFolderPath() + u'/');
}

QUrl QVCacheManager::temporaryCacheURLForItemNamed(const QString &name, bool isDirectory)
{
    const QString folder = temporaryCacheFolderPath();
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int error = errno ? errno : EIO;
        qCWarning(lcFoundation, "Error creating temporary cache directory (%s): %s",
                  qUtf8Printable(temporaryCacheFolderURL().toString()), strerror(error));
        return QUrl();
    }
    return QUrl::fromLocalFile(folder + u'/' + name + (isDirectory ? QStringLiteral("/") : QString()));
}

QString QVCacheManager::cacheFilePath(const QString &name)
{
    return cacheFolderPath() + u'/' + name + QStringLiteral(".cache");
}

QString QVCacheManager::lastCacheReadingAttemptLogFile()
{
    return guardFilePath(*state());
}

QVariant QVCacheManager::cacheNamed(const QString &name, QMetaType::Type expectedType)
{
    return cacheWithContentsOfFile(cacheFilePath(name), expectedType);
}

bool QVCacheManager::saveCache(const QVariant &cache, const QString &name)
{
    bool ownerOnly = false;
    {
        QMutexLocker locker(&stateMutex);
        ownerOnly = ownerOnlyCaches.contains(name);
    }
    return writeCache(cache, cacheFilePath(name), Durability::Synced, ownerOnly);
}

void QVCacheManager::removeCacheNamed(const QString &name)
{
    cancelPendingSave(name);
    QFile::remove(cacheFilePath(name));
}

void QVCacheManager::setCacheOwnerOnly(const QString &name)
{
    QMutexLocker locker(&stateMutex);
    ownerOnlyCaches.insert(name);
}

void QVCacheManager::cancelPendingSave(const QString &name)
{
    const auto current = state();
    current->pendingSaves.remove(name);
    if (const auto scheduled = current->scheduledSaves.constFind(name); scheduled != current->scheduledSaves.cend()) {
        current->clock->cancel(*scheduled);
        current->scheduledSaves.remove(name);
    }
}

void QVCacheManager::savePendingCache(const QString &name)
{
    const auto current = state();
    if (const auto scheduled = current->scheduledSaves.constFind(name); scheduled != current->scheduledSaves.cend())
        current->clock->cancel(*scheduled);
    saveCacheNamed(name);
}

void QVCacheManager::noteCacheChanged(const QString &name, std::shared_ptr<QVCacheOwner> owner)
{
    const auto current = state();
    current->pendingSaves.insert(name, std::move(owner));
    if (const auto scheduled = current->scheduledSaves.constFind(name); scheduled != current->scheduledSaves.cend())
        current->clock->cancel(*scheduled);
    current->scheduledSaves.insert(name, current->clock->schedule(SaveDelay, [name] { saveCacheNamed(name); }));
}

void QVCacheManager::saveCacheNamed(const QString &name)
{
    const auto current = state();
    current->scheduledSaves.remove(name);
    // Taken out before the owner is asked, so a change it notes meanwhile
    // schedules a save of its own.
    const std::shared_ptr<QVCacheOwner> owner = current->pendingSaves.take(name);
    if (!owner)
        return;
    saveCache(owner->provideDataForCacheNamed(name), name);
}

namespace {

// Writes the cache atomically; write() puts the bytes into the open file.
bool writeAtomically(const QString &path, QVCacheManager::Durability durability, bool ownerOnly,
                     const std::function<bool(QIODevice *file)> &write)
{
    if (durability == QVCacheManager::Durability::Synced)
        return QVWriteFileAtomically(path, write, ownerOnly ? QVFileAccess::OwnerOnly : QVFileAccess::Default);
    // The same replacement without the wait for the disk: a reader finds the
    // old file or the whole new one, and a file a crash damages is moved
    // aside and made again like any damaged cache.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || !write(&file) || !file.flush())
        return false;
    file.close();
    if (::rename(QVEncodeFileName(file.fileName()).constData(), QVEncodeFileName(path).constData()) != 0)
        return false; // the temporary file removes itself
    file.setAutoRemove(false);
    return true;
}

} // namespace

bool QVCacheManager::writeCache(const QVariant &cache, const QString &path, Durability durability, bool ownerOnly)
{
    // The archive goes to the file as it is made: a large cache never lies
    // in memory whole. A value that cannot be archived leaves the old file.
    return writeAtomically(path, durability, ownerOnly,
                           [&cache](QIODevice *file) { return QVBinaryPropertyListWriter::write(cache, file, nullptr); });
}

bool QVCacheManager::writeCacheData(const QByteArray &data, const QString &path, Durability durability,
                                    bool ownerOnly)
{
    return writeAtomically(path, durability, ownerOnly,
                           [&data](QIODevice *file) { return file->write(data) == data.size(); });
}

QVariant QVCacheManager::cacheWithContentsOfFile(const QString &path, QMetaType::Type expectedType, qint64 maxSize)
{
    QVariant value;
    readCacheFile(path, maxSize, [&](QByteArray data) { value = cacheFromData(data, path, expectedType); });
    return value;
}

void QVCacheManager::readCacheFile(const QString &path, qint64 maxSize,
                                   const std::function<void(QByteArray data)> &reader)
{
    const auto current = state();
    {
        QMutexLocker locker(&current->guardMutex);
        current->readsInProgress.append(path);
        updateGuardFile(*current);
    }
    auto finished = [&] {
        QMutexLocker locker(&current->guardMutex);
        current->readsInProgress.removeOne(path);
        updateGuardFile(*current);
    };
    std::shared_ptr<const std::function<void(const QString &)>> hook;
    {
        QMutexLocker locker(&stateMutex);
        hook = readHook;
    }
    if (hook)
        (*hook)(path);
    try {
        // Only a regular file is a cache: something else at its path (a
        // FIFO, a link to a device) would block the reader or never end.
        // It is not read, and the next write replaces it.
        std::optional<QByteArray> data = QVReadRegularFile(path, maxSize);
        if (data)
            reader(std::move(*data));
        finished();
    } catch (...) {
        // The guard keeps naming the file, so the next launch disables it as
        // after a crash.
    }
}

QVariant QVCacheManager::cacheFromData(const QByteArray &data, const QString &path, QMetaType::Type expectedType)
{
    QVError error;
    const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(data, &error);
    if (error) {
        // A damaged file would fail the same way at every launch.
        disableCacheFile(path, state()->clock->now());
        return QVariant();
    }
    if (value.isNull())
        return QVariant();
    if (!holdsExpectedType(value, expectedType)) {
        qCWarning(lcFoundation, "Cache file %s holds %s instead of expected %s", qUtf8Printable(path),
                  qUtf8Printable(propertyListTypeName(value)),
                  qUtf8Printable(propertyListTypeName(QVariant(QMetaType(expectedType)))));
        return QVariant();
    }
    return value;
}

void QVCacheManager::applicationWillTerminate()
{
    QDir(temporaryCacheFolderPath()).removeRecursively();
}

void QVCacheManager::setReadHookForTesting(std::function<void(const QString &path)> hook)
{
    QMutexLocker locker(&stateMutex);
    readHook = hook ? std::make_shared<const std::function<void(const QString &)>>(std::move(hook)) : nullptr;
}

void QVCacheManager::relaunchForTesting(std::shared_ptr<Clock> clock)
{
    std::shared_ptr<CacheState> previous;
    {
        QMutexLocker locker(&stateMutex);
        previous = std::move(currentState);
        currentState = launch(std::move(clock));
    }
    if (previous) {
        for (const auto timer : std::as_const(previous->scheduledSaves))
            previous->clock->cancel(timer);
    }
}
