/*
 * Checks that a configuration survives being read from its property list, migrated, changed and
 * saved again. The usual path is to write a map or text to the configuration path, let
 * QVZRConfiguration::create() read it, look at the rules and collections in memory, then save and
 * compare the file with what went in. One fixture works mainly with small test kinds and single
 * cases, the other with the program's own rule classes and whole files. The tests also touch
 * static state, such as the factory entries, the scanner registry, the cache folder function and
 * the user defaults, so the order of setting, loading and spinning the event loop matters.
 */
#include "QVZRBookmarksRule.h"
#include "QVZRCategoriesRule.h"
#include "QVZRHistoryRule.h"
#include "QVZRIndexCacheFolder.h"
#include "QVZRInitialConfiguration.h"
#include "QVZRModelMigration.h"
#include "QVZRReadAccessCheck.h"
#include "QVZRTypeCollection.h"
#include "QVZRUndoManager.h"
#include "RuleKindStandIns.h"

#include <QFile>
#include <QTemporaryDir>

namespace zinnor {

namespace {

// toMap() turns anything that is not a dictionary into an empty map. A test then sees missing keys
// and fails on the values: the version, for one, reads as 0 instead of 20.
QVariantMap readFile(const QString &path)
{
    return QVPropertyList::readFile(path).toMap();
}

// ASSERT_TRUE needs a function without a return value, and when it fails it leaves only this
// helper. The calling test is marked as failed but runs on with whatever file is there.
void writeFile(const QString &path, const QVariantMap &contents)
{
    ASSERT_TRUE(QVPropertyList::writeFile(path, contents, QVPropertyList::Format::XML));
}

} // namespace

// fileOfVersion() builds the dictionary, a test adds the keys it cares about, and loadFile()
// writes it and returns the configuration made from it. Comparing path() before and after shows
// what the load or a later save did to the file.
class ConfigurationFile : public RuleKindTest
{
protected:
    void TearDown() override
    {
        // The function is static and would stay in force for the tests that follow, still naming
        // the temporary folder of the cache test. Clearing it here works even when a test stopped
        // early at a failed assertion.
        QVZRIndexCacheFolder::setPathFunction({});
        RuleKindTest::TearDown();
    }

    QString path() const { return QVZRConfiguration::configurationPath(); }
    // The number is the version the file had before it was loaded, not the current one: a file of
    // version 19 is expected at Backup/Configuration_v19.plist.
    QString backupPath(int version) const
    {
        return supportFolder + QStringLiteral("/Backup/Configuration_v%1.plist").arg(version);
    }
    // A configuration read from the file as given.
    std::shared_ptr<QVZRConfiguration> loadFile(const QVariantMap &contents)
    {
        // The file has to be in place first, since create() gets no arguments and finds it by its
        // path alone.
        writeFile(path(), contents);
        return QVZRConfiguration::create();
    }
    // The identifier version is the current one, so the configuration version alone decides
    // whether a load migrates anything. A test that wants old identifiers overwrites the key
    // afterwards. Without rules the file still has an empty list, which is not the same as having
    // no file: then the rules would come from the defaults.
    static QVariantMap fileOfVersion(qint64 version, const QVariantList &rules = {})
    {
        return {{QStringLiteral("version"), version},
                {QStringLiteral("itemIdentifierVersion"), QVZRModelMigration::itemIdentifierVersion()},
                {QStringLiteral("rules"), rules}};
    }
};

TEST_F(ConfigurationFile, RoundTripKeepsEverythingAndUnknownKindsAsTheyWere)
{
    const QVariantMap futureRule{{QStringLiteral("className"), QStringLiteral("QVZRFutureRule")},
                                 {QStringLiteral("wish"), QVariantList{1, QStringLiteral("two")}}};
    const QVariantMap folder{{QStringLiteral("className"), QStringLiteral("QVZRFolderContentsRule")},
                             {QStringLiteral("abbreviatedPath"), QStringLiteral("~/Notes")},
                             {QStringLiteral("typeCollectionIdentifier"), QStringLiteral("1")},
                             {QStringLiteral("enabled"), false}};
    const QVariantMap list{{QStringLiteral("className"), QStringLiteral("TestRule")},
                           {QStringLiteral("tags"), QVariantList{QStringLiteral("a")}},
                           {QStringLiteral("aliasName"), QStringLiteral("My List")}};
    // The unknown kind stands first here. As the saved order is checked to be folder, list,
    // unknown, the test shows that it moves behind the known kinds instead of keeping its place.
    QVariantMap contents = fileOfVersion(20, {futureRule, folder, list});
    contents.insert(QStringLiteral("typeCollections"),
                    QVariantList{QVariantMap{{QStringLiteral("identifier"), QStringLiteral("1")},
                                             {QStringLiteral("name"), QStringLiteral("Notes")},
                                             {QStringLiteral("definition"), QStringLiteral("md, txt")}}});
    contents.insert(QStringLiteral("disabledItems"), QStringList{QStringLiteral("QVZRPathItem:~/x")});
    contents.insert(QStringLiteral("aliasNames"),
                    QVariantMap{{QStringLiteral("QVZRPathItem:~/y"), QStringLiteral("why")}});
    const auto loaded = loadFile(contents);
    // Two of the three entries become rules, in their stored order. The unknown kind does not show
    // up among them, yet must come back when saving.
    ASSERT_EQ(classNames(loaded->indexingRules()),
              (QStringList{QStringLiteral("QVZRFolderContentsRule"), QStringLiteral("TestRule")}));
    ASSERT_TRUE(loaded->save());

    const QVariantMap written = readFile(path());
    // Non-default values only; the unknown entry after the known rules.
    const QVariantList rules = written.value(QStringLiteral("rules")).toList();
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules.at(0).toMap(), folder);
    EXPECT_EQ(rules.at(1).toMap(), list);
    EXPECT_EQ(rules.at(2).toMap(), futureRule);
    // Built-in collections are not written.
    const QVariantList collections = written.value(QStringLiteral("typeCollections")).toList();
    ASSERT_EQ(collections.size(), 1);
    EXPECT_EQ(collections.at(0).toMap().value(QStringLiteral("identifier")), QVariant(QStringLiteral("1")));
    EXPECT_EQ(written.value(QStringLiteral("version")).toLongLong(), 20);
    // The value is above 4294967296, so it does not fit into 32 bits and has to be read with
    // toLongLong().
    EXPECT_EQ(written.value(QStringLiteral("itemIdentifierVersion")).toLongLong(), qint64(4294967303));
    EXPECT_EQ(written.value(QStringLiteral("disabledItems")).toStringList(),
              QStringList{QStringLiteral("QVZRPathItem:~/x")});

