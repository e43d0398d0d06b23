#include "QVFileOperationManager.h"

#include "QVApplicationActivation.h"
#include "QVBookmarks.h"
#include "QVCompletionSound.h"
#include "QVEventModifierFlags.h"
#include "QVFile.h"
#include "QVFileManagerExtensions.h"
#include "QVFileSystemNames.h"
#include "QVFolderDescriptors.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVProcess.h"
#include "QVSystemLogging.h"
#include "QVUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

QString fileOperationText(const QString &key)
{
    return QVLocalizeString<QVFileOperationManager>(key);
}

QByteArray encoded(const QString &path)
{
    return QVEncodeFileName(path);
}

bool isValidOperation(qint64 operation)
{
    return operation >= QVFileOperationMove && operation <= QVFileOperationAlias;
}

// The path without trailing "/" ("/" stays "/").
QString trimmedPath(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed;
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString folderOf(const QString &path)
{
    const QString folder = stringByDeletingLastPathComponent(trimmedPath(path));
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

QString absolutePath(const QString &path)
{
    return path.startsWith(u'/') ? path : QDir::current().absoluteFilePath(path);
}

// The path of the item itself with the links above it resolved; a final
// link is not followed.
QString itemPath(const QString &path)
{
    const QString trimmed = trimmedPath(absolutePath(path));
    if (trimmed == QLatin1String("/"))
        return trimmed;
    return joinPath(stringByResolvingSymlinksInPathUsingRealpath(folderOf(trimmed)), lastPathComponent(trimmed));
}

// Whether the path lies strictly below the folder.
bool isInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty() || path == folder)
        return false;
    return folder == QLatin1String("/") || path.startsWith(folder + u'/');
}

// The name the new item gets in the destination folder: the source's own
// name, looked up through the links of a final "." or ".."; the root
// folder, which has no name, is named "File System". Null when there is no
// name that stays inside the destination.
QString targetName(const QString &source)
{
    QString name = lastPathComponent(source);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name = lastPathComponent(stringByResolvingSymlinksInPathUsingRealpath(absolutePath(source)));
    if (name == QLatin1String("/"))
        return fileOperationText(QStringLiteral("File System"));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/'))
        return QString();
    return name;
}

QVFileOperationManager::VolumeLookup &volumeLookupOverride()
{
    static QVFileOperationManager::VolumeLookup lookup;
    return lookup;
}

