// The action scanner: which bundles and scripts of the action folders it
// lists, which copy of a bundle identifier it keeps, and the built-in
// actions it appends.
#include "ActionsTestSupport.h"
#include "QVFileType.h"
#include "QVZRBuiltInActions.h"
#include "QVZRScriptPathItem.h"

namespace zinnor {

namespace {

// A built-in action the test registers by name.
class ListedAction : public QVZRAction
{
public:
    QString className() const override { return QStringLiteral("QVZRCopyAction"); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Copy"); }
};

class Scanner : public ActionsTest
{
protected:
    // Builds a new scanner on the fixture's rule for each call, so a test can change the folders
    // or the rule and call again to see the effect.
    QVZRItemList scan()
    {
        const auto scanner = QVZRIndexScannerBase::make<QVZRActionScanner>(rule);
        // A non-fatal check, because the ASSERT macros return from the function and do not compile
        // in one that returns a value.
        EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
        return scanner->items();
    }
    // Runs a scan of its own and keeps the scan's order. The cast drops loose scripts and built-in
    // actions, and only the last path component is returned, so two bundles of the same name in
    // different folders look alike here.
    QStringList scriptActionPaths()
    {
        QStringList paths;
        for (const auto &item : scan()) {
            if (const auto action = std::dynamic_pointer_cast<QVZRScriptAction>(item))
                paths.append(QFileInfo(action->scriptActionInfo()->bundlePath()).fileName());
        }
        return paths;
    }
    // Writes a bundle whose info is the given map plus identifier and version; both replace
    // entries of the same key in the map. An invalid QVariant as version leaves CFBundleVersion
    // out altogether, which is how the tests get a bundle without a version.
    void bundle(const QString &folder, const QString &name, const QString &identifier, const QVariant &version,
                QVariantMap info = {})
    {
        info.insert(QStringLiteral("CFBundleIdentifier"), identifier);
        if (version.isValid())
            info.insert(QStringLiteral("CFBundleVersion"), version);
        writeBundle(folder + u'/' + name, info);
    }
};

} // namespace

TEST_F(Scanner, KeepsOneBundlePerIdentifier)
{
    const struct
    {
        const char *what;
        const char *firstFolder;
        const char *first;
        QVariant firstVersion;
        const char *second;
        QVariant secondVersion;
        const char *kept;
    } cases[] = {
        {"equal versions: the user's copy", "builtin", "A.zraction", "1.0", "B.zraction", "1.0", "B.zraction"},
        {"1.10 beats 1.9", "user", "A.zraction", "1.10", "B.zraction", "1.9", "A.zraction"},
        {"four parts are no version", "user", "A.zraction", "0.1", "B.zraction", "1.2.3.4", "A.zraction"},
        {"no versions: the name that sorts last", "user", "Item 10.zraction", QVariant(), "Item 9.zraction", QVariant(),
         "Item 10.zraction"},
    };
    for (const auto &c : cases) {
        // Every case uses the identifier test.same, so bundles left over from the case before
        // would compete with the new pair.
        QDir(builtInFolder).removeRecursively();
        QDir(userFolder).removeRecursively();
        const QString firstFolder
            = QLatin1String(c.firstFolder) == QLatin1String("builtin") ? builtInFolder : userFolder;
        bundle(firstFolder, QString::fromLatin1(c.first), QStringLiteral("test.same"), c.firstVersion);
        bundle(userFolder, QString::fromLatin1(c.second), QStringLiteral("test.same"), c.secondVersion);
        EXPECT_EQ(scriptActionPaths(), QStringList{QString::fromLatin1(c.kept)}) << c.what;
    }
}

TEST_F(Scanner, LeavesOutBundlesForNewerBuilds)
{
    // The limit is inclusive: with build 100, a bundle asking for 101 is left out and one asking
    // for 100 is listed.
    QVZRActionScanner::setZinnorBuildNumberForTesting(100);
    bundle(userFolder, QStringLiteral("Newer.zraction"), QStringLiteral("test.newer"), QVariant(),
           {{"ZRMinimumZinnorVersion", 101}});
    bundle(userFolder, QStringLiteral("Equal.zraction"), QStringLiteral("test.equal"), QVariant(),
           {{"ZRMinimumZinnorVersion", 100}});
    // Another platform's system versions are not applied.
    bundle(userFolder, QStringLiteral("System.zraction"), QStringLiteral("test.system"), QVariant(),
           {{"LSMinimumSystemVersion", "99.0"}});
    QStringList listed = scriptActionPaths();
    // This test is about which bundles are listed, so the scan's order is taken out of the
    // comparison.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Equal.zraction", "System.zraction"}));
}

TEST_F(Scanner, ListsLooseScriptsThatCanRun)
{
    // Has a script's first line but no execute permission, and is the one file of the four that
    // must not be listed.
    ASSERT_TRUE(QVTest::writeFile(userFolder + QStringLiteral("/plain.txt"), "#!/bin/sh\n"));
    ASSERT_TRUE(QVTest::writeFile(userFolder + QStringLiteral("/runs"), "#!/bin/sh\n"));
    QFile::setPermissions(userFolder + QStringLiteral("/runs"), QFile::ReadOwner | QFile::ExeOwner);
    // Lies one folder down, so finding it shows that the scan descends into plain subfolders.
    ASSERT_TRUE(QVTest::writeFile(userFolder + QStringLiteral("/Sub/tool.sh"), "#!/bin/sh\n"));
    QFile::setPermissions(userFolder + QStringLiteral("/Sub/tool.sh"), QFile::ReadOwner | QFile::ExeOwner);
    // Gets no execute permission and is still expected in the list, unlike plain.txt.
    ASSERT_TRUE(QVTest::writeFile(userFolder + QStringLiteral("/Script.scpt"), "compiled"));
    QMap<QString, QString> types;
    for (const auto &item : scan()) {
        if (const auto script = std::dynamic_pointer_cast<QVZRScriptPathItem>(item))
            types.insert(QFileInfo(script->path()).fileName(), script->itemType());
    }
    // QMap returns its keys in sorted order, whatever the order of the scan. Upper case sorts
    // before lower case, which puts Script.scpt ahead of runs.
    EXPECT_EQ(types.keys(), (QStringList{"Script.scpt", "runs", "tool.sh"}));
}

TEST_F(Scanner, ReportsSideFilesOncePerProcess)
{
    // A name of its own: the report is once per process, also across repeats.
    static int run = 0;
    // Counts up when the test is repeated in one process: Old1 on the first run, Old2 on the
    // second. A reused path would already have been reported and the count below would be 0.
    const QString name = userFolder + QStringLiteral("/Old%1").arg(++run);
    ASSERT_TRUE(QVTest::writeFile(name + QStringLiteral(".scpt"), "compiled"));
    ASSERT_TRUE(QVTest::writeFile(name + QStringLiteral(".plist"), "<plist/>"));
    QVTest::LogCapture log;
    scan();
    scan();
    EXPECT_EQ(log.count(QStringLiteral("Use of deprecated script info type: ") + name + QStringLiteral(".plist")), 1);
}

TEST_F(Scanner, AppendsRegisteredBuiltInActionsAfterTheBundles)
{
    // The key is the name that ListedAction returns as its class name. The registry outlives this
    // test, hence the registration of the program's classes at its end.
    QVZRActionFactory::registerClass(QStringLiteral("QVZRCopyAction"), [](std::shared_ptr<QVZRObject> parent) {
        return std::static_pointer_cast<QVZRAction>(QVZRAction::actionWithParent<ListedAction>(parent));
    });
    bundle(builtInFolder, QStringLiteral("In.zraction"), QStringLiteral("test.in"), QVariant());
    bundle(userFolder, QStringLiteral("Mine.zraction"), QStringLiteral("test.mine"), QVariant());
    const QVZRItemList items = scan();
    // A lower bound, since other registered classes may add items too. It is fatal because the
    // next lines index the first two items.
    ASSERT_GE(items.size(), 3);
    // The two bundles, then only built-in actions, each under the rule.
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRScriptAction>(items.at(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRScriptAction>(items.at(1)));
    // Counts instances of the test's class, so that a registered class listed twice fails as well
    // as one left out.
    qsizetype listed = 0;
    for (qsizetype i = 2; i < items.size(); ++i) {
        EXPECT_FALSE(std::dynamic_pointer_cast<QVZRScriptAction>(items.at(i))) << i;
        EXPECT_EQ(items.at(i)->parentObject(), rule) << qPrintable(items.at(i)->className());
        listed += dynamic_cast<const ListedAction *>(items.at(i).get()) ? 1 : 0;
    }
    EXPECT_EQ(listed, 1);

    rule->setIncludeBuiltInActions(false);
    // Switching built-in actions off removes the bundle of the built-in folder too, not just the
    // registered classes. The size check that follows shows that Mine.zraction is all that is
    // left.
    EXPECT_EQ(scriptActionPaths(), QStringList{"Mine.zraction"});
    EXPECT_EQ(scan().size(), 1);
    // The program's own classes again, for the tests that follow.
    QVZRBuiltInActions::registerClasses();
}

TEST_F(Scanner, ScannedActionsAreFoundByIdentifier)
{
    // The look-up asks the program's one configuration.
    QVZRConfiguration &shared = QVZRConfiguration::configurationWithInitialConfiguration();
    // May be null when no earlier code added such a rule. The test then adds its own and deletes
    // it at the end, but leaves a rule it found in place.
    std::shared_ptr<QVZRActionsRule> sharedRule = QVZRIndexingRule::firstExistingRule<QVZRActionsRule>();
    const bool added = !sharedRule;
    if (added) {
        sharedRule = QVZRModelObject::create<QVZRActionsRule>(
            std::dynamic_pointer_cast<QVZRConfiguration>(shared.shared_from_this()));
        shared.addIndexingRules({sharedRule});
    }
    // Name, identifier and version are the same in both folders, so the folder is the only thing
    // that can decide. That is why the check below looks at where the path starts.
    bundle(builtInFolder, QStringLiteral("Twin.zraction"), QStringLiteral("test.twin"), QStringLiteral("1"));
    bundle(userFolder, QStringLiteral("Twin.zraction"), QStringLiteral("test.twin"), QStringLiteral("1"));
    const auto scanner = QVZRIndexScannerBase::make<QVZRActionScanner>(sharedRule);
    ASSERT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    // Scanning alone fills the scanner; the rule has to take the items over before the look-up can
    // find them.
    sharedRule->takeItemsFromScanner(scanner.get());
    const auto found = QVZRScriptAction::actionForBundleIdentifier(QStringLiteral("test.twin"));
    EXPECT_TRUE(found && found->scriptActionInfo()->bundlePath().startsWith(userFolder));
    EXPECT_FALSE(QVZRScriptAction::actionForBundleIdentifier(QStringLiteral("test.none")));
    EXPECT_FALSE(QVZRScriptAction::actionForBundleIdentifier(QString()));
    // Taking items from a null scanner leaves the rule without the scanned ones, so the identifier
    // found a moment ago is no longer known.
    sharedRule->takeItemsFromScanner(nullptr);
    EXPECT_FALSE(QVZRScriptAction::actionForBundleIdentifier(QStringLiteral("test.twin")));
    if (added)
        shared.deleteIndexingRules({sharedRule});
}

} // namespace zinnor
