/*
 * Runs folder, bookmarks and applications rules against folders and files made under the home
 * folder. A path rule keeps an abbreviated path, either a tilde form, an absolute path or a name
 * with a leading underscore that its kind looks up in a table, and derives from it the path, the
 * validity and the observed paths. Scan results are then handed to the rule, which merges them
 * into its items and checks its folder again. The three suite names are aliases of one fixture, so
 * they share the same setup and differ just in how the tests are reported.
 */
#include "ConfigurationTestSupport.h"
#include "QVPathExtensions.h"
#include "QVZRApplicationsRule.h"
#include "QVZRBookmarksRule.h"
#include "QVZRFolderContentsRule.h"

#include <QFile>
#include <QScopeGuard>

namespace zinnor {

using PathRules = ConfigurationTest;
using FolderContentsRule = ConfigurationTest;
using ApplicationsRule = ConfigurationTest;

namespace {

// Records the changes of one key of a model object.
class ValueRecorder : public QVZRModelObjectObserver
{
public:
    // Observes from construction to destruction, so changes made before it exists are not
    // recorded. The object is held by reference and must outlive the recorder; the tests make sure
    // of this by declaring the rule first.
    ValueRecorder(QVZRModelObject &object, const QString &key, std::function<void()> onChange = {})
        : m_object(object)
        , m_key(key)
        , m_onChange(std::move(onChange))
    {
        object.addObserver(this, key);
    }
    // Must name the same key as the constructor, or the object would keep a pointer to a destroyed
    // observer.
    ~ValueRecorder() override { m_object.removeObserver(this, m_key); }
    void observeValueForKey(QVZRModelObject &, const QString &, const QVariant &, const QVariant &newValue) override
    {
        // The value is stored before the callback runs, so a callback that looks at values finds
        // the new one there.
        values.append(newValue);
        if (m_onChange)
            m_onChange();
    }
    QVariantList values;

private:
    QVZRModelObject &m_object;
    QString m_key;
    std::function<void()> m_onChange;
};

} // namespace

TEST_F(PathRules, FolderInTheHomeFolderIsStoredWithTilde)
{
    const QString folder = makeFolder(QDir::homePath() + QStringLiteral("/Projects"));
    const auto rule = addRule<QVZRFolderContentsRule>();
    rule->setPath(folder);
    EXPECT_EQ(rule->abbreviatedPath(), QStringLiteral("~/Projects"));
    EXPECT_EQ(rule->path(), folder);
    EXPECT_EQ(rule->propertyListRepresentation().value(QStringLiteral("abbreviatedPath")),
              QVariant(QStringLiteral("~/Projects")));
    // The file system is watched under the full path, not under the tilde form that is stored.
    EXPECT_EQ(rule->observedPaths(), QStringList{folder});

    // Read back from its stored form, the rule finds the same folder and is
    // valid from the start.
    const auto reloaded = makeRule<QVZRFolderContentsRule>(rule->propertyListRepresentation());
    EXPECT_EQ(reloaded->path(), folder);
    EXPECT_TRUE(reloaded->isValid());
    EXPECT_EQ(reloaded->name(), QStringLiteral("Projects"));
}

TEST_F(PathRules, AnswerWhatThePathChooserAndScriptsAsk)
{
    const QString folder = makeFolder(QDir::homePath() + QStringLiteral("/Asked"));
    const auto folderRule = makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Asked"}});
    EXPECT_EQ(folderRule->valueForKey(QStringLiteral("path")), QVariant(folder));
    EXPECT_EQ(folderRule->valueForKey(QStringLiteral("acceptsFolders")), QVariant(true));
    EXPECT_EQ(folderRule->valueForKey(QStringLiteral("acceptsFiles")), QVariant(false));
    // This test makes no bookmarks file: the path is expanded from the stored form whether or not
    // anything is there.
    const auto bookmarks = makeRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "~/bookmarks.html"}});
    EXPECT_EQ(bookmarks->valueForKey(QStringLiteral("path")),
              QVariant(QDir::homePath() + QStringLiteral("/bookmarks.html")));
    EXPECT_EQ(bookmarks->valueForKey(QStringLiteral("acceptsFolders")), QVariant(false));
    EXPECT_EQ(bookmarks->valueForKey(QStringLiteral("acceptsFiles")), QVariant(true));
    // "path" is written through the key too; the chooser's answers are not.
    folderRule->setValueForKey(QDir::homePath(), QStringLiteral("path"));
    // The home folder itself shortens to a bare tilde, without a trailing slash.
    EXPECT_EQ(folderRule->abbreviatedPath(), QStringLiteral("~"));
    // acceptsFolders can be read through its key, but the rule offers no way to write it, so the
    // attempt throws instead of being ignored.
    EXPECT_ANY_THROW(folderRule->setValueForKey(false, QStringLiteral("acceptsFolders")));
}