    // Read again, it writes the same.
    const auto reloaded = QVZRConfiguration::create();
    // A second configuration made from the saved file must equal the first one, so saving and
    // loading again changes nothing more.
    EXPECT_EQ(reloaded->propertyListRepresentation(), loaded->propertyListRepresentation());
    // A file of the current version needs no backup. The tests below load versions 18, 19 and 21,
    // and there a copy is expected.
    EXPECT_FALSE(QFileInfo::exists(supportFolder + QStringLiteral("/Backup")));
}

TEST_F(ConfigurationFile, RuleEntriesThatMakeNoRuleAreKeptAsTheyWere)
{
    // Each names a class that is known here but makes no rule: another model
    // class, an abstract kind without a maker, the rule base, nothing at all.
    const QVariantList unmade{
        QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRTypeCollection")},
                    {QStringLiteral("identifier"), QStringLiteral("7")},
                    {QStringLiteral("name"), QStringLiteral("Stray")}},
        QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRPathRule")},
                    {QStringLiteral("aliasName"), QStringLiteral("Abstract")}},
        QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRIndexingRule")},
                    {QStringLiteral("aliasName"), QStringLiteral("Base")}},
        QVariantMap{{QStringLiteral("aliasName"), QStringLiteral("No Class")}},
    };
    const QVariantMap known{{QStringLiteral("className"), QStringLiteral("TestRule")}, {QStringLiteral("depth"), 4}};
    // The known rule goes in at index 1, between the first and the second unmade entry, and the
    // string at the end. Of these six entries five are written: the known rule first, then the
    // four unmade ones in their old order. The string is dropped.
    QVariantList rules = unmade;
    rules.insert(1, known);
    // Not even a dictionary: nothing to keep.
    rules.append(QStringLiteral("junk"));
    const auto loaded = loadFile(fileOfVersion(20, rules));
    EXPECT_EQ(classNames(loaded->indexingRules()), QStringList{QStringLiteral("TestRule")});
    // The first unmade entry looks like a complete type collection, but it stands in the list of
    // rules. It must not find its way into the collections through its class name.
    for (const auto &collection : loaded->typeCollections())
        EXPECT_NE(collection->name(), QStringLiteral("Stray"));

    ASSERT_TRUE(loaded->save());
    QVariantList expected{known};
    expected += unmade;
    // Whole maps are compared, so a key that was lost or added to a kept entry would show.
    // QVariant compares integers of different widths by value, so it does not matter which integer
    // type the 4 is read back as.
    EXPECT_EQ(readFile(path()).value(QStringLiteral("rules")).toList(), expected);
}

