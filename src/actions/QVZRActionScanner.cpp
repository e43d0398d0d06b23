/*
 * Builds the list of actions for one scan of the actions rule. Bundles and loose scripts are
 * collected from the enabled folders first, then reduced to one script action per bundle
 * identifier, and after that the built-in and sharing actions are appended before the whole list
 * is handed to the base class. List makers, the sharing provider and the build number override
 * live in process-wide statics that other code fills beforehand, and a scan reads them when it
 * reaches the step concerned.
 */
#include "QVZRActionScanner.h"

#include "QVBundle.h"
#include "QVFileEnumerator.h"
#include "QVFileType.h"
#include "QVRegularFile.h"
#include "QVVersionNumber.h"
#include "QVZRAction.h"
#include "QVZRActionStoredClassNames.h"
#include "QVZRActionsLogging.h"
#include "QVZRActionsRule.h"
#include "QVZRCalculatorAction.h"
#include "QVZRCopyActions.h"
#include "QVZRDebugOptions.h"
#include "QVZREjectActions.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRFileActions.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRListActions.h"
#include "QVZRProcessActions.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptInterpreter.h"
#include "QVZRScriptPathItem.h"
#include "QVZRStringTransformationAction.h"
#include "QVZRTextEntryActions.h"
#include "QVZRTextInputActions.h"
#include "QVZRWebSearchActions.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace zinnor {

namespace {

// Held in a function-local static, like the provider and the makers below, so it is constructed on
// first use and does not depend on the order in which static objects of different source files are
// initialised.
std::optional<qint64> &buildNumberOverride()
{
    static std::optional<qint64> value;
    return value;
}

QVZRActionScanner::SharingServiceProvider &sharingServiceProvider()
{
    static QVZRActionScanner::SharingServiceProvider provider;
    return provider;
}

QHash<QString, QVZRActionScanner::BuiltInActionListMaker> &builtInActionListMakers()
{
    static QHash<QString, QVZRActionScanner::BuiltInActionListMaker> makers;
    return makers;
}

QMutex &builtInActionListMakersMutex()
{
    static QMutex mutex;
    return mutex;
}

// The fallback applies only when the key is absent or holds an invalid value; a stored false stays
// false even where the fallback is true.
bool optionValue(const QVariantMap &options, const char *key, bool fallback)
{
    const QVariant value = options.value(QString::fromLatin1(key));
    return value.isValid() ? value.toBool() : fallback;
}

// The added slash keeps sibling folders apart: "/x/Actions2/a" is not inside "/x/Actions". The
// folder itself does not count as inside. Without the empty check, an empty folder would become
// "/" and match every absolute path.
bool isInsideFolder(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}

// A file that cannot be opened gives false, and so does one shorter than two bytes, because the
// read then returns less than the marker.
bool startsWithShebang(const QString &path)
{
    const std::unique_ptr<QFile> file = QVOpenRegularFileDevice(path);
    return file && file->read(2) == "#!";
}

} // namespace

qint64 QVZRActionScanner::zinnorBuildNumber()
{
    // Tests whether an override is set, not its value, so an override of 0 is honoured too.
    if (buildNumberOverride())
        return *buildNumberOverride();
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    // toLongLong() gives 0 for text that is not a plain integer, such as "1.2", and a missing
    // bundle gives 0 as well. With 0, a bundle that states any positive minimum build is left out
    // of the scan.
    return bundle ? bundle->infoDictionary().value(QStringLiteral("CFBundleVersion")).toString().toLongLong() : 0;
}

void QVZRActionScanner::setZinnorBuildNumberForTesting(std::optional<qint64> buildNumber)
{
    buildNumberOverride() = buildNumber;
}

// Registering a name again replaces its earlier maker. A maker takes effect only if its name is in
// builtInActionClassNames(), since the scan looks makers up by that list.
void QVZRActionScanner::registerBuiltInActionList(const QString &className, BuiltInActionListMaker maker)
{
    QMutexLocker locker(&builtInActionListMakersMutex());
    builtInActionListMakers().insert(className, std::move(maker));
}

