/*
 * Takes the item list manager down into the children of an item and up again, and checks which
 * rows, selection, mode and abbreviation each move leaves behind. The tests fill the source list,
 * enter a level by browsing or by action results, and go back with showParentsOfSelectedItem. The
 * way up is drawn from the browsing path, which keeps the levels that were left. Whether the list
 * is open decides what moving up does, so the tests set delegate.listOpen by hand before the call.
 * The manager, the recording delegate and the counters come from the shared fixture.
 */
#include "ItemListManagerTestSupport.h"
#include "QVEventModifierFlags.h"
#include "QVZRBrowsingRootItems.h"
#include "QVZRItemFactories.h"
#include "QVZRZinnorRootItem.h"
#include "TestSupport.h"

#include <QDir>

namespace zinnor {

using ItemListBrowsingTest = ItemListManagerTest;

namespace {

// Given as the modifiers of showParentsOfSelectedItem. With 0 it moves up one level; Command lists
// the chain of parents and Option the folder that holds the file.
constexpr quint64 kCommand = QVEventModifierFlag::command;
constexpr quint64 kOption = QVEventModifierFlag::option;

} // namespace

// Entering the folder clears the abbreviation and changes the mode; moving up has to restore both,
// together with the ranked rows around the folder.
TEST_F(ItemListBrowsingTest, UpFromAFolderBringsBackTheRankedResults)
{
    const auto first = listItem(u"first"_qs);
    const auto folder = folderItem(u"folder"_qs, 3);
    const auto last = listItem(u"last"_qs);
    showResults({first, folder, last}, u"fo"_qs, 1);
    // With several rows and a closed list, moving up would only show the same level again.
    delegate.listOpen = true;

    ASSERT_TRUE(manager->showChildrenOfItem(folder, 0, true));
    EXPECT_TRUE(delegate.calls.contains(u"prepare folder"_qs));
    EXPECT_EQ(titles(manager->items()), (QStringList{u"folder/1"_qs, u"folder/2"_qs, u"folder/3"_qs}));
    EXPECT_EQ(manager->itemListMode(), Mode::BrowsingMode);
    EXPECT_EQ(manager->abbreviation(), QString());
    // One folder was entered, yet the path has two entries: the results that were left keep a
    // level of their own, and the way back needs it.
    ASSERT_EQ(manager->sourceList().browsingPath().size(), 2);
    EXPECT_EQ(manager->displayContext()->parentItem(), folder);

    // The selected child must not influence the return. The folder is selected afterwards, not the
    // row at index 2, which would be "last".
    manager->selectItemAtIndex(2);
    manager->showParentsOfSelectedItem(0, false, true);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"first"_qs, u"folder"_qs, u"last"_qs}));
    EXPECT_EQ(manager->selectedItem(), folder);
    EXPECT_EQ(manager->abbreviation(), u"fo"_qs);
    EXPECT_EQ(manager->itemListMode(), Mode::DefaultMode);
    EXPECT_TRUE(manager->sourceList().browsingPath().isEmpty());
    // The root's children, the results in their order, are what a further
    // search looks through.
    EXPECT_EQ(titles(manager->subsearchItems()), (QStringList{u"first"_qs, u"folder"_qs, u"last"_qs}));
    EXPECT_TRUE(delegate.subsearchMark);
}

