// The rule items of real rules: what they show of their rule, how they are
// browsed and revealed, their identifiers, the folder rules' path rule items
// and the way up to the browsing root.
#include "ConfigurationTestSupport.h"
#include "QVClassRegistry.h"
#include "QVFile.h"
#include "QVZRBookmarksRule.h"
#include "QVZRDisplayContext.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRHistoryRule.h"
#include "QVZRIndexingRuleEnumerator.h"
#include "QVZRInfoItem.h"
#include "QVZRItemSearchTable.h"
#include "QVZRPathItem.h"
#include "QVZRPathRuleItem.h"
#include "QVZRRuleItem.h"
#include "QVZRZinnorRootItem.h"

#include <QDir>

namespace zinnor {

using RuleItems = ConfigurationTest;

namespace {

// Label and text of each information item.
QStringList infoLines(const QVZRItemList &items)
{
    QStringList lines;
    for (const auto &item : items) {
        // The cast yields null for an item of another kind. Such an item is listed by its class
        // name, so a wrong list fails the comparison with readable text instead of a null access.
        const auto info = std::dynamic_pointer_cast<QVZRInfoItem>(item);
        lines.append(info ? info->label() + QStringLiteral(": ") + info->displayName() : item->className());
    }
    return lines;
}

// For checks where the order of the children is not the point. It sorts a copy, so items scanned
// as Beta, Alpha compare equal to Alpha, Beta.
QStringList sortedNamesOf(const QVZRItemList &items)
{
    QStringList names = namesOf(items);
    names.sort();
    return names;
}

} // namespace

TEST_F(RuleItems, InformationCountsItemsDisabledItemsAndTheLastUpdate)
{
    const auto rule = addRule();
    const auto ruleItem = rule->ruleItem();
    // Never scanned, nothing held.
    EXPECT_EQ(infoLines(ruleItem->additionalInfoItems()), QStringList{QStringLiteral("Last Update: Not yet indexed")});

    const auto first = makeItem(rule, QStringLiteral("First"));
    const auto second = makeItem(rule, QStringLiteral("Second"));
    const auto third = makeItem(rule, QStringLiteral("Third"));
    scan(rule, {first, second, third}, 1000);
    // Disabled after the scan, the item stays in the list. The count below is still 3 and the
    // disabled line reads 1, so the two numbers overlap and do not add up to a total.
    first->setEnabled(false);
    QVZRItemList info = ruleItem->additionalInfoItems();
    // An assertion that stops the test, because info.at(2) further down needs a third element.
    ASSERT_EQ(info.size(), 3);
    // The date line is left out of the text comparison, since its text depends on the time of the
    // update. Its label and type are checked on their own below.
    EXPECT_EQ(infoLines(info.mid(0, 2)),
              (QStringList{QStringLiteral("Count: 3 items"), QStringLiteral("Disabled Items: 1 disabled item")}));
    const auto update = std::dynamic_pointer_cast<QVZRInfoItem>(info.at(2));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->label(), QStringLiteral("Last Update"));
    EXPECT_EQ(update->type(), QVZRInfoItemTypeDate);

    // With a second item disabled the wording changes from "1 disabled item" to "2 disabled
    // items". The information items are asked for again here, because the list in info was made
    // before this change.
    second->setEnabled(false);
    EXPECT_EQ(infoLines(ruleItem->additionalInfoItems()).at(1), QStringLiteral("Disabled Items: 2 disabled items"));
}

TEST_F(RuleItems, HandEditedListShowsItsCountEvenEmptyAndNoLastUpdate)
{
    const auto rule = addRule();
    // This flag is the one difference from the untouched rule of the test above. There an empty
    // rule shows "Not yet indexed" and no count; here it shows a count of 0 and no update line.
    rule->mutableIndex = true;
    EXPECT_EQ(infoLines(rule->ruleItem()->additionalInfoItems()), QStringList{QStringLiteral("Count: 0 items")});
}

