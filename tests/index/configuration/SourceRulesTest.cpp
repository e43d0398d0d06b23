/*
 * Checks the rules that gather index items from actions, snippets, listed files, mounted volumes,
 * pinned applications and workflows. The shared fixture installs a recording observer factory, so
 * a test can turn on observation or change a setting and then read which observers the rule asked
 * for, in which order and for which paths. Other tests work on real files below the home folder,
 * on temporary pasteboards and on stored property lists. Several hooks are static and outlive a
 * single test, so the fixture clears the ones for script actions and last-used dates afterwards.
 */
#include "ConfigurationTestSupport.h"
#include "FakePrograms.h"
#include "QVPasteboard.h"
#include "QVZRActionsRule.h"
#include "QVZRAppInfoCache.h"
#include "QVZRListRule.h"
#include "QVZRMountedVolumesRule.h"
#include "QVZRPathItem.h"
#include "QVZRPinnedApplicationsRule.h"
#include "QVZRSnippetItemBase.h"
#include "QVZRSnippetsRule.h"
#include "QVZRUndoManager.h"
#include "QVZRWorkflowsRule.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace zinnor {

namespace {

// Records what the rules ask of the observer seams, in order.
class SeamRecordingFactory : public RecordingObserverFactory
{
public:
    // One request to the factory. The entries are brace-initialised by position, so the field
    // order matters, and fields that do not apply to a kind keep their defaults.
    struct Made
    {
        QString kind;
        QString name;
        double delay = 0;
        QStringList paths;
    };
    // The only kind that is also passed on to the base class, whose made and observedPaths the
    // linked folder test reads.
    std::shared_ptr<QVZRIndexObserver> pathObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                    const QStringList &paths, bool modification) override
    {
        log.append({QStringLiteral("path"), modification ? QStringLiteral("modification") : QString(), 0, paths});
        return RecordingObserverFactory::pathObserver(rule, paths, modification);
    }
    std::shared_ptr<QVZRIndexObserver> installedApplicationsObserver(const std::shared_ptr<QVZRIndexingRule> &) override
    {
        log.append({QStringLiteral("installed applications")});
        return std::make_shared<RecordingObserver>();
    }
    // Keeps the signal as well as its name, so that a test can connect to it and see what really
    // sets it off.
    std::shared_ptr<QVZRIndexObserver> notificationObserver(const std::shared_ptr<QVZRIndexingRule> &,
                                                            const QVZRIndexObserverSignal &signal,
                                                            double delay) override
    {
        log.append({QStringLiteral("notification"), signal.name(), delay});
        observedSignals.append(signal);
        return std::make_shared<RecordingObserver>();
    }
    // Only the latest predicate is kept; a renewed observer replaces the one before it.
    std::shared_ptr<QVZRIndexObserver>
    observationStateObserver(const std::shared_ptr<QVZRIndexingRule> &,
                             std::function<bool(const std::shared_ptr<QVZRIndexingRule> &)> predicate) override
    {
        log.append({QStringLiteral("observation state")});
        statePredicate = std::move(predicate);
        return std::make_shared<RecordingObserver>();
    }
    std::shared_ptr<QVZRIndexObserver> volumeObserver(const std::shared_ptr<QVZRIndexingRule> &) override
    {
        log.append({QStringLiteral("volumes")});
        return std::make_shared<RecordingObserver>();
    }
    // Lists the kinds in the order of the requests, so comparing the result checks order and
    // number together.
    QStringList kinds() const
    {
        QStringList kinds;
        for (const Made &made : log)
            kinds.append(made.kind);
        return kinds;
    }
    QList<Made> log;
    // Gains an entry with each "notification" entry of the log, so a test that clears one should
    // clear the other too.
    QList<QVZRIndexObserverSignal> observedSignals;
    std::function<bool(const std::shared_ptr<QVZRIndexingRule> &)> statePredicate;
};

// A rule of the tags kind as the actions rule recognises it by class name.
class TagsStandInRule : public TestRule
{
public:
    // The name is all that sets this type apart from TestRule; nothing else of a tags rule is
    // imitated.
    QString className() const override { return QStringLiteral("QVZRTagsRule"); }
};

