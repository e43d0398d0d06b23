/*
 * Checks how a configuration records, announces, undoes, saves and reloads changes to its rules,
 * type collections and items. Changes made in one turn of the event loop form one group: when the
 * loop turns, observers get one notification per kind of object, the change count moves and, with
 * autosave on, the file is written. Tests therefore call spinEventLoop between a change and its
 * checks, and those that look at the count switch autosave off, since a save sets it back to 0.
 * Loading is tested by creating another configuration, which reads the same path.
 */
#include "ConfigurationTestSupport.h"
#include "QVZRTypeCollection.h"
#include "QVZRUndoManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zinnor {

using ConfigurationChanges = ConfigurationTest;

namespace {

// Notifications carry sets, so expected objects are compared without regard to order.
QVZRObjectSet setOf(const QVZRObjectList &objects)
{
    return QVZRObjectSet(objects.cbegin(), objects.cend());
}

// Gets an owning pointer from a reference, which creating a model object needs. It works only for
// a configuration already held by a shared_ptr; otherwise shared_from_this throws.
std::shared_ptr<QVZRConfiguration> selfOf(QVZRConfiguration &configuration)
{
    return std::dynamic_pointer_cast<QVZRConfiguration>(configuration.shared_from_this());
}

// Writes the standard user defaults, which the configuration consults, so each test that depends
// on the setting sets it before making changes.
void setAutosave(bool autosave)
{
    QVUserDefaults::standardUserDefaults().setBool(autosave, QStringLiteral("AutosaveConfigurationChanges"));
}

} // namespace

TEST_F(ConfigurationChanges, OneTurnGivesOneNotificationWithEveryChange)
{
    // Added before the recorder exists, so it is expected among the updated objects and not among
    // the inserted ones.
    const auto third = addRule();
    ModelChangeRecorder recorder;
    const auto first = makeRule();
    const auto second = makeRule();
    configuration->addIndexingRules({first});
    configuration->addIndexingRules({second});
    third->setValueForKey(3, QStringLiteral("depth"));
    // Nothing is announced while the turn is still running, even after three changes.
    EXPECT_TRUE(recorder.changes.isEmpty());
    QVTest::spinEventLoop();

    ASSERT_EQ(recorder.changes.size(), 1);
    const QVZRModelObjectsChange &change = recorder.changes.first();
    EXPECT_EQ(recorder.configurations.first(), configuration.get());
    EXPECT_EQ(change.className, QStringLiteral("QVZRIndexingRule"));
    EXPECT_EQ(change.insertedObjects, setOf({first, second}));
    EXPECT_EQ(change.updatedObjects, setOf({third}));
    EXPECT_EQ(change.updatedKeys, QSet<QString>{QStringLiteral("depth")});
    EXPECT_TRUE(change.deletedObjects.isEmpty());
    // The daemon was also told of the third rule earlier, so only the last two entries are
    // compared. Unlike the sets above, this list has an order.
    EXPECT_EQ(daemon->added.mid(daemon->added.size() - 2), (QList<std::shared_ptr<QVZRIndexingRule>>{first, second}));
}

// The observers (the indexing daemon and centre, the search) are made before
// the shared configuration, and a configuration may be made beside it: each
// one's changes reach them once, with the configuration that made them.
TEST_F(ConfigurationChanges, AConfigurationMadeAfterTheObserverIsHeardOnceAsItself)
{
    ModelChangeRecorder recorder;
    const auto later = QVZRConfiguration::create();
    const auto laterRule = QVZRModelObject::create<TestRule>(later, {});
    // Changed before the fixture's configuration, and announced before it as well: the expected
    // order is later, then configuration.
    later->addIndexingRules({laterRule});
    const auto rule = makeRule();
    configuration->addIndexingRules({rule});
    QVTest::spinEventLoop();
    EXPECT_EQ(recorder.configurations, (QList<QVZRConfiguration *>{later.get(), configuration.get()}));
    ASSERT_EQ(recorder.changes.size(), 2);
    EXPECT_EQ(recorder.changes.at(0).insertedObjects, setOf({laterRule}));
    EXPECT_EQ(recorder.changes.at(1).insertedObjects, setOf({rule}));
}