TEST_F(PathRules, NamedPlacesComeOnlyFromTheKindsOwnTable)
{
    // The desktop's user folders name the folder under its localized name.
    const QString documents = makeFolder(QDir::homePath() + QStringLiteral("/Dokumente"));
    // The rule resolves _xdgDocumentsDir through this file, so it has to be written before the
    // rule is made.
    QVTest::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
                      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    const auto named = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "_xdgDocumentsDir"}});
    EXPECT_EQ(named->path(), documents);
    EXPECT_TRUE(named->isValid());
    // Resolving leaves the stored form alone: the rule keeps the symbolic name and not the folder
    // it currently leads to.
    EXPECT_EQ(named->abbreviatedPath(), QStringLiteral("_xdgDocumentsDir"));
    // The shown name belongs to the place and not to the folder on disk, which is called Dokumente
    // here.
    EXPECT_EQ(named->name(), QStringLiteral("Documents"));

    // Names that are no entry of the table (another kind's, the rule's own
    // operations, nothing at all) give no path and run nothing.
    for (const char *name : {"_nope", "_firefoxBookmarksPath", "_updateValidity", "_path", "_"}) {
        SCOPED_TRACE(name);
        const auto rule = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), name}});
        // The path is null and not merely empty, which sets a name that cannot be resolved apart
        // from a folder that is missing: ~/Gone further down still has a path to report.
        EXPECT_TRUE(rule->path().isNull());
        EXPECT_FALSE(rule->isValid());
        EXPECT_TRUE(rule->observedPaths().isEmpty());
        EXPECT_FALSE(rule->shouldBeIncludedInFactoryConfiguration());
        // The unknown name is kept as it was read, so writing the configuration again does not
        // lose it.
        EXPECT_EQ(rule->abbreviatedPath(), QString::fromLatin1(name));
    }
    // While this file stands, the documents folder resolves to Dokumente for whoever asks, so it
    // must not outlast the test.
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
}

TEST_F(PathRules, UserFoldersFileInPlaceOfAFifoIsNotWaitedOn)
{
    const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
    // Opening a FIFO for reading normally waits until someone opens it for writing, so a plain
    // read of this file would hang the thread that makes the rule.
    ASSERT_TRUE(QVTest::makeFifo(userDirs));
    // A guard, so that the FIFO also goes away when a failed ASSERT leaves the test early.
    const auto removeFifo = qScopeGuard([&userDirs] { QFile::remove(userDirs); });
    // Declared outside the lambda so that the rule made in there can be examined afterwards.
    std::shared_ptr<QVZRFolderContentsRule> rule;
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(userDirs, [&] {
        rule = makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "_xdgMusicDir"}});
    }));
    ASSERT_TRUE(rule);
    // The usual folder stands in for the unreadable file's.
    EXPECT_EQ(rule->path(), QDir::cleanPath(QDir::homePath()) + QStringLiteral("/Music"));
}

