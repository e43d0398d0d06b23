// How path items open, receive what is sent to them and take typed text: the
// opening overrides of QVZRPathItem (declared in QVZRPathItem.h).
//
// Documents open with their default application through the workspace,
// folders in the file manager, executables run (in a terminal, or in the
// background with Option), and a drop on a folder copies or moves with the
// held keys. A desktop entry outside the application folders is a document
// too; Control launches it, which asks the user first. Scripts and workflows
// of the other system have no runner here: they open as documents. Typed
// text never reaches a shell: it is split into arguments as a command line
// would be, without any expansion, and handed to the program as its
// argument vector.
#include "QVZRPathItem.h"

#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVEventModifierFlags.h"
#include "QVFileBrowserServices.h"
#include "QVFileOperationManager.h"
#include "QVFileType.h"
#include "QVFileTypeSets.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"
#include "QVTerminalServices.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRItemsLogging.h"
#include "QVZRScripting.h"
#include "QVZRTextInputHandler.h"
#include "QVZRURLItem.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QPointer>

namespace {

// The desktop file id of the program that mounts disk images when they are
// opened: opening one means waiting for the new volume.
const QString diskImageMounterIdentifier = QStringLiteral("gnome-disk-image-mounter");

bool isDiskImageMounter(const QString &applicationPath)
{
    return !applicationPath.isEmpty()
        && QVDesktopApplications::bundleIdentifierOfDesktopEntry(applicationPath) == diskImageMounterIdentifier;
}

bool hideOthers(QVZRLaunchOptions options)
{
    return options & QVZRLaunchOptionHideOthers;
}

qint64 openFolderContentsWarningThreshold()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("OpenFolderContentsWarningThreshold");
    return defaults.objectForKey(key).isValid() ? defaults.integerForKey(key) : 8;
}

// Runs the program with the arguments and waits for it: its exit status, or
// -1 when it could not start or crashed.
int runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Waits for a started background process; its exit status, or -1.
int waitForProcess(const QPointer<QProcess> &process)
{
    if (!process)
        return -1;
    if (process->state() != QProcess::NotRunning)
        process->waitForFinished(-1);
    if (!process || process->exitStatus() != QProcess::NormalExit)
        return -1;
    return process->exitCode();
}

// Whether the application's desktop entry takes the URL: it lists the URL's
// MIME type (file URLs) or the scheme's handler type.
bool applicationAcceptsURL(const QString &applicationPath, const QUrl &url)
{
    if (!applicationPath.endsWith(QLatin1String(".desktop")))
        return false;
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(applicationPath);
    if (!entry)
        return false;
    const QStringList types = entry->mimeTypes();
    if (url.isLocalFile())
        return types.contains(QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name());
    return types.contains(QStringLiteral("x-scheme-handler/") + url.scheme().toLower());
}

// A desktop entry file that is no application item: one outside the
// application folders, which opens as a document and launches only on
// request.
bool isLauncherDocument(const QVZRPathItem &item)
{
    const QString type = item.itemType();
    return type != QVFileTypeApplication && !QVFileTypeIsContainer(type)
        && QVDesktopEntry::isDesktopEntryPath(item.path());
}

} // namespace

bool QVZRPathItem::prepareToOpen()
{
    // Symbolic links stand in for aliases. Whoever opens the path follows a
    // link by itself, so only a link whose original is gone (missing target,
    // broken link in a chain, a loop) needs saying: it stops the opening with
    // an alert. A missing plain file is left to shouldOpenWithApplication(),
    // which reports it once.
    const QString itemPath = path();
    const QFileInfo info(itemPath);
    if (!info.isSymLink() || info.exists())
        return true;
    QVAlertRequest request;
    request.style = QVAlertRequest::Style::warning;
    request.messageText = QVStringWithFormat(QVLocalizedString(QStringLiteral("The original of “%@” can’t be found.")),
                                             {stringByAbbreviatingWithTildeInPath(itemPath)});
    request.informativeText = QVStringWithFormat(
        QVLocalizedString(QStringLiteral("The symbolic link points to “%@”, which does not exist.")),
        {info.symLinkTarget()});
    request.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
    QVRunModalAlert(request);
    qCInfo(lcItems).noquote() << QStringLiteral("Original of symbolic link not found: %1").arg(itemPath);
    return false;
}

bool QVZRPathItem::shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const
{
    Q_UNUSED(applicationPath)
    Q_UNUSED(options)
    return !verifiedPath().isNull();
}