// A script action of an application.
class ScriptActionItem : public TestItem
{
public:
    using TestItem::TestItem;
    bool isScriptAction() const override { return true; }
    // The bare identifier, such as "org.example.Editor", with neither a folder nor the ".desktop"
    // ending.
    QString application;
};

class SourceRulesTest : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        seams = std::make_shared<SeamRecordingFactory>();
        // Installed after the base set-up, so this is the factory that the rules of a test ask.
        QVZRIndexObserverFactory::setSharedFactory(seams);
        // Lets a rule be made from the class name alone, as a stored configuration entry would
        // need.
        QVZRModelObject::registerModelClass(
            QStringLiteral("QVZRTagsRule"), QStringLiteral("QVZRIndexingRule"),
            [](const std::shared_ptr<QVZRConfiguration> &configuration, const QVariantMap &properties) {
                return std::static_pointer_cast<QVZRModelObject>(
                    QVZRModelObject::create<TagsStandInRule>(configuration, properties));
            });
        customFolder = QVZRActionsRule::customActionsFolder();
        // An empty folder name would turn paths such as customFolder + "/b-linked" into paths at
        // the root of the file system.
        ASSERT_FALSE(customFolder.isEmpty());
        QDir().mkpath(customFolder);
    }
    void TearDown() override
    {
        // Both hooks are static and would otherwise carry a lambda of this test into the next one.
        QVZRActionsRule::setScriptActionApplicationReader(nullptr);
        QVZRListRule::setLastUsedDateFunction(nullptr);
        ConfigurationTest::TearDown();
    }

    // Held by its concrete type, since the tests read the log, the signals and the predicate from
    // it.
    std::shared_ptr<SeamRecordingFactory> seams;
    QString customFolder;
    // What the rules offer must not hang on the session the tests run in:
    // a bare machine's, unless a test names one.
    FakePrograms::EnvironmentGuard desktop{"XDG_CURRENT_DESKTOP", QByteArray()};
};

using ActionsRule = SourceRulesTest;
using SnippetsRule = SourceRulesTest;
using ListRule = SourceRulesTest;
using FixedSourceRules = SourceRulesTest;

} // namespace

TEST_F(ActionsRule, SecuritySwitchesStartSafe)
{
    // Action URLs from outside off; only approved actions run.
    const auto rule = makeRule<QVZRActionsRule>();
    EXPECT_FALSE(rule->allowsActionURLs());
    EXPECT_TRUE(rule->isCodeSignatureRequired());
    // Drops the class name, which is present in any case, so that what remains is just the
    // settings the rule chose to store.
    const auto stored = [&rule] {
        QVariantMap representation = rule->propertyListRepresentation();
        representation.remove(QStringLiteral("className"));
        return representation;
    };
    // Defaults are not written. Only the switch changed below shows up, with its new value.
    EXPECT_TRUE(stored().isEmpty());
    rule->setIsCodeSignatureRequired(false);
    EXPECT_EQ(stored(), (QVariantMap{{QStringLiteral("isCodeSignatureRequired"), false}}));
}