// A folder rule's scan result is merged in steps like any rule's: the rule
// shows its items from before until the last step, which gives the scan's
// items and then checks the folder, as the merge in one go does.
TEST_F(FolderContentsRule, ScanResultIsMergedInStepsAndTheFolderCheckedAfterTheLast)
{
    const QString folder = makeFolder(QDir::homePath() + QStringLiteral("/Merged"));
    const auto rule = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Merged"}});
    ASSERT_TRUE(rule->isValid());
    const auto old = makeItem(rule, QStringLiteral("Old"));
    // Gives the rule one item and the run time 500, the state that must stay visible while the
    // next result is merged.
    scan(rule, {old}, 500);
    QVZRItemList items;
    // The third argument is true for 0, 9, 18 and so on up to 1998, which makes 223 of the 2000
    // items invisible. Item 0 is one of them, so Item 1 is the first visible one at the end.
    for (int n = 0; n < 2000; ++n)
        items.append(makeItem(rule, QStringLiteral("Item %1").arg(n), n % 9 == 0));
    // A new object with the name of the item the rule already has, to see which of the two
    // survives the merge.
    items.append(makeItem(rule, QStringLiteral("Old")));
    const TestScanner scanner(items, 600);
    const std::unique_ptr<QVZRIndexingRule::SteppedMerge> merge = rule->takeItemsFromScannerInSteps(&scanner);
    ASSERT_TRUE(merge);
    ValueRecorder recorder(*rule, QStringLiteral("valid"));
    // Removed before the first step and after the recorder is in place, so the rule is due to
    // become invalid and the recorder shows exactly when it does.
    QDir(folder).removeRecursively();
    // Starts at 1 because the last call, which returns true, does not enter the loop body.
    int steps = 1;
    // The deadline has already passed, so each call does the least it can. Every call must still
    // get something done, or this loop would not end.
    while (!merge->step(QDeadlineTimer(0))) {
        ++steps;
        // An unfinished merge must not leak out: neither a partial item list nor the changed
        // validity may be seen between two steps.
        ASSERT_EQ(rule->items(), QVZRItemList{old});
        ASSERT_TRUE(recorder.values.isEmpty());
    }
    // At least three calls were needed, which proves that the result was not merged in one go.
    EXPECT_GT(steps, 2);
    EXPECT_EQ(recorder.values, QVariantList{false});
    EXPECT_EQ(rule->lastIndexingRunTimestamp(), QVTimestamp(600));
    // Visible and invisible items together make up the scan's 2001: the 2000 numbered ones and
    // Old.
    ASSERT_EQ(rule->items().size() + rule->invisibleItems().size(), items.size());
    // The rule keeps its existing object where the scan brings the same item again, so this
    // compares equal to the old pointer and not to the newly made one.
    EXPECT_EQ(rule->items().last(), old);
    EXPECT_EQ(rule->items().first()->displayName(), QStringLiteral("Item 1"));
}

TEST_F(PathRules, DeletingTheFolderTurnsValidOffOnce)
{
    const QString folder = makeFolder(QDir::homePath() + QStringLiteral("/Vanishing"));
    const auto rule = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Vanishing"}});
    ASSERT_TRUE(rule->isValid());
    ValueRecorder recorder(*rule, QStringLiteral("valid"));
    // With the folder in place the check finds nothing new, and an unchanged value is not
    // announced.
    rule->updateIndexForReason(QStringLiteral("test"));
    EXPECT_TRUE(recorder.values.isEmpty());

    QDir(folder).removeRecursively();
    // Two updates and a finished scan each come after the folder has gone, yet observers hear of
    // it once, because the notification follows the change of the value and not the check. The
    // null scanner shows that the check does not depend on there being a result.
    rule->updateIndexForReason(QStringLiteral("test"));
    rule->updateIndexForReason(QStringLiteral("test"));
    rule->takeItemsFromScanner(nullptr);
    EXPECT_EQ(recorder.values, QVariantList{false});
    EXPECT_FALSE(rule->isValid());
}

TEST_F(PathRules, EnablingChecksTheValidityFirst)
{
    const QString folder = QDir::homePath() + QStringLiteral("/Returning");
    // The folder does not exist yet, so the rule starts out both disabled and invalid.
    const auto rule = addRule<QVZRFolderContentsRule>(
        {{QStringLiteral("abbreviatedPath"), "~/Returning"}, {QStringLiteral("enabled"), false}});
    ASSERT_FALSE(rule->isValid());
    // Making the folder does not tell the disabled rule anything; it has to look for itself when
    // it is enabled.
    makeFolder(folder);
    bool validWhenEnabled = false;
    // Reads the validity from inside the notification. If the rule checked its folder after
    // announcing the new value, observers would see an enabled rule that is still invalid.
    ValueRecorder recorder(*rule, QStringLiteral("enabled"), [&] { validWhenEnabled = rule->isValid(); });
    rule->setEnabled(true);
    EXPECT_EQ(recorder.values, QVariantList{true});
    EXPECT_TRUE(validWhenEnabled);
}