std::optional<quint64> volumeOf(const QString &path, bool followLink)
{
    if (const auto &lookup = volumeLookupOverride())
        return lookup(path, followLink);
    struct stat status;
    const QByteArray name = encoded(path);
    if ((followLink ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return std::nullopt;
    return quint64(status.st_dev);
}

QVFileOperationManager::RenameFunction &renameOverride()
{
    static QVFileOperationManager::RenameFunction rename;
    return rename;
}

// Renames an entry of one folder to an entry of another; the paths name the
// two for the rename that tests put in its place.
int renameItem(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName,
               const QByteArray &fromPath, const QByteArray &toPath)
{
    if (const auto &rename = renameOverride())
        return rename(fromPath, toPath);
    return ::renameat(fromFolder, fromName.constData(), toFolder, toName.constData());
}

// Whether the item may be removed from its folder: it exists, is not the
// root of a mounted file system, and its folder lets this user remove
// entries (in a sticky folder only the owner of the item or of the folder,
// or the superuser).
bool isDeletable(const QString &path)
{
    const QString trimmed = trimmedPath(absolutePath(path));
    struct stat item, folder;
    const QByteArray folderName = encoded(folderOf(trimmed));
    if (::lstat(encoded(trimmed).constData(), &item) != 0 || ::stat(folderName.constData(), &folder) != 0)
        return false;
    if (item.st_dev != folder.st_dev || (item.st_ino == folder.st_ino))
        return false;
    if (::access(folderName.constData(), W_OK | X_OK) != 0)
        return false;
    if (folder.st_mode & S_ISVTX) {
        const uid_t user = ::geteuid();
        return user == 0 || item.st_uid == user || folder.st_uid == user;
    }
    return true;
}

// Deletable, and a folder (a final link not followed) also writable, which
// moving it to another folder needs.
bool isMovable(const QString &path)
{
    if (!isDeletable(path))
        return false;
    struct stat item;
    const QByteArray name = encoded(trimmedPath(absolutePath(path)));
    return ::lstat(name.constData(), &item) == 0 && (!S_ISDIR(item.st_mode) || ::access(name.constData(), W_OK) == 0);
}

bool sourcesAreMovable(const QStringList &sources)
{
    return std::all_of(sources.cbegin(), sources.cend(), isMovable);
}

// The destination with its links resolved, then, when it is an alias, the
// alias target: a drop on the alias of a folder goes to the folder.
QString resolvedDestination(const QString &destination)
{
    const QString resolved = stringByResolvingSymlinksInPathUsingRealpath(destination);
    const QString aliasTarget = QVResolvedAliasFilePath(QUrl::fromLocalFile(resolved));
    return aliasTarget.isEmpty() ? resolved : aliasTarget;
}

// The source whose folder holds the destination, when a move or copy would
// put a folder into itself; null when none does.
QString sourceHoldingDestination(const QStringList &sources, const QString &destination)
{
    for (const QString &source : sources) {
        const QString resolved = stringByResolvingSymlinksInPathUsingRealpath(absolutePath(source));
        if (isInside(destination, resolved))
            return source;
    }
    return QString();
}

// The text of the first failing check of the destination, or null.
QString destinationFailure(qint64 operation, const QStringList &sources, const QString &destination)
{
    struct stat status;
    const QByteArray name = encoded(destination);
    if (destination.isEmpty() || ::stat(name.constData(), &status) != 0)
        return fileOperationText(QStringLiteral("The destination folder does not exist"));
    if (!S_ISDIR(status.st_mode))
        return fileOperationText(QStringLiteral("The destination is not a folder"));
    if (::access(name.constData(), W_OK | X_OK) != 0)
        return fileOperationText(QStringLiteral("The destination folder cannot be modified"));
    if (operation == QVFileOperationMove && !sourcesAreMovable(sources)) {
        return fileOperationText(
            sources.size() == 1
                ? QStringLiteral("The moved item cannot be deleted from its current location")
                : QStringLiteral("Some of the moved items cannot be deleted from their current location"));
    }
    if (operation == QVFileOperationMove || operation == QVFileOperationCopy) {
        const QString holder = sourceHoldingDestination(sources, destination);
        if (!holder.isNull())
            return fileOperationText(QStringLiteral("The destination folder is a subfolder of “%@”"))
                .arg(localizedFileName(holder));
    }
    return QString();
}

// Whether the existing target (a folder) holds the source, by the source's
// own path or the path its links lead to: replacing it would remove the source.
bool folderHoldsSource(const QString &folder, const QString &source)
{
    return isInside(itemPath(source), folder)
        || isInside(stringByResolvingSymlinksInPathUsingRealpath(absolutePath(source)), folder);
}

// Whether the two paths name one item (the same entry, or hard links of one
// file).
bool isSameItem(const QString &source, const QString &target)
{
    struct stat a, b;
    if (::lstat(encoded(trimmedPath(source)).constData(), &a) != 0 || ::lstat(encoded(target).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void showAlert(const QString &messageText, const QString &informativeText)
{
    QVRunModalAlert({QVAlertRequest::Style::informational,
                     messageText,
                     informativeText,
                     {fileOperationText(QStringLiteral("OK"))}});
}

} // namespace

// ---------------------------------------------------------------------------

QVFileOperationManager::QVFileOperationManager() = default;

QVFileOperationManager &QVFileOperationManager::defaultManager()
{
    static QVFileOperationManager *manager = new QVFileOperationManager;
    return *manager;
}

qint64 QVFileOperationManager::fileOperationForModifierFlags(quint64 modifierFlags)
{
    using namespace QVEventModifierFlag;
    switch (modifierFlags & shiftControlOptionCommand) {
    case command:
        return QVFileOperationMove;
    case option:
        return QVFileOperationCopy;
    case control:
        return QVFileOperationSymbolicLinkAbsolute;
    case control | option:
        return QVFileOperationSymbolicLinkRelative;
    case shift | control:
        return QVFileOperationHardLink;
    case option | command:
        return QVFileOperationAlias;
    default:
        return QVFileOperationNone;
    }
}

quint64 QVFileOperationManager::modifierFlagsForFileOperation(qint64 operation)
{
    using namespace QVEventModifierFlag;
    switch (operation) {
    case QVFileOperationMove:
        return command;
    case QVFileOperationCopy:
        return option;
    case QVFileOperationSymbolicLinkAbsolute:
        return control;
    case QVFileOperationSymbolicLinkRelative:
        return control | option;
    case QVFileOperationHardLink:
        return shift | control;
    case QVFileOperationAlias:
        return option | command;
    default:
        return 0;
    }
}

qint64 QVFileOperationManager::defaultFileOperationForSource(const QStringList &sources, const QString &destination)
{
    for (const QString &source : sources) {
        const QString path = trimmedPath(source);
        if (path == QLatin1String("/") || path == QLatin1String("/Network"))
            return QVFileOperationAlias;
        if (const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path); file && file->isVolume())
            return QVFileOperationAlias;
    }
    const std::optional<quint64> destinationVolume = volumeOf(destination, true);
    for (const QString &source : sources) {
        // A moved link stays where the link is: its own volume counts.
        const std::optional<quint64> sourceVolume = volumeOf(source, false);
        if (!destinationVolume || !sourceVolume || *sourceVolume != *destinationVolume)
            return QVFileOperationCopy;
    }
    return sourcesAreMovable(sources) ? QVFileOperationMove : QVFileOperationCopy;
}

QString QVFileOperationManager::actionNameForFileOperation(qint64 operation, const QString &destination)
{
    // The name of each operation, and the name that names its folder.
    static const struct
    {
        const char *name;
        const char *format;
    } names[] = {
        {"Move", "Move to “%@”"},
        {"Copy", "Copy to “%@”"},
        {"Make Symbolic Link (Absolute)", "Make Symbolic Link (Absolute) at “%@”"},
        {"Make Symbolic Link (Relative)", "Make Symbolic Link (Relative) at “%@”"},
        {"Make Hard Link", "Make Hard Link at “%@”"},
        {"Make Alias", "Make Alias at “%@”"},
    };
    if (!isValidOperation(operation))
        return QString();
    const qsizetype index = qsizetype(operation - QVFileOperationMove);
    if (destination.isEmpty())
        return fileOperationText(QString::fromUtf8(names[index].name));
    return fileOperationText(QString::fromUtf8(names[index].format)).arg(localizedFileName(destination));
}

// ---------------------------------------------------------------------------
// Performing.

bool QVFileOperationManager::performFileOperation(qint64 operation, const QStringList &sources,
                                                  const QString &destination)
{
    if (!isValidOperation(operation))
        return false;
    const QString actionName = actionNameForFileOperation(operation, destination);
    const QString folder = resolvedDestination(destination);

    QString failure = destinationFailure(operation, sources, folder);
    if (failure.isNull()) {
        QStringList remaining = sources;
        if (!checkExistingItems(remaining, folder, actionName) || remaining.isEmpty())
            return false;
        for (const QString &source : std::as_const(remaining)) {
            const QString name = targetName(source);
            const QString target = name.isNull() ? QString() : joinPath(folder, name);
            bool done = false;
            if (!target.isNull()) {
                switch (operation) {
                case QVFileOperationMove:
                    done = move(source, target);
                    break;
                case QVFileOperationCopy:
                    done = copy(source, target);
                    break;
                case QVFileOperationSymbolicLinkAbsolute:
                    done = symbolicLinkAbsolute(source, target);
                    break;
                case QVFileOperationSymbolicLinkRelative:
                    done = symbolicLinkRelative(source, target);
                    break;
                case QVFileOperationHardLink:
                    done = hardLink(source, target);
                    break;
                case QVFileOperationAlias:
                    done = alias(source, target);
                    break;
                }
            }
            if (!done) {
                failure = fileOperationText(QStringLiteral("Unable to perform file operation with “%@”"))
                              .arg(localizedFileName(source));
                break;
            }
        }
        if (failure.isNull()) {
            if (operation != QVFileOperationMove && operation != QVFileOperationCopy)
                postCompletion(operation, remaining, folder);
            return true;
        }
    }
    showAlert(actionName, failure);
    return false;
}

bool QVFileOperationManager::checkExistingItems(QStringList &sources, const QString &destinationFolder,
                                                const QString &actionName)
{
    enum Answer { replace = 0, stop = 1, dontReplace = 2 };
    const bool severalSources = sources.size() >= 2;
    QStringList kept;
    for (const QString &source : std::as_const(sources)) {
        const QString name = targetName(source);
        if (name.isNull()) {
            // Kept, so that performing it fails and says which item it was.
            kept.append(source);
            continue;
        }
        const QString target = joinPath(destinationFolder, name);
        struct stat existing;
        if (::lstat(encoded(target).constData(), &existing) != 0) {
            kept.append(source);
            continue;
        }
        if (S_ISDIR(existing.st_mode) && folderHoldsSource(target, source)) {
            QVRunModalAlert({QVAlertRequest::Style::warning,
                             actionName,
                             fileOperationText(QStringLiteral("_replaceByContainingItemAlertInfoFormat %@"))
                                 .arg(localizedFileName(target)),
                             {fileOperationText(QStringLiteral("OK"))}});
            continue;
        }
        if (isSameItem(source, target))
            continue;

        QVAlertRequest alert{
            QVAlertRequest::Style::warning,
            actionName,
            fileOperationText(QStringLiteral("_replaceItemAlertInfoFormat %@")).arg(localizedFileName(source)),
            {fileOperationText(QStringLiteral("Replace")), fileOperationText(QStringLiteral("Stop"))},
            {QKeySequence(), QKeySequence(Qt::Key_Escape)}};
        if (severalSources) {
            alert.buttonTitles.append(fileOperationText(QStringLiteral("Don’t Replace")));
            alert.buttonKeyEquivalents.append(QKeySequence(Qt::MetaModifier | Qt::Key_D));
        }
        const int answer = QVRunModalAlert(alert);
        if (answer == replace)
            kept.append(source);
        else if (answer == dontReplace && severalSources)
            continue;
        else
            return false; // Stop, and an alert nobody saw
    }
    sources = kept;
    return true;
}

void QVFileOperationManager::postCompletion(qint64 operation, const QStringList &sources, const QString &folder)
{
    emit didComplete(operation, sources, folder);
}

// ---------------------------------------------------------------------------
// Moves and copies.

bool QVFileOperationManager::move(const QString &source, const QString &target)
{
    return startBackgroundOperation(true, source, target);
}

bool QVFileOperationManager::move(const QString &source, const QString &target, MoveCompletion completion)
{
    return startBackgroundOperation(true, source, target, completion ? std::move(completion) : [](const QVError &) {});
}

bool QVFileOperationManager::copy(const QString &source, const QString &target)
{
    return startBackgroundOperation(false, source, target);
}

bool QVFileOperationManager::startBackgroundOperation(bool isMove, const QString &source, const QString &target,
                                                      MoveCompletion completion)
{
    const QString folder = folderOf(target);
    (isMove ? m_moveOperationsInProgress : m_copyOperationsInProgress)[folder].append(source);
    auto handler = [this, isMove, source, folder, completion = std::move(completion)](const QVError &error) {
        backgroundOperationDidEnd(isMove, source, folder, error, completion);
    };
    const QUrl from = QUrl::fromLocalFile(source);
    const QUrl to = QUrl::fromLocalFile(target);
    if (isMove)
        moveItemAtURL(from, to, std::move(handler));
    else
        copyItemAtURL(from, to, std::move(handler));
    return true;
}

// A failed item leaves its batch without being listed, so the others still
// end in one didComplete; a batch in which nothing was done emits nothing.
void QVFileOperationManager::backgroundOperationDidEnd(bool isMove, const QString &source, const QString &folder,
                                                       const QVError &error, const MoveCompletion &completion)
{
    QHash<QString, QStringList> &inProgress = isMove ? m_moveOperationsInProgress : m_copyOperationsInProgress;
    QHash<QString, QStringList> &completed = isMove ? m_moveOperationsCompleted : m_copyOperationsCompleted;
    QStringList &running = inProgress[folder];
    running.removeOne(source);
    if (!error) {
        QStringList &done = completed[folder];
        if (!done.contains(source))
            done.append(source);
        if (completion)
            m_callerReportedMoves[folder].append(source);
    }
    // The batch's lists are taken before anyone hears of it, so an item sent
    // to the folder by an observer starts a new batch.
    QStringList batch;
    QStringList reportedByCaller;
    const bool batchEnded = running.isEmpty();
    if (batchEnded) {
        inProgress.remove(folder);
        batch = completed.take(folder);
        if (isMove)
            reportedByCaller = m_callerReportedMoves.take(folder);
    }
    if (batchEnded && !batch.isEmpty()) {
        postCompletion(isMove ? QVFileOperationMove : QVFileOperationCopy, batch, folder);
        const bool ownWork = std::any_of(batch.cbegin(), batch.cend(),
                                         [&](const QString &done) { return !reportedByCaller.contains(done); });
        if (ownWork)
            playCompletionSound();
    }
    if (completion) {
        if (error)
            qCWarning(lcSystem, "File operation error: %s", qUtf8Printable(error.toString()));
        completion(error);
        return;
    }
    if (error) {
        qCWarning(lcSystem, "File operation error: %s", qUtf8Printable(error.toString()));
        // Bring this application forward so the alert is seen; no window of
        // another application is pushed back for it.
        QVActivateFromFrontmostApplication(QVProcess::currentProcess());
        QVRunModalAlert({QVAlertRequest::Style::informational,
                         error.localizedDescription(),
                         QString(),
                         {fileOperationText(QStringLiteral("OK"))}});
    }
}

// ---------------------------------------------------------------------------
// Links.

bool QVFileOperationManager::shouldProceedAfterError(const QVError &error)
{
    qCWarning(lcSystem, "File operation error: %s", qUtf8Printable(error.toString()));
    return false;
}

bool QVFileOperationManager::placeLink(const QString &target, const std::function<int(int, const char *)> &makeLink)
{
    int failure = 0;
    // The target's folder is opened once; the link is made and the replaced
    // item removed through descriptors, so an entry exchanged for a link on
    // the way leads nowhere else.
    const std::optional<QVItemLocation> location = QVOpenItemLocation(target, &failure);
    if (!location)
        return shouldProceedAfterError(QVPOSIXError(failure, target));
    const int folder = location->folder.get();
    const QByteArray &name = location->name;
    struct stat existing;
    const bool exists = ::fstatat(folder, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return shouldProceedAfterError(QVPOSIXError(errno, target));
    // Whatever is replaced must be movable, as if it were removed.
    if (exists && !isMovable(target))
        return shouldProceedAfterError(QVPOSIXError(EACCES, target));

    const std::optional<QVPrivateFolder> staging = QVMakePrivateFolderAt(
        folder, encoded(u'.' + QVUserDefaults::applicationDomain() + QStringLiteral(".link-")), &failure);
    if (!staging)
        return shouldProceedAfterError(QVPOSIXError(failure, target));
    const int stagingFolder = staging->descriptor.get();
    static const QByteArray newItem = QByteArrayLiteral("new item");
    static const QByteArray aside = QByteArrayLiteral("replaced item");
    const QByteArray targetPath = encoded(target);
    const QByteArray stagingPath = encoded(joinPath(folderOf(target), QVDecodeFileName(staging->name)));
    const QByteArray newItemPath = stagingPath + '/' + newItem;
    const QByteArray asidePath = stagingPath + '/' + aside;

    bool keepStaging = false;
    if (makeLink(stagingFolder, newItem.constData()) != 0) {
        failure = errno;
    } else if (exists && S_ISDIR(existing.st_mode)) {
        // rename(2) replaces files and links, never a folder with a link: the
        // folder steps aside and is removed only once the link is in place.
        if (renameItem(folder, name, stagingFolder, aside, targetPath, asidePath) != 0) {
            failure = errno;
        } else if (renameItem(stagingFolder, newItem, folder, name, newItemPath, targetPath) != 0) {
            failure = errno;
            if (renameItem(stagingFolder, aside, folder, name, asidePath, targetPath) != 0) {
                keepStaging = true;
                qCCritical(lcSystem, "Could not put %s back; it is kept at %s", qUtf8Printable(target),
                           asidePath.constData());
            }
        }
    } else if (renameItem(stagingFolder, newItem, folder, name, newItemPath, targetPath) != 0) {
        failure = errno;
    }
    if (!keepStaging && QVRemovePrivateFolderAt(folder, *staging) != 0)
        qCWarning(lcSystem, "Could not remove the temporary folder %s", stagingPath.constData());
    if (failure)
        return shouldProceedAfterError(QVPOSIXError(failure, target));
    return true;
}

bool QVFileOperationManager::symbolicLinkAbsolute(const QString &source, const QString &target)
{
    const QByteArray content = encoded(absolutePath(source));
    return placeLink(target,
                     [&](int folder, const char *name) { return ::symlinkat(content.constData(), folder, name); });
}

bool QVFileOperationManager::symbolicLinkRelative(const QString &source, const QString &target)
{
    const QByteArray content = encoded(relativeSymbolicLinkContent(absolutePath(source), absolutePath(target)));
    return placeLink(target,
                     [&](int folder, const char *name) { return ::symlinkat(content.constData(), folder, name); });
}

bool QVFileOperationManager::hardLink(const QString &source, const QString &target)
{
    const QByteArray from = encoded(source);
    return placeLink(
        target, [&](int folder, const char *name) { return ::linkat(AT_FDCWD, from.constData(), folder, name, 0); });
}

bool QVFileOperationManager::alias(const QString &source, const QString &target)
{
    // The alias of this system: a symbolic link to where the item is now.
    const QByteArray content = encoded(absolutePath(source));
    return placeLink(target,
                     [&](int folder, const char *name) { return ::symlinkat(content.constData(), folder, name); });
}

// The relative path from the link's folder to the source: the components of
// both are compared from the start; each component of the folder after the
// common ones becomes "..", followed by the source's components after them.
// The folder, not the link's own path, is compared, so a link whose name is
// also the first differing component of the source ("/a/b" for "/a/b/c")
// still leads there. Empty and "." components are skipped; ".." in the source
// is kept, and leads where it did, as long as the link's folder is written
// without links (the destination is resolved before targets are made).
QString QVFileOperationManager::relativeSymbolicLinkContent(const QString &source, const QString &target)
{
    auto components = [](const QString &path) {
        QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        return parts;
    };
    const QStringList from = components(source);
    QStringList folder = components(target);
    if (!folder.isEmpty())
        folder.removeLast();
    qsizetype common = 0;
    while (common < from.size() && common < folder.size() && from[common] == folder[common])
        ++common;
    QStringList parts;
    for (qsizetype i = common; i < folder.size(); ++i)
        parts.append(QStringLiteral(".."));
    parts += from.mid(common);
    return parts.isEmpty() ? QStringLiteral(".") : parts.join(u'/');
}

// ---------------------------------------------------------------------------

void QVFileOperationManager::playCompletionSound()
{
    if (m_soundPlayer)
        m_soundPlayer();
    else
        QVPlayCompletionSound();
}

QVFileOperationManager::SoundPlayer QVFileOperationManager::setSoundPlayer(SoundPlayer player)
{
    return std::exchange(m_soundPlayer, std::move(player));
}

void QVFileOperationManager::setVolumeLookupForTesting(VolumeLookup lookup)
{
    volumeLookupOverride() = std::move(lookup);
}

void QVFileOperationManager::setRenameForTesting(RenameFunction rename)
{
    renameOverride() = std::move(rename);
}

} // namespace zinnor

#include "moc_QVFileOperationManager.cpp"
