/*
 * Unpacks an archive on a worker thread and reports the result to the delegate on the main thread.
 * start() launches the thread, which calls QVSUArchive::extract() and queues a closure on qApp;
 * invalidate() and the destructor raise the shared cancel flag. That flag is atomic because the
 * worker reads it, while m_finished and m_invalid stay on the main thread and need no lock.
 */
#include "QVSUUnarchiver.h"

#include "QVSUArchive.h"
#include "QVSULog.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <thread>

namespace zinnor {

std::unique_ptr<QVSUUnarchiver> QVSUUnarchiver::unarchiverWithPackagePath(const QString &path,
                                                                          QVSUUnarchiverDelegate *delegate)
{
    // Disk images do not exist here; ".tbz" and other names are not ours.
    if (!QVSUArchive::formatForPath(path))
        return nullptr;
    return std::make_unique<QVSUArchiveUnarchiver>(path, delegate);
}

QVSUUnarchiver::QVSUUnarchiver(const QString &packagePath, QVSUUnarchiverDelegate *delegate)
    : m_packagePath(packagePath)
    , m_delegate(delegate)
{ }

QVSUUnarchiver::~QVSUUnarchiver() = default;

void QVSUUnarchiver::start()
{
    if (m_delegate)
        m_delegate->unarchiverFinished(this, QVError());
}

void QVSUUnarchiver::invalidate() { }

struct QVSUArchiveUnarchiver::Work
{
    std::atomic<bool> cancelled = false;
    std::thread thread;
};

QVSUArchiveUnarchiver::QVSUArchiveUnarchiver(const QString &packagePath, QVSUUnarchiverDelegate *delegate)
    : QVSUUnarchiver(packagePath, delegate)
    , m_work(std::make_shared<Work>())
    , m_destination(QFileInfo(packagePath).dir().filePath(QStringLiteral("unpacked")))
{ }

QVSUArchiveUnarchiver::~QVSUArchiveUnarchiver()
{
    // The flag goes up before join(), so that extract() can stop early instead of the wait lasting
    // for the whole archive.
    m_work->cancelled = true;
    if (m_work->thread.joinable())
        m_work->thread.join();
}

// Call once per object: assigning to a std::thread that is still joinable ends the program. The
// name must be one formatForPath() knows, as unarchiverWithPackagePath() has checked, since the
// thread dereferences the format.
void QVSUArchiveUnarchiver::start()
{
    const std::optional<QVSUArchive::Format> format = QVSUArchive::formatForPath(packagePath());
    const QString archive = packagePath();
    const QString destination = m_destination;
    const std::shared_ptr<Work> work = m_work;
    QPointer<QVSUArchiveUnarchiver> self(this);
    m_work->thread = std::thread([work, self, archive, destination, format] {
        QVError error;
        const bool unpacked = QVSUArchive::extract(archive, *format, destination, &error, &work->cancelled);
        if (unpacked)
            error = QVError();
        else
            QVSULog(QStringLiteral("Unpacking %1 failed: %2").arg(archive, error.localizedDescription()));
        QMetaObject::invokeMethod(
            qApp,
            [self, error, unpacked] {
                // Tested when the closure runs, as the object may have been destroyed or
                // invalidated after it was queued.
                if (!self || self->m_invalid)
                    return;
                // Set before the delegate is called, so unarchivedContentPath() already gives the
                // folder inside unarchiverFinished().
                self->m_finished = unpacked;
                if (QVSUUnarchiverDelegate *delegate = self->delegate()) {
                    delegate->unarchiverProgress(self, 1.0);
                    delegate->unarchiverFinished(self, error);
                }
            },
            Qt::QueuedConnection);
    });
}

void QVSUArchiveUnarchiver::invalidate()
{
    m_invalid = true;
    m_work->cancelled = true;
}

} // namespace zinnor

#include "moc_QVSUUnarchiver.cpp"