TEST_F(RuleItems, AsksItsRuleForChildrenModeAndReveal)
{
    const auto rule = addRule();
    const auto ruleItem = rule->ruleItem();
    const auto beta = makeItem(rule, QStringLiteral("Beta"));
    const auto alpha = makeItem(rule, QStringLiteral("Alpha"));
    scan(rule, {beta, alpha});

    EXPECT_TRUE(ruleItem->hasChildren());
    // The lists hold shared pointers, so equality means the very same item objects in the same
    // order, not merely items of equal names. The next check adds which names they are.
    EXPECT_EQ(ruleItem->children(0), rule->children(0));
    EXPECT_EQ(sortedNamesOf(ruleItem->children(0)), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // Having children does not imply having descendants. This plain rule item reports two children
    // and no descendants, while the path rule item of a folder rule reports true for both.
    EXPECT_FALSE(ruleItem->hasDescendants());
    EXPECT_EQ(ruleItem->itemListMode(), 1);
    EXPECT_EQ(ruleItem->showChildrenActionName(), QStringLiteral("Browse Test Rule"));
    EXPECT_EQ(ruleItem->accessibilityTitleContentDescriptionComponent(nullptr), QStringLiteral("contains 2 items"));

    EXPECT_TRUE(ruleItem->canBeRevealed());
    EXPECT_EQ(ruleItem->revealActionName(), QStringLiteral("Show in Index"));
    // Revealing goes through the manager, which records the rule in revealed. One entry shows that
    // the request arrived once, and the size is asserted before first() is read.
    EXPECT_EQ(ruleItem->revealWithOptions(QVZRLaunchOptions()), QVZRActionResponseDone);
    ASSERT_EQ(manager->revealed.size(), 1);
    EXPECT_EQ(manager->revealed.first(), rule);
    EXPECT_EQ(ruleItem->itemListSubtitleVisibilityDiscriminator(), QStringLiteral("Indexing Rule"));
}

TEST_F(RuleItems, BrowserRuleItemIsTitledByKindInsideItsBrowser)
{
    const auto bookmarks = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_firefoxBookmarksPath"}});
    const auto history = addRule<QVZRHistoryRule>({{QStringLiteral("abbreviatedPath"), "_firefoxHistoryPath"}});
    // The browser is an ordinary path item of the application type, made without a rule. It serves
    // as the surrounding item of the first display context; the second context has none.
    const auto browser = QVZRPathItem::pathItem(nullptr, QStringLiteral("/usr/share/applications/firefox.desktop"),
                                                QVFileTypeApplication, nullptr);
    const QVZRDisplayContext inBrowser(browser, 0);
    const QVZRDisplayContext elsewhere(nullptr, 0);
    EXPECT_EQ(bookmarks->ruleItem()->titleForDisplayContext(&inBrowser), QStringLiteral("Bookmarks"));
    EXPECT_EQ(history->ruleItem()->titleForDisplayContext(&inBrowser), QStringLiteral("History"));
    // Outside the browser the short titles would not tell whose bookmarks they are, so the full
    // rule name is expected. A context without an item and a null context lead to the same result.
    EXPECT_EQ(bookmarks->ruleItem()->titleForDisplayContext(&elsewhere), bookmarks->name());
    EXPECT_EQ(history->ruleItem()->titleForDisplayContext(nullptr), history->name());
}

TEST_F(RuleItems, RuleItemOfADeletedRuleKeepsWorkingWithoutIt)
{
    // Declared outside the block so that the item outlives the rule. The block's handle must be
    // the last owner of the rule, otherwise the checks below would run against a living one.
    std::shared_ptr<QVZRItem> ruleItem;
    {
        auto rule = makeRule();
        scan(rule, {makeItem(rule, QStringLiteral("Gone"))});
        ruleItem = rule->ruleItem();
    }
    // A null rule here shows that the item refers to its rule without keeping it alive. Code that
    // holds a rule item has to expect null from indexingRule().
    EXPECT_EQ(ruleItem->indexingRule(), nullptr);
    EXPECT_EQ(ruleItem->displayName(), QStringLiteral("Deleted Indexing Rule"));
    EXPECT_TRUE(ruleItem->children(0).isEmpty());
    EXPECT_FALSE(ruleItem->canBeRevealed());
    // The action still answers Done although canBeRevealed() is false, so a caller that did not
    // ask first gets an ordinary response and not an error.
    EXPECT_EQ(ruleItem->revealWithOptions(QVZRLaunchOptions()), QVZRActionResponseDone);
    EXPECT_TRUE(ruleItem->additionalInfoItems().isEmpty());
    EXPECT_FALSE(ruleItem->iconWithSize(QSizeF(32, 32), false).isNull());
}

TEST_F(RuleItems, IdentifierNamesTheKindAndForSeveralInstancesTheRule)
{
    makeFolder(QDir::homePath() + QStringLiteral("/Work"));
    makeFolder(QDir::homePath() + QStringLiteral("/Play"));
    const auto work = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Work"}});
    const auto play = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Play"}});
    // The parts are joined by colons: the item kind, the rule's class, its name and its
    // abbreviated path. The first part reads QVZRRuleItem even though a folder rule's item is a
    // QVZRPathRuleItem. Work and Play share the first two parts and differ in the last two.
    EXPECT_EQ(work->ruleItem()->itemIdentifier().toString(),
              QStringLiteral("QVZRRuleItem:QVZRFolderContentsRule:Work:~/Work"));
    EXPECT_EQ(play->ruleItem()->itemIdentifier().toString(),
              QStringLiteral("QVZRRuleItem:QVZRFolderContentsRule:Play:~/Play"));
    // A renamed folder rule makes rule items of the same identifier, which
    // habits store.
    work->setAliasName(QStringLiteral("Projects"));
    EXPECT_EQ(work->ruleItem()->displayName(), QStringLiteral("Projects"));
    // createRuleItem() builds another item after the renaming, whereas ruleItem() hands out the
    // one the rule keeps. The new item shows that the old name in the identifier is not just left
    // over from an item made before the alias was set.
    EXPECT_EQ(work->createRuleItem()->itemIdentifier().toString(),
              QStringLiteral("QVZRRuleItem:QVZRFolderContentsRule:Work:~/Work"));
}

TEST_F(RuleItems, RenamingAFolderRuleRenamesItsRuleItemInSearches)
{
    makeFolder(QDir::homePath() + QStringLiteral("/Renamed"));
    const auto rule = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/Renamed"}});
    const auto ruleItem = rule->ruleItem();
    // Called once under the old name, so that the second call works on an item already prepared
    // for searching and has to bring it up to date.
    ruleItem->initSearchCharacters();
    EXPECT_EQ(ruleItem->displayName(), QStringLiteral("Renamed"));
    rule->setAliasName(QStringLiteral("Archive"));
    ruleItem->initSearchCharacters();
    EXPECT_EQ(ruleItem->displayName(), QStringLiteral("Archive"));
    // The rule keeps its item object through a renaming. Whoever already holds the pointer sees
    // the new name without fetching the item again.
    EXPECT_EQ(rule->ruleItem(), ruleItem);
}

TEST_F(RuleItems, FolderRuleItemIsAFolderAndBrowsesTheIndexAsASubsearch)
{
    const QString folder = makeFolder(QDir::homePath() + QStringLiteral("/Notes"));
    // The file exists on disk but is not scanned, and the item "Indexed" below is scanned but has
    // no file. The two sources share nothing, so the checks on children() can tell which one was
    // read.
    QVTest::writeFile(folder + QStringLiteral("/today.txt"));
    const auto rule = addRule<QVZRFolderContentsRule>(
        {{QStringLiteral("abbreviatedPath"), "~/Notes"}, {QStringLiteral("typeCollectionIdentifier"), "@documents"}});
    const auto indexed = makeItem(rule, QStringLiteral("Indexed"));
    scan(rule, {indexed});

    // The cast is part of the test: a folder rule must supply a path rule item, and a plain rule
    // item would give null and stop at the assertion.
    const auto ruleItem = std::dynamic_pointer_cast<QVZRPathRuleItem>(rule->ruleItem());
    ASSERT_TRUE(ruleItem);
    EXPECT_TRUE(ruleItem->isRuleItem());
    // The rule was given "~/Notes", and the item answers with the full path of the folder.
    EXPECT_EQ(ruleItem->path(), folder);
    EXPECT_EQ(ruleItem->itemType(), QVFileTypeFolder);
    EXPECT_EQ(ruleItem->indexingRule(), rule);
    EXPECT_EQ(ruleItem->displayName(), QStringLiteral("Notes"));
    EXPECT_EQ(ruleItem->subtitleForDisplayContext(nullptr), QStringLiteral("Indexing Rule"));
    EXPECT_EQ(ruleItem->itemListSubtitleForDisplayContext(nullptr, nullptr), QStringLiteral("Indexing Rule"));
    // The argument is an upper limit. A limit of 8 yields the two names there are, and a limit of
    // 1 keeps just the first, which is why "Indexing Rule" has to come before the folder type.
    const QStringList categories = ruleItem->categoryNames(8);
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories.first(), QStringLiteral("Indexing Rule"));
    EXPECT_EQ(categories.last(), QVFile::localizedTypeDescriptionForFileType(QVFileTypeFolder));
    EXPECT_EQ(ruleItem->categoryNames(1), QStringList{QStringLiteral("Indexing Rule")});
    // Here the path rule item differs from a plain rule item, which answers "Indexing Rule". The
    // expected text comes from the same lookup the categories use, so the check holds in any
    // language.
    EXPECT_EQ(ruleItem->itemListSubtitleVisibilityDiscriminator(),
              QVFile::localizedTypeDescriptionForFileType(QVFileTypeFolder));
    EXPECT_EQ(ruleItem->showChildrenActionName(), QStringLiteral("Browse “Notes”"));
    EXPECT_TRUE(ruleItem->hasDescendants());
    // Shift makes no difference: with it or without it the option is the sub-search one, which
    // leads children() to the indexed items instead of the folder on disk.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)})
        EXPECT_EQ(ruleItem->subsearchOptionsForModifierFlags(modifiers), quint64(QVZRBrowseOptionSubsearch));

    // Browsed, the folder as it is; as a sub-search, what the rule indexed.
    EXPECT_EQ(sortedNamesOf(ruleItem->children(0)), QStringList{QStringLiteral("today.txt")});
    // The option alone switches the source. The same item that listed today.txt a line earlier now
    // returns the scanned item, compared by pointer.
    EXPECT_EQ(ruleItem->children(QVZRBrowseOptionSubsearch), QVZRItemList{indexed});
    // The folder named anywhere else stands for the rule's item.
    EXPECT_EQ(configuration->member(QVZRItem::itemWithPath(folder, QString())), ruleItem);
}