TEST_F(ActionsRule, ObservesApplicationsTagRulesApprovalsAndFolders)
{
    const auto rule = addRule<QVZRActionsRule>();
    rule->performIndexObservation(true);
    // The indexes 2 and 3 used next depend on this order.
    EXPECT_EQ(seams->kinds(), (QStringList{"installed applications", "observation state", "notification", "path"}));
    EXPECT_EQ(seams->log.at(2).name, QStringLiteral("QVZRActionSourcesAnnouncements::codeSignatureDidChange"));
    EXPECT_EQ(seams->log.at(3).name, QStringLiteral("modification"));
    EXPECT_EQ(seams->log.at(3).paths, rule->actionFolders());
    EXPECT_EQ(rule->actionFolders(), (QStringList{QVZRActionsRule::builtInActionsFolder(), customFolder}));

    // Only rules of the tags kind make the actions rescan.
    ASSERT_TRUE(seams->statePredicate);
    // A rule of the same class hierarchy but another class name must be turned down, or any rule's
    // change would start a rescan.
    EXPECT_TRUE(seams->statePredicate(makeRule<TagsStandInRule>()));
    EXPECT_FALSE(seams->statePredicate(makeRule<TestRule>()));

    // Share services add their change observer, a second late.
    seams->log.clear();
    seams->observedSignals.clear();
    // Changing the setting while observation is on asks for all observers again: the four from
    // before plus the new one make five.
    rule->setIncludeSharingServices(true);
    ASSERT_EQ(seams->log.size(), 5);
    EXPECT_EQ(seams->log.last().kind, QStringLiteral("notification"));
    EXPECT_EQ(seams->log.last().name, QStringLiteral("QVZRActionSourcesAnnouncements::sharingServicesDidChange"));
    EXPECT_EQ(seams->log.last().delay, 1.0);

    // Each observed signal is its source's own, heard once per emission: the
    // approvals the actions library tells, and the share services.
    ASSERT_EQ(seams->observedSignals.size(), 2);
    QStringList heard;
    // Declared after the list it guards: locals go in reverse order, so the receiver of the
    // connections is destroyed before the list they write to.
    QObject context;
    // section(u':', -1) keeps what follows the last colon, so
    // "QVZRActionSourcesAnnouncements::codeSignatureDidChange" is heard as
    // "codeSignatureDidChange".
    for (const QVZRIndexObserverSignal &signal : std::as_const(seams->observedSignals))
        signal.connect(&context, [&heard, name = signal.name()] { heard.append(name.section(u':', -1)); });
    QVZRActionSourcesAnnouncements &sources = QVZRActionsRule::sourceAnnouncements();
    emit sources.codeSignatureDidChange();
    // Comparing the whole list shows two things: the right listener heard the signal exactly once,
    // and the other one stayed silent.
    EXPECT_EQ(heard, QStringList{"codeSignatureDidChange"});
    heard.clear();
    emit sources.sharingServicesDidChange();
    EXPECT_EQ(heard, QStringList{"sharingServicesDidChange"});
}

TEST_F(ActionsRule, ObservesLinkedFoldersOfCustomActions)
{
    // Of the three links made here, one leads to a folder, one to a file and one to nothing. Only
    // the first may add a path to observe.
    const QString target = QDir::homePath() + QStringLiteral("/LinkedActions");
    QDir().mkpath(target);
    QVTest::writeFile(QDir::homePath() + QStringLiteral("/loose.sh"));
    ASSERT_TRUE(QFile::link(target, customFolder + QStringLiteral("/b-linked")));
    ASSERT_TRUE(QFile::link(QDir::homePath() + QStringLiteral("/loose.sh"), customFolder + QStringLiteral("/file")));
    ASSERT_TRUE(QFile::link(QDir::homePath() + QStringLiteral("/missing"), customFolder + QStringLiteral("/dangling")));

    const auto rule = addRule<QVZRActionsRule>({{QStringLiteral("includeCustomActions"), false}});
    EXPECT_EQ(rule->pathsToObserve(), QStringList{QVZRActionsRule::builtInActionsFolder()});
    rule->performIndexObservation(true);
    // Later counts are measured from here, so observers made by switching observation on do not
    // disturb them.
    const qsizetype pathObserversBefore = seams->made.size();

    // Including custom actions observes the folder and its linked folder at once.
    rule->setIncludeCustomActions(true);
    const QStringList withLink{QVZRActionsRule::builtInActionsFolder(), customFolder,
                               customFolder + QStringLiteral("/b-linked")};
    EXPECT_EQ(seams->observedPaths, withLink);
    // One path observer covers all three folders, so the count rises by one and not by three.
    EXPECT_EQ(seams->made.size(), pathObserversBefore + 1);

    // A rescan without changes keeps the observers; a new linked folder
    // renews them.
    scan(rule, {});
    EXPECT_EQ(seams->made.size(), pathObserversBefore + 1);
    // Links to the same target as "b-linked", which shows that folders are told apart by the path
    // of the link. It is made later but must sort before it.
    ASSERT_TRUE(QFile::link(target, customFolder + QStringLiteral("/a-linked")));
    scan(rule, {});
    EXPECT_EQ(seams->made.size(), pathObserversBefore + 2);
    EXPECT_EQ(seams->observedPaths,
              (QStringList{QVZRActionsRule::builtInActionsFolder(), customFolder,
                           customFolder + QStringLiteral("/a-linked"), customFolder + QStringLiteral("/b-linked")}));
    // QFile::remove() deletes the links themselves; the folder they lead to stays.
    for (const char *name : {"a-linked", "b-linked", "file", "dangling"})
        QFile::remove(customFolder + u'/' + QString::fromLatin1(name));
}