// Replaces the previous provider; an empty function turns sharing services off, because the scan
// tests the provider before calling it.
void QVZRActionScanner::setSharingServiceProvider(SharingServiceProvider provider)
{
    sharingServiceProvider() = std::move(provider);
}

const QStringList &QVZRActionScanner::builtInActionClassNames()
{
    static const QStringList names{
        QVZRStoredClassNames::CurrentSafariPageAction,
        QVZRStoredClassNames::AddSnippetAction,
        QVZRCalculatorAction::staticClassName(),
        QVZRStoredClassNames::ClearClipboardHistoryAction,
        QVZRClearRecentItemsAction::staticClassName(),
        QVZRClearTextInputHistoryAction::staticClassName(),
        QVZRCopyAction::staticClassName(),
        QVZRCopyAndPasteAction::staticClassName(),
        QVZRCopyAndPasteAsPlainTextAction::staticClassName(),
        QVZRCopyAndPasteNameAction::staticClassName(),
        QVZRCopyAsPlainTextAction::staticClassName(),
        QVZRCopyNameAction::staticClassName(),
        QVZREnterColorAction::staticClassName(),
        QVZREnterTextAction::staticClassName(),
        QVZRForceQuitAction::staticClassName(),
        QVZRHideAction::staticClassName(),
        QVZRHideOthersAction::staticClassName(),
        QVZRNewFolderWithSelectionAction::staticClassName(),
        QVZRNewTextDocumentHereAction::staticClassName(),
        QVZROpenLocationAction::staticClassName(),
        QVZRQuitAction::staticClassName(),
        QVZRRunningApplicationsAction::staticClassName(),
        QVZRSearchDictCCAction::staticClassName(),
        QVZRSearchGoogleAction::staticClassName(),
        QVZRSearchInSpotlightAction::staticClassName(),
        QVZRShowKindAction::staticClassName(),
        QVZRSpeakTextAction::staticClassName(),
        QVZRStopSpeakingAction::staticClassName(),
        QVZREjectAllAction::staticClassName(),
        QVZRStoredClassNames::EjectAction,
        // Each makes its own list of parameterised actions when registered.
        QVZRSearchWikimediaAction::staticClassName(),
        QVZRStringTransformationAction::staticClassName(),
        QVZRStoredClassNames::ThingsListAction,
        QVZRStoredClassNames::AddToThingsAction,
        QVZRStoredClassNames::TagAction,
        QVZRRecentItemsAction::staticClassName(),
        QVZRStoredClassNames::ClipboardHistoryAction,
    };
    return names;
}