TEST_F(ConfigurationFile, StoredTypeCollectionsAreReadAsCollectionsBesideTheBuiltInOnes)
{
    // Taken before this test writes its file, so that its size can serve as the base for the count
    // below. The iterator found next points into this list, which therefore has to live as long as
    // the iterator is used.
    const auto builtIn = QVZRConfiguration::create()->typeCollections();
    const auto documents = std::ranges::find_if(
        builtIn, [](const auto &collection) { return collection->identifier() == QStringLiteral("@documents"); });
    ASSERT_NE(documents, builtIn.end());

    QVariantMap contents = fileOfVersion(20);
    contents.insert(QStringLiteral("typeCollections"),
                    QVariantList{
                        QStringLiteral("junk"),
                        QVariantMap{},
                        // A stored copy of a built-in collection, with an old definition.
                        QVariantMap{{QStringLiteral("identifier"), QStringLiteral("@documents")},
                                    {QStringLiteral("name"), QStringLiteral("Documents")},
                                    {QStringLiteral("definition"), QStringLiteral("doc")}},
                        // A stray class name is not consulted.
                        QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRFolderContentsRule")},
                                    {QStringLiteral("identifier"), QStringLiteral("1")},
                                    {QStringLiteral("name"), QStringLiteral("Notes")},
                                    {QStringLiteral("definition"), QStringLiteral("txt, md")}},
                    });
    const auto loaded = loadFile(contents);
    const auto collections = loaded->typeCollections();
    // Of the four stored entries just one adds a collection. The string and the empty dictionary
    // are dropped, and the copy of @documents gives way to the built-in one. With ten built-in
    // collections there would be eleven here, not twelve to fourteen.
    EXPECT_EQ(collections.size(), builtIn.size() + 1);
    QStringList identifiers;
    for (const auto &collection : collections)
        identifiers.append(collection->identifier());
    EXPECT_EQ(identifiers.count(QStringLiteral("@documents")), 1);
    EXPECT_FALSE(identifiers.contains(QString()));
    for (const auto &collection : collections) {
        if (collection->identifier() == QStringLiteral("@documents")) {
            // The built-in definition wins over the stored "doc", so an outdated copy in a file
            // cannot hold back a newer built-in definition.
            EXPECT_EQ(collection->definition(), (*documents)->definition());
            EXPECT_EQ(collection->name(), QStringLiteral("Documents"));
        }
    }
    // Being editable tells the user's collections from the built-in ones, so exactly one must be
    // left after filtering.
    QList<std::shared_ptr<QVZRTypeCollection>> notes;
    std::ranges::copy_if(collections, std::back_inserter(notes),
                         [](const auto &collection) { return collection->isEditable(); });
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->name(), QStringLiteral("Notes"));
    // The file says "txt, md" and the collection answers "md, txt", so a definition is not always
    // given back in its stored order. A test that compares whole files has to store the sorted
    // form, as the round trip further down does.
    EXPECT_EQ(notes.first()->definition(), QStringLiteral("md, txt"));
    // The class name in the last entry is that of a rule, but the entry stands among the
    // collections, so no rule may come of it.
    EXPECT_TRUE(loaded->indexingRules().isEmpty());
}

TEST_F(ConfigurationFile, RenamedKindsAreReadAsTheirNewClass)
{
    const auto loaded
        = loadFile(fileOfVersion(20,
                                 {QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRKindRule")},
                                              {QStringLiteral("aliasName"), QStringLiteral("Kinds")}}}));
    ASSERT_EQ(loaded->indexingRules().size(), 1);
    // Both sides must be the same object, not just equal ones: the rule in the list is the one
    // that categoriesRule() returns. The cast to the base class gives both pointers the same type
    // for the comparison.
    EXPECT_EQ(loaded->indexingRules().first(), std::static_pointer_cast<QVZRIndexingRule>(loaded->categoriesRule()));
    EXPECT_EQ(loaded->categoriesRule()->aliasName(), QStringLiteral("Kinds"));
    // The representation already carries the new name, so the old one disappears from the file
    // with the next save.
    EXPECT_EQ(loaded->propertyListRepresentation()
                  .value(QStringLiteral("rules"))
                  .toList()
                  .first()
                  .toMap()
                  .value(QStringLiteral("className")),
              QVariant(QStringLiteral("QVZRCategoriesRule")));
}

