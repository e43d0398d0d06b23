// How an item opens, reveals and is sent: launch options from the held keys,
// the command titles by modifier keys, the default open, revealing in the
// file browser with the verification of paths, the preferred send-to targets
// and the location accessors. The declarations are in QVZRItem.h.
#include "QVZRItem.h"

#include "QVApplicationLauncher.h"
#include "QVClassRegistry.h"
#include "QVFile.h"
#include "QVFileBrowserServices.h"
#include "QVFileSystemNames.h"
#include "QVFileType.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"
#include "QVTerminalServices.h"
#include "QVUserDefaults.h"
#include "QVZRDisplayContext.h"
#include "QVZRHabits.h"
#include "QVZRItemRule.h"
#include "QVZRItemStore.h"
#include "QVZRPathItem.h"
#include "QVZRTextInputHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

namespace {

bool userDefault(const char *key)
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QLatin1String(key));
}

QString localized(const char *key)
{
    return QVLocalizedString(QLatin1String(key));
}

QString localizedFormat(const char *key, const QString &argument)
{
    return QVStringWithFormat(localized(key), {argument});
}

QString withHideOthers(const QString &title)
{
    return title.isNull() ? QString() : title + u' ' + localized("and Hide Others");
}

QString expandingTilde(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// A file, or a link whatever it points to; the path keeps its bytes.
bool fileExists(const QString &path)
{
    struct stat status;
    return !path.isEmpty() && ::lstat(QVEncodeFileName(path).constData(), &status) == 0;
}

// Where revealed paths go: the file browser, unless a test listens.
std::function<void(const QStringList &, bool, bool)> &pathRevealer()
{
    static std::function<void(const QStringList &, bool, bool)> revealer;
    return revealer;
}

// Every path must exist; at the first missing one the user is told, and the
// answer is nothing. The rule of the item (null for none) offers a rescan when
// its index is not edited by hand.
std::optional<QStringList> verifyPaths(const QStringList &paths, const std::shared_ptr<QVZRItemRule> &rule)
{
    for (const QString &path : paths) {
        if (fileExists(path))
            continue;
        QVAlertRequest request;
        request.style = QVAlertRequest::Style::warning;
        request.messageText = localizedFormat("_fileNotFoundAlertMessageFormat %@",
                                              stringByAbbreviatingWithTildeInPath(path));
        request.informativeText = localized("_fileNotFoundAlertInfo");
        const bool offersRescan = rule && !rule->indexIsMutable();
        if (offersRescan) {
            request.informativeText += u' ' + localized("_fileNotFoundAlertAdditionalInfo");
            request.buttonTitles = {localized("_fileNotFoundAlertDefaultButton"), localized("Cancel")};
        } else {
            request.buttonTitles = {localized("OK")};
        }
        const int answer = QVRunModalAlert(request);
        if (offersRescan && answer == 0)
            rule->updateIndexForReason(QStringLiteral("invalid index item"));
        return std::nullopt;
    }
    return paths;
}

} // namespace

void QVZRItemSetPathRevealerForTesting(std::function<void(const QStringList &, bool, bool)> revealer)
{
    pathRevealer() = std::move(revealer);
}

bool QVZRItem::isScriptAction() const
{
    return false;
}

QString QVZRItem::nonLocalizedActionName() const
{
    return originalName();
}

bool QVZRItem::prepareToOpen()
{
    return true;
}

QString QVZRItem::openActionName() const
{
    if (defaultTextInputHandler())
        return localized("Enter Text");
    if (hasChildren())
        return localizedFormat("Browse %@", displayName());
    return localized("Open");
}

QString QVZRItem::optionOpenActionName() const
{
    return QString();
}

QString QVZRItem::controlOpenActionName() const
{
    return QString();
}

QString QVZRItem::shiftOpenActionName() const
{
    return QString();
}

QString QVZRItem::optionShiftOpenActionName() const
{
    return QString();
}