QVZRActionResponse QVZRPathItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                      const std::shared_ptr<QVZRItem> &argument,
                                                      QVZRLaunchOptions options, QVZRItemList *items)
{
    if (argument) {
        const QString type = itemType();
        if (type == QVFileTypeApplication)
            return openApplicationWithArgument(argument, options, items);
        if (isExecutable())
            return openExecutableWithArgument(argument, options, items);
        if (isContainer())
            return dragToFolder(argument, options, items);
        return QVZRItem::openInDisplayContext(context, argument, options, items);
    }

    const QString itemPath = path();
    if (isContainer() && !isMailbox()) {
        if (options & QVZRLaunchOptionBrowseFolders)
            return QVZRActionResponseBrowseChildren;
        if (options & QVZRLaunchOptionControl)
            return openFolderContents();
        const QString browser = QVFileBrowserServices::sharedInstance().openFolder(
            itemPath, options & QVZRLaunchOptionUseCurrentBrowserWindow, hideOthers(options));
        return browser.isNull() ? QVZRActionResponseNone : QVZRActionResponseDone;
    }
    if ((options & QVZRLaunchOptionControl) && isLauncherDocument(*this))
        return QVWorkspace::sharedWorkspace().launchDesktopEntryFile(itemPath).isNull() ? QVZRActionResponseNone
                                                                                           : QVZRActionResponseDone;
    if (isExecutable())
        return runExecutable(options);

    const QString application = QVWorkspace::sharedWorkspace().openFile(itemPath, QString(), hideOthers(options));
    if (application.isNull())
        return QVZRActionResponseNone; // the workspace told the user why
    return isDiskImageMounter(application) ? QVZRActionResponseAwaitMountedVolume : QVZRActionResponseDone;
}

QVZRActionResponse QVZRPathItem::runExecutable(QVZRLaunchOptions options)
{
    const QString executable = resolvedPath();
    const bool isActionScript = isActionFolderPath(executable);
    const bool alternate = options & QVZRLaunchOptionAlternate;
    const bool inBackground = isActionScript || alternate;
    const QPointer<QProcess> process
        = QVTerminalServices::sharedInstance().runUnixExecutable(executable, {}, inBackground);
    if (isActionScript && !alternate)
        return waitForProcess(process) == 1 ? QVZRActionResponseShowResultItems
                                            : QVZRActionResponseDoneHideApplication;
    return inBackground ? QVZRActionResponseDoneHideApplication : QVZRActionResponseDone;
}

QVZRActionResponse QVZRPathItem::openApplicationWithArgument(const std::shared_ptr<QVZRItem> &argument,
                                                             QVZRLaunchOptions options, QVZRItemList *items)
{
    const QString applicationPath = path();
    const QStringList argumentPaths = argument->paths();
    if (!argumentPaths.isEmpty()) {
        QVWorkspace::sharedWorkspace().openFiles(argumentPaths, applicationPath, hideOthers(options));
        return QVZRActionResponseDone;
    }
    const QList<QUrl> urls = argument->URLs();
    const QUrl templateURL = argument->sendToSourceTemplateURL();
    if (urls.isEmpty() || templateURL.isEmpty() || !applicationAcceptsURL(applicationPath, templateURL)) {
        const QVZRActionResponse response = QVZRItem::openInDisplayContext(nullptr, argument, options, items);
        if (response != QVZRActionResponseFailed)
            return response;
    }
    if (urls.isEmpty())
        return QVZRActionResponseFailed;
    if (urls.size() == 1) {
        // One URL opens as a URL item opens it: a command URL goes to the
        // scripting interface with the trust of the argument's source, never
        // to the application, and any other URL has its encoding completed.
        // A URL item's own string is used unencoded, so that a command URL
        // reaches the scripting interface as it was written.
        const auto urlItem = std::dynamic_pointer_cast<QVZRURLItem>(argument);
        const bool ownString = urlItem && urlItem->URL() == urls.first();
        const QString string = ownString ? urlItem->URLString() : urls.first().toString(QUrl::FullyEncoded);
        const QVZRItemSource source = urlItem ? urlItem->source() : QVZRItemSource::OutsideData;
        return QVZRURLItem::openURLString(string, applicationPath, options, source);
    }
    // Several URLs go to the application at once; command URLs are never
    // among them.
    QList<QUrl> openable;
    for (const QUrl &url : urls) {
        if (url.scheme().compare(QVZRScripting::commandURLScheme(), Qt::CaseInsensitive) != 0)
            openable.append(url);
    }
    if (openable.isEmpty())
        return QVZRActionResponseFailed;
    QVWorkspace::sharedWorkspace().openURLs(openable, applicationPath, hideOthers(options));
    return QVZRActionResponseDone;
}