TEST_F(ActionsRule, ScanMakesApplicationsForgetTheirChildren)
{
    const QString editor = QStringLiteral("/usr/share/applications/org.example.Editor.desktop");
    const QString viewer = QStringLiteral("/usr/share/applications/org.example.Viewer.desktop");
    // Both start with a known answer of "no children", so a forgotten answer can be told from one
    // that was left alone.
    QVZRAppInfoCache::sharedCache().setApplicationHasChildren(editor, false);
    QVZRAppInfoCache::sharedCache().setApplicationHasChildren(viewer, false);
    // The cast is unchecked, so the reader may only be given ScriptActionItem objects. The plain
    // item in the scan below must not reach it.
    QVZRActionsRule::setScriptActionApplicationReader(
        [](const QVZRItem &item) { return static_cast<const ScriptActionItem &>(item).application; });

    const auto rule = addRule<QVZRActionsRule>();
    auto action = QVZRItem::create<ScriptActionItem>(rule, QStringLiteral("a"), QStringLiteral("Edit Selection"));
    action->application = QStringLiteral("org.example.Editor");
    scan(rule, {action, makeItem(rule, QStringLiteral("Plain"))});
    // No value means the answer has to be worked out again, which differs from a stored false. The
    // identifier "org.example.Editor" had to be matched to the path of its desktop file for this.
    EXPECT_FALSE(QVZRAppInfoCache::sharedCache().applicationHasChildren(editor).has_value());
    EXPECT_EQ(QVZRAppInfoCache::sharedCache().applicationHasChildren(viewer), std::optional<bool>(false));
}

TEST_F(ActionsRule, RevealNamesTheCustomFolder)
{
    const auto rule = makeRule<QVZRActionsRule>({{QStringLiteral("includeCustomActions"), false}});
    EXPECT_EQ(rule->revealActionName(), QStringLiteral("Open Custom Actions Folder"));
    const QVariantList sections = rule->inspectorUIConfiguration();
    // Guards the at(1) calls below, which need a second section.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections.at(1).toMap().value(QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths")),
              QVariant(QVariantList{"allowsActionURLs", "isCodeSignatureRequired"}));
    // One tooltip for each of the two checkboxes above.
    EXPECT_EQ(sections.at(1).toMap().value(QStringLiteral("QVZRInspector_CheckboxMatrixToolTips")).toList().size(), 2);
}

TEST_F(SnippetsRule, ExampleSnippetsOnlyIntoAMissingFolder)
{
    const QString folder = QVZRApplicationSupport::sharedInstance().snippetsFolder();
    QDir(folder).removeRecursively();
    QVZRSnippetsRule::installExampleSnippets();
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty());
    // The copy is built in a sibling folder with this ending, which must be gone once the examples
    // are in place.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".partial")));

    // A folder the user emptied stays empty.
    QDir(folder).removeRecursively();
    // The folder exists but holds nothing: its presence decides, not its contents.
    QDir().mkpath(folder);
    QVZRSnippetsRule::installExampleSnippets();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(SnippetsRule, ExampleSnippetsArriveWholeOrNotAtAll)
{
    const QString folder = QVZRApplicationSupport::sharedInstance().snippetsFolder();
    QDir(folder).removeRecursively();
    QTemporaryDir application;
    ASSERT_TRUE(application.isValid());
    // Has the layout in which the resource bundle set below is searched for the examples.
    const QString examples = application.filePath(QStringLiteral("Contents/Resources/Example Snippets"));
    QVTest::writeFile(examples + QStringLiteral("/A Greeting.txt"), "Hello");
    QVTest::writeFile(examples + QStringLiteral("/Nested/Inner.txt"), "Inner");
    // A link to nothing cannot be copied, whoever runs the test; it comes
    // after the good files, so part of the copy has happened when it fails.
    ASSERT_TRUE(
        QFile::link(application.filePath(QStringLiteral("missing")), examples + QStringLiteral("/Z Broken.txt")));
    // What an earlier, interrupted copy left beside the folder.
    QVTest::writeFile(folder + QStringLiteral(".partial/Stale.txt"), "old");
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(application.path()));
    // Runs on every way out of the test, also when an ASSERT returns early, so later tests get the
    // usual bundle back.
    const auto restoreBundle = qScopeGuard([] { QVBundle::setResourceBundle(nullptr); });

    QVZRSnippetsRule::installExampleSnippets();
    // The good files were copied before the broken link failed, yet the folder itself must not
    // appear. If it did, the next start would take it for the user's own and never install the
    // rest.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".partial")));

    // Once the copy can succeed, the next start installs everything, and
    // nothing of the interrupted copy.
    QVTest::writeFile(folder + QStringLiteral(".partial/Stale.txt"), "old");
    ASSERT_TRUE(QFile::remove(examples + QStringLiteral("/Z Broken.txt")));
    QVZRSnippetsRule::installExampleSnippets();
    // entryList() looks at the top level only. This shows that Stale.txt was not carried over,
    // while the nested file needs its own check.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("A Greeting.txt")});
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Nested/Inner.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".partial")));
}