QString QVZRItem::controlShiftOpenActionName() const
{
    return QString();
}

QString QVZRItem::preferredApplication() const
{
    return QString();
}

QString QVZRItem::defaultApplicationName() const
{
    const QString itemPath = path();
    if (itemPath.isEmpty())
        return QString();
    const QString application = QVApplicationLauncher::defaultApplicationForURL(QVFileURLForPath(itemPath));
    if (application.isEmpty())
        return QString();
    return stringByDeletingPathExtension(displayNameAtPath(application));
}

QString QVZRItem::openWithDefaultApplicationActionName() const
{
    const QString name = defaultApplicationName();
    return name.isNull() ? QString() : localizedFormat("Open with %@", name);
}

bool QVZRItem::shouldSwapShiftAndControlAction() const
{
    return false;
}

QString QVZRItem::defaultActionNameForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    const QVZRLaunchOptions keys = QVZRCompactModifierFlags(modifiers);
    constexpr QVZRLaunchOptions command = QVZRLaunchOptionCommand;
    constexpr QVZRLaunchOptions option = QVZRLaunchOptionOption;
    constexpr QVZRLaunchOptions shift = QVZRLaunchOptionShift;
    constexpr QVZRLaunchOptions control = QVZRLaunchOptionControl;
    switch (keys) {
    case 0:
        return openActionName();
    case shift:
        return shiftOpenActionName();
    case control:
        return controlOpenActionName();
    case control | shift:
        return controlShiftOpenActionName();
    case option: {
        const QString title = optionOpenActionName();
        return title.isNull() ? withHideOthers(openActionName()) : title;
    }
    case option | shift:
        return optionShiftOpenActionName();
    case command | control:
        return controlRevealActionName();
    default:
        break;
    }
    if (!(keys & command) || !canBeRevealed())
        return QString();
    switch (keys) {
    case command:
        return revealActionName();
    case command | shift:
        return shiftRevealActionName();
    case command | option:
        return withHideOthers(revealActionName());
    case command | option | shift:
        return withHideOthers(shiftRevealActionName());
    default:
        return QString();
    }
}

QVZRLaunchOptions QVZRItem::compactLaunchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen)
{
    return QVZRCompactModifierFlags(modifiers) | (instantOpen ? QVZRLaunchOptions(QVZRLaunchOptionInstantOpen) : 0);
}

QVZRLaunchOptions QVZRItem::launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers)
{
    QVZRLaunchOptions options = QVZRCompactModifierFlags(modifiers);
    const bool option = modifiers & Qt::AltModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (option || (userDefault("HideOthersByDefault") && !shift))
        options |= QVZRLaunchOptionHideOthers;
    if (modifiers & Qt::MetaModifier)
        options |= QVZRLaunchOptionReveal;
    if (shift)
        options |= QVZRLaunchOptionUseCurrentBrowserWindow;
    if (option)
        options |= QVZRLaunchOptionAlternate;
    return options;
}

Qt::KeyboardModifiers QVZRItem::modifierFlagsFromLaunchOptions(QVZRLaunchOptions options)
{
    return QVZRModifierFlagsFromCompactFlags(options);
}

QVZRLaunchOptions QVZRItem::launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen) const
{
    QVZRLaunchOptions options = QVZRItem::launchOptionsForModifierFlags(modifiers);
    if (instantOpen)
        options |= QVZRLaunchOptionInstantOpen;
    if (!paths().isEmpty()) {
        if (userDefault("UseCurrentFileBrowserWindow"))
            options ^= QVZRLaunchOptionUseCurrentBrowserWindow;
        if (instantOpen && QVFileTypeIsContainer(itemType()) && userDefault("InstantOpenBrowseFolders"))
            options |= QVZRLaunchOptionBrowseFolders;
    }
    return options;
}

// ---------------------------------------------------------------------------
// Revealing.

