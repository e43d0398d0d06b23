#include "QVDesktopApplications.h"
#include "QVZRModelMigration.h"
#include "QVZRModelObjectSet.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRUndoManager.h"
#include "RuleKindStandIns.h"

#include <QFile>
#include <QTemporaryDir>

namespace zinnor {

namespace {

// Held as a 64-bit value so that sums such as 6 + Flag are computed in 64 bits and compare
// correctly with stored versions.
constexpr qint64 Flag = QVZRModelMigration::ItemIdentifierVersionFlag;

// A removed identifier, to tell it from an unchanged one in tables.
const QString Removed = QStringLiteral("<removed>");

// Folds the three outcomes of updateItemIdentifier into one string that a table can hold: no value
// means unchanged and gives back the input, a null string means removed and gives the marker, and
// any other string is the new identifier.
QString rewrite(const QString &identifier, qint64 version)
{
    const std::optional<QString> result = QVZRModelMigration::updateItemIdentifier(identifier, version);
    if (!result)
        return identifier;
    // The test is for a null string rather than an empty one, since null is what signals removal
    // here.
    return result->isNull() ? Removed : *result;
}

} // namespace

using ModelMigration = RuleKindTest;

// Pins the version numbers. They decide which steps run on stored data, so a change to either one
// should be deliberate and come with new cases here.
TEST_F(ModelMigration, VersionsAreTheCurrentOnesWithTheFlagAboveBit31)
{
    EXPECT_EQ(QVZRModelMigration::configurationVersion(), 20);
    // The number is 2^32 + 7, which does not fit in 32 bits, so versions have to be passed around
    // as qint64.
    EXPECT_EQ(QVZRModelMigration::itemIdentifierVersion(), qint64(4294967303));
    // Only a plain 6 gains the flag on reading. A plain 5 stays below it and still gets the older
    // steps, a missing value reads as 0 and so counts as the oldest format, and a version that
    // already has the flag does not get it twice.
    EXPECT_EQ(QVZRReadItemIdentifierVersion(qint64(6)), 6 + Flag);
    EXPECT_EQ(QVZRReadItemIdentifierVersion(qint64(5)), 5);
    EXPECT_EQ(QVZRReadItemIdentifierVersion(QVariant()), 0);
    EXPECT_EQ(QVZRReadItemIdentifierVersion(qint64(7) + Flag), 7 + Flag);
    // The same class renaming shows up inside identifiers: the table below expects a rule item
    // that names the old class to name the new one.
    EXPECT_EQ(QVZRModelMigration::classNameMigrationDictionary().value(QStringLiteral("QVZRKindRule")),
              QStringLiteral("QVZRCategoriesRule"));
}

// Many formats appear twice, once at the last version that still gets the step and once at the
// first that does not. For example, QVZRKindGroup:x is rewritten from version 1 but kept from
// version 2. Keep such pairs when adding a step, as they fix its boundary.
TEST_F(ModelMigration, RewritesEachOldIdentifierFormat)
{
    // The expected short form starts with a tilde, so the input has to be built from the home
    // folder of whoever runs the test.
    const QString home = QDir::homePath();
    struct Case
    {
        QString identifier;
        // The version the identifier was saved at, not the one it is brought up to.
        qint64 version;
        QString expected;
    } cases[] = {
        {QStringLiteral("QVZRKindGroup:x"), 1, QStringLiteral("QVZRCategory:x")},
        {QStringLiteral("QVZRKindGroup:x"), 2, QStringLiteral("QVZRKindGroup:x")},
        {QStringLiteral("QVZRRuleItem:QVZRKindRule"), 0, QStringLiteral("QVZRRuleItem:QVZRCategoriesRule")},
        {QStringLiteral("QVZRURLItem:https://find.example/?q=%s"), 3,
         QStringLiteral("QVZRSearchTemplateItem:https://find.example/?q=%s")},
        {QStringLiteral("QVZRURLItem:https://find.example/?q=*"), 3,
         QStringLiteral("QVZRSearchTemplateItem:https://find.example/?q=*")},
        {QStringLiteral("QVZRURLItem:https://find.example/?q=%s"), 4,
         QStringLiteral("QVZRURLItem:https://find.example/?q=%s")},
        {QStringLiteral("QVZRURLItem:https://a.example/login?onepasswdfill=ABC"), 4,
         QStringLiteral("QVZROnePasswordItem:ABC")},
        {QStringLiteral("QVZRURLItem:x-onepassword-item:XYZ"), 4, QStringLiteral("QVZROnePasswordItem:XYZ")},
        {QStringLiteral("QVZRURLItem:https://a.example/"), 4, QStringLiteral("QVZRURLItem:https://a.example/")},
        {QStringLiteral("QVZRURLItem:x-onepassword-item:XYZ"), 5, QStringLiteral("QVZRURLItem:x-onepassword-item:XYZ")},
        // Path items of the first format are written in today's form.
        {QStringLiteral("QVZRPathItem:") + home + QStringLiteral("/Notes"), 0, QStringLiteral("QVZRPathItem:~/Notes")},
        {QStringLiteral("QVZRPathItem:") + home + QStringLiteral("/Notes"), 1,
         QStringLiteral("QVZRPathItem:") + home + QStringLiteral("/Notes")},
        // Built-in scripts that are no longer there are removed.
        {QStringLiteral("QVZRPathItem:/nowhere/Zinnor.app/Contents/Resources/BuiltInScripts/Old.scpt"), 0, Removed},
        // A script action whose bundle cannot be opened is removed.
        {QStringLiteral("QVZRScriptAction:/nowhere/Gone.action"), 2, Removed},
        {QStringLiteral("QVZRScriptAction:/nowhere/Gone.action"), 3,
         QStringLiteral("QVZRScriptAction:/nowhere/Gone.action")},
        // Shipped templates of old versions, also under "https".
        {QStringLiteral("QVZRSearchTemplateItem:http://www.google.com/search?q=*"), 6 + Flag,
         QStringLiteral("QVZRSearchTemplateItem:google-web")},
        {QStringLiteral("QVZRSearchTemplateItem:https://www.google.com/search?q=*"), 6 + Flag,
         QStringLiteral("QVZRSearchTemplateItem:google-web")},
        // A template mapped to nothing stays.
        {QStringLiteral("QVZRSearchTemplateItem:http://dict.leo.org/?search=*"), 6,
         QStringLiteral("QVZRSearchTemplateItem:http://dict.leo.org/?search=*")},
        {QStringLiteral("QVZRSearchTemplateItem:http://www.google.com/search?q=*"), 7 + Flag,
         QStringLiteral("QVZRSearchTemplateItem:http://www.google.com/search?q=*")},
        // Steps run in order on each other's results: a placeholder URL of
        // version 3 becomes a template and then its replacement.
        {QStringLiteral("QVZRURLItem:http://www.google.com/search?q=*"), 3,
         QStringLiteral("QVZRSearchTemplateItem:google-web")},
        // Stored 6 (read with its flag) skips every step before the templates.
        {QStringLiteral("QVZRKindGroup:x"), QVZRReadItemIdentifierVersion(qint64(6)),
         QStringLiteral("QVZRKindGroup:x")},
        {QStringLiteral("QVZRURLItem:x-onepassword-item:XYZ"), QVZRReadItemIdentifierVersion(qint64(6)),
         QStringLiteral("QVZRURLItem:x-onepassword-item:XYZ")},
        // The applications folder is never rewritten, flag or not.
        {QStringLiteral("QVZRPathItem:/Applications/Mail.app"), 5,
         QStringLiteral("QVZRPathItem:/Applications/Mail.app")},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every failing row. The
    // message names the identifier and version, because the line number is the same for all rows.
    for (const Case &test : cases)
        EXPECT_EQ(rewrite(test.identifier, test.version), test.expected)
            << qPrintable(test.identifier) << " from " << test.version;
}

// The counterpart of the removed script action in the table: here the bundle can be read, so the
// path in the identifier gives way to the CFBundleIdentifier value from its Info.plist.
TEST_F(ModelMigration, ScriptActionsTakeTheirBundlesIdentifier)
{
    QTemporaryDir folder;
    const QString bundle = folder.filePath(QStringLiteral("Mine.action"));
    // The plist is written into Contents, so that folder has to exist first. ASSERT stops the test
    // here, as the rewrite would otherwise see an unreadable bundle and report a removal.
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents")));
    ASSERT_TRUE(QVPropertyList::writeFile(
        bundle + QStringLiteral("/Contents/Info.plist"),
        QVariantMap{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.mine")}},
        QVPropertyList::Format::XML));
    EXPECT_EQ(rewrite(QStringLiteral("QVZRScriptAction:") + bundle, 2),
              QStringLiteral("QVZRScriptAction:org.example.mine"));
}

// The old path points into BuiltInScripts, the new one into Actions. The identifier survives
// because a file of the same name exists in the new folder; the table covers the case where it
// does not.
TEST_F(ModelMigration, MovedBuiltInScriptsKeepTheirIdentifierWhenTheActionExists)
{
    QTemporaryDir folder;
    const QString actions = folder.filePath(QStringLiteral("Zinnor.app/Contents/Resources/Actions"));
    ASSERT_TRUE(QDir().mkpath(actions));
    QFile script(actions + QStringLiteral("/Run.scpt"));
    // Opening for writing creates the file. It stays empty, since its presence is enough for the
    // identifier to be kept.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    // Nothing is created at this old location, so the result can only come from finding the script
    // under Actions.
    const QString old = QStringLiteral("QVZRPathItem:") + folder.path()
        + QStringLiteral("/Zinnor.app/Contents/Resources/BuiltInScripts/Run.scpt");
    EXPECT_EQ(rewrite(old, 0), QStringLiteral("QVZRPathItem:") + actions + QStringLiteral("/Run.scpt"));
}

// Covers the collection overloads: a map, a set, and a QVariant that may or may not hold a list.
// They change their argument in place and return whether anything changed.
TEST_F(ModelMigration, DictionaryKeysMoveWithTheirValuesAndRemovedKeysLoseThem)
{
    QVariantMap aliases{
        {QStringLiteral("QVZRKindGroup:x"), QStringLiteral("cat")},
        {QStringLiteral("QVZRScriptAction:/nowhere/Gone.action"), QStringLiteral("gone")},
        {QStringLiteral("QVZRURLItem:https://a.example/"), QStringLiteral("site")},
    };
    // One entry for each outcome at version 1: the group key is renamed and keeps "cat", the
    // script key disappears together with "gone", and the plain URL stays as it was.
    EXPECT_TRUE(QVZRModelMigration::updateItemIdentifierKeysInCollection(aliases, 1));
    EXPECT_EQ(aliases,
              (QVariantMap{{QStringLiteral("QVZRCategory:x"), QStringLiteral("cat")},
                           {QStringLiteral("QVZRURLItem:https://a.example/"), QStringLiteral("site")}}));
    // Nothing left to rewrite.
    EXPECT_FALSE(QVZRModelMigration::updateItemIdentifierKeysInCollection(aliases, 1));

    // In a set there is no value to carry along, so the renamed member simply replaces the old one
    // and the removed one drops out, leaving one of two.
    QSet<QString> disabled{QStringLiteral("QVZRRuleItem:QVZRKindRule"), QStringLiteral("QVZRScriptAction:/nowhere/x")};
    EXPECT_TRUE(QVZRModelMigration::updateItemIdentifierKeysInCollection(disabled, 1));
    EXPECT_EQ(disabled, (QSet<QString>{QStringLiteral("QVZRRuleItem:QVZRCategoriesRule")}));

    QVariant list = QVariantList{QStringLiteral("QVZRKindGroup:y")};
    EXPECT_TRUE(QVZRModelMigration::updateItemIdentifierKeysInCollection(list, 1));
    // Read through toStringList, which works whether the variant holds a QVariantList or a
    // QStringList afterwards.
    EXPECT_EQ(list.toStringList(), QStringList{QStringLiteral("QVZRCategory:y")});
    // Anything else is left alone.
    QVariant other = QStringLiteral("QVZRKindGroup:z");
    // The string itself would be rewritten at version 1 if passed as a single identifier. It is
    // skipped here because the variant is not a collection.
    EXPECT_FALSE(QVZRModelMigration::updateItemIdentifierKeysInCollection(other, 1));
    EXPECT_EQ(other.toString(), QStringLiteral("QVZRKindGroup:z"));
}

TEST_F(ModelMigration, AddsTheRulesDueForTheVersionOnceForSingleInstanceKinds)
{
    // Stand-ins for the rule kinds due at versions 19 and 20: the shortcuts
    // kind allows one instance, the templates kind several.
    struct ShortcutsRule : TestRule
    {
        // Has to match the name used for registration below, since the checks compare what
        // className returns.
        QString className() const override { return QStringLiteral("QVZRShortcutsRule"); }
        bool allowsMultipleInstances() const override { return false; }
    };
    struct ManagedRule : TestRule
    {
        QString className() const override { return QStringLiteral("QVZRManagedSearchTemplatesRule"); }
    };
    // Migration skips kinds that are not registered, so this must come before the first
    // updateIndexingRules call. The cast gives the factory the common base pointer as its result.
    QVZRModelObject::registerModelClass(QStringLiteral("QVZRShortcutsRule"), QStringLiteral("QVZRIndexingRule"),
                                        [](const auto &configuration, const auto &properties) {
                                            return std::static_pointer_cast<QVZRModelObject>(
                                                QVZRModelObject::create<ShortcutsRule>(configuration, properties));
                                        });
    QVZRModelObject::registerModelClass(QStringLiteral("QVZRManagedSearchTemplatesRule"),
                                        QStringLiteral("QVZRIndexingRule"),
                                        [](const auto &configuration, const auto &properties) {
                                            return std::static_pointer_cast<QVZRModelObject>(
                                                QVZRModelObject::create<ManagedRule>(configuration, properties));
                                        });
    // Keeps duplicates, so that the checks can count how often a kind occurs and not just whether
    // it does.
    const auto classNames = [](const QVZRModelObjectSet &set) {
        QStringList names;
        for (const auto &object : set.allObjects())
            names.append(object->className());
        return names;
    };

    QVZRModelObjectSet set(0, configuration.get());
    // The result is false although the next line finds a rule added, so the return value must not
    // be read as "a rule was added".
    EXPECT_FALSE(QVZRModelMigration::updateIndexingRules(set, 19, configuration));
    EXPECT_EQ(classNames(set), QStringList{QStringLiteral("QVZRShortcutsRule")});
    // A second shortcuts rule is refused; the templates kind may come twice.
    EXPECT_TRUE(QVZRModelMigration::updateIndexingRules(set, 18, configuration));
    // Three calls have now asked for the shortcuts rule, at 19, 18 and 18, and one is kept. The
    // templates rule is due only from 18, so its two calls give two rules.
    EXPECT_TRUE(QVZRModelMigration::updateIndexingRules(set, 18, configuration));
    EXPECT_EQ(classNames(set).count(QStringLiteral("QVZRShortcutsRule")), 1);
    EXPECT_EQ(classNames(set).count(QStringLiteral("QVZRManagedSearchTemplatesRule")), 2);
    // Kinds nobody registered are skipped; the services and user accounts
    // kinds are built, so their steps add them.
    QVZRModelObjectSet old(0, configuration.get());
    // Starting from version 2 runs many steps at once. The checks look for single kinds rather
    // than a full list, because the outcome depends on which kinds are registered.
    QVZRModelMigration::updateIndexingRules(old, 2, configuration);
    EXPECT_TRUE(classNames(old).contains(QStringLiteral("QVZRServicesRule")));
    EXPECT_TRUE(classNames(old).contains(QStringLiteral("QVZRUserAccountsRule")));
    // Compares two truth values, so it holds both with and without the actions kind registered.
    EXPECT_EQ(classNames(old).contains(QStringLiteral("QVZRActionsRule")),
              QVZRModelObject::isModelClass(QStringLiteral("QVZRActionsRule")));
    // Must run before the desktop entry below is written, as that entry is what makes the client
    // count as installed.
    EXPECT_FALSE(classNames(old).contains(QStringLiteral("QVZRCyberduckRule"))) << "the sites' client is missing";
    EXPECT_TRUE(classNames(old).contains(QStringLiteral("QVZRShortcutsRule")));
    EXPECT_TRUE(classNames(old).contains(QStringLiteral("QVZREmojiRule")));

    // With the client of the saved sites installed, their rule joins.
    ASSERT_TRUE(QVTest::writeFile(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/filezilla.desktop"),
                                  "[Desktop Entry]\nType=Application\nName=FileZilla\nExec=filezilla\n"));
    // The list of applications is cached, and the migration above may have filled it without the
    // new entry.
    QVDesktopApplications::invalidateCache();
    QVZRModelObjectSet withClient(0, configuration.get());
    QVZRModelMigration::updateIndexingRules(withClient, 2, configuration);
    EXPECT_TRUE(classNames(withClient).contains(QStringLiteral("QVZRCyberduckRule")));
    // Removes the entry and drops the cached list again, so that later tests do not find the
    // client installed.
    QFile::remove(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/filezilla.desktop"));
    QVDesktopApplications::invalidateCache();
}

// Two old rules, one holding a shipped template and one a user's own, should end as a single new
// rule with just the user's template.
TEST_F(ModelMigration, OldCustomTemplatesMergeIntoOneRuleAndTheirIdentifiersFollow)
{
    struct TemplatesRule : TestRule
    {
        QString className() const override { return QStringLiteral("QVZRCustomSearchTemplatesRule"); }
    };
    QVZRModelObject::registerModelClass(QStringLiteral("QVZRCustomSearchTemplatesRule"),
                                        QStringLiteral("QVZRIndexingRule"),
                                        [](const auto &configuration, const auto &properties) {
                                            return std::static_pointer_cast<QVZRModelObject>(
                                                QVZRModelObject::create<TemplatesRule>(configuration, properties));
                                        });
    // The mapping from old to new template identifiers is shared static state. It is cleared
    // before and after, so that this test neither sees entries of others nor leaves its own
    // behind.
    QVZRModelMigration::resetLegacySearchTemplateIdentifiers();
    const QString custom = QStringLiteral("https://find.example/?q=%s");
    const QString shipped = QStringLiteral("http://www.google.com/search?q=*");
    const auto first = QVZRModelObject::create<TemplatesRule>(configuration);
    // Items are added without undo so that the final check on the undo manager concerns the
    // migration alone.
    first->addItemsWithoutUndo(
        {QVZRURLItem::urlItemWithParent<QVZRSearchTemplateItem>(first, shipped, QStringLiteral("Web"), shipped)});
    const auto second = QVZRModelObject::create<TemplatesRule>(configuration);
    second->addItemsWithoutUndo(
        {QVZRURLItem::urlItemWithParent<QVZRSearchTemplateItem>(second, custom, QStringLiteral("Find"), custom)});
    QVZRModelObjectSet set(0, configuration.get());
    set.addObject(first);
    set.addObject(second);

    EXPECT_TRUE(QVZRModelMigration::updateIndexingRules(set, 18, configuration));
    const auto merged = set.objectsOfClass<TemplatesRule>();
    // ASSERT rather than EXPECT, because first() on an empty list is not allowed.
    ASSERT_EQ(merged.size(), 1);
    // Neither old rule is reused: the merge builds a fresh object, so pointers held to the old
    // ones do not refer to the rule in the set.
    EXPECT_NE(merged.first(), first);
    EXPECT_NE(merged.first(), second);
    // Two items went in and one comes out. The Google address is among the shipped templates,
    // which the table maps to google-web, so only the custom one is carried over.
    ASSERT_EQ(merged.first()->items().size(), 1);
    const auto item = std::dynamic_pointer_cast<QVZRSearchTemplateItem>(merged.first()->items().first());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->searchTemplate(), custom);
    EXPECT_EQ(item->originalName(), QStringLiteral("Find"));
    // References to the old template follow it; nothing of this is undoable.
    EXPECT_EQ(rewrite(QStringLiteral("QVZRSearchTemplateItem:") + custom, 6 + Flag), item->itemIdentifier().toString());
    // Lets queued work finish first, so that an undo step registered late would still be noticed.
    QVTest::spinEventLoop();
    EXPECT_FALSE(configuration->undoManager().canUndo());
    QVZRModelMigration::resetLegacySearchTemplateIdentifiers();
}

} // namespace zinnor