TEST_F(SnippetsRule, FoldersAndAddedSnippets)
{
    // The second folder does not exist. It is still listed and observed, with the tilde expanded
    // to the home folder.
    const auto rule = addRule<QVZRSnippetsRule>(
        {{QStringLiteral("abbreviatedCustomSnippetsFolders"), QVariantList{"~/Missing Snippets"}}});
    const QStringList folders{QVZRApplicationSupport::sharedInstance().snippetsFolder(),
                              QDir::homePath() + QStringLiteral("/Missing Snippets")};
    EXPECT_EQ(rule->snippetsFolders(), folders);
    EXPECT_EQ(rule->observedPaths(), folders);
    EXPECT_EQ(rule->itemListMode(), 5);

    // Given in reverse alphabetical order, so sorting the results would show.
    const QStringList paths{QDir::homePath() + QStringLiteral("/b.txt"), QDir::homePath() + QStringLiteral("/a.txt")};
    const auto added = rule->addSnippetsAtPaths(paths);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.at(0)->path(), paths.at(0));
    EXPECT_EQ(added.at(1)->path(), paths.at(1));
    EXPECT_EQ(rule->items().size(), 2);
    // An added snippet belongs to the rule at once, without a scan in between.
    EXPECT_EQ(added.at(0)->indexingRule(), rule);
}