bool QVZRItem::canRevealItems(const QVZRItemList &items)
{
    for (const std::shared_ptr<QVZRItem> &item : items) {
        const QStringList itemPaths = item->paths();
        if (itemPaths.isEmpty())
            return false;
        if (!std::all_of(itemPaths.cbegin(), itemPaths.cend(), fileExists))
            return false;
    }
    return true;
}

QVZRActionResponse QVZRItem::revealItems(const QVZRItemList &items, QVZRLaunchOptions options)
{
    QStringList revealed;
    QSet<QString> seen;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        // An item without paths has nothing to verify and nothing to show.
        if (item->paths().isEmpty())
            return QVZRActionResponseNone;
        const std::optional<QStringList> verified = item->verifiedPaths();
        if (!verified)
            return QVZRActionResponseNone;
        for (const QString &path : *verified) {
            if (!seen.contains(path)) {
                seen.insert(path);
                revealed.append(path);
            }
        }
    }
    const bool useCurrentWindow = options & QVZRLaunchOptionUseCurrentBrowserWindow;
    const bool hideOthers = options & QVZRLaunchOptionHideOthers;
    if (pathRevealer())
        pathRevealer()(revealed, useCurrentWindow, hideOthers);
    else
        QVFileBrowserServices::sharedInstance().revealPaths(revealed, useCurrentWindow, hideOthers);
    return QVZRActionResponseDone;
}

bool QVZRItem::canBeRevealed() const
{
    return canRevealItems({std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(
        shared_from_this()))});
}

QVZRActionResponse QVZRItem::revealWithOptions(QVZRLaunchOptions options)
{
    return revealItems({std::static_pointer_cast<QVZRItem>(shared_from_this())}, options);
}

QString QVZRItem::revealActionName() const
{
    if (!paths().isEmpty())
        return QVFileBrowserServices::sharedInstance().revealActionName();
    return localized("Reveal");
}

QString QVZRItem::shiftRevealActionName() const
{
    if (paths().size() != 1)
        return QString();
    QVFileBrowserServices &browser = QVFileBrowserServices::sharedInstance();
    if (launchOptionsForModifierFlags(Qt::ShiftModifier, false) & QVZRLaunchOptionUseCurrentBrowserWindow)
        return browser.revealInCurrentWindowActionName();
    return browser.revealInNewWindowActionName();
}

QString QVZRItem::controlRevealActionName() const
{
    return QString();
}

// ---------------------------------------------------------------------------
// Sending.

QUrl QVZRItem::sendToSourceTemplateURL() const
{
    return URL();
}

bool QVZRItem::canBeSent() const
{
    return true;
}

QString QVZRItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(sourceItem)
    Q_UNUSED(modifiers)
    return shortTitle();
}

