/*
 * Checks the two rules that supply web search templates: one scans a list that ships with the
 * application, the other keeps the user's own list. Templates enter as stored maps, as links on a
 * pasteboard or through createItem(), turn into QVZRSearchTemplateItem objects, and are compared
 * again once written back as property lists. The last test also goes through the configuration
 * file on disk and the undo manager, so there the order of edits, event loop turns and undo calls
 * matters.
 */
#include "ConfigurationTestSupport.h"
#include "QVPasteboard.h"
#include "QVPasteboardWebURLs.h"
#include "QVPropertyList.h"
#include "QVZRCustomSearchTemplatesRule.h"
#include "QVZRManagedSearchTemplatesRule.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRUndoManager.h"
#include "TestSupport.h"

#include <QTemporaryDir>

namespace zinnor {

namespace {

using SearchTemplateRules = ConfigurationTest;

// Puts two parallel lists, URLs first and titles second, under one pasteboard type. Their lengths
// are not compared here, which lets a test build a mismatched pair on purpose.
std::shared_ptr<QVPasteboard> linksPasteboard(const QVariantList &urls, const QVariantList &titles)
{
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    pasteboard->setData(QVPropertyList::toData(QVariantList{urls, titles}, QVPropertyList::Format::XML),
                        QVPasteboardTypeWebURLsWithTitles);
    return pasteboard;
}

// A null QString leaves its key out of the entry, while an empty but non-null one would be stored.
// The name is always written.
QVariantMap stored(const QString &uuid, const QString &name, const QString &templateURL)
{
    QVariantMap entry;
    if (!uuid.isNull())
        entry.insert(QStringLiteral("uuid"), uuid);
    entry.insert(QStringLiteral("name"), name);
    if (!templateURL.isNull())
        entry.insert(QStringLiteral("templateURL"), templateURL);
    return entry;
}

} // namespace

TEST_F(SearchTemplateRules, BuiltInTemplatesAreScannedFromTheBundleAsOwnResources)
{
    const auto rule = makeRule<QVZRManagedSearchTemplatesRule>();
    EXPECT_EQ(rule->indexScannerClass(), QStringLiteral("QVZRSearchTemplatesScanner"));
    rule->scanTemplates();
    // Stops the test here if the scan found too little, because first() below must not be called
    // on an empty list.
    ASSERT_GE(rule->items().size(), 3);
    for (const auto &item : rule->items()) {
        const auto searchTemplate = std::dynamic_pointer_cast<QVZRSearchTemplateItem>(item);
        // The cast gives null for any other item type, and the lines after it dereference the
        // result.
        ASSERT_TRUE(searchTemplate);
        EXPECT_EQ(searchTemplate->source(), QVZRItemSource::OwnResources);
        EXPECT_FALSE(searchTemplate->originalName().isEmpty());
        EXPECT_EQ(searchTemplate->parentObject(), rule);
    }
    EXPECT_EQ(rule->items().first()->originalName(), QStringLiteral("Wikipedia"));
    EXPECT_EQ(rule->ruleIconName(QVariant()), QStringLiteral("LoupeTemplate"));
    EXPECT_EQ(rule->grouping(), 2u);

    // A resource that is no list gives no templates.
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("SearchTemplates.plist"));
    QVTest::writeFile(broken, "not a property list");
    const auto empty = makeRule<QVZRManagedSearchTemplatesRule>();
    empty->scanTemplates(broken);
    EXPECT_TRUE(empty->items().isEmpty());
}

TEST_F(SearchTemplateRules, CustomTemplatesRoundTripWithTheirIdentifiers)
{
    // Three entries go in and two items come out: the last has neither an identifier nor a
    // template, so nothing could be searched with it.
    const QVariantList templates{
        stored(QStringLiteral("A-1"), QStringLiteral("Docs"), QStringLiteral("https://docs.example/?q=%s")),
        stored(QString(), QStringLiteral("No id"), QStringLiteral("https://noid.example/*")),
        stored(QString(), QStringLiteral("Nothing"), QString()),
    };
    const auto rule = makeRule<QVZRCustomSearchTemplatesRule>({{QStringLiteral("templates"), templates}});
    ASSERT_EQ(rule->items().size(), 2);
    EXPECT_EQ(rule->items().at(0)->resourceLocator(), QStringLiteral("A-1"));
    // Without an identifier the template stands in.
    EXPECT_EQ(rule->items().at(1)->resourceLocator(), QStringLiteral("https://noid.example/*"));
    EXPECT_EQ(rule->items().at(0)->parentObject(), rule);
    EXPECT_NE(std::dynamic_pointer_cast<QVZRURLItem>(rule->items().at(0))->source(), QVZRItemSource::OwnResources);

    const QVariantMap representation = rule->propertyListRepresentation();
    const QVariantList saved = representation.value(QStringLiteral("templates")).toList();
    ASSERT_EQ(saved.size(), 2);
    // The entry has to come back key for key, its "uuid" included.
    EXPECT_EQ(saved.at(0), templates.at(0));
    const auto reloaded = makeRule<QVZRCustomSearchTemplatesRule>(representation);
    ASSERT_EQ(reloaded->items().size(), 2);
    // The second entry was stored without an identifier, so this holds for it only if the
    // identifier made in its place is the same on each load.
    for (qsizetype i = 0; i < 2; ++i)
        EXPECT_EQ(reloaded->items().at(i)->itemIdentifier().toString(),
                  rule->items().at(i)->itemIdentifier().toString());
    // An empty list is the default and is not stored.
    EXPECT_FALSE(
        makeRule<QVZRCustomSearchTemplatesRule>()->propertyListRepresentation().contains(QStringLiteral("templates")));
}

