// The actions on disk: the list walk and the user's Actions folder followed.
#include "QVZROrvelleActionsFolder.h"

#include "QVBundle.h"
#include "QVError.h"
#include "QVFileEnumerator.h"
#include "QVFileSystemEvent.h"
#include "QVFileSystemEventStream.h"
#include "QVZREditableAction.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleWindowController.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

namespace zinnor {

Q_LOGGING_CATEGORY(lcOrvelle, "zinnor.orvelle")

namespace {

// How long the stream collects changes before it hands them over, and how
// long a bundle must be quiet before it is read again: an editor saving a
// script writes several times in a row.
constexpr double kStreamLatencySeconds = 5.0;
constexpr int kBundleUpdateDelayMs = 2000;

double s_streamLatencySeconds = kStreamLatencySeconds;

} // namespace

void QVZROrvelleActionsFolder::setStreamLatencyForTesting(double seconds)
{
    s_streamLatencySeconds = seconds > 0 ? seconds : kStreamLatencySeconds;
}

QVZROrvelleActionsFolder::QVZROrvelleActionsFolder(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{ }

QVZROrvelleActionsFolder::~QVZROrvelleActionsFolder()
{
    if (m_eventStream)
        m_eventStream->stop();
}

QList<QVZRComponentPointer>
QVZROrvelleActionsFolder::loadComponentsFromDisk(const std::function<void(double)> &progress, QThread *owner,
                                                 const std::function<void(const QVError &)> &onError)
{
    QStringList candidates;
    if (const auto main = QVZRMainApplicationBundle()) {
        const QString folder = main->resourcePath() + QStringLiteral("/Actions");
        const QFileInfo info(folder);
        // Zinnor without built-in actions has no such folder: nothing to tell.
        if (info.exists()) {
            QDir dir(folder);
            if (!info.isDir() || !dir.isReadable()) {
                if (onError)
                    onError(QVError(QStringLiteral("QVFileErrorDomain"), 257,
                                    QStringLiteral("The folder “%1” could not be listed.").arg(folder)));
            } else {
                for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted))
                    candidates << dir.filePath(name);
            }
        }
    }
    const QString userFolder = QVZRUserActionsFolderPath();
    if (QFileInfo(userFolder).isDir()) {
        QVFileEnumerator walker(userFolder, QVFileEnumerator::UnlimitedDepth, 0);
        while (const auto file = walker.nextObject()) {
            const QString path = (*file)->path();
            candidates << path;
            // A bundle is taken whole, even before it has an Info.plist.
            if (QFileInfo(path).suffix() == QLatin1String("zraction"))
                walker.skipDescendants();
        }
    }

    const qsizetype n = candidates.size();
    if (progress)
        progress(0.0);
    QList<QVZRComponentPointer> list;
    for (qsizetype i = 0; i < n; ++i) {
        const QString &path = candidates[i];
        const QFileInfo info(path);
        if (info.suffix() == QLatin1String("zraction") && info.isDir() && !info.isSymLink()) {
            QVError error;
            std::unique_ptr<QVZREditableAction> action = QVZREditableAction::componentWithBundlePath(path, &error);
            if (action) {
                if (owner)
                    action->moveToThread(owner);
                list.append(QVZRComponentPointer(action.release(), [](QVZREditableComponent *c) { c->deleteLater(); }));
            } else {
                qCWarning(lcOrvelle).noquote()
                    << QStringLiteral("Error while loading %1: %2").arg(path, error.localizedDescription());
            }
        }
        if (progress)
            progress(double(i + 1) / double(n));
    }
    if (progress)
        progress(1.0);
    return list;
}

void QVZROrvelleActionsFolder::startWatching()
{
    if (m_eventStream)
        return;
    m_eventStream = QVFileSystemEventStream::streamForPath(QVZRUserActionsFolderPath());
    m_eventStream->setIncludeFileEvents(true);
    m_eventStream->setLatency(s_streamLatencySeconds);
    m_eventStream->setEventHandler(
        [this](QVFileSystemEventStream &, const QVFileSystemEvent &event) { fileSystemEventOccurred(event); });
    if (!m_eventStream->start()) {
        qCWarning(lcOrvelle).noquote() << "Cannot follow the changes in" << QVZRUserActionsFolderPath();
        m_eventStream.reset();
    }
}

QString QVZROrvelleActionsFolder::actionPathForPath(const QString &path)
{
    const QString folder = QDir::cleanPath(QVZRUserActionsFolderPath());
    const QString clean = QDir::cleanPath(path);
    if (folder.isEmpty() || !QVZRPathIsInsideFolder(clean, folder) || clean == folder)
        return QString();
    // The walk starts below the Actions folder: a bundle is the first
    // component whose extension is exactly "zraction".
    QString bundle = folder == QLatin1String("/") ? QString() : folder;
    for (const QString &component : clean.mid(folder.size()).split(u'/', Qt::SkipEmptyParts)) {
        bundle += u'/' + component;
        const qsizetype dot = component.lastIndexOf(u'.');
        if (dot > 0 && QStringView(component).mid(dot + 1) == QLatin1String("zraction"))
            return bundle;
    }
    return QString();
}

void QVZROrvelleActionsFolder::fileSystemEventOccurred(const QVFileSystemEvent &event)
{
    QString path = event.absolutePath();
    // The stream reports paths below the folder with its links resolved; the
    // list knows the bundles by the folder's own path.
    const QString folder = QDir::cleanPath(QVZRUserActionsFolderPath());
    if (m_eventStream) {
        const QString watched = QDir::cleanPath(m_eventStream->watchedPath());
        if (watched != folder && QVZRPathIsInsideFolder(path, watched))
            path = folder + path.mid(watched.size());
    }
    if (QFileInfo(path).fileName() == QLatin1String(".DS_Store"))
        return;
    const QString bundle = actionPathForPath(path);
    if (bundle.isEmpty()) {
        m_controller.reloadComponentsListFromDisk();
        return;
    }
    // A later event of the same bundle starts its wait again.
    QTimer *&timer = m_pendingBundleUpdates[bundle];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, bundle] {
            if (QTimer *done = m_pendingBundleUpdates.take(bundle))
                done->deleteLater();
            m_controller.updateComponentWithBundlePath(bundle);
            emit m_controller.componentUpdatedFromDisk(bundle);
        });
    }
    timer->start(kBundleUpdateDelayMs);
}

} // namespace zinnor

#include "moc_QVZROrvelleActionsFolder.cpp"
