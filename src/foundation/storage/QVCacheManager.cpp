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

namespace zinnor {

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
    // The caches whose last read did not finish, each with the identity of
    // the file then (as the interrupted-reads file lists them; guardMutex).
    QHash<QString, QByteArray> interruptedReads;
    // Whether a guard file that could not be written was logged this launch.
    bool guardFailureLogged = false;
};

QMutex cacheStateMutex;
std::shared_ptr<CacheState> currentState;
// Tests' hook into reads in progress (guarded by cacheStateMutex).
std::shared_ptr<const std::function<void(const QString &)>> readHook;
// Names of the caches written for the user alone (guarded by cacheStateMutex).
QSet<QString> ownerOnlyCaches;

QString guardFilePath(const CacheState &state)
{
    return state.folder + QStringLiteral("/.lastCacheReadingAttempt");
}

// The guard file holds the paths of the reads in progress: a few paths of at
// most a few kilobytes each. A larger file was not written as a guard.
constexpr qint64 MaximumGuardFileSize = 1024 * 1024;

// The caches whose read did not finish in the run before, with the identity
// of each file then: one line "<identity>\t<path>" per cache.
QString interruptedReadsFilePath(const CacheState &state)
{
    return state.folder + QStringLiteral("/.interruptedCacheReads");
}

// A few lines of a few kilobytes each; anything larger was not written here.
constexpr qint64 MaximumInterruptedReadsFileSize = 1024 * 1024;

// Tries for a free name to move an entry aside to: "-2", "-3", … after the
// timestamp. Far more than one second's moves of one file ever need.
constexpr int MaximumAsideNameAttempts = 1000;

// Moves the entry aside to "<path>-disabled-<yyyy-MM-dd-HHmmss>", or, when
// that name is taken (two moves within a second, or a file left there), to
// the first free name with "-2", "-3", … appended: nothing there is ever
// replaced. The name it was moved to; null, with errno set, when it was not
// moved.
QString moveAside(const QString &path, const QDateTime &now)
{
    const QString base = path + QStringLiteral("-disabled-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QByteArray from = QVEncodeFileName(path);
    for (int attempt = 1; attempt <= MaximumAsideNameAttempts; ++attempt) {
        const QString aside = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        const int error = QVRenameWithoutReplacingAt(AT_FDCWD, from, AT_FDCWD, QVEncodeFileName(aside));
        if (error == 0)
            return aside;
        if (error != EEXIST && error != ENOTEMPTY) {
            errno = error;
            return QString();
        }
    }
    errno = EEXIST;
    return QString();
}

// What tells one file at a path from another written there later: caches
// are replaced by rename, which gives a new inode, and a size and a date are
// compared too. Not the device, whose number may change with a restart.
QByteArray fileIdentity(const QString &path)
{
    struct stat info;
    if (::stat(QVEncodeFileName(path).constData(), &info) != 0)
        return QByteArray();
    return QByteArray::number(quint64(info.st_ino)) + ':' + QByteArray::number(qint64(info.st_size)) + ':'
        + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(info.st_mtim.tv_nsec));
}

QHash<QString, QByteArray> readInterruptedReads(const CacheState &state)
{
    QHash<QString, QByteArray> reads;
    const auto data = QVReadRegularFile(interruptedReadsFilePath(state), MaximumInterruptedReadsFileSize);
    if (!data)
        return reads;
    for (const QByteArray &line : data->split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0 && tab + 1 < line.size())
            reads.insert(QString::fromUtf8(line.mid(tab + 1)), line.left(tab));
    }
    return reads;
}

// Writes the list of interrupted reads, or removes it when there are none.
void writeInterruptedReads(const CacheState &state)
{
    const QString path = interruptedReadsFilePath(state);
    if (state.interruptedReads.isEmpty()) {
        ::unlink(QVEncodeFileName(path).constData());
        return;
    }
    QByteArray data;
    for (auto it = state.interruptedReads.cbegin(); it != state.interruptedReads.cend(); ++it)
        data += it.value() + '\t' + it.key().toUtf8() + '\n';
    if (!QVCacheManager::writeCacheData(data, path, QVCacheManager::Durability::Synced, true))
        qCWarning(lcFoundation, "Cannot write the list of unfinished cache reads %s", qUtf8Printable(path));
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
    const QString aside = moveAside(path, state.clock->now());
    if (aside.isNull())
        return false;
    qCWarning(lcFoundation, "Moved aside %s, which was in the place of the cache crash guard", qUtf8Printable(aside));
    return true;
}