TEST_F(ConfigurationChanges, ChangesOfDifferentKindsAreAnnouncedApart)
{
    ModelChangeRecorder recorder;
    const auto collection = QVZRModelObject::create<QVZRTypeCollection>(
        configuration, {{QStringLiteral("identifier"), QStringLiteral("1")}});
    configuration->addTypeCollections({collection});
    configuration->addIndexingRules({makeRule()});
    // An item that belongs to no rule and was added to no set. Its update still counts as a change
    // and is announced.
    const auto item = makeItem(nullptr, QStringLiteral("Loose"));
    EXPECT_TRUE(configuration->updateObject(item, {{QStringLiteral("enabled"), false}}));
    QVTest::spinEventLoop();
    QStringList classNames;
    for (const QVZRModelObjectsChange &change : std::as_const(recorder.changes))
        classNames.append(change.className);
    // Sorted because the test makes no demand on the order in which the kinds are announced.
    classNames.sort();
    EXPECT_EQ(classNames,
              (QStringList{QStringLiteral("QVZRIndexingRule"), QStringLiteral("QVZRItem"),
                           QStringLiteral("QVZRTypeCollection")}));
}

TEST_F(ConfigurationChanges, UndoAndRedoRestoreTheConfigurationExactly)
{
    const auto kept = addRule({{QStringLiteral("depth"), 2}});
    const QVariantMap before = configuration->propertyListRepresentation();

    // The insertion and the update fall in the same turn, so they form one undo group named after
    // the rule's insertion. A single undo below takes back both.
    const auto added = makeRule();
    configuration->addIndexingRules({added});
    configuration->updateObject(kept,
                                {{QStringLiteral("depth"), 4}, {QStringLiteral("aliasName"), QStringLiteral("Kept")}});
    QVTest::spinEventLoop();
    const QVariantMap after = configuration->propertyListRepresentation();
    EXPECT_NE(after, before);
    EXPECT_EQ(configuration->undoManager().undoActionName(), QStringLiteral("Add Rule"));

    configuration->undoManager().undo();
    // Compares the whole stored form, so a key left behind by undo would show as well as a wrong
    // value.
    EXPECT_EQ(configuration->propertyListRepresentation(), before);
    EXPECT_EQ(configuration->indexingRules(), QList<std::shared_ptr<QVZRIndexingRule>>{kept});
    // Undoing an insertion tells the daemon of a removal, just as deleting the rule would.
    EXPECT_EQ(daemon->removed, QList<std::shared_ptr<QVZRIndexingRule>>{added});

    configuration->undoManager().redo();
    EXPECT_EQ(configuration->propertyListRepresentation(), after);
    EXPECT_EQ(kept->aliasName(), QStringLiteral("Kept"));
    EXPECT_TRUE(configuration->indexingRuleSet()->containsObject(added.get()));
}

TEST_F(ConfigurationChanges, DeletingANonMemberChangesNothing)
{
    const auto member = addRule();
    ModelChangeRecorder recorder;
    // Adding the member may have left something to undo, so the state is noted here and compared
    // instead of being assumed empty.
    const bool couldUndo = configuration->undoManager().canUndo();
    const QString lastAction = configuration->undoManager().undoActionName();
    configuration->deleteIndexingRules({makeRule()});
    QVTest::spinEventLoop();
    EXPECT_TRUE(recorder.changes.isEmpty());
    EXPECT_EQ(configuration->undoManager().canUndo(), couldUndo);
    EXPECT_EQ(configuration->undoManager().undoActionName(), lastAction);
    EXPECT_TRUE(daemon->removed.isEmpty());

    // Inserting a member again is no change either: undoing the first
    // insertion still finds the rule there to take out.
    configuration->addIndexingRules({member});
    QVTest::spinEventLoop();
    EXPECT_TRUE(recorder.changes.isEmpty());
    configuration->undoManager().undo();
    EXPECT_TRUE(configuration->indexingRules().isEmpty());
}