// Two levels deep, the move up must return to the narrowed list and not to all children of the
// outer folder, while the full set stays available for further searching.
TEST_F(ItemListBrowsingTest, UpFromASubsearchResultBringsBackTheSubsearchList)
{
    const auto outer = folderItem(u"outer"_qs, 0);
    const auto inner = folderItem(u"inner"_qs, 2, outer);
    // Filled in afterwards because inner needs outer as its parent first. The order matters below:
    // index 2 of these four is "b".
    outer->kids = {listItem(u"a"_qs, outer), inner, listItem(u"b"_qs, outer), listItem(u"c"_qs, outer)};
    showResults({outer}, u"ou"_qs);
    delegate.listOpen = true;
    ASSERT_TRUE(manager->showChildrenOfItem(outer, 0, true));

    // A subsearch within the children narrows them to two.
    const QVZRItemList all = manager->subsearchItems();
    manager->performSubsearchWithinItems(all);
    // Narrows the four children to inner and b, as a search for "in" would leave them.
    manager->setItemListContent(QVZRItemList{inner, all.at(2)}, 0, Mode::BrowsingMode, true, u"in"_qs, false,
                                true);
    ASSERT_TRUE(manager->showChildrenOfItem(inner, 0, true));
    EXPECT_EQ(titles(manager->items()), (QStringList{u"inner/1"_qs, u"inner/2"_qs}));

    manager->showParentsOfSelectedItem(0, false, true);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"inner"_qs, u"b"_qs}));
    EXPECT_EQ(manager->selectedItem(), inner);
    EXPECT_EQ(manager->abbreviation(), u"in"_qs);
    // The list shows two rows again, but a further search still looks through all four.
    EXPECT_EQ(titles(manager->subsearchItems()), titles(all));
    EXPECT_EQ(manager->itemListMode(), Mode::BrowsingMode);
    EXPECT_EQ(manager->displayContext()->parentItem(), outer);
}

TEST_F(ItemListBrowsingTest, ClosedListWithSeveralItemsShowsTheSameLevelAgain)
{
    const auto folder = folderItem(u"folder"_qs, 3);
    showResults({folder, listItem(u"other"_qs)}, u"f"_qs);
    delegate.listOpen = true;
    ASSERT_TRUE(manager->showChildrenOfItem(folder, 0, false));
    manager->selectItemAtIndex(1);
    // Closes the list by hand while the folder's level stays in place. Moving up then opens that
    // level again with index 1 still selected, and the path keeps its two entries.
    delegate.listOpen = false;
    manager->showParentsOfSelectedItem(0, false, true);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"folder/1"_qs, u"folder/2"_qs, u"folder/3"_qs}));
    EXPECT_EQ(manager->indexOfSelectedItem(), 1);
    EXPECT_EQ(manager->sourceList().browsingPath().size(), 2);
    EXPECT_TRUE(delegate.listOpen);
}

// The chain starts with the item itself and goes outwards, leaving out the root that the rules
// hang from. It is a plain list and not a level, so the browsing path stays empty.
TEST_F(ItemListBrowsingTest, CommandUpShowsTheChainOfParentsWithoutTheRulesRoot)
{
    const auto root = QVZRItem::create<QVZRZinnorRootItem>(nullptr, QString());
    const auto grandparent = listItem(u"grandparent"_qs, root);
    const auto parent = listItem(u"parent"_qs, grandparent);
    const auto item = listItem(u"item"_qs, parent);
    showResults({item, listItem(u"other"_qs)}, u"it"_qs);
    manager->showParentsOfSelectedItem(kCommand, false, true);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"item"_qs, u"parent"_qs, u"grandparent"_qs}));
    EXPECT_EQ(manager->indexOfSelectedItem(), 0);
    EXPECT_EQ(manager->itemListMode(), Mode::BrowsingMode);
    EXPECT_TRUE(manager->sourceList().browsingPath().isEmpty());

    // An item without parents has no chain to show.
    const auto orphan = listItem(u"orphan"_qs);
    showResults({orphan}, u"or"_qs);
    // Nothing happens here: the single result stays in the list.
    manager->showParentsOfSelectedItem(kCommand, false, true);
    EXPECT_EQ(titles(manager->items()), QStringList{u"orphan"_qs});
}