// Moves a cache aside for good: it is never read or removed again. One that
// cannot be moved stays, and is logged.
void disableCacheFile(const QString &path, const QDateTime &now)
{
    if (moveAside(path, now).isNull()) {
        const int error = errno;
        qCWarning(lcFoundation, "Cannot move aside corrupted cache file at %s: %s", qUtf8Printable(path),
                  strerror(error));
        return;
    }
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
    // A read that the guard still names did not finish: the reader crashed
    // on the file, or the program was killed or the power went meanwhile,
    // which the guard cannot tell apart. A cache is therefore disabled only
    // when a second read of the same file did not finish either; a cache
    // that crashes its reader does so twice, never again. A finished read
    // or a new file starts the count afresh.
    const QHash<QString, QByteArray> interrupted = readInterruptedReads(*state);
    QStringList named;
    if (const auto guard = QVReadRegularFile(guardFilePath(*state), MaximumGuardFileSize))
        named = QString::fromUtf8(*guard).split(u'\n', Qt::SkipEmptyParts);
    bool counted = false;
    for (const QString &path : std::as_const(named)) {
        const QByteArray identity = fileIdentity(path);
        if (identity.isEmpty())
            continue;
        counted = true;
        if (interrupted.value(path) == identity) {
            disableCacheFile(path, state->clock->now());
            continue;
        }
        state->interruptedReads.insert(path, identity);
        qCWarning(lcFoundation, "Reading cache file %s did not finish; it is moved aside if its next read does not "
                                "finish either", qUtf8Printable(path));
    }
    // What the guard named is counted now, and must not be counted again by
    // a launch after a run that read nothing. A guard naming nothing that
    // exists stays; the next read replaces it.
    if (counted)
        ::unlink(QVEncodeFileName(guardFilePath(*state)).constData());
    // Caches not read in the last run wait for their next read.
    for (auto it = interrupted.cbegin(); it != interrupted.cend(); ++it) {
        if (!named.contains(it.key()) && fileIdentity(it.key()) == it.value())
            state->interruptedReads.insert(it.key(), it.value());
    }
    if (state->interruptedReads != interrupted)
        writeInterruptedReads(*state);
    return state;
}

std::shared_ptr<CacheState> cacheState()
{
    QMutexLocker locker(&cacheStateMutex);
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
    return cacheState()->folder;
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
    return guardFilePath(*cacheState());
}

QVariant QVCacheManager::cacheNamed(const QString &name, QMetaType::Type expectedType)
{
    return cacheWithContentsOfFile(cacheFilePath(name), expectedType);
}

bool QVCacheManager::saveCache(const QVariant &cache, const QString &name)
{
    bool ownerOnly = false;
    {
        QMutexLocker locker(&cacheStateMutex);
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
    QMutexLocker locker(&cacheStateMutex);
    ownerOnlyCaches.insert(name);
}

void QVCacheManager::cancelPendingSave(const QString &name)
{
    const auto current = cacheState();
    current->pendingSaves.remove(name);
    if (const auto scheduled = current->scheduledSaves.constFind(name); scheduled != current->scheduledSaves.cend()) {
        current->clock->cancel(*scheduled);
        current->scheduledSaves.remove(name);
    }
}

void QVCacheManager::savePendingCache(const QString &name)
{
    const auto current = cacheState();
    if (const auto scheduled = current->scheduledSaves.constFind(name); scheduled != current->scheduledSaves.cend())
        current->clock->cancel(*scheduled);
    saveCacheNamed(name);
}

void QVCacheManager::noteCacheChanged(const QString &name, std::shared_ptr<QVCacheOwner> owner)
{
    const auto current = cacheState();
    current->pendingSaves.insert(name, std::move(owner));
    if (const auto scheduled = current->scheduledSaves.constFind(name); scheduled != current->scheduledSaves.cend())
        current->clock->cancel(*scheduled);
    current->scheduledSaves.insert(name, current->clock->schedule(SaveDelay, [name] { saveCacheNamed(name); }));
}

void QVCacheManager::saveCacheNamed(const QString &name)
{
    const auto current = cacheState();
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
    const auto current = cacheState();
    {
        QMutexLocker locker(&current->guardMutex);
        current->readsInProgress.append(path);
        updateGuardFile(*current);
    }
    auto finished = [&] {
        QMutexLocker locker(&current->guardMutex);
        current->readsInProgress.removeOne(path);
        updateGuardFile(*current);
        if (current->interruptedReads.remove(path) > 0)
            writeInterruptedReads(*current);
    };
    std::shared_ptr<const std::function<void(const QString &)>> hook;
    {
        QMutexLocker locker(&cacheStateMutex);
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
        // The reader failed on the file: one read that did not finish. The
        // guard keeps naming the file, the second, so the next launch
        // disables it as after a crash.
        QMutexLocker locker(&current->guardMutex);
        if (const QByteArray identity = fileIdentity(path); !identity.isEmpty()) {
            current->interruptedReads.insert(path, identity);
            writeInterruptedReads(*current);
        }
    }
}

QVariant QVCacheManager::cacheFromData(const QByteArray &data, const QString &path, QMetaType::Type expectedType)
{
    QVError error;
    const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(data, &error);
    if (error) {
        // A damaged file would fail the same way at every launch.
        disableCacheFile(path, cacheState()->clock->now());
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
    QMutexLocker locker(&cacheStateMutex);
    readHook = hook ? std::make_shared<const std::function<void(const QString &)>>(std::move(hook)) : nullptr;
}

void QVCacheManager::relaunchForTesting(std::shared_ptr<Clock> clock)
{
    std::shared_ptr<CacheState> previous;
    {
        QMutexLocker locker(&cacheStateMutex);
        previous = std::move(currentState);
        currentState = launch(std::move(clock));
    }
    if (previous) {
        for (const auto timer : std::as_const(previous->scheduledSaves))
            previous->clock->cancel(timer);
    }
}

} // namespace zinnor