TEST_F(ConfigurationChanges, EmptyInsertionRegistersNothing)
{
    // Without autosave a change stays counted instead of being saved away.
    setAutosave(false);
    // With no objects there is nothing to take back; an undo step registered here would do nothing
    // when the user chose it.
    configuration->insertObjects({}, configuration->indexingRuleSet(), QStringLiteral("indexingRules"));
    EXPECT_FALSE(configuration->undoManager().canUndo());
    // A change would reach the count only when its group closes, so 0 would prove little without
    // this turn.
    QVTest::spinEventLoop();
    EXPECT_EQ(configuration->changeCount(), 0);
}

TEST_F(ConfigurationChanges, UpdatesThatChangeNothingAreNoChanges)
{
    // Without autosave every change stays counted instead of being saved away.
    setAutosave(false);
    const auto rule = addRule();
    // Later counts are measured from here, since adding the rule was a change too.
    const qint64 count = configuration->changeCount();
    ModelChangeRecorder recorder;
    // The new rule's depth is 1 already, so updateObject returns false, and neither the count nor
    // the observers notice.
    EXPECT_FALSE(configuration->updateObject(rule, {{QStringLiteral("depth"), 1}}));
    QVTest::spinEventLoop();
    EXPECT_EQ(configuration->changeCount(), count);
    EXPECT_TRUE(recorder.changes.isEmpty());

    // Any changed key counts, whatever the order of the keys.
    EXPECT_TRUE(configuration->updateObject(
        rule, {{QStringLiteral("aliasName"), QStringLiteral("New")}, {QStringLiteral("depth"), 1}}));
    QVTest::spinEventLoop();
    ASSERT_EQ(recorder.changes.size(), 1);
    // Two keys were passed but only the alias differs, so only it is reported. The pair adds 1 to
    // the count, not 2.
    EXPECT_EQ(recorder.changes.first().updatedKeys, QSet<QString>{QStringLiteral("aliasName")});
    EXPECT_EQ(configuration->changeCount(), count + 1);

    // An object outside the sets is not observed: nothing to undo or count.
    EXPECT_FALSE(configuration->updateObject(makeRule(), {{QStringLiteral("depth"), 3}}));
    QVTest::spinEventLoop();
    EXPECT_EQ(configuration->changeCount(), count + 1);
    EXPECT_EQ(recorder.changes.size(), 1);
}

TEST_F(ConfigurationChanges, ItemEditsAreUndoable)
{
    const auto item = makeItem(nullptr, QStringLiteral("Terminal"));
    // The item's enabled state is kept by the configuration under its identifier, so undo has to
    // clear that entry as well as the item's own answer.
    EXPECT_TRUE(configuration->updateObject(item, {{QStringLiteral("enabled"), false}}));
    EXPECT_FALSE(item->isEnabled());
    configuration->undoManager().undo();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(configuration->disabledItemIdentifiers().isEmpty());
}

TEST_F(ConfigurationChanges, ChangeCountWithoutAutosave)
{
    setAutosave(false);
    // Each case starts at 0, applies its changes in order and may save after the first. Done and
    // undone give 1, then 0. With a save in between it goes 1, 0, then -1, since the file now
    // holds the undone change.
    struct Case
    {
        const char *label;
        QList<qint64> changes;
        bool saveAfterFirst;
        qint64 count;
    } cases[] = {
        {"done then undone", {0, 1}, false, 0},    {"done, saved, undone", {0, 1}, true, -1},
        {"redone twice", {5, 5}, false, 2},        {"discardable", {0, 256, 257, 256 | 5}, false, 1},
        {"cleared", {0, 0, 2}, false, 0},          {"autosaved", {0, 4}, false, 0},
        {"read other contents", {5, 3}, false, 0}, {"unknown kind", {0, 9}, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // All cases use the same configuration, so the count left by the previous one has to go
        // first.
        configuration->updateChangeCount(QVZRChangeCleared);
        for (qsizetype n = 0; n < c.changes.size(); ++n) {
            configuration->updateChangeCount(c.changes[n]);
            if (n == 0 && c.saveAfterFirst)
                configuration->save();
        }
        EXPECT_EQ(configuration->changeCount(), c.count);
        // A negative count is a change too: the contents differ from the file in the other
        // direction.
        EXPECT_EQ(configuration->hasChanges(), c.count != 0);
    }
}

TEST_F(ConfigurationChanges, AutosaveWritesTheFileWhenTheGroupCloses)
{
    setAutosave(true);
    const QString path = QVZRConfiguration::configurationPath();
    configuration->addIndexingRules({makeRule({{QStringLiteral("depth"), 8}})});
    // The write waits for the end of the turn, so several changes in one turn cost one save.
    EXPECT_FALSE(QFile::exists(path));
    QVTest::spinEventLoop();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(configuration->changeCount(), 0);
    const QVariantList rules = QVPropertyList::readFile(path).toMap().value(QStringLiteral("rules")).toList();
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules.first().toMap().value(QStringLiteral("depth")), QVariant(qint64(8)));

    // An undo takes the count below zero, which is a change, so the file is
    // written again.
    QFile::remove(path);
    // Undo closes its own group, so the file is there on the next line without a turn of the event
    // loop.
    configuration->undoManager().undo();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(configuration->changeCount(), 0);
    EXPECT_TRUE(QVPropertyList::readFile(path).toMap().value(QStringLiteral("rules")).toList().isEmpty());
}