TEST_F(PathRules, SimilarRulesShareClassAndPath)
{
    const QString folder = makeFolder(QDir::homePath() + QStringLiteral("/Shared"));
    const auto first = makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Shared"}});
    const auto second = makeRule<QVZRFolderContentsRule>();
    // One rule got its path from the stored form and the other through setPath, so the comparison
    // has to work on the result and not on how it was given.
    second->setPath(folder);
    const auto other = makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~"}});
    EXPECT_TRUE(first->isSimilarToRule(*second));
    EXPECT_FALSE(first->isSimilarToRule(*other));
    // A rule of another class is not similar, whatever its places are.
    const auto applications = makeRule<QVZRApplicationsRule>();
    EXPECT_FALSE(first->isSimilarToRule(*applications));
}

TEST_F(PathRules, NewPathRenewsRuleItemAndObservers)
{
    makeFolder(QDir::homePath() + QStringLiteral("/One"));
    const QString two = makeFolder(QDir::homePath() + QStringLiteral("/Two"));
    const auto rule = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/One"}});
    // Makes the first observer, which the new path must later replace.
    rule->performIndexObservation(true);
    ASSERT_EQ(observers->made.size(), 1);
    const auto firstItem = rule->ruleItem();
    // The item is cached: asking twice returns the same object until the path changes.
    EXPECT_EQ(rule->ruleItem(), firstItem);
    rule->setPath(two);
    // The old observer has to be invalidated as well as replaced, or changes in the folder that
    // was left would still reach the rule.
    EXPECT_TRUE(observers->made.first()->invalidated);
    EXPECT_EQ(observers->made.size(), 2);
    EXPECT_EQ(observers->observedPaths, QStringList{two});
    // The old item stood for the old folder, so a new one is made, and it must again point back to
    // this rule.
    EXPECT_NE(rule->ruleItem(), firstItem);
    EXPECT_EQ(rule->ruleItem()->indexingRule(), rule);
}

TEST_F(FolderContentsRule, SortsInsideTheHomeFolderAfterOutside)
{
    const auto inside = makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~"}});
    const auto outside = makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "/usr"}});
    // The lower number sorts first: /usr with 17 comes before the home folder with 18, so
    // comparing outside with inside gives Ascending.
    EXPECT_EQ(inside->comparingPrecedence(), 18);
    EXPECT_EQ(outside->comparingPrecedence(), 17);
    EXPECT_EQ(outside->compareType(*inside), QVComparisonResult::Ascending);
}

TEST_F(FolderContentsRule, SummarizesQualifiers)
{
    const auto rule = makeRule<QVZRFolderContentsRule>();
    // None, one and several, because the wording changes with each: no number for an empty list,
    // the singular for one and the plural from two on.
    const struct
    {
        QStringList qualifiers;
        QString summary;
    } cases[] = {
        {{}, QStringLiteral("No rules defined")},
        {{QStringLiteral("*.o")}, QStringLiteral("1 rule defined")},
        {{QStringLiteral("*.o"), QStringLiteral("//.git"), QStringLiteral("./build")},
         QStringLiteral("3 rules defined")},
    };
    for (const auto &c : cases) {
        // Both lists get the same qualifiers, since the two summaries have to follow the same
        // wording.
        rule->setSkipQualifiers(c.qualifiers);
        rule->setExcludeQualifiers(c.qualifiers);
        EXPECT_EQ(rule->skipInfo(), c.summary);
        EXPECT_EQ(rule->excludeInfo(), c.summary);
    }
}