TEST_F(ConfigurationFile, NewUserWithoutChoicesGetsOnlyTheHomeFolderOfTheOptionalRules)
{
    // Replaces the entries from which default rules are made. An entry either describes a rule
    // under "properties" or holds further entries under "submenuItems". Together these describe
    // eight rules: six plain kinds and two folders in the submenu.
    QVZRRuleFactory::setFactoryEntries(QVariantList{
        QVariantMap{{QStringLiteral("properties"),
                     QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRApplicationsRule")}}}},
        QVariantMap{{QStringLiteral("properties"),
                     QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRContactsRule")}}}},
        QVariantMap{{QStringLiteral("properties"),
                     QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRCalendarsRule")}}}},
        QVariantMap{{QStringLiteral("properties"),
                     QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRReminderListsRule")}}}},
        QVariantMap{{QStringLiteral("properties"),
                     QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRCloudDocumentsRule")}}}},
        QVariantMap{
            {QStringLiteral("properties"), QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRTagsRule")}}}},
        QVariantMap{
            {QStringLiteral("submenuItems"),
             QVariantList{
                 QVariantMap{{QStringLiteral("properties"),
                              QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRFolderContentsRule")},
                                          {QStringLiteral("abbreviatedPath"), QStringLiteral("~")}}}},
                 QVariantMap{{QStringLiteral("properties"),
                              QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRFolderContentsRule")},
                                          {QStringLiteral("abbreviatedPath"), QStringLiteral("~/Documents")}}}}}}},
    });
    // An initial configuration in which nothing was chosen differs from passing none at all: here
    // the optional kinds are left out, while create() without an argument keeps them.
    const auto fresh = QVZRConfiguration::create(std::make_shared<QVZRInitialConfiguration>());
    QStringList names = classNames(fresh->indexingRules());
    // The categories rule is not among the entries set above, so it is taken out before the names
    // are compared.
    names.removeAll(QStringLiteral("QVZRCategoriesRule"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("QVZRApplicationsRule"), QStringLiteral("QVZRFolderContentsRule")}));
    const auto folders = fresh->rulesOfClass<FolderRule>();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.first()->abbreviatedPath, QStringLiteral("~"));
    // Built from the defaults: not written until something changes.
    EXPECT_FALSE(QFileInfo::exists(path()));

    // Chosen rules and folders stay; without any choices (a revert) all do.
    auto choices = std::make_shared<QVZRInitialConfiguration>();
    choices->setCalendarRuleEnabled(true);
    // The chosen path is absolute and still matches the entry stored as "~/Documents". The home
    // folder stays although it is not among the chosen paths, which makes two folder rules below.
    choices->setFolderRulePaths({QDir::homePath() + QStringLiteral("/Documents")});
    names = classNames(QVZRConfiguration::create(choices)->indexingRules());
    EXPECT_TRUE(names.contains(QStringLiteral("QVZRCalendarsRule")));
    EXPECT_FALSE(names.contains(QStringLiteral("QVZRContactsRule")));
    EXPECT_EQ(names.count(QStringLiteral("QVZRFolderContentsRule")), 2);
    // The five are the contacts, calendars, reminder lists, cloud documents and tags rules, and
    // the one is the ~/Documents folder, all absent from the fresh configuration. The sum holds
    // only because none of the configurations above wrote a file, so this one is built from the
    // defaults too.
    EXPECT_EQ(QVZRConfiguration::create()->indexingRules().size(), fresh->indexingRules().size() + 5 + 1);
}

TEST_F(ConfigurationFile, VersionNineteenGetsTheNewKindInMemoryAndABackupButIsNotRewritten)
{
    // Written apart from the load, not with loadFile(), because the bytes have to be taken between
    // the two steps.
    writeFile(path(), fileOfVersion(19));
    // Raw bytes are compared instead of parsed maps, so even a rewrite with the same contents in
    // another layout would show. The file object lives only inside the lambda and is closed before
    // the configuration is created.
    const QByteArray before = [this] {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const auto loaded = QVZRConfiguration::create();
    // The file has an empty list of rules, so this rule can only have been added while loading.
    EXPECT_TRUE(classNames(loaded->indexingRules()).contains(QStringLiteral("QVZRShortcutsRule")));
    EXPECT_TRUE(QFileInfo::exists(backupPath(19)));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(ConfigurationFile, VersionEighteenIsWrittenAtOnceWithNothingToUndo)
{
    const auto loaded = loadFile(fileOfVersion(18));
    // No save() was called: the file must already have the current version when create() returns.
    // This is the difference to version 19, which stays as it was on disk.
    EXPECT_EQ(readFile(path()).value(QStringLiteral("version")).toLongLong(), 20);
    EXPECT_TRUE(QFileInfo::exists(backupPath(18)));
    const QStringList names = classNames(loaded->indexingRules());
    EXPECT_TRUE(names.contains(QStringLiteral("QVZRManagedSearchTemplatesRule")));
    // Lets queued work run first, so that an undo step registered late would be noticed by the
    // next check.
    QVTest::spinEventLoop();
    EXPECT_FALSE(loaded->undoManager().canUndo());
    // With nothing to undo this must change nothing. Were the migration recorded as a step, it
    // would be taken back here and the names would differ.
    loaded->undoManager().undo();
    EXPECT_EQ(classNames(loaded->indexingRules()), names);
    EXPECT_FALSE(loaded->hasChanges());
}

TEST_F(ConfigurationFile, NewerVersionIsBackedUpAndWrittenAsTheCurrentOneAfterAChange)
{
    // Autosave is off during the load and comes on just before the change. The file can so be seen
    // to keep version 21 after loading and to get version 20 once a rule has been added.
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("AutosaveConfigurationChanges"));
    const auto loaded = loadFile(fileOfVersion(21));
    EXPECT_TRUE(QFileInfo::exists(backupPath(21)));
    EXPECT_EQ(readFile(path()).value(QStringLiteral("version")).toLongLong(), 21);
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("AutosaveConfigurationChanges"));
    loaded->addIndexingRules({makeRule()});
    // The change reaches the file without a call of save(), so the event loop has to run before
    // the file is read.
    QVTest::spinEventLoop();
    EXPECT_EQ(readFile(path()).value(QStringLiteral("version")).toLongLong(), 20);
}

TEST_F(ConfigurationFile, OldIdentifiersAreRewrittenAndSaved)
{
    QVariantMap contents = fileOfVersion(20);
    // The configuration version stays current, so the identifiers are rewritten because of this
    // key alone. Only the part before the colon changes: "QVZRKindGroup:x" becomes
    // "QVZRCategory:x". The file shows the new form straight after loading, without a call of
    // save().
    contents.insert(QStringLiteral("itemIdentifierVersion"), 1);
    contents.insert(QStringLiteral("disabledItems"), QStringList{QStringLiteral("QVZRKindGroup:x")});
    const auto loaded = loadFile(contents);
    EXPECT_EQ(loaded->disabledItemIdentifiers(), QStringList{QStringLiteral("QVZRCategory:x")});
    EXPECT_EQ(readFile(path()).value(QStringLiteral("disabledItems")).toStringList(),
              QStringList{QStringLiteral("QVZRCategory:x")});
}

TEST_F(ConfigurationFile, FailedSaveKeepsTheChangeCount)
{
    const auto loaded = loadFile(fileOfVersion(20));
    // Autosave has to be off before the rule is added. Otherwise the change could be written while
    // the event loop runs, and no unsaved change would be left for the failing save.
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("AutosaveConfigurationChanges"));
    loaded->addIndexingRules({makeRule()});
    QVTest::spinEventLoop();
    ASSERT_TRUE(loaded->hasChanges());
    // A folder where the file should be: no write can replace it, whatever
    // the permissions of the user running the test.
    ASSERT_TRUE(QFile::remove(path()));
    // The file has to be gone first, as no folder can be made where a file stands. The inner
    // folder keeps the outer one from being empty, so a plain removal of the directory would not
    // clear the way either.
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/in-the-way")));
    EXPECT_FALSE(loaded->save());
    EXPECT_TRUE(loaded->hasChanges());
    // The autosave path keeps it as well.
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("AutosaveConfigurationChanges"));
    loaded->addIndexingRules({makeRule()});
    QVTest::spinEventLoop();
    // The first rule counts one and the second adds one. Had the failed save() cleared the count,
    // it would be 1 at most, and a failed autosave that cleared it would leave 0.
    EXPECT_EQ(loaded->changeCount(), 2);
}

TEST_F(ConfigurationFile, SaveDeletesOnlyUnclaimedPlainFilesOfTheCacheFolder)
{
    class CachingScanner : public QVZRIndexScannerClass
    {
    public:
        // The rule's name serves as the cache name, so a rule with the alias "Kept" lays claim to
        // Kept.cache in the folder.
        QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule) const override
        {
            return rule->name();
        }
    };
    struct CachingRule : TestRule
    {
        // Ties the rule to the scanner class by its registered name; the string has to match the
        // one used in registerScannerClass() below.
        QString indexScannerClass() const override { return QStringLiteral("TestCachingScanner"); }
    };
    QVZRIndexScanner::registerScannerClass(QStringLiteral("TestCachingScanner"), std::make_shared<CachingScanner>());
    QTemporaryDir cache;
    const QString folder = cache.filePath(QStringLiteral("Index"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Nested")));
    const QStringList names{QStringLiteral("Kept.cache"), QStringLiteral("Off.cache"), QStringLiteral("Old.cache")};
    // Opening for writing creates an empty file, which is enough, as only its existence is
    // checked. The file object closes it at the end of each pass.
    for (const QString &name : names) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile nested(folder + QStringLiteral("/Nested/Inner.cache"));
    ASSERT_TRUE(nested.open(QIODevice::WriteOnly));
    nested.close();

    auto kept
        = QVZRModelObject::create<CachingRule>(configuration, {{QStringLiteral("aliasName"), QStringLiteral("Kept")}});
    // A disabled rule lays no claim to its cache. Off.cache is therefore expected to go like
    // Old.cache, which belongs to no rule.
    auto off = QVZRModelObject::create<CachingRule>(
        configuration, {{QStringLiteral("aliasName"), QStringLiteral("Off")}, {QStringLiteral("enabled"), false}});
    configuration->addIndexingRules({kept, off});
    QVTest::spinEventLoop();

    // Without a known folder nothing goes.
    ASSERT_TRUE(configuration->save());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Old.cache")));

    // The folder is captured by value, because the function stays set after this test's variables
    // are gone, until TearDown() clears it.
    QVZRIndexCacheFolder::setPathFunction([folder] { return folder; });
    ASSERT_TRUE(configuration->save());
    // Only the cache of the enabled rule is left among the plain files. The subfolder is neither
    // removed nor entered, so the file in it stays although no rule claims it.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Kept.cache")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Off.cache")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Old.cache")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Nested/Inner.cache")));
    // The registry is static, so the scanner of this test is replaced by a null pointer to keep it
    // from later tests.
    QVZRIndexScanner::registerScannerClass(QStringLiteral("TestCachingScanner"), nullptr);
}

TEST_F(ConfigurationFile, UnreadableDataFileGivesAnErrorNamingTheRule)
{
    // The superuser reads every file.
    const QVTest::AsOrdinaryUser user(QVTest::homePath());
    ASSERT_TRUE(user.isOrdinary());
    // A file that does not exist is no access problem, so the answer is a null error and not a
    // complaint about permissions.
    EXPECT_TRUE(QVZRReadAccessCheck::checkReadAccessWithPath(supportFolder + QStringLiteral("/none"),
                                                             QStringLiteral("Bookmarks"))
                    .isNull());
    const QString file = supportFolder + QStringLiteral("/places.sqlite");
    writeFile(file, {});
    EXPECT_TRUE(QVZRReadAccessCheck::checkReadAccessWithPath(file, QStringLiteral("Bookmarks")).isNull());
    ASSERT_TRUE(QFile::setPermissions(file, QFile::WriteOwner));
    // Makes sure that the file really cannot be read. Without this, a missing error further down
    // could not be told from a file that was readable all along.
    ASSERT_FALSE(QFile(file).open(QIODevice::ReadOnly));
    const QVError error = QVZRReadAccessCheck::checkReadAccessWithPath(file, QStringLiteral("Bookmarks"));
    ASSERT_FALSE(error.isNull());
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("“Bookmarks”")));
    EXPECT_EQ(error.userInfo().value(QVZRLocalizedRecoveryOptionsErrorKey).toStringList().size(), 1);
}

// The check opens only regular files: for a FIFO (whose opening blocks until a
// writer comes) the permissions answer.
TEST_F(ConfigurationFile, DataFileThatIsAFifoIsCheckedWithoutOpeningIt)
{
    const QString fifo = supportFolder + QStringLiteral("/History");
    ASSERT_TRUE(QVTest::makeFifo(fifo));
    // Starts out as a real error, so that the null error at the end proves that the check ran to
    // its end and assigned its result.
    QVError error(QStringLiteral("unchecked"), 1, QStringLiteral("unchecked"));
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(
        fifo, [&] { error = QVZRReadAccessCheck::checkReadAccessWithPath(fifo, QStringLiteral("History")); }, 30000));
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
}

// The configuration file with the program's own rule kinds.
class ConfigurationRoundTrip : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        // The stored rules name ~/Notes and ~/Apps, and these folders exist while the tests run.
        // TearDown() deletes them with everything inside, so QDir::homePath() must be a home
        // folder meant for testing whenever this fixture is used.
        for (const char *folder : {"/Notes", "/Apps"})
            ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QLatin1String(folder)));
    }
    void TearDown() override
    {
        for (const char *folder : {"/Notes", "/Apps"})
            QDir(QDir::homePath() + QLatin1String(folder)).removeRecursively();
        ConfigurationTest::TearDown();
    }
};