TEST_F(ConfigurationChanges, FailedSaveKeepsTheChanges)
{
    setAutosave(false);
    // Raises the count to 1 without touching any object, which is enough to have something
    // unsaved.
    configuration->updateChangeCount(QVZRChangeDone);
    // A folder where the file should be: the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(QVZRConfiguration::configurationPath()));
    // Collects messages while it lives, so it must exist before the save that fails.
    QVTest::LogCapture log;
    EXPECT_FALSE(configuration->save());
    // The count is set back only by a save that worked; otherwise the user's changes would pass
    // for saved.
    EXPECT_TRUE(configuration->hasChanges());
    EXPECT_EQ(
        log.count(QStringLiteral("Failed to save the configuration at %1").arg(QVZRConfiguration::configurationPath())),
        1);
}

TEST_F(ConfigurationChanges, SavedConfigurationLoadsAgain)
{
    setAutosave(false);
    const auto rule = addRule({{QStringLiteral("depth"), 3}, {QStringLiteral("aliasName"), QStringLiteral("Docs")}});
    const auto collection = QVZRModelObject::create<QVZRTypeCollection>(
        configuration,
        {{QStringLiteral("identifier"), QStringLiteral("1")}, {QStringLiteral("name"), QStringLiteral("Mine")}});
    // This identifier marks a collection that isn't editable, unlike the user's own above.
    const auto builtIn = QVZRModelObject::create<QVZRTypeCollection>(
        configuration, {{QStringLiteral("identifier"), QStringLiteral("@images")}});
    configuration->addTypeCollections({collection, builtIn});
    const auto item = makeItem(rule, QStringLiteral("Thing"));
    // Both values are stored with the configuration under the item's identifier, not with the
    // rule, which is why they can be read back without any item.
    item->setEnabled(false);
    item->setAliasName(QStringLiteral("Nickname"));
    ASSERT_TRUE(configuration->save());

    const std::shared_ptr<QVZRConfiguration> loaded = QVZRConfiguration::create();
    ASSERT_EQ(loaded->indexingRules().size(), 1);
    // The stored class name decides the type made on loading, so the cast shows that the rule came
    // back as the class it was.
    const auto loadedRule = std::dynamic_pointer_cast<TestRule>(loaded->indexingRules().first());
    ASSERT_TRUE(loadedRule);
    EXPECT_EQ(loadedRule->depth, 3);
    EXPECT_EQ(loadedRule->name(), QStringLiteral("Docs"));
    EXPECT_EQ(loadedRule->modelConfiguration(), loaded);
    // The user's collection, then the built-in ones of the bundle.
    const QList<std::shared_ptr<QVZRTypeCollection>> collections = loaded->typeCollections();
    ASSERT_FALSE(collections.isEmpty());
    EXPECT_EQ(collections.first()->name(), QStringLiteral("Mine"));
    // Only "Mine" is editable. The built-in collection added above must not come back as a second
    // one of the user's.
    EXPECT_EQ(std::ranges::count_if(collections, [](const auto &c) { return c->isEditable(); }), 1);
    EXPECT_EQ(loaded->disabledItemIdentifiers(), QStringList{QStringLiteral("TestItem:thing")});
    EXPECT_EQ(loaded->aliasNames().value(QStringLiteral("TestItem:thing")), QStringLiteral("Nickname"));
    // Saving and loading must lose nothing, so both stored forms are compared as a whole.
    EXPECT_EQ(loaded->propertyListRepresentation(), configuration->propertyListRepresentation());
}

