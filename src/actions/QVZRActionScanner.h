// The scanner of the actions rule: builds the whole action list of a scan.
// It walks the action folders (the install tree's "Actions", then the
// user's), making one script action per valid "*.zraction" bundle and one
// script item per loose AppleScript or executable script ("#!" and the
// executable bit), keeps one script action per bundle identifier, then
// appends the built-in actions by class name (in the fixed order of
// builtInActionClassNames(); a name with a registered list maker gives
// that list, one without gives the action QVZRActionFactory makes, names
// nobody registered are passed over) and, when the rule includes them, one action per share
// service of the installed provider (none by default).
//
// A bundle is left out without a message when it needs a newer build of
// Zinnor ("ZRMinimumZinnorVersion") or an application that is not
// installed; its system versions name another platform's releases and are
// not applied here.
//
// Runs on the indexing thread; keeps nothing between scans.
#pragma once

#include "QVZRIndexScannerBase.h"

#include <functional>

namespace zinnor {

class QVZRScriptAction;

class QVZRActionScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZRActionScanner"); }
    QString className() const override { return staticClassName(); }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // The built-in actions in the order they are listed.
    static const QStringList &builtInActionClassNames();
    // Of script actions with one identifier (in list order), the one kept:
    // the greater version; on equal or missing versions the user's copy over
    // the built-in one, else the bundle folder name that sorts last.
    static std::shared_ptr<QVZRScriptAction>
    preferredScriptAction(const QList<std::shared_ptr<QVZRScriptAction>> &candidates, const QString &builtInFolder);
    // Reduces the list's script actions to one per identifier, in place.
    static void removeDuplicateScriptActions(QVZRItemList &items, const QString &builtInFolder);

    // Zinnor's build number: the integer value of its "CFBundleVersion".
    static qint64 zinnorBuildNumber();
    static void setZinnorBuildNumberForTesting(std::optional<qint64> buildNumber);

    // Several built-in actions of one class (a transformation each, a wiki
    // and language each, a shared instance re-parented): the maker gives
    // them with the rule as parent, in their order. Registered at start-up.
    using BuiltInActionListMaker = std::function<QVZRItemList(const std::shared_ptr<QVZRObject> &parent)>;
    static void registerBuiltInActionList(const QString &className, BuiltInActionListMaker maker);

    // The share services the desktop offers, as actions with the parent.
    using SharingServiceProvider = std::function<QVZRItemList(const std::shared_ptr<QVZRObject> &parent)>;
    static void setSharingServiceProvider(SharingServiceProvider provider);
};

} // namespace zinnor