TEST_F(SnippetsRule, SelectionFollowsTheSnippetAcrossARescan)
{
    const QString folder = QDir::homePath() + QStringLiteral("/Snips");
    const auto rule = addRule<QVZRSnippetsRule>();
    // With a null parent the snippet has the path of a file but belongs to no rule, like one still
    // selected after its rule has let go of it.
    const auto snippetAt = [&](const std::shared_ptr<QVZRObject> &parent, const QString &name) {
        return QVZRPathItem::pathItem<QVZRSnippetItemBase>(parent, folder + u'/' + name, QString(), nullptr);
    };
    QVTest::writeFile(folder + QStringLiteral("/Kept.txt"));
    QVTest::writeFile(folder + QStringLiteral("/Converted.rtf"));
    const auto keptOld = snippetAt(nullptr, QStringLiteral("Kept.txt"));
    const auto keptIndexed = snippetAt(rule, QStringLiteral("Kept.txt"));
    const auto converted = snippetAt(rule, QStringLiteral("Converted.rtf"));
    // Only these two become items of the rule, and only they can be offered as replacements.
    scan(rule, {keptIndexed, converted});

    // A null replacement stands for several outcomes: the selection is no snippet, it is still
    // valid, or nothing took its place. A converted snippet is found although its ending changed,
    // from "Converted.txt" to "Converted.rtf".
    const struct
    {
        const char *label;
        std::shared_ptr<QVZRItem> selected;
        std::shared_ptr<QVZRItem> replacement;
    } cases[] = {
        {"no snippet", makeItem(rule, QStringLiteral("Other")), nullptr},
        {"still indexed", keptIndexed, nullptr},
        {"left its rule", keptOld, keptIndexed},
        {"converted to rich text", snippetAt(nullptr, QStringLiteral("Converted.txt")), converted},
        {"deleted", snippetAt(nullptr, QStringLiteral("Gone.txt")), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Compares pointers, so the replacement has to be the very object that is indexed, not an
        // equal copy.
        EXPECT_EQ(rule->replacementItemForSelectedItemAfterIndexUpdate(c.selected), c.replacement);
    }
}

TEST_F(ListRule, DropAddsOnlyNewPathsInOneUndoableStep)
{
    const auto rule = addRule<QVZRListRule>();
    const QString first = QDir::homePath() + QStringLiteral("/first.txt");
    const QString second = QDir::homePath() + QStringLiteral("/second.txt");
    // The list holds the short form "~/first.txt" while the pasteboard holds the full path. Both
    // must be brought to one form before comparing, or the file would be listed twice.
    rule->setList({QStringLiteral("~/first.txt")});
    const auto pasteboard = QVPasteboard::temporaryPasteboard();
    setPaths(*pasteboard, {first, second});
    // The index window pastes through the rule base: other kinds refuse.
    const auto other = addRule();
    EXPECT_FALSE(static_cast<const QVZRIndexingRule &>(*other).canAddItemsFromPasteboard(*pasteboard));
    EXPECT_FALSE(static_cast<QVZRIndexingRule &>(*other).addItemsFromPasteboard(*pasteboard));
    EXPECT_TRUE(other->items().isEmpty());
    QVZRIndexingRule &asRule = *rule;
    ASSERT_TRUE(asRule.canAddItemsFromPasteboard(*pasteboard));
    EXPECT_TRUE(asRule.addItemsFromPasteboard(*pasteboard));
    // Gives the change an event loop turn to settle before the list is checked and the step is
    // undone.
    QVTest::spinEventLoop();
    EXPECT_EQ(rule->list(), (QStringList{"~/first.txt", "~/second.txt"}));
    configuration->undoManager().undo();
    // The entry that was there before the drop stays; undo takes back only what the drop added.
    EXPECT_EQ(rule->list(), QStringList{"~/first.txt"});

    // Everything already listed: nothing to add.
    setPaths(*pasteboard, {first});
    // The paths can be read, yet the answer is false because the list did not change.
    EXPECT_FALSE(rule->addItemsFromPasteboard(*pasteboard));
    // Text without paths is refused.
    const auto text = QVPasteboard::temporaryPasteboardWithString(QStringLiteral("just words"));
    EXPECT_FALSE(rule->canAddItemsFromPasteboard(*text));
    EXPECT_FALSE(rule->addItemsFromPasteboard(*text));
    EXPECT_EQ(rule->items().size(), 1);
}

TEST_F(ListRule, StoresTildePathsInOrder)
{
    // Deliberately unsorted, and with one path outside the home folder, which has no tilde form
    // and must stay as it is.
    const QStringList list{"~/z.txt", "/etc/hosts", "~/a.txt"};
    const auto rule
        = makeRule<QVZRListRule>({{QStringLiteral("list"), QVariantList{"~/z.txt", "/etc/hosts", "~/a.txt"}}});
    EXPECT_EQ(rule->list(), list);
    // The list keeps the short form, while the items carry the full path.
    EXPECT_EQ(rule->items().first()->path(), QDir::homePath() + QStringLiteral("/z.txt"));
    const QVariantMap stored = rule->propertyListRepresentation();
    EXPECT_EQ(stored.value(QStringLiteral("list")), QVariant(QVariantList{"~/z.txt", "/etc/hosts", "~/a.txt"}));
    EXPECT_EQ(makeRule<QVZRListRule>(stored)->list(), list);
    EXPECT_EQ(rule->localizedDetailsColumnHeaderTitle(), QStringLiteral("Path"));
}

TEST_F(ListRule, FactoryListWithItemsNeedsARecentTerminal)
{
    // Provides an application in the terminal category, so the rule has a terminal to ask about
    // whatever the machine has installed.
    QVTest::writeFile(QDir::homePath() + QStringLiteral("/.local/share/applications/test-terminal.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Test Terminal\nExec=true\n"
                      "Categories=System;TerminalEmulator;\n");
    const QDateTime now(QDate(2024, 5, 31), QTime(12, 0));
    // Fixes the current time, so the cases below do not shift with the day the test runs.
    QVZRIndexingRule::setCurrentDateFunction([now] { return now; });
    // With an empty list the rule is included before any last-used date has been supplied.
    EXPECT_TRUE(makeRule<QVZRListRule>()->shouldBeIncludedInFactoryConfiguration());
    const auto listed = makeRule<QVZRListRule>({{QStringLiteral("list"), QVariantList{"~/notes.txt"}}});
    // Counted from 31 May 2024, 12:00, the edge lies at 30 April, 12:00. Use on 1 May or on 30
    // April at 12:01 still counts, use at exactly 12:00 no longer does, and neither does a
    // terminal with no known date.
    const struct
    {
        QDateTime used;
        bool included;
    } cases[] = {
        {now.addDays(-30), true},
        {now.addDays(-31).addSecs(60), true},
        {now.addDays(-31), false},
        {QDateTime(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.used.toString().toStdString());
        // Gives the same date for whichever application is asked about. The date is captured by
        // value, so the hook does not depend on the loop variable.
        QVZRListRule::setLastUsedDateFunction([used = c.used](const QString &) { return used; });
        EXPECT_EQ(listed->shouldBeIncludedInFactoryConfiguration(), c.included);
    }
}

TEST_F(FixedSourceRules, MountedVolumesObserveVolumes)
{
    const auto rule = addRule<QVZRMountedVolumesRule>();
    rule->performIndexObservation(true);
    EXPECT_EQ(seams->kinds(), QStringList{"volumes"});
    // Nothing may go to the base fixture's own recorder, since the volume observer is the only one
    // expected.
    EXPECT_TRUE(observers->made.isEmpty());
}

TEST_F(FixedSourceRules, PinnedApplicationsAreAvailableOnGnomeOrPlasmaAndWorkflowsAlwaysAndBothAreKept)
{
    // The entry carries the class name "QVZRDockRule" although the object is a
    // QVZRPinnedApplicationsRule. That name has to survive the round trip, or the entry would be
    // stored differently from how it was read.
    const QVariantMap stored{{QStringLiteral("className"), QStringLiteral("QVZRDockRule")},
                             {QStringLiteral("includeApplications"), true},
                             {QStringLiteral("enabled"), false}};
    const auto dock = std::dynamic_pointer_cast<QVZRPinnedApplicationsRule>(
        QVZRModelObject::modelObjectWithConfiguration(QStringLiteral("QVZRDockRule"), configuration, stored));
    ASSERT_NE(dock, nullptr);
    // Only GNOME and Plasma pin items.
    const struct
    {
        const char *desktop;
        bool available;
    } desktops[] = {{"", false}, {"XFCE", false}, {"GNOME", true}, {"ubuntu:GNOME", true}, {"KDE", true}};
    for (const auto &c : desktops) {
        // The rule was made before the loop, so isAvailable() has to look at the session on each
        // call and cannot keep an answer from its creation.
        FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", c.desktop);
        EXPECT_EQ(dock->isAvailable(), c.available) << c.desktop;
    }
    EXPECT_TRUE(dock->includeApplications());
    // The rule was made in a session without pinned items. Its settings, "enabled" included, must
    // still come back unchanged, so a configuration can move between desktops without loss.
    EXPECT_EQ(dock->propertyListRepresentation(), stored);
    const auto workflows
        = QVZRModelObject::modelObjectWithConfiguration(QStringLiteral("QVZRWorkflowsRule"), configuration, {});
    // Stops here on a failed cast, because the next line dereferences the same result.
    ASSERT_NE(std::dynamic_pointer_cast<QVZRWorkflowsRule>(workflows), nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRWorkflowsRule>(workflows)->isAvailable());
    // The abstract path rule bases cannot be made from a stored entry.
    EXPECT_EQ(QVZRModelObject::modelObjectWithConfiguration(QStringLiteral("QVZRMutablePathRule"), configuration, {}),
              nullptr);
}

} // namespace zinnor