TEST_F(RuleItems, PathRuleItemComesFromTheRegistryUnderItsName)
{
    using Registry = QVClassRegistry<QVZRItem, std::shared_ptr<QVZRObject>, QString, QString>;
    const QString folder = makeFolder(QDir::homePath() + QStringLiteral("/Registered"));
    const auto rule = makeRule();
    // The class is chosen by its name as a string and the result is typed as QVZRItem, so
    // className() is what proves that the right kind was made. The arguments must match the types
    // listed in the Registry alias.
    const auto item = Registry::create(QStringLiteral("QVZRPathRuleItem"), rule, folder, QVFileTypeFolder);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->className(), QStringLiteral("QVZRPathRuleItem"));
    // The folder was passed as a full path below the home folder, and the identifier carries it
    // shortened to "~/Registered".
    EXPECT_EQ(item->itemIdentifier().toString(), QStringLiteral("QVZRRuleItem:TestRule:Test Rule:~/Registered"));
    // No path, no path rule item: the rule keeps a plain rule item.
    const auto plain = QVZRMutablePathRule::pathRuleItem(rule, QString(), QVFileTypeFolder);
    EXPECT_EQ(plain->className(), QStringLiteral("QVZRRuleItem"));
}

TEST_F(RuleItems, BrowsingUpFromARuleItemReachesTheRootThatListsIt)
{
    const auto rule = addRule();
    // Held in a variable on purpose: the last check compares pointers, and as long as this root is
    // alive a second one cannot turn up at the same address.
    const auto parent = rule->ruleItem()->parentItem();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->className(), QStringLiteral("QVZRZinnorRootItem"));
    EXPECT_EQ(parent->parentObject(), configuration);
    // Looks for the rule's own item object, so the way up and the way down meet in the same item
    // even though the root itself is made anew.
    EXPECT_TRUE(parent->children().contains(rule->ruleItem()));
    // A new root for each browse upwards.
    EXPECT_NE(rule->ruleItem()->parentItem(), parent);
}