QVZRItemList QVZRItem::preferredSendToTargetItems() const
{
    static const QString pathItemPrefix = QStringLiteral("QVZRPathItem:");
    QVZRItemList targets;
    const QStringList identifiers = QVZRHabits::defaultHabits().registeredSendToTargetItemIdentifiersForSourceItem(*this);
    if (!identifiers.isEmpty()) {
        const QSet<QString> wanted(identifiers.cbegin(), identifiers.cend());
        QHash<QString, std::shared_ptr<QVZRItem>> resolved;
        const std::unique_ptr<QVZRItemEnumerator> enumerator = configuration()->indexEnumeratorWithOptions(53);
        while (std::optional<std::shared_ptr<QVZRItem>> item = enumerator->nextObject()) {
            const QString identifier = (*item)->itemIdentifier().toString();
            if (wanted.contains(identifier) && !resolved.contains(identifier))
                resolved.insert(identifier, *item);
        }
        for (const QString &identifier : identifiers) {
            if (const std::shared_ptr<QVZRItem> item = resolved.value(identifier)) {
                targets.append(item);
            } else if (identifier.startsWith(pathItemPrefix)) {
                const QString targetPath = expandingTilde(identifier.mid(pathItemPrefix.size()));
                if (fileExists(targetPath)) {
                    if (std::shared_ptr<QVZRItem> item = itemWithPath(targetPath, QString()))
                        targets.append(item);
                }
            }
        }
    }

    const QUrl url = sendToSourceTemplateURL();
    if (url.isEmpty())
        return targets;

    // The applications that open the URL and are indexed, and for a folder
    // the terminals.
    QStringList applicationPaths;
    const QString defaultApplication = QVApplicationLauncher::defaultApplicationForURL(url);
    if (const std::shared_ptr<QVZRItem> applications
        = configuration()->categoryWithName(QVFile::localizedTypeDescriptionForFileType(QVFileTypeApplication))) {
        for (const std::shared_ptr<QVZRItem> &application : applications->children()) {
            const QString applicationPath = application->path();
            if (!applicationPath.isEmpty() && applicationPath == defaultApplication)
                applicationPaths.append(applicationPath);
        }
    }
    if (url.isLocalFile() && QFileInfo(QVPathForFileURL(url)).isDir())
        applicationPaths += QVTerminalServices::sharedInstance().terminalApplicationPaths();
    QVZRItemList candidates;
    for (const QString &applicationPath : std::as_const(applicationPaths)) {
        if (std::shared_ptr<QVZRItem> item = itemWithPath(applicationPath, QVFileTypeApplication))
            candidates.append(item);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto &a, const auto &b) {
        return a->compareNameAscending(*b) == QVComparisonResult::Ascending;
    });
    const auto isDefault = [&defaultApplication](const std::shared_ptr<QVZRItem> &item) {
        return !defaultApplication.isEmpty() && item->path() == defaultApplication;
    };
    std::stable_partition(candidates.begin(), candidates.end(), isDefault);
    for (const std::shared_ptr<QVZRItem> &candidate : std::as_const(candidates)) {
        const bool listed = std::any_of(targets.cbegin(), targets.cend(),
                                        [&candidate](const auto &target) { return target->isEqual(*candidate); });
        if (!listed)
            targets.append(candidate);
    }
    return targets;
}

bool QVZRItem::acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const
{
    Q_UNUSED(argument)
    return true;
}

bool QVZRItem::shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const
{
    Q_UNUSED(applicationPath)
    Q_UNUSED(options)
    return true;
}

std::shared_ptr<QVZRItem> QVZRItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return nullptr;
}

void QVZRItem::didOpenWithApplication(const QString &applicationPath)
{
    Q_UNUSED(applicationPath)
}

QVZRActionResponse QVZRItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                  const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                                  QVZRItemList *items)
{
    return openItem(std::static_pointer_cast<QVZRItem>(shared_from_this()), context, argument, options, items);
}

QVZRActionResponse QVZRItem::openItem(const std::shared_ptr<QVZRItem> &item, const QVZRDisplayContext *context,
                                      const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                      QVZRItemList *items)
{
    if (!item)
        return QVZRActionResponseFailed;
    const std::shared_ptr<QVZRTextInputHandler> handler = item->defaultTextInputHandler();
    if (argument) {
        const QString text = argument->pasteboardString();
        if (text.isEmpty() || !handler)
            return QVZRActionResponseFailed;
        handler->registerTextInputHistoryString(text);
        const quint64 result = handler->commitTextInputWithString(text, options, items);
        if (result & QVZRTextInputCommitReloadList)
            return QVZRActionResponseReloadList;
        if (result & QVZRTextInputCommitDone)
            return QVZRActionResponseDone;
        if (result & (QVZRTextInputCommitHideWindow | QVZRTextInputCommitHideApplication))
            return QVZRActionResponseDoneHideApplication;
        return QVZRActionResponseShowResultItems;
    }
    if (handler)
        return QVZRActionResponseEnterText;
    if (item->hasChildrenForDisplayContext(context, 0))
        return QVZRActionResponseBrowseChildren;
    return QVZRActionResponseFailed;
}

