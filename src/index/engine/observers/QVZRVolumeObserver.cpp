#include "QVZRVolumeObserver.h"

#include "QVFileSystemNames.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace zinnor {

namespace {

QString &mountTablePath()
{
    static QString path;
    return path;
}

QString currentMountTablePath()
{
    return mountTablePath().isNull() ? QStringLiteral("/proc/self/mountinfo") : mountTablePath();
}

} // namespace

QVZRVolumeAnnouncements &QVZRVolumeObserver::announcements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVZRVolumeAnnouncements;
    return *announcements;
}

std::shared_ptr<QVZRVolumeObserver> QVZRVolumeObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    auto observer = std::make_shared<QVZRVolumeObserver>(rule);
    observer->start();
    return observer;
}

QVZRVolumeObserver::QVZRVolumeObserver(const std::shared_ptr<QVZRIndexingRule> &rule)
    : QVZREngineIndexObserver(rule)
{
}

QVZRVolumeObserver::~QVZRVolumeObserver()
{
    m_notifier.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void QVZRVolumeObserver::setMountTablePath(const QString &path)
{
    mountTablePath() = path;
}

void QVZRVolumeObserver::start()
{
    m_mountPoints = readMountPoints();
    // The kernel marks the table's descriptor with an exceptional condition
    // whenever the mounts change.
    m_descriptor = ::open(QVEncodeFileName(currentMountTablePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (m_descriptor < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Exception);
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [weak] {
        if (auto self = std::static_pointer_cast<QVZRVolumeObserver>(weak.lock()))
            self->mountTableDidChange();
    });
}

QSet<QString> QVZRVolumeObserver::readMountPoints() const
{
    QFile file(currentMountTablePath());
    QSet<QString> mountPoints;
    if (!file.open(QIODevice::ReadOnly))
        return mountPoints;
    // "id parent major:minor root mount-point options ...": the fifth field.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 4)
            mountPoints.insert(QString::fromUtf8(fields.at(4)));
    }
    return mountPoints;
}

void QVZRVolumeObserver::mountTableDidChange()
{
    const QSet<QString> now = readMountPoints();
    const QSet<QString> appeared = now - m_mountPoints;
    const QSet<QString> went = m_mountPoints - now;
    m_mountPoints = now;
    // The reasons keep the words the indexing log has always shown.
    if (!appeared.isEmpty())
        updateIndexForReason(QStringLiteral("VolumeObserver received QVWorkspaceDidMountNotification"));
    if (!went.isEmpty())
        updateIndexForReason(QStringLiteral("VolumeObserver received QVWorkspaceDidUnmountNotification"));
    // The main window follows each volume by its mount point.
    for (const QString &path : appeared)
        emit announcements().didMount(path);
    for (const QString &path : went)
        emit announcements().didUnmount(path);
}

} // namespace zinnor

#include "moc_QVZRVolumeObserver.cpp"