TEST_F(FolderContentsRule, StoresOnlyChangedOptionsAndReadsLegacyKeys)
{
    // Two of these keys are legacy names, which are taken in under skipQualifiers and
    // excludeQualifiers.
    const auto rule = makeRule<QVZRFolderContentsRule>({
        {QStringLiteral("abbreviatedPath"), "~/Work"},
        {QStringLiteral("skipQualifierProperties"), QVariantList{"//.git", "node_modules"}},
        {QStringLiteral("excludeQualifierProperties"), QVariantList{"*.tmp"}},
        {QStringLiteral("subfolderLevels"), -1},
    });
    EXPECT_EQ(rule->skipQualifiers(), (QStringList{"//.git", "node_modules"}));
    EXPECT_EQ(rule->excludeQualifiers(), QStringList{"*.tmp"});
    EXPECT_EQ(rule->subfolderLevels(), -1);
    const QVariantMap stored = rule->propertyListRepresentation();
    // Comparing the whole map also proves what is absent: the legacy keys are gone and options
    // still at their defaults, such as enabled, are not written.
    EXPECT_EQ(stored,
              (QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRFolderContentsRule")},
                           {QStringLiteral("abbreviatedPath"), QStringLiteral("~/Work")},
                           {QStringLiteral("skipQualifiers"), QVariantList{"//.git", "node_modules"}},
                           {QStringLiteral("excludeQualifiers"), QVariantList{"*.tmp"}},
                           {QStringLiteral("subfolderLevels"), qint64(-1)}}));
    const auto reloaded = makeRule<QVZRFolderContentsRule>(stored);
    // Writing, reading and writing again must give the same map, or a configuration would drift
    // each time it is saved.
    EXPECT_EQ(reloaded->propertyListRepresentation(), stored);
}

TEST_F(FolderContentsRule, LegacySkipQualifiersOfAConfigurationFileAreReadAndWrittenUnderTheNewKey)
{
    const QVariantMap folder{{QStringLiteral("className"), QStringLiteral("QVZRFolderContentsRule")},
                             {QStringLiteral("abbreviatedPath"), QStringLiteral("~/Code")},
                             {QStringLiteral("skipQualifierProperties"), QVariantList{"//.git", "node_modules"}},
                             {QStringLiteral("excludeQualifierProperties"), QVariantList{"*.o"}}};
    // This time the legacy keys come from a file on disk, so the rule is made by the
    // configuration's own loading and not by the test.
    ASSERT_TRUE(QVPropertyList::writeFile(
        QVZRConfiguration::configurationPath(),
        QVariantMap{{QStringLiteral("version"), 20}, {QStringLiteral("rules"), QVariantList{folder}}},
        QVPropertyList::Format::XML));
    const auto loaded = QVZRConfiguration::create();
    const auto rules = loaded->rulesOfClass<QVZRFolderContentsRule>();
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules.first()->skipQualifiers(), (QStringList{"//.git", "node_modules"}));
    EXPECT_EQ(rules.first()->excludeQualifiers(), QStringList{"*.o"});
    // The configuration writes its rules as a list of maps; the first is the one folder rule
    // checked above.
    const QVariantMap stored
        = loaded->propertyListRepresentation().value(QStringLiteral("rules")).toList().value(0).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("skipQualifiers")), QVariant(QVariantList{"//.git", "node_modules"}));
    EXPECT_FALSE(stored.contains(QStringLiteral("skipQualifierProperties")));
    EXPECT_FALSE(stored.contains(QStringLiteral("excludeQualifierProperties")));
}

TEST_F(FolderContentsRule, TypePopUpShowsAnyWithoutCollection)
{
    const auto rule = makeRule<QVZRFolderContentsRule>();
    // A rule without a collection reports @any instead of an empty string, so that the pop-up has
    // an entry to select.
    EXPECT_EQ(rule->typeCollectionBindingIdentifier(), QStringLiteral("@any"));
    EXPECT_EQ(rule->typeCollection(), nullptr);
    rule->setTypeCollectionBindingIdentifier(QStringLiteral("@any"));
    EXPECT_EQ(rule->typeCollectionIdentifier(), QStringLiteral("@any"));
    // An identifier that matches no collection is kept as the selection, although looking up the
    // collection itself gives null.
    rule->setTypeCollectionBindingIdentifier(QStringLiteral("user-1"));
    EXPECT_EQ(rule->typeCollectionBindingIdentifier(), QStringLiteral("user-1"));
    // A collection that no longer exists filters nothing.
    EXPECT_EQ(rule->typeCollection(), nullptr);
}