QVZRActionResponse QVZRPathItem::openExecutableWithArgument(const std::shared_ptr<QVZRItem> &argument,
                                                            QVZRLaunchOptions options, QVZRItemList *items)
{
    const QStringList argumentPaths = argument->paths();
    if (argumentPaths.isEmpty())
        return QVZRItem::openInDisplayContext(nullptr, argument, options, items);
    const QString executable = path();
    const bool isActionScript = isActionFolderPath(resolvedPath());
    const bool inBackground = (options & QVZRLaunchOptionAlternate) || isActionScript;
    const QPointer<QProcess> process
        = QVTerminalServices::sharedInstance().runUnixExecutableWithPaths(executable, argumentPaths, inBackground);
    if (isActionScript)
        return waitForProcess(process) == 1 ? QVZRActionResponseShowResultItems
                                            : QVZRActionResponseDoneHideApplication;
    return inBackground ? QVZRActionResponseDoneHideApplication : QVZRActionResponseDone;
}

QVZRActionResponse QVZRPathItem::dragToFolder(const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                              QVZRItemList *items)
{
    Q_UNUSED(items)
    const QStringList sources = argument->paths();
    if (sources.isEmpty())
        return QVZRActionResponseFailed;
    const Qt::KeyboardModifiers modifiers = modifierFlagsFromLaunchOptions(options);
    const qint64 operation
        = QVFileOperationManager::fileOperationForModifierFlags(QVEventModifierFlagsFromQtModifiers(modifiers));
    if (operation != QVFileOperationNone) {
        QVFileOperationManager::defaultManager().performFileOperation(operation, sources, path());
        return QVZRActionResponseShowResultItems;
    }
    // The copy and move actions that let the user choose belong to the
    // actions, which offer none yet.
    return QVZRActionResponseFailed;
}

QVZRActionResponse QVZRPathItem::openFolderContents()
{
    QStringList contentPaths;
    for (const std::shared_ptr<QVZRItem> &child : children(0)) {
        // An empty folder lists its placeholder, which is no content.
        if (child->singleItemListBehavior() != 0)
            continue;
        const QString childPath = child->path();
        if (!childPath.isEmpty())
            contentPaths.append(childPath);
    }
    if (contentPaths.size() > openFolderContentsWarningThreshold()) {
        QVAlertRequest request;
        request.messageText = QVLocalizedString(QStringLiteral("Open Folder Contents"));
        request.informativeText
            = QVStringWithFormat(QVLocalizedString(QStringLiteral("Do you want to open all %lu items contained in this folder?")),
                                 {qint64(contentPaths.size())});
        request.buttonTitles = {QVLocalizedString(QStringLiteral("Open")), QVLocalizedString(QStringLiteral("Cancel"))};
        if (QVRunModalAlert(request) != 0)
            return QVZRActionResponseShowResultItems;
    }
    if (contentPaths.isEmpty())
        return QVZRActionResponseDone;
    QVWorkspace::sharedWorkspace().openFiles(contentPaths, QString(), false);
    return QVZRActionResponseDone;
}

QVZRActionResponse QVZRPathItem::openPathItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                               const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                               QVZRItemList *returnedItems)
{
    Q_UNUSED(context)
    Q_UNUSED(returnedItems)
    if (argument)
        return QVZRActionResponseFailed;
    QStringList itemPaths;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        const QString itemPath = item ? item->path() : QString();
        if (!itemPath.isEmpty())
            itemPaths.append(itemPath);
    }
    if (itemPaths.isEmpty())
        return QVZRActionResponseFailed;
    const QString application = QVWorkspace::sharedWorkspace().openFiles(itemPaths, QString(), hideOthers(options));
    if (isDiskImageMounter(application))
        return itemPaths.size() == 1 ? QVZRActionResponseAwaitMountedVolume : QVZRActionResponseShowVolumes;
    return QVZRActionResponseDone;
}

// ---------------------------------------------------------------------------
// Titles.