// Walks the candidates from left to right and keeps the best so far. The result is one of the
// pointers passed in, which removeDuplicateScriptActions() relies on when it compares members with
// the winner by identity.
std::shared_ptr<QVZRScriptAction>
QVZRActionScanner::preferredScriptAction(const QList<std::shared_ptr<QVZRScriptAction>> &candidates,
                                         const QString &builtInFolder)
{
    if (candidates.isEmpty())
        return nullptr;
    // Used when versions cannot decide. If exactly one of the two lies in the built-in folder, the
    // other one wins; otherwise the base names are compared, so "Beta.zraction" beats
    // "Alpha.zraction". Names that compare equal keep the first argument, which is the earlier
    // candidate.
    const auto tieBreak = [&](const std::shared_ptr<QVZRScriptAction> &a, const std::shared_ptr<QVZRScriptAction> &b) {
        const QString pathA = a->scriptActionInfo()->bundlePath();
        const QString pathB = b->scriptActionInfo()->bundlePath();
        const bool builtInA = isInsideFolder(pathA, builtInFolder);
        const bool builtInB = isInsideFolder(pathB, builtInFolder);
        if (builtInA != builtInB)
            return builtInA ? b : a;
        const QString nameA = QFileInfo(pathA).completeBaseName();
        const QString nameB = QFileInfo(pathB).completeBaseName();
        return QVZRAction::localizedStandardCompare(nameA, nameB) < 0 ? b : a;
    };
    std::shared_ptr<QVZRScriptAction> winner = candidates.first();
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        const std::shared_ptr<QVZRScriptAction> &candidate = candidates.at(i);
        const auto winnerVersion
            = QVVersionNumber::versionNumberWithVersionString(winner->scriptActionInfo()->bundleVersion());
        const auto candidateVersion
            = QVVersionNumber::versionNumberWithVersionString(candidate->scriptActionInfo()->bundleVersion());
        // A candidate with a readable version beats one without. With versions 2, none and 3 in
        // list order, 2 survives the second candidate and 3 then replaces it. When only the
        // candidate lacks a version, no branch applies and the winner stays.
        if (!winnerVersion && !candidateVersion) {
            winner = tieBreak(winner, candidate);
        } else if (!winnerVersion) {
            winner = candidate;
        } else if (candidateVersion) {
            const int order = candidateVersion->compare(*winnerVersion);
            if (order > 0)
                winner = candidate;
            else if (order == 0)
                winner = tieBreak(winner, candidate);
        }
    }
    return winner;
}

// Groups the script actions by identifier, picks a winner for each group of two or more and
// removes the rest. Other kinds of items are untouched and the remaining order is kept: A version
// 1, a loose script, A version 2 becomes the loose script, A version 2.
void QVZRActionScanner::removeDuplicateScriptActions(QVZRItemList &items, const QString &builtInFolder)
{
    QHash<QString, QList<std::shared_ptr<QVZRScriptAction>>> groups;
    QStringList order;
    for (const std::shared_ptr<QVZRItem> &item : std::as_const(items)) {
        if (auto action = std::dynamic_pointer_cast<QVZRScriptAction>(item)) {
            const QString identifier = action->scriptActionInfo()->bundleIdentifier();
            if (!groups.contains(identifier))
                order.append(identifier);
            groups[identifier].append(action);
        }
    }
    // Raw pointers serve as plain identities here; the groups hold shared pointers to the same
    // objects, so these stay alive until the removal is done.
    QSet<const QVZRItem *> losers;
    for (const QString &identifier : std::as_const(order)) {
        const auto &group = groups.value(identifier);
        if (group.size() < 2)
            continue;
        const std::shared_ptr<QVZRScriptAction> winner = preferredScriptAction(group, builtInFolder);
        for (const auto &member : group) {
            if (member != winner)
                losers.insert(member.get());
        }
    }
    items.removeIf([&losers](const std::shared_ptr<QVZRItem> &item) { return losers.contains(item.get()); });
}