QString QVZRItem::actionHandlerClassForMultipleSelection() const
{
    return QString();
}

bool QVZRItem::shouldOpenItems(const QVZRItemList &items, const QString &applicationPath, QVZRLaunchOptions options)
{
    Q_UNUSED(items)
    Q_UNUSED(applicationPath)
    Q_UNUSED(options)
    return true;
}

bool QVZRItem::acceptsArgumentWhenOpeningMultipleSelection()
{
    return false;
}

QVZRActionResponse QVZRItem::openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                       const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                       QVZRItemList *returnedItems)
{
    Q_UNUSED(items)
    Q_UNUSED(context)
    Q_UNUSED(argument)
    Q_UNUSED(options)
    Q_UNUSED(returnedItems)
    return QVZRActionResponseFailed;
}

QString QVZRItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(sourceItem)
    Q_UNUSED(targetItems)
    Q_UNUSED(modifiers)
    return QString();
}

QString QVZRItem::indexTableActionName() const
{
    return openActionName();
}

void QVZRItem::performIndexTableAction()
{
    openInDisplayContext(nullptr, nullptr, 0, nullptr);
}

// ---------------------------------------------------------------------------
// Location.

QUrl QVZRItem::URL() const
{
    return QUrl();
}

QList<QUrl> QVZRItem::URLs() const
{
    const QUrl url = URL();
    return url.isEmpty() ? QList<QUrl>() : QList<QUrl>{url};
}

QString QVZRItem::path() const
{
    const QUrl url = URL();
    if (!url.isLocalFile())
        return QString();
    const QString filePath = QVPathForFileURL(url);
    return filePath.isEmpty() ? QString() : filePath;
}

QString QVZRItem::parentFolderPath() const
{
    return stringByDeletingLastPathComponent(path());
}

QStringList QVZRItem::paths() const
{
    const QString itemPath = path();
    return itemPath.isEmpty() ? QStringList() : QStringList{itemPath};
}

QString QVZRItem::verifiedPath() const
{
    const std::optional<QStringList> verified = verifiedPaths();
    return verified && !verified->isEmpty() ? verified->last() : QString();
}

std::optional<QStringList> QVZRItem::verifiedPaths() const
{
    return verifyPaths(paths(), indexingRule());
}

std::optional<QStringList> QVZRItem::verifiedPaths(const QStringList &paths)
{
    return verifyPaths(paths, nullptr);
}

QString QVZRItem::resolvedPath() const
{
    const QString itemPath = path();
    if (itemPath.isEmpty())
        return itemPath;
    const QString resolved = QVResolvedAliasPath(itemPath);
    return stringByResolvingSymlinksInPathUsingRealpath(resolved);
}

QString QVZRItem::itemType() const
{
    const QUrl url = URL();
    if (url.isEmpty())
        return QString();
    if (url.isLocalFile()) {
        const QString type = QVFile::uniqueFileType(QVFile::typeOfResolvedFileAtPath(QVPathForFileURL(url)));
        return type.isEmpty() ? QVFileTypeUnknown : type;
    }
    static QMutex internLock;
    static QSet<QString> interned;
    const QString type = url.scheme() + u':';
    QMutexLocker locker(&internLock);
    const auto it = interned.constFind(type);
    if (it != interned.cend())
        return *it;
    interned.insert(type);
    return type;
}

bool QVZRItem::shouldPreserveFilenameExtensionOnRename() const
{
    return false;
}

bool QVZRItem::providesPathWhenParticipatingInMultipleSelection() const
{
    return false;
}

QList<QUrl> QVZRItem::URLsParticipatingInMultipleSelection() const
{
    return {};
}

std::shared_ptr<QVZRItem> QVZRItem::itemWithPath(const QString &path, const QString &type)
{
    return QVClassRegistry<QVZRItem, QString, QString>::create<QVZRPathItem>(path, type);
}