TEST_F(FolderContentsRule, DescribesItsFolder)
{
    const auto home = makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~"}});
    // The home folder has a wording of its own, where other folders are named in quotation marks.
    EXPECT_EQ(home->ruleDescription(), QStringLiteral("The files and folders in your home folder."));
    makeFolder(QDir::homePath() + QStringLiteral("/Notes"));
    const auto notes = makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Notes"}});
    EXPECT_EQ(notes->ruleDescription(), QStringLiteral("The files and folders in “Notes”."));
    // The folder is not made, so the message is all the user has to go by; it gives the stored
    // form and not the expanded path.
    const auto missing = makeRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Gone"}});
    EXPECT_EQ(missing->localizedInvalidityInfo(), QStringLiteral("The folder “~/Gone” cannot be found."));
}

TEST_F(ApplicationsRule, LaunchServicesOptionFollowsScopeAndSearch)
{
    // Each row gives scope, Spotlight use and stored option, then the expected results. With scope
    // 0 and no Spotlight index the option is forced on and locked, since the search would
    // otherwise have no source: the first row stores false but reads true. In the other rows the
    // stored value counts and the option can be changed.
    const struct
    {
        quint64 scope;
        bool spotlight;
        bool stored;
        bool effective;
        bool enabled;
        bool checked;
    } cases[] = {
        {0, false, false, true, false, true},  {0, true, false, false, true, false}, {0, true, true, true, true, true},
        {1, false, false, false, true, false}, {1, false, true, true, true, true},
    };
    const auto rule = makeRule<QVZRApplicationsRule>();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scope << c.spotlight << c.stored);
        // All three inputs are set for every row, so the shared rule carries nothing over from the
        // row before.
        rule->setScope(c.scope);
        rule->setUseSpotlightIndex(c.spotlight);
        rule->setUseLaunchServicesDatabase(c.stored);
        EXPECT_EQ(rule->useLaunchServicesDatabase(), c.effective);
        EXPECT_EQ(rule->isLaunchServicesOptionEnabled(), c.enabled);
        EXPECT_EQ(rule->isLaunchServicesOptionChecked(), c.checked);
    }
    // The last row left the scope at 1, which is why the tab for specific places is expected here
    // without another setScope.
    EXPECT_EQ(rule->scopeTabViewIdentifier(), QStringLiteral("specific"));
    rule->setScope(0);
    EXPECT_EQ(rule->scopeTabViewIdentifier(), QStringLiteral("everywhere"));
}

TEST_F(ApplicationsRule, KeepsExistingAndRemovablePlacesSorted)
{
    makeFolder(QDir::homePath() + QStringLiteral("/Apps"));
    const auto rule = makeRule<QVZRApplicationsRule>();
    // Of these four, the test makes just ~/Apps. The two places under /run/media and /media are
    // kept although they are absent, because a removable disk may come back; /nonexistent/Apps is
    // dropped.
    rule->setSpecificPlaces({QStringLiteral("~/Apps"), QStringLiteral("/run/media/user/Stick/Apps"),
                             QStringLiteral("/nonexistent/Apps"), QStringLiteral("/media/Disk/Apps")});
    // Sorted by the abbreviated form, where the tilde comes after the slash, so the home folder's
    // place is last.
    EXPECT_EQ(rule->abbreviatedSpecificPlaces(),
              (QStringList{"/media/Disk/Apps", "/run/media/user/Stick/Apps", "~/Apps"}));
    EXPECT_EQ(
        rule->specificPlaces(),
        (QStringList{"/media/Disk/Apps", "/run/media/user/Stick/Apps", QDir::homePath() + QStringLiteral("/Apps")}));
    EXPECT_EQ(rule->effectiveSpecificPlaces(), rule->specificPlaces());
}