TEST_F(RuleItems, OnlyTheRecentItemsRuleItemStaysOutOfTheRecentItems)
{
    const auto rule = makeRule();
    EXPECT_TRUE(QVZRItem::create<QVZRRuleItem>(rule, QString())->shouldAddToRecentItems());
    // Made from the same rule as the plain item above, so the differing answer comes from the
    // item's class and not from the rule. Name and rule item status remain those of any rule item.
    const auto recent = QVZRItem::create<QVZRRecentItemsRuleItem>(rule, QString());
    EXPECT_FALSE(recent->shouldAddToRecentItems());
    EXPECT_TRUE(recent->isRuleItem());
    EXPECT_EQ(recent->displayName(), QStringLiteral("Test Rule"));
}

TEST_F(RuleItems, AFolderThatIsARulesRootIsFoundOnceByTheSearch)
{
    // "docs" in the home folder, found by the home folder's rule, and a rule
    // of its own whose item is the folder as well.
    const QString docs = makeFolder(QDir::homePath() + QStringLiteral("/docs"));
    const auto home = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~"}});
    // The items are handed over directly, with no folder read. The docs folder comes first in the
    // list, which the identifier check below relies on when it takes items().first().
    scan(home, {QVZRPathItem::pathItem(home, docs, QVFileTypeFolder, nullptr),
                QVZRPathItem::pathItem(home, QDir::homePath() + QStringLiteral("/dock.txt"), QString(), nullptr)});
    const auto docsRule = addRule<QVZRFolderContentsRule>({{QStringLiteral("abbreviatedPath"), "~/docs"}});

    // The window's search: the rule items first, over the table it fills
    // with the items' own readers.
    const auto search = [this](const QString &abbreviation) {
        // A fresh table for each call, so the second search starts from the configuration again
        // and not from what the first one left.
        QVZRItemSearchTable table;
        const std::unique_ptr<QVZRItemEnumerator> enumerator = configuration->indexEnumeratorWithOptions(21);
        table.assign(QVZRItemsOfEnumerator(*enumerator), QVZRItemSearchTableReaders());
        QVAbbreviationSearchOptions<std::shared_ptr<QVZRItem>> options;
        QVUseSearchCharactersProviderFilters(options);
        // Habits are keyed by identifier. The rule item and the path item of docs have different
        // identifiers, so this key does not make them one; the single result has to come from the
        // search itself.
        options.habitsKeyFilter = [](const std::shared_ptr<QVZRItem> &item) {
            return item->itemIdentifier().toString();
        };
        // The search may return no value. An empty list then takes its place, and the test fails
        // on a count of 0 instead of reading an absent result.
        return table.search(abbreviation, options).value_or(QList<std::shared_ptr<QVZRItem>>());
    };
    const auto found = search(QStringLiteral("docs"));
    QStringList paths;
    for (const auto &item : found)
        paths.append(item->path());
    // Both the rule item and the home folder's path item carry this path. A count of 2 would mean
    // both were listed, a count of 0 that both were dropped. On failure the message prints the
    // paths found.
    EXPECT_EQ(paths.count(docs), 1) << qPrintable(paths.join(u'\n'));
    // The two stay two items with their own identifiers.
    EXPECT_NE(docsRule->ruleItem()->itemIdentifier(), home->items().first()->itemIdentifier());

    // The home folder's rule item and a file beside the folder are listed
    // as before.
    const auto others = search(QStringLiteral("do"));
    QStringList names;
    for (const auto &item : others)
        names.append(item->path());
    EXPECT_EQ(names.count(docs), 1);
    EXPECT_TRUE(names.contains(QDir::homePath() + QStringLiteral("/dock.txt")));
}

} // namespace zinnor
