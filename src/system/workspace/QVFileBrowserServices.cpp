/*
 * Carries out file operations through the desktop's default folder application and, where it is
 * offered on D-Bus, the org.freedesktop.FileManager1 service. Requests to open, reveal or show
 * properties go through callFileManager(), which sends them asynchronously and runs a fallback if
 * the service is absent or answers with an error. Trashing records where each item went, in the
 * form that undoMoveToTrash() takes back. Duplicating works on a background queue and reports on
 * the main one. The selection is read by having the application in front copy it, not over D-Bus.
 */
#include "QVFileBrowserServices.h"

#include "QVApplicationBusActivation.h"
#include "QVApplicationLauncher.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVDispatchQueue.h"
#include "QVFileManagerExtensions.h"
#include "QVFileWell.h"
#include "QVInterApplicationServices.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVProcess.h"
#include "QVSystemLogging.h"
#include "QVVolumeEjector.h"
#include "QVWorkspace.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zinnor {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kFileManagerInterface = QStringLiteral("org.freedesktop.FileManager1");

// The connection that replaces the session bus in tests; empty otherwise. The function-local
// static is created on first use.
std::optional<QDBusConnection> &fileBrowserTestBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

QDBusConnection bus()
{
    return fileBrowserTestBus() ? *fileBrowserTestBus() : QDBusConnection::sessionBus();
}

QString fileBrowserText(const QString &key)
{
    return QVLocalizeString<QVFileBrowserServices>(key);
}

// "<name> copy<.ext>", "<name> copy 2<.ext>", … beside the item: the first
// that does not exist.
QString duplicatePath(const QString &path)
{
    // For "report.txt" the extension is "txt" and the base is the first 10 - 3 - 1 = 6 characters,
    // "report", which gives "report copy.txt". A folder keeps its whole name, so "v1.2" becomes
    // "v1.2 copy". A link to a folder is named like a file.
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const bool isFolder = info.isDir() && !info.isSymLink();
    const QString name = info.fileName();
    const QString extension = isFolder ? QString() : pathExtension(name);
    const QString base = extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    for (int n = 1;; ++n) {
        const QString candidate = folder + QLatin1Char('/') + base + QStringLiteral(" copy")
            + (n == 1 ? QString() : QStringLiteral(" %1").arg(n)) + suffix;
        // exists() follows links and is false for a broken one, so the link itself is checked too;
        // otherwise its name would be taken for free.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

// The ".trashinfo" file of an item in a freedesktop trash ("<trash>/files/<name>").
QString trashInfoPath(const QString &trashedPath)
{
    const QFileInfo info(trashedPath);
    const QDir files = info.dir();
    // "T/files/a.txt" gives "T/info/a.txt.trashinfo". An item whose folder is not called "files"
    // gives a null string, and the caller then removes nothing.
    if (files.dirName() != QLatin1String("files"))
        return QString();
    return QFileInfo(files.absolutePath()).absolutePath() + QStringLiteral("/info/") + info.fileName()
        + QStringLiteral(".trashinfo");
}

} // namespace

QVFileBrowserServices::QVFileBrowserServices() = default;

// The object is never deleted, so it is still there for late calls while the program exits.
QVFileBrowserServices &QVFileBrowserServices::sharedInstance()
{
    static QVFileBrowserServices *instance = new QVFileBrowserServices;
    return *instance;
}

void QVFileBrowserServices::setBusForTesting(std::optional<QDBusConnection> connection)
{
    fileBrowserTestBus() = std::move(connection);
}

// Gives a null string, not just an empty one, when there is no application; openFolder() passes
// that difference on to its caller.
QString QVFileBrowserServices::fileBrowserApplicationPath() const
{
    const QString path = QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("inode/directory"));
    return path.isEmpty() ? QString() : path;
}

// Falls back to a general localized name when there is no application, its desktop entry cannot be
// read or it has no name.
QString QVFileBrowserServices::fileBrowserName() const
{
    const QString path = fileBrowserApplicationPath();
    if (!path.isEmpty()) {
        if (const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path)) {
            const QString name = entry->localizedName();
            if (!name.isEmpty())
                return name;
        }
    }
    return fileBrowserText(QStringLiteral("File Manager"));
}