TEST_F(ConfigurationChanges, UnknownClassesInTheFileAreSkipped)
{
    QVariantMap file{
        {QStringLiteral("version"), 20},
        {QStringLiteral("rules"),
         QVariantList{QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRGoneRule")}},
                      QVariantMap{{QStringLiteral("className"), QStringLiteral("TestRule")}}}},
    };
    // Written before the configuration is created, because creating it reads the file.
    ASSERT_TRUE(QVPropertyList::writeFile(QVZRConfiguration::configurationPath(), file, QVPropertyList::Format::XML));
    QVTest::LogCapture log;
    const std::shared_ptr<QVZRConfiguration> loaded = QVZRConfiguration::create();
    // One unknown class costs only its own entry: of two rules in the file, the second is still
    // loaded.
    EXPECT_EQ(loaded->indexingRules().size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("Configuration contains unknown class: QVZRGoneRule")), 1);
}

TEST_F(ConfigurationChanges, RevertingRereadsTheEnabledStateOfItems)
{
    setAutosave(false);
    const auto rule = addRule();
    // The saved state holds the rule and no disabled item. Everything after this is what reverting
    // has to drop.
    ASSERT_TRUE(configuration->save());
    const auto item = makeItem(nullptr, QStringLiteral("Free"));
    item->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());

    configuration->revertToSavedConfiguration();
    // The same item object, made before the revert, gives the new answer, so items must not hold
    // on to an old enabled state.
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(configuration->undoManager().canUndo());
    // Reverting replaces the rules instead of updating them: the daemon hears of the old one's
    // removal and a new instance takes its place. Pointers kept from before no longer name a
    // member.
    EXPECT_TRUE(daemon->removed.contains(rule));
    EXPECT_EQ(configuration->indexingRules().size(), 1);
    EXPECT_NE(configuration->indexingRules().first(), rule);

    configuration->revertToFactoryConfiguration();
    // Going back to the factory state removes the saved file too, so the next start doesn't bring
    // the old rules back.
    EXPECT_FALSE(QFile::exists(QVZRConfiguration::configurationPath()));
    EXPECT_TRUE(configuration->indexingRules().isEmpty());
}

TEST_F(ConfigurationChanges, AliasNamesAndDisabledItemsAreKeptByIdentifier)
{
    const auto item = makeItem(nullptr, QStringLiteral("Mail"));
    configuration->setAliasNameForItem(QStringLiteral("Post"), *item);
    // Another object of the same name finds the alias, so the entry hangs on the identifier and
    // outlives the item it was set for.
    EXPECT_EQ(configuration->aliasNameForItem(*makeItem(nullptr, QStringLiteral("Mail"))), QStringLiteral("Post"));
    // A null name removes the entry. The answer is then null, which tells no alias from an empty
    // one.
    configuration->setAliasNameForItem(QString(), *item);
    EXPECT_TRUE(configuration->aliasNameForItem(*item).isNull());
    configuration->disableItem(*item);
    EXPECT_FALSE(configuration->isItemEnabled(*item));
    configuration->enableItem(*item);
    EXPECT_TRUE(configuration->isItemEnabled(*item));
}

TEST_F(ConfigurationChanges, RuleNamedFindsTheAliasNotTheOriginalName)
{
    const auto rule = addRule();
    EXPECT_EQ(configuration->ruleNamed(QStringLiteral("Test Rule")), rule);
    rule->setAliasName(QStringLiteral("Projects"));
    EXPECT_EQ(configuration->ruleNamed(QStringLiteral("Projects")), rule);
    // The alias takes the original name's place in the lookup, so the rule can't be found under
    // both.
    EXPECT_EQ(configuration->ruleNamed(QStringLiteral("Test Rule")), nullptr);
    // The rule is a TestRule, so asking for the derived class gives nothing.
    EXPECT_EQ(configuration->rulesOfClass<TestRule>().size(), 1);
    EXPECT_TRUE(configuration->rulesOfClass<TestSubRule>().isEmpty());
}