TEST_F(ConfigurationRoundTrip, EveryRuleKindSavesAndLoadsUnchanged)
{
    // The properties come in by value, so the class name is added to a copy of its own. An entry
    // without further properties holds the class name alone.
    const auto entry = [](const char *className, QVariantMap properties = {}) {
        properties.insert(QStringLiteral("className"), QString::fromLatin1(className));
        return QVariant(properties);
    };
    // Every kind, each persisted property of its own away from its default,
    // and every property of the rule base on one rule or another.
    const QVariantList rules{
        entry("QVZRCategoriesRule", {{"aliasName", "Kinds"}}),
        entry("QVZRFolderContentsRule",
              {{"abbreviatedPath", "~/Notes"},
               {"subfolderLevels", 3},
               {"searchFilePackageContents", true},
               {"excludeAliases", true},
               {"typeCollectionIdentifier", "1"},
               {"skipQualifiers", QVariantList{"*.tmp", "cache"}},
               {"excludeQualifiers", QVariantList{"build"}}}),
        entry("QVZRApplicationsRule",
              {{"scope", 1},
               {"useSpotlightIndex", true},
               {"useLaunchServicesDatabase", true},
               {"includeLibraryApps", true},
               {"abbreviatedSpecificPlaces", QVariantList{"~/Apps"}}}),
        entry("QVZRActionsRule",
              {{"includeBuiltInActions", false},
               {"includeCustomActions", false},
               {"includeSharingServices", true},
               {"allowsActionURLs", true},
               {"isCodeSignatureRequired", false}}),
        entry("QVZRSnippetsRule", {{"abbreviatedCustomSnippetsFolders", QVariantList{"~/More Snippets"}}}),
        entry("QVZRListRule", {{"aliasName", "Reading"}, {"list", QVariantList{"~/Notes"}}}),
        entry("QVZRPrefPanesRule", {{"subsearchOnly", true}}),
        entry("QVZRThemesRule", {{"enabled", false}}),
        entry("QVZRMountedVolumesRule", {{"updateIndexPeriodically", true}, {"periodicIndexUpdateInterval", 60}}),
        entry("QVZRDockRule", {{"includeApplications", true}}),
        entry("QVZRWorkflowsRule", {{"periodicIndexUpdateDayOfWeek", 5}, {"periodicIndexUpdateHourOfDay", 22}}),
        entry("QVZRBookmarksRule",
              {{"abbreviatedPath", "_firefoxBookmarksPath"},
               {"considerHostName", true},
               {"considerFolderName", true},
               {"detectSearchTemplates", false},
               {"scope", 1}}),
        entry("QVZRHistoryRule",
              {{"abbreviatedPath", "_chromeHistoryPath"},
               {"considerHostName", true},
               {"includeQueryItems", true},
               {"includeFileItems", true},
               {"scope", 7}}),
        entry("QVZRSafariTopSitesRule", {{"aliasName", "Favourites"}}),
        entry("QVZRManagedSearchTemplatesRule", {{"enabled", false}}),
        entry("QVZRCustomSearchTemplatesRule",
              {{"templates",
                QVariantList{QVariantMap{
                    {"uuid", "T1"}, {"name", "Wiki"}, {"templateURL", "https://en.wikipedia.org/wiki/*"}}}}}),
    };
    const QVariantMap future{{QStringLiteral("className"), QStringLiteral("QVZRFutureRule")},
                             {QStringLiteral("wish"), QVariantList{1, QStringLiteral("two")}}};
    const QVariantList collections{QVariantMap{{QStringLiteral("identifier"), QStringLiteral("1")},
                                               {QStringLiteral("name"), QStringLiteral("Notes")},
                                               {QStringLiteral("definition"), QStringLiteral("md, txt")}}};
    // The unknown kind is appended to a copy of the list, so rules still counts the 16 known
    // entries while the file has 17. It stands last, where saving puts it anyway, so that the
    // whole file can be compared without reordering.
    const QVariantMap contents{
        {QStringLiteral("version"), 20},
        {QStringLiteral("itemIdentifierVersion"), QVZRModelMigration::itemIdentifierVersion()},
        {QStringLiteral("typeCollections"), collections},
        {QStringLiteral("rules"), QVariantList(rules) << QVariant(future)},
        {QStringLiteral("disabledItems"), QVariantList{QStringLiteral("QVZRPathItem:~/x")}},
        {QStringLiteral("aliasNames"), QVariantMap{{QStringLiteral("QVZRPathItem:~/y"), QStringLiteral("why")}}},
    };
    ASSERT_TRUE(
        QVPropertyList::writeFile(QVZRConfiguration::configurationPath(), contents, QVPropertyList::Format::XML));

    const auto loaded = QVZRConfiguration::create();
    ASSERT_EQ(loaded->indexingRules().size(), rules.size());
    // Each kind's own properties and the rule base's all differ from their
    // defaults somewhere, so that a property lost on the way shows.
    QSet<QString> baseKeys;
    // A kind's own keys must each be in the stored form of its rule. The keys of the rule base are
    // skipped there, because no single rule sets them all, and are checked over all rules together
    // after the loop. The key "enabled", for one, comes from the themes and managed search
    // templates rules.
    for (const auto &rule : loaded->indexingRules()) {
        SCOPED_TRACE(rule->className().toStdString());
        const QVariantMap stored = rule->propertyListRepresentation();
        const QVariantMap base = QVZRModelObject::propertiesOfClass(QStringLiteral("QVZRIndexingRule"));
        for (const QString &key : QVZRModelObject::propertiesOfClass(rule->className()).keys()) {
            if (base.contains(key))
                continue;
            EXPECT_TRUE(stored.contains(key)) << key.toStdString();
        }
        for (const QString &key : stored.keys())
            baseKeys.insert(key);
    }
    for (const QString &key : QVZRModelObject::propertiesOfClass(QStringLiteral("QVZRIndexingRule")).keys())
        EXPECT_TRUE(baseKeys.contains(key)) << key.toStdString();

    ASSERT_TRUE(loaded->save());
    const QVariantMap written = QVPropertyList::readFile(QVZRConfiguration::configurationPath()).toMap();
    // What was read is written as it was: the same non-default values, the
    // unknown kind after the known ones, only the user's collections.
    EXPECT_EQ(written, contents);
    const QVariantList writtenRules = written.value(QStringLiteral("rules")).toList();
    ASSERT_EQ(writtenRules.size(), rules.size() + 1);
    // The comparison of the whole file covers these entries already; going through them singly
    // names the index of the one that differs.
    for (qsizetype index = 0; index < rules.size(); ++index)
        EXPECT_EQ(writtenRules.at(index), rules.at(index)) << index;

    // Read again, it is the same configuration, rule by rule.
    const auto reloaded = QVZRConfiguration::create();
    EXPECT_EQ(reloaded->propertyListRepresentation(), loaded->propertyListRepresentation());
    const auto before = loaded->indexingRules();
    const auto after = reloaded->indexingRules();
    ASSERT_EQ(after.size(), before.size());
    // Besides the stored form, the name and the enabled state are compared through their getters,
    // so a value that is written well but read wrongly would show too.
    for (qsizetype index = 0; index < before.size(); ++index) {
        EXPECT_EQ(after.at(index)->className(), before.at(index)->className());
        EXPECT_EQ(after.at(index)->name(), before.at(index)->name());
        EXPECT_EQ(after.at(index)->isEnabled(), before.at(index)->isEnabled());
        EXPECT_EQ(after.at(index)->propertyListRepresentation(), before.at(index)->propertyListRepresentation());
    }
    EXPECT_EQ(reloaded->disabledItemIdentifiers(), loaded->disabledItemIdentifiers());
    EXPECT_EQ(reloaded->aliasNames(), loaded->aliasNames());
    EXPECT_FALSE(QFileInfo::exists(supportFolder + QStringLiteral("/Backup")));
}