bool QVFileBrowserServices::isFileManagerOffered() const
{
    return QVApplicationBusActivation::isOfferedOn(bus(), kFileManagerService);
}

// Returns true once the call has been sent, before the file manager answers. The fallback runs at
// once when the service is not offered, with false returned, or later from the event loop when the
// answer is an error. It must therefore own what it uses.
bool QVFileBrowserServices::callFileManager(const QString &method, const QStringList &paths,
                                            std::function<void()> fallback)
{
    const QDBusConnection connection = bus();
    if (!isFileManagerOffered()) {
        if (fallback)
            fallback();
        return false;
    }
    QStringList uris;
    // The service takes encoded URIs, not paths: a space in a name is sent as "%20".
    for (const QString &path : paths)
        uris.append(QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()));
    QDBusMessage call
        = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath, kFileManagerInterface, method);
    // The second argument is the startup notification id, left empty here.
    call << uris << QString();
    // The answer is awaited for 10000 ms at most; after that the watcher finishes with an error
    // and the fallback runs.
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, method, fallback] {
        watcher->deleteLater();
        if (watcher->isError()) {
            qCWarning(lcSystem, "The file manager did not answer %s: %s", qUtf8Printable(method),
                      qUtf8Printable(watcher->error().message()));
            if (fallback)
                fallback();
        }
    });
    return true;
}

// Needed after a D-Bus call, which cannot carry this wish. Nothing happens when the browser has no
// process to be found.
void QVFileBrowserServices::hideOthersIfAsked(bool hideOtherApplications)
{
    if (!hideOtherApplications)
        return;
    const QString browser = fileBrowserApplicationPath();
    if (const QVProcessPtr process = browser.isEmpty() ? nullptr : QVProcess::processWithPath(browser))
        process->hideOthers();
}

// The result tells three cases apart: the application's path, an empty string when the service
// took the call but no default application is known, and a null string when neither exists.
QString QVFileBrowserServices::openFolder(const QString &folder, bool useCurrentWindow, bool hideOtherApplications)
{
    Q_UNUSED(useCurrentWindow)
    const QString browser = fileBrowserApplicationPath();
    // Captures copies, because it may run after this method has returned.
    const auto openWithBrowser = [browser, folder, hideOtherApplications] {
        if (!browser.isEmpty())
            QVWorkspace::sharedWorkspace().openFile(folder, browser, hideOtherApplications);
    };
    if (callFileManager(QStringLiteral("ShowFolders"), {folder}, openWithBrowser)) {
        hideOthersIfAsked(hideOtherApplications);
        return browser.isNull() ? QStringLiteral("") : browser;
    }
    return browser;
}

// Others are hidden here only if the call was sent. When it was not, the fallback has already run
// and passed the wish to openFile().
void QVFileBrowserServices::revealPaths(const QStringList &paths, bool useCurrentWindow, bool hideOtherApplications)
{
    Q_UNUSED(useCurrentWindow)
    if (paths.isEmpty())
        return;
    const QString browser = fileBrowserApplicationPath();
    // Without the file manager's own reveal, the folder of the first item.
    const QString folder = stringByDeletingLastPathComponent(paths.first());
    const auto openFolderWithBrowser = [browser, folder, hideOtherApplications] {
        if (!browser.isEmpty())
            QVWorkspace::sharedWorkspace().openFile(folder, browser, hideOtherApplications);
    };
    if (callFileManager(QStringLiteral("ShowItems"), paths, openFolderWithBrowser))
        hideOthersIfAsked(hideOtherApplications);
}

bool QVFileBrowserServices::canShowFilesWithTag() const
{
    // Dolphin's desktop file ids, of today and of older releases.
    static const QStringList dolphins{QStringLiteral("org.kde.dolphin"), QStringLiteral("dolphin"),
                                      QStringLiteral("kde4-dolphin")};
    const QString browser = fileBrowserApplicationPath();
    // completeBaseName() removes only the last suffix: "org.kde.dolphin.desktop" becomes
    // "org.kde.dolphin", where baseName() would leave "org".
    return !browser.isEmpty() && dolphins.contains(QFileInfo(browser).completeBaseName());
}

