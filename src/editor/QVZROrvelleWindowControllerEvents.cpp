// The editor window following the user's Actions folder on disk: a change
// inside an action bundle updates that one component once the bundle has
// been quiet for a while; any other change (a folder made, renamed or
// removed beside the bundles) reads the whole list again.
#include "QVFileSystemEvent.h"
#include "QVFileSystemEventStream.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleWindowController.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcOrvelle)

namespace {

// How long the stream collects changes before it hands them over, and how
// long a bundle must be quiet before it is read again: an editor saving a
// script writes several times in a row.
constexpr double kStreamLatencySeconds = 5.0;
constexpr int kBundleUpdateDelayMs = 2000;

} // namespace

void QVZROrvelleWindowController::startWatchingActionsFolder()
{
    if (m_eventStream)
        return;
    m_eventStream = QVFileSystemEventStream::streamForPath(QVZRUserActionsFolderPath());
    m_eventStream->setIncludeFileEvents(true);
    m_eventStream->setLatency(kStreamLatencySeconds);
    m_eventStream->setEventHandler(
        [this](QVFileSystemEventStream &, const QVFileSystemEvent &event) { fileSystemEventOccurred(event); });
    if (!m_eventStream->start()) {
        qCWarning(lcOrvelle).noquote() << "Cannot follow the changes in" << QVZRUserActionsFolderPath();
        m_eventStream.reset();
    }
}

QString QVZROrvelleWindowController::actionPathForPath(const QString &path)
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

void QVZROrvelleWindowController::fileSystemEventOccurred(const QVFileSystemEvent &event)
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
        reloadComponentsListFromDisk();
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
            updateComponentWithBundlePath(bundle);
            emit componentUpdatedFromDisk(bundle);
        });
    }
    timer->start(kBundleUpdateDelayMs);
}

void QVZROrvelleWindowController::reloadComponentsListFromDisk()
{
    QList<QVZRComponentPointer> list
        = loadComponentsFromDisk(nullptr, thread(), [this](const QVError &error) { presentError(error); });
    m_componentsList = std::move(list);
    // The list holds new objects: the sidebar takes them even where the same
    // bundles are listed, and the selection follows its bundle to its new
    // object.
    m_filteredList.clear();
    updateFilteredComponentsList(false);
    if (m_selectedComponent && !m_componentsList.contains(m_selectedComponent)) {
        m_selectedComponent.reset();
        sidebarSelectionDidChange();
    }
    if (m_componentsList.isEmpty())
        changeToNoContentAvailableMode();
    else
        changeToContentAvailableMode();
}