bool QVZRActionScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                  const std::atomic<bool> *stop)
{
    Q_UNUSED(usingCache)
    const QVariantMap &options = ruleOptions();
    // With no options stored, a scan covers both action folders and the built-in actions, without
    // sharing services and without signature checks.
    const bool includeBuiltIn = optionValue(options, "includeBuiltInActions", true);
    const bool includeCustom = optionValue(options, "includeCustomActions", true);
    const bool includeSharing = optionValue(options, "includeSharingServices", false);
    const bool checkSignatures = optionValue(options, "isCodeSignatureRequired", false);
    const QString builtInFolder = QVZRActionsRule::builtInActionsFolder();
    QStringList folders;
    if (includeBuiltIn && !builtInFolder.isEmpty())
        folders.append(builtInFolder);
    if (includeCustom && !QVZRActionsRule::customActionsFolder().isEmpty())
        folders.append(QVZRActionsRule::customActionsFolder());
    const qint64 buildNumber = zinnorBuildNumber();
    const bool logFolders = QVZRDebugOptions::isSet(QVZRDebugOptions::LogFileIndexingProgress);
    const std::shared_ptr<QVZRObject> parent = indexingRule();

    QVZRItemList items;
    // A null stop flag means that the scan cannot be interrupted. The flag is read again before
    // each folder and each file, so a long walk ends soon after it is set.
    const auto stopped = [stop] { return stop && stop->load(); };
    for (qsizetype index = 0; index < folders.size() && !stopped(); ++index) {
        const QString &folder = folders.at(index);
        if (logFolders)
            qCInfo(lcActions).noquote() << QStringLiteral("indexing Scripts folder (%1 of %2): %3")
                                               .arg(index + 1)
                                               .arg(folders.size())
                                               .arg(folder);
        QVFileEnumerator walker(folder, QVFileEnumerator::UnlimitedDepth,
                                QVFileEnumeratorFollowSymlinks | (logFolders ? QVFileEnumeratorLogPaths : 0u));
        while (!stopped()) {
            const std::optional<std::shared_ptr<QVFile>> next = walker.nextObject();
            if (!next)
                break;
            const std::shared_ptr<QVFile> &file = *next;
            const QString path = file->path();
            const QString type = QVZRScriptInterpreter::scriptFileTypeAtPath(path);
            bool examined = false;
            // The type alone is not enough: the entry must also be a package, so a plain file that
            // merely carries the bundle's extension does not become a script action.
            if (file->isPackage() && type == QLatin1String("zraction")) {
                examined = true;
                if (auto action = QVZRScriptAction::scriptActionWithParent(parent, path, checkSignatures)) {
                    const std::optional<qint64> minimum = action->scriptActionInfo()->minimumZinnorVersion();
                    // The minimum is inclusive: with build 1400, a bundle asking for 1400 stays
                    // and one asking for 1401 is passed over. The continue also skips the progress
                    // text below.
                    if ((minimum && *minimum > buildNumber)
                        || !action->scriptActionInfo()->isRequiredApplicationAvailable())
                        continue;
                    items.append(action);
                }
            } else if (QVFileTypeIsAppleScript(type)) {
                examined = true;
                items.append(QVZRScriptPathItem::scriptPathItem(parent, path, type));
            } else if (type == QVFileTypeExecutable
                       || (file->isPlainFile() && file->isExecutable() && startsWithShebang(path))) {
                examined = true;
                items.append(QVZRScriptPathItem::scriptPathItem(parent, path, QVFileTypeExecutable));
            }
            // The flag is loaded again for each examined file, so progress details can be switched
            // on or off while a scan runs.
            if (examined && center && showDetails && showDetails->load())
                center->setDetailsString(path);
        }
    }

    // Runs after the walk over both folders, so that a user's copy of a built-in bundle meets the
    // built-in one in the same group.
    removeDuplicateScriptActions(items, builtInFolder);

    if (includeBuiltIn) {
        for (const QString &className : builtInActionClassNames()) {
            BuiltInActionListMaker makeList;
            {
                // The maker is copied under the lock and called after its release. A maker may
                // therefore take its time, or register another list, without blocking on this
                // mutex.
                QMutexLocker locker(&builtInActionListMakersMutex());
                makeList = builtInActionListMakers().value(className);
            }
            // A registered maker takes precedence over the factory. A name for which the factory
            // returns null adds nothing.
            if (makeList)
                items += makeList(parent);
            else if (std::shared_ptr<QVZRAction> action = QVZRActionFactory::create(className, parent))
                items.append(action);
        }
    }
    if (includeSharing) {
        if (const SharingServiceProvider &provider = sharingServiceProvider())
            items += provider(parent);
    }
    // The pointers are moved out, so the local list holds only empty entries afterwards and must
    // not be read again.
    for (std::shared_ptr<QVZRItem> &item : items)
        addItem(std::move(item));
    return true;
}

} // namespace zinnor
