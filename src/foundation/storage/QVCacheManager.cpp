#include "QVCacheManager.h"

#include "QVBinaryPropertyListWriter.h"
#include "QVCollectionExtensions.h"
#include "QVFileSystemNames.h"
#include "QVFoundationLogging.h"
#include "QVKeyedArchive.h"
#include "QVUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Timers of the main thread's event loop.
class SystemClock final : public QVCacheManager::Clock
{
public:
    SystemClock()
        : m_context(new QObject)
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
    QObject *m_context; // lives as long as the process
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
};

QMutex stateMutex;
std::shared_ptr<CacheState> currentState;
// Names of the caches written for the user alone (guarded by stateMutex).
QSet<QString> ownerOnlyCaches;

QString guardFilePath(const CacheState &state)
{
    return state.folder + QStringLiteral("/.lastCacheReadingAttempt");
}

// Moves a cache aside for good: it is never read or removed again.
void disableCacheFile(const QString &path, const QDateTime &now)
{
    const QString aside = path + QStringLiteral("-disabled-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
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

    QFile guard(guardFilePath(*state));
    if (guard.open(QIODevice::ReadOnly)) {
        const QStringList paths = QString::fromUtf8(guard.readAll()).split(u'\n', Qt::SkipEmptyParts);
        guard.close();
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

// Writes the reads in progress to the guard file (plainly: it must be there
// before the read starts), or removes it when there are none. Called with
// the guard mutex held.
void updateGuardFile(const CacheState &state)
{
    const QString path = guardFilePath(state);
    if (state.readsInProgress.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QFile guard(path);
    if (guard.open(QIODevice::WriteOnly | QIODevice::Truncate))
        guard.write(state.readsInProgress.join(u'\n').toUtf8());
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

bool QVCacheManager::writeCache(const QVariant &cache, const QString &path, Durability durability, bool ownerOnly)
{
    // The archive goes to the file as it is made: a large cache never lies
    // in memory whole. A value that cannot be archived leaves the old file.
    if (durability == Durability::Synced) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Restricted before anything is written, so no copy of the data is
        // ever readable by others, not even the temporary one.
        if ((ownerOnly && !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            || !QVBinaryPropertyListWriter::write(cache, &file, nullptr)) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }
    // The same replacement without the wait for the disk: a reader finds the
    // old file or the whole new one, and a file a crash damages is moved
    // aside and made again like any damaged cache.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || !QVBinaryPropertyListWriter::write(cache, &file, nullptr) || !file.flush())
        return false;
    file.close();
    if (::rename(QVEncodeFileName(file.fileName()).constData(), QVEncodeFileName(path).constData()) != 0)
        return false; // the temporary file removes itself
    file.setAutoRemove(false);
    return true;
}

QVariant QVCacheManager::cacheWithContentsOfFile(const QString &path, QMetaType::Type expectedType)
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
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            finished();
            return QVariant();
        }
        const QByteArray data = file.readAll();
        const bool readFailed = file.error() != QFileDevice::NoError;
        file.close();
        if (readFailed) {
            finished();
            return QVariant();
        }
        QVError error;
        const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(data, &error);
        if (error) {
            // A damaged file would fail the same way at every launch.
            disableCacheFile(path, current->clock->now());
            finished();
            return QVariant();
        }
        finished();
        if (value.isNull())
            return QVariant();
        if (!holdsExpectedType(value, expectedType)) {
            qCWarning(lcFoundation, "Cache file %s holds %s instead of expected %s", qUtf8Printable(path),
                      qUtf8Printable(propertyListClassName(value)),
                      qUtf8Printable(propertyListClassName(QVariant(QMetaType(expectedType)))));
            return QVariant();
        }
        return value;
    } catch (...) {
        // The guard keeps naming the file, so the next launch disables it as
        // after a crash.
        return QVariant();
    }
}

void QVCacheManager::applicationWillTerminate()
{
    QDir(temporaryCacheFolderPath()).removeRecursively();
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