bool QVFileBrowserServices::showFilesWithTag(const QString &tagName)
{
    if (tagName.isEmpty() || !canShowFilesWithTag())
        return false;
    // The name is the folder's path as it is: a "/" in it is a nested tag's,
    // and nothing in it is read as an escape.
    QUrl url;
    url.setScheme(QStringLiteral("tags"));
    // DecodedMode takes a "%" in the name literally, so a tag "50%20" keeps those characters
    // instead of turning into "50" and a space. A tag "a/b" gives the path "/a/b".
    url.setPath(u'/' + tagName, QUrl::DecodedMode);
    QVError error;
    if (!QVApplicationLauncher::launchApplication(fileBrowserApplicationPath(), {url}, &error)) {
        qCWarning(lcSystem, "The file manager did not show the tag: %s", qUtf8Printable(error.toString()));
        return false;
    }
    return true;
}

// The handler gets the copies that succeeded, or nullopt when there are none; failures are only
// logged. With no paths it is not called at all.
void QVFileBrowserServices::duplicatePaths(const QStringList &paths,
                                           std::function<void(std::optional<QStringList>)> completionHandler)
{
    if (paths.isEmpty())
        return;
    QVDispatchQueue::performOnGlobalQueueWithPriority(
        QVDispatchQueue::Priority::Default, [paths, handler = std::move(completionHandler)] {
            QStringList copies;
            for (const QString &path : paths) {
                // Each name is chosen just before its copy is made, so a path listed twice gets
                // "copy" and then "copy 2".
                const QString copy = duplicatePath(path);
                QVError error;
                if (copyItemAtPath(path, copy, &error))
                    copies.append(copy);
                else
                    qCWarning(lcSystem, "Could not duplicate %s: %s", qUtf8Printable(path),
                              qUtf8Printable(error.toString()));
            }
            // Back to the main queue, so that the handler does not run on the background thread.
            QVDispatchQueue::performAsyncOnMainQueue([copies, handler] {
                if (handler)
                    handler(copies.isEmpty() ? std::nullopt : std::optional<QStringList>(copies));
            });
        });
}

void QVFileBrowserServices::ejectDevicesAtPaths(const QStringList &paths)
{
    QStringList volumes;
    for (const QString &path : paths) {
        // Relative paths are skipped, as they do not name a volume.
        if (QDir::isAbsolutePath(path))
            volumes.append(path);
    }
    if (!volumes.isEmpty())
        QVVolumeEjector::sharedInstance().ejectVolumes(volumes);
}

// Asks only when the items lie in different folders or number 10 or more. Nine items of one folder
// go without a question, while two items of two folders need one. No paths count as a refusal.
bool QVFileBrowserServices::shouldMoveToTrash(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    const QString firstFolder = stringByDeletingLastPathComponent(paths.first());
    const bool differentFolders = std::any_of(paths.cbegin(), paths.cend(), [&](const QString &path) {
        return stringByDeletingLastPathComponent(path) != firstFolder;
    });
    QVAlertRequest alert;
    alert.style = QVAlertRequest::Style::critical;
    if (differentFolders) {
        alert.messageText = fileBrowserText(QStringLiteral("_moveItemsFromDifferentFoldersToTrashAlertMessage"));
        alert.informativeText = fileBrowserText(QStringLiteral("_moveItemsFromDifferentFoldersToTrashAlertInfo"));
    } else if (paths.size() < 10) {
        return true;
    } else {
        alert.messageText
            = fileBrowserText(QStringLiteral("_moveManyItemsToTrashAlertMessageFormat %lu")).arg(paths.size());
        alert.informativeText = fileBrowserText(QStringLiteral("_moveManyItemsToTrashAlertInfo"));
    }
    alert.buttonTitles = {fileBrowserText(QStringLiteral("Move to Trash")), fileBrowserText(QStringLiteral("Cancel"))};
    // The result is the index of the button: 0 is "Move to Trash", and anything else leaves the
    // files where they are.
    return QVRunModalAlert(alert) == 0;
}