TEST_F(ConfigurationRoundTrip, FixtureFileLoadsEachEntryAsTheClassItNamesAndKeepsClasslessKinds)
{
    // A configuration as an earlier version wrote it: the browser rules'
    // options away from their defaults, and kinds of the other platform that
    // have no class here.
    const QByteArray fixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>version</key><integer>20</integer>
	<key>itemIdentifierVersion</key><integer>4294967303</integer>
	<key>rules</key>
	<array>
		<dict><key>className</key><string>QVZRFolderContentsRule</string>
			<key>abbreviatedPath</key><string>~/Notes</string><key>subfolderLevels</key><integer>3</integer></dict>
		<dict><key>className</key><string>QVZRBookmarksRule</string>
			<key>abbreviatedPath</key><string>_firefoxBookmarksPath</string>
			<key>considerHostName</key><true/><key>considerFolderName</key><true/>
			<key>detectSearchTemplates</key><false/><key>scope</key><integer>1</integer></dict>
		<dict><key>className</key><string>QVZRHistoryRule</string>
			<key>abbreviatedPath</key><string>_chromeHistoryPath</string>
			<key>considerHostName</key><true/><key>includeFileItems</key><true/>
			<key>scope</key><integer>7</integer></dict>
		<dict><key>className</key><string>QVZRSafariTopSitesRule</string>
			<key>aliasName</key><string>Favourites</string></dict>
		<dict><key>className</key><string>QVZRCyberduckRule</string>
			<key>aliasName</key><string>Servers</string></dict>
		<dict><key>className</key><string>QVZRTagsRule</string>
			<key>enabled</key><false/></dict>
		<dict><key>className</key><string>QVZRFutureRule</string>
			<key>enabled</key><false/></dict>
	</array>
</dict>
</plist>
)";
    QFile file(QVZRConfiguration::configurationPath());
    // The file is written byte by byte here and not by a configuration, so its folder may not
    // exist yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(fixture), fixture.size());
    // QFile buffers what it writes. Closing makes sure that the whole text is on disk before it is
    // read through another file object.
    file.close();
    // The parsed fixture is the base for the comparison at the end. Its size also shows that all
    // seven entries could be read.
    const QVariantList stored
        = QVPropertyList::readFile(file.fileName()).toMap().value(QStringLiteral("rules")).toList();
    ASSERT_EQ(stored.size(), 7);

    const auto loaded = QVZRConfiguration::create();
    // Six of the seven entries become rules, and QVZRFutureRule is the one without a class. The
    // names are sorted before the comparison, so the order of loading plays no part.
    QStringList loadedClasses;
    for (const auto &rule : loaded->indexingRules())
        loadedClasses.append(rule->className());
    loadedClasses.sort();
    EXPECT_EQ(loadedClasses,
              (QStringList{QStringLiteral("QVZRBookmarksRule"), QStringLiteral("QVZRCyberduckRule"),
                           QStringLiteral("QVZRFolderContentsRule"), QStringLiteral("QVZRHistoryRule"),
                           QStringLiteral("QVZRSafariTopSitesRule"), QStringLiteral("QVZRTagsRule")}));

    std::shared_ptr<QVZRBookmarksRule> bookmarks;
    std::shared_ptr<QVZRHistoryRule> history;
    // The cast gives null for rules of other classes, so each variable ends up with the one rule
    // of its kind, or stays null, which the assertions below catch before it is used.
    for (const auto &rule : loaded->indexingRules()) {
        if (auto found = std::dynamic_pointer_cast<QVZRBookmarksRule>(rule))
            bookmarks = found;
        if (auto found = std::dynamic_pointer_cast<QVZRHistoryRule>(rule))
            history = found;
    }
    ASSERT_TRUE(bookmarks);
    ASSERT_TRUE(history);
    EXPECT_TRUE(bookmarks->considerHostName());
    EXPECT_TRUE(bookmarks->considerFolderName());
    EXPECT_FALSE(bookmarks->detectSearchTemplates());
    EXPECT_EQ(bookmarks->scope(), 1u);
    EXPECT_EQ(bookmarks->abbreviatedPath(), QStringLiteral("_firefoxBookmarksPath"));
    EXPECT_TRUE(history->considerHostName());
    // The fixture does not mention this key, so the rule answers with its default. The options
    // around it are set in the file and must come from there.
    EXPECT_FALSE(history->includeQueryItems());
    EXPECT_TRUE(history->includeFileItems());
    EXPECT_EQ(history->scope(), 7u);
    // Reading by key must give the same values as the getters above.
    EXPECT_EQ(history->valueForKey(QStringLiteral("includeFileItems")), QVariant(true));
    EXPECT_EQ(bookmarks->valueForKey(QStringLiteral("scope")).toULongLong(), 1u);

    // Written back: every entry as it was stored, the classless ones too.
    ASSERT_TRUE(loaded->save());
    const QVariantList written
        = QVPropertyList::readFile(file.fileName()).toMap().value(QStringLiteral("rules")).toList();
    // Order is left open here. As the seven stored entries all differ from each other, equal sizes
    // and finding each stored entry mean that nothing was lost, doubled or altered.
    ASSERT_EQ(written.size(), stored.size());
    for (const QVariant &entry : stored)
        EXPECT_TRUE(written.contains(entry))
            << entry.toMap().value(QStringLiteral("className")).toString().toStdString();
}