TEST_F(ConfigurationChanges, MemberFindsTheConfigurationsOwnInstance)
{
    const auto rule = addRule();
    const auto indexed = makeItem(rule, QStringLiteral("Indexed"));
    scan(rule, {indexed});

    // An item its rule owns is its own instance.
    EXPECT_EQ(configuration->member(indexed), indexed);
    // A free twin finds the indexed item, unless that item is disabled.
    const auto twin = makeItem(nullptr, QStringLiteral("Indexed"));
    EXPECT_EQ(configuration->member(twin), indexed);
    indexed->setEnabled(false);
    // The disabled item is not given, and neither is the twin in its place: callers have to expect
    // null.
    EXPECT_EQ(configuration->member(twin), nullptr);
    // An item with a rule item's path finds the rule item.
    const auto pathRule = addRule();
    pathRule->plainRuleItem = true;
    // The cast is unchecked and holds only for a rule item that is a TestItem, so the flag before
    // it comes first.
    std::static_pointer_cast<TestItem>(pathRule->ruleItem())->filePath = QStringLiteral("/srv/docs");
    const auto folder = makeItem(nullptr, QStringLiteral("Docs"));
    folder->filePath = QStringLiteral("/srv/docs");
    // The folder has a different name and no rule, so the path alone makes the match.
    EXPECT_EQ(configuration->member(folder), pathRule->ruleItem());
}

TEST_F(ConfigurationChanges, SharedConfigurationExistsOnlyOnceMade)
{
    // The shared configuration lasts as long as the process, and another test may have made it
    // already. The throw can be checked only while it doesn't exist.
    if (!QVZRConfiguration::isConfigurationInitialized()) {
        EXPECT_THROW(QVZRConfiguration::sharedConfiguration(), std::logic_error);
    }
    QVZRConfiguration &shared = QVZRConfiguration::configurationWithInitialConfiguration();
    EXPECT_TRUE(QVZRConfiguration::isConfigurationInitialized());
    EXPECT_EQ(&QVZRConfiguration::configurationWithInitialConfiguration(), &shared);
    EXPECT_EQ(&QVZRConfiguration::sharedConfiguration(), &shared);
    EXPECT_TRUE(shared.categoriesRule());

    // A subclass no other rule here uses, so the search by class can't meet a different rule.
    const auto rule = QVZRModelObject::create<TestSubRule>(selfOf(shared));
    shared.addIndexingRules({rule});
    EXPECT_EQ(QVZRIndexingRule::firstExistingRule<TestSubRule>(), rule);
    // The shared configuration outlives this test, so the rule is taken out again.
    shared.deleteIndexingRules({rule});
    EXPECT_EQ(QVZRIndexingRule::firstExistingRule<TestSubRule>(), nullptr);
}

TEST_F(ConfigurationChanges, UnreadableFileIsMovedAsideNotOverwritten)
{
    QFile file(QVZRConfiguration::configurationPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Cut off in the middle: no element is closed, so the file can't be parsed as a property list.
    file.write("<plist><dict><key>rules</key>");
    file.close();
    QVTest::LogCapture log;
    const std::shared_ptr<QVZRConfiguration> loaded = QVZRConfiguration::create();
    EXPECT_TRUE(loaded->indexingRules().isEmpty());
    // With the path free again, a later save writes a new file and can't destroy what the user
    // had.
    EXPECT_FALSE(QFile::exists(QVZRConfiguration::configurationPath()));
    // The end of the name varies, so it is matched by pattern, and exactly one such file is
    // expected.
    const QStringList aside = QDir(supportFolder).entryList({QStringLiteral("Configuration.plist.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(supportFolder).filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Every byte is kept as it was, so the contents can still be repaired by hand.
    EXPECT_EQ(kept.readAll(), QByteArray("<plist><dict><key>rules</key>"));
    EXPECT_FALSE(log.messages().isEmpty());
}

} // namespace zinnor