QString QVZRPathItem::openActionNameForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    const QVZRLaunchOptions options = launchOptionsForModifierFlags(modifiers);
    const bool anyModifier = options & QVZRLaunchOptionModifierMask;
    if (options & QVZRLaunchOptionControl) {
        if (isContainer())
            return QVLocalizedString(QStringLiteral("Open Folder Contents"));
        return isLauncherDocument(*this) ? QVLocalizedString(QStringLiteral("Launch…")) : QString();
    }
    if (isExecutable()) {
        if (options & QVZRLaunchOptionShift)
            return QString();
        return QVLocalizedString(options & QVZRLaunchOptionAlternate ? QStringLiteral("Execute in Background")
                                                                     : QStringLiteral("Execute"));
    }
    return anyModifier ? QString() : QVLocalizedString(QStringLiteral("Open"));
}

QString QVZRPathItem::openActionName() const
{
    return openActionNameForModifierFlags(Qt::NoModifier);
}

QString QVZRPathItem::optionOpenActionName() const
{
    return openActionNameForModifierFlags(Qt::AltModifier);
}

QString QVZRPathItem::shiftOpenActionName() const
{
    return openActionNameForModifierFlags(Qt::ShiftModifier);
}

QString QVZRPathItem::controlOpenActionName() const
{
    return openActionNameForModifierFlags(Qt::ControlModifier);
}

QString QVZRPathItem::indexTableActionName() const
{
    if (isExecutable() || isAppleScript())
        return QString();
    return QVZRItem::indexTableActionName();
}

// ---------------------------------------------------------------------------
// Sending.

bool QVZRPathItem::isPotentialSendToTargetItem() const
{
    const QString type = itemType();
    return type == QVFileTypeApplication || isAppleScript() || isContainer() || isExecutable()
        || type == QLatin1String("zraction");
}

QString QVZRPathItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                    Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(sourceItem)
    const QString type = itemType();
    if (isContainer()) {
        const qint64 operation
            = QVFileOperationManager::fileOperationForModifierFlags(QVEventModifierFlagsFromQtModifiers(modifiers));
        const QString name = QVFileOperationManager::actionNameForFileOperation(operation, path());
        if (!name.isNull())
            return name;
        return QVStringWithFormat(QVLocalizedString(QStringLiteral("Drag to “%@”")), {shortTitle()});
    }
    if (isAppleScript() || isExecutable() || type == QLatin1String("zraction"))
        return shortTitle();
    if (type == QVFileTypeApplication)
        return QVStringWithFormat(QVLocalizedString(QStringLiteral("Open with %@")), {shortTitle()});
    return QString();
}

std::shared_ptr<QVZRItem> QVZRPathItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
}

// ---------------------------------------------------------------------------
// Typed text.

QString QVZRPathItem::textSearchTitle() const
{
    if (isAppleScript() || isActionFolderPath(path()))
        return stringByDeletingPathExtension(shortTitle());
    if (isExecutable())
        return stringByAbbreviatingWithTildeInPath(path());
    return QString();
}

QString QVZRPathItem::defaultTextInputHandlerClass() const
{
    if (isExecutable())
        return QVZRItemTextInputHandler::staticClassName();
    return QString();
}

quint64 QVZRPathItem::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                QVZRItemList *items)
{
    Q_UNUSED(items)
    const QString text = string.trimmed();
    if (text.isEmpty()) {
        QVBeep();
        return 0x1;
    }
    if (isExecutable()) {
        const QString executable = resolvedPath();
        if (isActionFolderPath(executable))
            return runAndWait(executable, {text}) == 1 ? 0x1 : int(QVZRTextInputCommitHideApplication);
        // Split as a command line is split (quotes group words), but with no
        // shell: no expansion, no command separators, pipes or redirection.
        const QStringList arguments = QProcess::splitCommand(text);
        const bool inBackground = options & QVZRLaunchOptionAlternate;
        QVTerminalServices::sharedInstance().runUnixExecutable(executable, arguments, inBackground);
        return inBackground ? QVZRTextInputCommitHideApplication : QVZRTextInputCommitDone;
    }
    return 0x1;
}

QVZRSpaceKeyAction QVZRPathItem::spaceKeyActionForChildren(bool hasChildren,
                                                           const QVZRTextInputHandler *textInputHandler) const
{
    if (hasChildren) {
        if (itemType() == QVFileTypeApplication)
            return QVZRSpaceKeyActionShowChildren;
        if (!isContainer() && !isAppleScript() && !isExecutable())
            return QVZRSpaceKeyActionQuickLook;
    }
    return QVZRItem::spaceKeyActionForChildren(hasChildren, textInputHandler);
}