TEST_F(SearchTemplateRules, DraggedLinksBecomeTemplates)
{
    const auto rule = addRule<QVZRCustomSearchTemplatesRule>();
    EXPECT_TRUE(rule->indexIsMutable());
    const auto links
        = linksPasteboard({QStringLiteral("https://a.example/find?q=*"), QStringLiteral("https://b.example/")},
                          {QStringLiteral("Find A"), QStringLiteral("Front B")});
    ASSERT_TRUE(rule->canAddItemsFromPasteboard(*links));
    ASSERT_TRUE(rule->addItemsFromPasteboard(*links));
    ASSERT_EQ(rule->items().size(), 2);
    EXPECT_EQ(rule->items().at(0)->originalName(), QStringLiteral("Find A"));
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRURLItem>(rule->items().at(1))->URLString(),
              QStringLiteral("https://b.example/"));
    // The pasteboard carries only URLs and titles, so the rule itself has to give the two new
    // items different locators.
    EXPECT_NE(rule->items().at(0)->resourceLocator(), rule->items().at(1)->resourceLocator());

    // Three URLs with two titles, or anything else than two lists: refused.
    EXPECT_FALSE(rule->addItemsFromPasteboard(
        *linksPasteboard({QStringLiteral("https://1/"), QStringLiteral("https://2/"), QStringLiteral("https://3/")},
                         {QStringLiteral("1"), QStringLiteral("2")})));
    // A fresh pasteboard has no link data. addItemsFromPasteboard() has to refuse it by itself and
    // not rely on callers having asked canAddItemsFromPasteboard() first.
    const auto text = QVPasteboard::temporaryPasteboard();
    EXPECT_FALSE(rule->canAddItemsFromPasteboard(*text));
    EXPECT_FALSE(rule->addItemsFromPasteboard(*text));
    // Still the two from the first drop: a refused pasteboard must not leave some of its links
    // behind.
    EXPECT_EQ(rule->items().size(), 2);
}

TEST_F(SearchTemplateRules, NewTemplatesHaveANameAndAPlaceholder)
{
    const auto rule = makeRule<QVZRCustomSearchTemplatesRule>();
    // Two in a row, to show that new templates differ in their locators even though nothing was
    // entered for either.
    const auto first = std::dynamic_pointer_cast<QVZRSearchTemplateItem>(rule->createItem());
    const auto second = std::dynamic_pointer_cast<QVZRSearchTemplateItem>(rule->createItem());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->originalName(), QStringLiteral("New Search Template"));
    EXPECT_TRUE(first->URLString().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(first->URLString().endsWith(QStringLiteral("/search?q=*")));
    EXPECT_NE(first->resourceLocator(), second->resourceLocator());
    EXPECT_EQ(rule->nonLocalizedRuleName(), QStringLiteral("Custom Search Templates"));
    EXPECT_TRUE(rule->allowsMultipleInstances());
}

TEST_F(SearchTemplateRules, RenamingAndEditingATemplateAreSavedAndUndoable)
{
    // The test reads the configuration file back without ever saving it explicitly, so the edits
    // have to reach the disk by themselves.
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("AutosaveConfigurationChanges"));
    const auto rule = addRule<QVZRCustomSearchTemplatesRule>(
        {{QStringLiteral("templates"),
          QVariantList{
              stored(QStringLiteral("A-1"), QStringLiteral("Docs"), QStringLiteral("https://docs.example/?q=%s"))}}});
    ASSERT_EQ(rule->items().size(), 1);
    const auto item = std::dynamic_pointer_cast<QVZRSearchTemplateItem>(rule->items().first());
    ASSERT_TRUE(item);
    // Reads the file anew on each call. value(0) on an empty list gives an invalid QVariant, so a
    // missing file or rule ends in an empty map and a failed comparison, not a crash.
    const auto savedTemplate = [] {
        const QVariantList rules = QVPropertyList::readFile(QVZRConfiguration::configurationPath())
                                       .toMap()
                                       .value(QStringLiteral("rules"))
                                       .toList();
        return rules.value(0).toMap().value(QStringLiteral("templates")).toList().value(0).toMap();
    };

    // The event loop turns after each edit so that renaming and editing the URL become two undo
    // steps. Without the turn between them, one undo could take back both.
    item->setAliasName(QStringLiteral("Manual"));
    QVTest::spinEventLoop();
    // The spaces at both ends and the line break with its space inside must all go: "find?\n q=*"
    // becomes "find?q=*".
    item->setTableDetailsString(QStringLiteral(" https://docs.example/find?\n q=* "));
    QVTest::spinEventLoop();
    EXPECT_EQ(item->originalName(), QStringLiteral("Manual"));
    EXPECT_EQ(item->URLString(), QStringLiteral("https://docs.example/find?q=*"));
    EXPECT_EQ(savedTemplate().value(QStringLiteral("name")), QStringLiteral("Manual"));
    EXPECT_EQ(savedTemplate().value(QStringLiteral("templateURL")), QStringLiteral("https://docs.example/find?q=*"));

    ASSERT_TRUE(configuration->undoManager().canUndo());
    // Steps come back last first: this one restores the URL and leaves the new name, the next
    // restores the name.
    configuration->undoManager().undo();
    EXPECT_EQ(item->URLString(), QStringLiteral("https://docs.example/?q=%s"));
    EXPECT_EQ(item->originalName(), QStringLiteral("Manual"));
    configuration->undoManager().undo();
    EXPECT_EQ(item->originalName(), QStringLiteral("Docs"));
    // No event loop turn comes before this read, so the file must already hold the old name when
    // undo() returns.
    EXPECT_EQ(savedTemplate().value(QStringLiteral("name")), QStringLiteral("Docs"));
}

} // namespace zinnor