// Returns the paths that were moved, which may be fewer than were given, as a failure does not
// stop the rest.
QStringList QVFileBrowserServices::moveToTrash(const QStringList &paths)
{
    if (!shouldMoveToTrash(paths))
        return {};
    // Cleared only after the question, so that a cancelled request keeps the record of the
    // previous one.
    m_lastTrashed.clear();
    QStringList moved;
    for (const QString &path : paths) {
        QString trashed;
        // The path in the trash is kept because the item may get another name there when its own
        // is taken.
        if (QFile::moveToTrash(path, &trashed)) {
            moved.append(path);
            m_lastTrashed.insert(path, trashed);
        } else {
            qCWarning(lcSystem, "Could not move %s to the trash", qUtf8Printable(path));
        }
    }
    if (!moved.isEmpty())
        emit didMoveToTrash(moved);
    return moved;
}

// Takes a map from former path to path in the trash, as moveToTrash() records it, and returns the
// former paths that were restored.
QStringList QVFileBrowserServices::undoMoveToTrash(const QMap<QString, QString> &formerToCurrentPaths)
{
    QStringList restored;
    for (auto it = formerToCurrentPaths.cbegin(); it != formerToCurrentPaths.cend(); ++it) {
        const QString &former = it.key();
        const QString &current = it.value();
        // An item that has since appeared at the former path is not overwritten; the trashed one
        // then stays in the trash.
        if (QFileInfo::exists(former) || !QFile::rename(current, former)) {
            qCWarning(lcSystem, "Could not move %s back to %s", qUtf8Printable(current), qUtf8Printable(former));
            continue;
        }
        // Removed only after the item is back: left behind, it would describe an item that the
        // trash no longer holds, and removed too early, a failed move would lose the record of its
        // origin.
        const QString info = trashInfoPath(current);
        if (!info.isEmpty())
            QFile::remove(info);
        restored.append(former);
    }
    if (!restored.isEmpty())
        emit didUndoMoveToTrash(restored);
    return restored;
}

// True means that the request was sent, not that a window appeared. An error in the answer still
// leads to the beep later.
bool QVFileBrowserServices::getInfoForPaths(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    return callFileManager(QStringLiteral("ShowItemProperties"), paths, [] {
        qCWarning(lcSystem, "No file manager shows item properties");
        QVBeep();
    });
}

std::optional<QStringList> QVFileBrowserServices::selectedPaths()
{
    return selectedPathsInFileBrowser(automatic);
}

// Gives nullopt unless the default folder application is running and in front, and its copy yields
// paths.
std::optional<QStringList> QVFileBrowserServices::selectedPathsInFileBrowser(int browser)
{
    Q_UNUSED(browser)
    const QString application = fileBrowserApplicationPath();
    if (application.isEmpty())
        return std::nullopt;
    const QVProcessPtr process = QVProcess::processWithPath(application);
    const QVProcessPtr front = QVProcess::frontProcess();
    // Checked before the copy is triggered, so that no copy is started in a browser the user is
    // not working in.
    if (!process || !front || !front->isEqualToProcess(process.get()))
        return std::nullopt;
    const std::shared_ptr<QVPasteboard> copied = QVInterApplicationServices::triggerCopyInProcess(process);
    if (!copied || !containsPaths(*copied))
        return std::nullopt;
    return paths(*copied);
}

QString QVFileBrowserServices::revealActionName() const
{
    return fileBrowserText(QStringLiteral("Show in %@")).arg(fileBrowserName());
}

QString QVFileBrowserServices::getSelectionActionName() const
{
    return fileBrowserText(QStringLiteral("Get %@ Selection")).arg(fileBrowserName());
}

QString QVFileBrowserServices::dropSelectionActionName() const
{
    return fileBrowserText(QStringLiteral("Drop %@ Selection")).arg(fileBrowserName());
}

// Gives file wells a way to reveal their path without knowing this class. The shared instance is
// looked up when the handler runs, not when it is installed.
void QVInstallFileBrowserRevealHandlers()
{
    QVFileWell::setRevealHandler([](const QString &path) {
        QVFileBrowserServices::sharedInstance().revealPaths({path}, false, false);
    });
}

} // namespace zinnor

#include "moc_QVFileBrowserServices.cpp"