// A listing made without hidden files would lack the very file that was asked about, so the file
// has to be among the rows and selected.
TEST_F(ItemListBrowsingTest, OptionUpListsTheFolderOfAnInvisibleFileWithTheFileSelected)
{
    const QString folder = QVTest::homePath() + u"/Browse"_qs;
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both files must exist before the item is made from its path and before the folder is listed.
    ASSERT_TRUE(QVTest::writeFile(folder + u"/visible.txt"_qs));
    ASSERT_TRUE(QVTest::writeFile(folder + u"/.hidden.txt"_qs));
    const auto hidden = QVZRItemFactories::itemWithPath(folder + u"/.hidden.txt"_qs, QString());
    ASSERT_NE(hidden, nullptr);
    showResults({listItem(u"other"_qs), hidden}, u"hi"_qs, 1);
    delegate.listOpen = true;

    manager->showParentsOfSelectedItem(kOption, false, true);
    ASSERT_NE(manager->selectedItem(), nullptr);
    EXPECT_EQ(manager->selectedItem()->path(), folder + u"/.hidden.txt"_qs);
    // The visible file and the hidden one.
    EXPECT_EQ(manager->numberOfItems(), 2);
    // A single entry, because the folder was reached from the file and not by entering it from the
    // results. The results leave no level behind.
    ASSERT_EQ(manager->sourceList().browsingPath().size(), 1);
    EXPECT_EQ(manager->displayContext()->parentItem()->path(), folder);
    EXPECT_TRUE(manager->displayContextOptions() & QVZRBrowseOptionDescendants);
}

// An item with one parent moves up to that parent's children. One with several has no single level
// above it, so the parents themselves are listed.
TEST_F(ItemListBrowsingTest, ItemWithTwoParentsMovesUpToTheListOfThem)
{
    const auto first = listItem(u"first parent"_qs);
    const auto second = listItem(u"second parent"_qs);
    const auto group = folderItem(u"group"_qs, 0);
    group->parents = QVZRItemList{first, second};
    const auto member = listItem(u"member"_qs, group);
    group->kids = {member, listItem(u"sibling"_qs, group)};
    showResults({member}, u"me"_qs);

    // The lone result moves up to its group…
    manager->showParentsOfSelectedItem(0, false, true);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"member"_qs, u"sibling"_qs}));
    EXPECT_EQ(manager->selectedItem(), member);
    // …and the group to its two parents.
    delegate.listOpen = true;
    manager->showParentsOfSelectedItem(0, false, true);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"first parent"_qs, u"second parent"_qs}));
}

// The results replace the list while "action" is selected, and moving up treats that item like a
// folder that was entered: its list, abbreviation and selection come back.
TEST_F(ItemListBrowsingTest, UpFromActionResultsSelectsTheItemThatRan)
{
    const auto action = listItem(u"action"_qs);
    showResults({listItem(u"a"_qs), action, listItem(u"b"_qs)}, u"ac"_qs, 1);
    delegate.listOpen = true;
    manager->setActionResultItems({listItem(u"r1"_qs), listItem(u"r2"_qs)}, 0, Mode::BrowsingMode, true, true);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"r1"_qs, u"r2"_qs}));
    EXPECT_TRUE(manager->isSubsearchInProgress());

    manager->showParentsOfSelectedItem(0, false, true);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"a"_qs, u"action"_qs, u"b"_qs}));
    EXPECT_EQ(manager->selectedItem(), action);
    EXPECT_EQ(manager->abbreviation(), u"ac"_qs);
}

TEST_F(ItemListBrowsingTest, ActionResultsEndASendToAndNoResultsBringTheSourceBack)
{
    showResults({listItem(u"source"_qs)}, u"so"_qs);
    manager->setSendToTargetItems({listItem(u"t1"_qs), listItem(u"t2"_qs)}, nullptr, u"t"_qs, false);
    // Counted after the targets are in place, so the one notification expected below is that of
    // the send-to ending and the source returning.
    const int before = contentChanges;
    manager->setActionResultItems({}, 0, Mode::BrowsingMode, false, false);
    EXPECT_FALSE(manager->isSendToInProgress());
    EXPECT_EQ(titles(manager->items()), QStringList{u"source"_qs});
    EXPECT_EQ(contentChanges, before + 1);
    EXPECT_EQ(delegate.target, nullptr);
}