TEST_F(ConfigurationRoundTrip, RulesOfProgramsWithoutALinuxSourceLoadSayWhyAndSaveUnchanged)
{
    const QVariantList stored{
        QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZROnePasswordRule")},
                    {QStringLiteral("aliasName"), QStringLiteral("Passwords")}},
        QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRTransmitRule")},
                    {QStringLiteral("enabled"), false}},
    };
    // The version and the identifier version are both current, so no migration can alter the two
    // rules before they are compared.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QVZRConfiguration::configurationPath()).absolutePath()));
    ASSERT_TRUE(QVPropertyList::writeFile(QVZRConfiguration::configurationPath(),
                                          QVariantMap{{QStringLiteral("version"), 20},
                                                      {QStringLiteral("itemIdentifierVersion"), 4294967303LL},
                                                      {QStringLiteral("rules"), stored}},
                                          QVPropertyList::Format::XML));
    const auto loaded = QVZRConfiguration::create();
    QStringList classes;
    // The rules load as objects of their own classes but call themselves unavailable and invalid,
    // give the reason as text and stay out of the factory configuration.
    for (const auto &rule : loaded->indexingRules()) {
        classes.append(rule->className());
        EXPECT_FALSE(rule->isAvailable()) << rule->className().toStdString();
        EXPECT_FALSE(rule->isValid());
        EXPECT_TRUE(rule->localizedInvalidityInfo().contains(QStringLiteral("not available on this system")))
            << rule->localizedInvalidityInfo().toStdString();
        EXPECT_FALSE(rule->shouldBeIncludedInFactoryConfiguration());
    }
    classes.sort();
    // The loop above would pass without checking anything if no rule had loaded, so the list of
    // classes has to be compared as well.
    EXPECT_EQ(classes, (QStringList{QStringLiteral("QVZROnePasswordRule"), QStringLiteral("QVZRTransmitRule")}));

    // Being invalid must not keep a rule from being saved: both entries have to be in the file
    // again, with the alias of the one and the disabled state of the other.
    ASSERT_TRUE(loaded->save());
    const QVariantList written = QVPropertyList::readFile(QVZRConfiguration::configurationPath())
                                     .toMap()
                                     .value(QStringLiteral("rules"))
                                     .toList();
    ASSERT_EQ(written.size(), stored.size());
    for (const QVariant &entry : stored)
        EXPECT_TRUE(written.contains(entry)) << entry.toMap().value(QStringLiteral("className")).toString().toStdString();
}

} // namespace zinnor