TEST_F(ApplicationsRule, ObservesByScope)
{
    const auto rule = makeRule<QVZRApplicationsRule>();
    // A new rule searches everywhere and so watches the default application folders.
    EXPECT_EQ(rule->observedPaths(), QVZRApplicationsRule::defaultApplicationFolders());
    EXPECT_FALSE(rule->observedPaths().isEmpty());
    makeFolder(QDir::homePath() + QStringLiteral("/Apps"));
    // Places given while the scope is still 0 are remembered and come into use once the scope is
    // 1.
    rule->setAbbreviatedSpecificPlaces({QStringLiteral("~/Apps")});
    rule->setScope(1);
    EXPECT_EQ(rule->observedPaths(), QStringList{QDir::homePath() + QStringLiteral("/Apps")});
    rule->setScope(2);
    // With scope 2 there is nothing to watch, although the specific place is still set.
    EXPECT_TRUE(rule->observedPaths().isEmpty());
}

TEST_F(ApplicationsRule, LearnsApplicationFoldersOnce)
{
    const auto rule = addRule<QVZRApplicationsRule>();
    rule->performIndexObservation(true);
    ASSERT_EQ(observers->made.size(), 1);
    // Hands the rule a finished scan with one item for each path; the rule learns from the folders
    // that hold these items.
    const auto scanOf = [&](const QStringList &paths) {
        QVZRItemList items;
        for (const QString &path : paths) {
            auto item = makeItem(rule, lastPathComponent(path));
            item->filePath = path;
            items.append(item);
        }
        scan(rule, items);
    };
    // Five applications in four folders: /opt/b appears twice but is learned once.
    scanOf({QStringLiteral("/opt/b/app.desktop"), QStringLiteral("/usr/share/applications/x.desktop"),
            QStringLiteral("/opt/b/other.desktop"), QStringLiteral("/opt/A10/z.desktop"),
            QStringLiteral("/opt/A9/y.desktop")});
    // The order is that of a file list and not of plain text: A9 comes before A10 because the
    // digits count as a number.
    const QStringList learned{"/opt/A9", "/opt/A10", "/opt/b", "/usr/share/applications"};
    EXPECT_EQ(rule->appFolderPaths(), learned);
    // Learning new folders changes what has to be watched, so a second observer replaces the
    // first.
    EXPECT_EQ(observers->made.size(), 2);
    EXPECT_EQ(observers->observedPaths, learned);
    // The same folders in another order and with fewer items. Since the learned list is sorted and
    // free of duplicates it stays equal, and the observer must not be replaced, or each scan would
    // restart the observation.
    scanOf({QStringLiteral("/opt/A9/y.desktop"), QStringLiteral("/opt/b/app.desktop"),
            QStringLiteral("/opt/A10/z.desktop"), QStringLiteral("/usr/share/applications/x.desktop")});
    EXPECT_EQ(observers->made.size(), 2);

    // Specific places learn nothing.
    rule->setScope(1);
    // With scope 1 the user has named the places, so what a scan finds there must not widen the
    // list used for searching everywhere.
    scanOf({QStringLiteral("/elsewhere/app.desktop")});
    EXPECT_EQ(rule->appFolderPaths(), learned);
}

TEST_F(FolderContentsRule, BrowsingWithoutTypesShowsTheFolderAsItIsNow)
{
    const QString folder = makeFolder(QDir::homePath() + QStringLiteral("/Live"));
    QVTest::writeFile(folder + QStringLiteral("/early.txt"));
    const auto rule = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Live"}});
    // An empty scan result: the index knows neither file, so whatever children returns below was
    // read from the folder itself.
    scan(rule, {});
    QVTest::writeFile(folder + QStringLiteral("/late.txt"));
    // Sorts the paths, because the order in which the folder is listed is not what is tested.
    const auto pathsOf = [](const QVZRItemList &items) {
        QStringList paths;
        for (const auto &item : items)
            paths.append(item->path());
        paths.sort();
        return paths;
    };
    EXPECT_EQ(pathsOf(rule->children(0)),
              (QStringList{folder + QStringLiteral("/early.txt"), folder + QStringLiteral("/late.txt")}));

    // With a type collection, only what the scan indexed.
    rule->setTypeCollectionIdentifier(QStringLiteral("@documents"));
    // Both files are still in the folder, but a filtered rule answers from its index, which the
    // empty scan left without items.
    EXPECT_TRUE(rule->children(0).isEmpty());
}

} // namespace zinnor