TEST_F(ItemListBrowsingTest, RefreshWithEveryItemGoneMovesUpOneLevel)
{
    const auto folder = folderItem(u"folder"_qs, 2);
    showResults({listItem(u"a"_qs), folder}, u"fo"_qs, 1);
    delegate.listOpen = true;
    ASSERT_TRUE(manager->showChildrenOfItem(folder, 0, false));

    // New children keep the selected one selected.
    folder->kids = {listItem(u"folder/0"_qs, folder), folder->kids.at(1), folder->kids.at(0)};
    // The old children were read before the new list was assigned, so folder/2 and folder/1 have
    // changed places behind the new folder/0. The selected folder/2 must be found again in the new
    // list.
    manager->selectItemAtIndex(1);
    manager->refreshItemListContent();
    EXPECT_EQ(titles(manager->items()), (QStringList{u"folder/0"_qs, u"folder/2"_qs, u"folder/1"_qs}));
    EXPECT_EQ(manager->selectedItem()->displayName(), u"folder/2"_qs);

    // The folder now gives no children although its list of them is still filled. The refresh then
    // has nothing to show for this level and returns to the results, with the folder selected.
    folder->browsable = false;
    delegate.windowVisible = false;
    manager->refreshItemListContent();
    EXPECT_EQ(titles(manager->items()), (QStringList{u"a"_qs, u"folder"_qs}));
    EXPECT_EQ(manager->selectedItem(), folder);
    // A refresh never brings up a hidden window.
    EXPECT_EQ(windowShows, 0);
}

// A refusal returns false and leaves rows and path alone. An empty folder is entered all the same,
// and a single placeholder row takes the place of its children.
TEST_F(ItemListBrowsingTest, AnItemWithoutChildrenIsNotBrowsedAndAnEmptyFolderShowsThePlaceholder)
{
    const auto plain = listItem(u"plain"_qs);
    const auto empty = folderItem(u"empty"_qs, 0);
    showResults({plain, empty}, u"p"_qs);
    EXPECT_FALSE(manager->showChildrenOfItem(plain, 0, false));
    EXPECT_EQ(titles(manager->items()), (QStringList{u"plain"_qs, u"empty"_qs}));
    EXPECT_TRUE(manager->sourceList().browsingPath().isEmpty());

    delegate.listOpen = false;
    ASSERT_TRUE(manager->showChildrenOfItem(empty, 0, false));
    ASSERT_EQ(manager->numberOfItems(), 1);
    // Behaviour 2 marks a row that never opens its list and cannot have its selection changed,
    // which the next two checks confirm.
    EXPECT_EQ(manager->selectedItem()->singleItemListBehavior(), 2);
    EXPECT_FALSE(manager->allowsSelectionChanges());
    EXPECT_FALSE(delegate.listOpen);
}

// Siblings are the children of the item's parent. The item is looked up among them: "folder/2" is
// found at index 1.
TEST_F(ItemListBrowsingTest, SiblingsSelectTheItemOrTheLastWhenItIsNotAmongThem)
{
    const auto folder = folderItem(u"folder"_qs, 3);
    const auto middle = folder->kids.at(1);
    manager->showSiblingsOfItem(middle, true, true);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"folder/1"_qs, u"folder/2"_qs, u"folder/3"_qs}));
    EXPECT_EQ(manager->indexOfSelectedItem(), 1);
    EXPECT_EQ(manager->itemListMode(), Mode::BrowsingMode);

    // A parent that no longer lists the item.
    const auto stray = listItem(u"stray"_qs, folder);
    // The stray item names the folder as its parent but is not among its three children, so the
    // selection falls to the last one, index 2.
    manager->showSiblingsOfItem(stray, true, true);
    EXPECT_EQ(manager->indexOfSelectedItem(), 2);
}

TEST_F(ItemListBrowsingTest, BrowsingRootLeadsFromTheItemBackToItAlone)
{
    const auto folder = folderItem(u"folder"_qs, 2);
    manager->setBrowsingRoot(folder);
    const auto &path = manager->sourceList().browsingPath();
    ASSERT_EQ(path.size(), 2);
    EXPECT_NE(std::dynamic_pointer_cast<QVZRBrowsingRootItems>(path.first()->parentItem()), nullptr);
    EXPECT_EQ(path.last()->parentItem(), folder);

    manager->setItemListContent(folder->kids, 0, Mode::BrowsingMode, true);
    delegate.listOpen = true;
    manager->showParentsOfSelectedItem(0, false, true);
    EXPECT_EQ(titles(manager->items()), QStringList{u"folder"_qs});
    EXPECT_EQ(manager->itemListMode(), Mode::BrowsingMode);
}

} // namespace zinnor
