/*
 * Checks item groups: how they describe their size, where they sort, and how they obtain, keep and
 * exchange members. Distinct groups hold a list of their own, whereas a lazy group asks its rule
 * for items and picks those whose parent it is, keeping a separate count. Merging a rescanned twin
 * into a group updates it while keeping objects that are already registered. Comparing shared
 * pointers here compares addresses, so equal lists mean the very same item objects in the same
 * order, not just items that look alike.
 */
#include "GroupTestSupport.h"
#include "QVApplicationUtilities.h"
#include "QVZRBrowsingProxyItem.h"
#include "QVZRBrowsingRootItems.h"
#include "QVZRDistinctItemGroup.h"
#include "QVZRGenericItemGroup.h"
#include "QVZRItemSorting.h"
#include "QVZRLazyItemGroup.h"
#include "QVZRRegisteredObjects.h"
#include "QVZRSortedDistinctItemGroup.h"

namespace zinnor {

using ItemGroups = GroupTest;

namespace {

// A distinct group that counts its members under a notation of its own.
class TrackGroup : public QVZRDistinctItemGroup
{
public:
    using QVZRDistinctItemGroup::QVZRDistinctItemGroup;
    // Replaces the general name of a group, and appears both in the detail line and at the start
    // of the sort term.
    QString categoryName() const override { return QStringLiteral("Playlist"); }
    // Given in the singular; the summaries form the plural themselves, so two members read "2
    // tracks".
    QString itemNotation() const override { return QStringLiteral("track"); }
};

} // namespace

// The written form gives digits for none and one, while the spoken form uses the words "no" and
// "one" and puts "contains" in front.
TEST_F(ItemGroups, SummariesOfCounts)
{
    struct Case
    {
        quint64 count;
        const char *category;
        bool speakable;
        QString expected;
    };
    // The last expected text is built with the same number formatting as the application, because
    // the separator in 12345 depends on the locale.
    const QList<Case> cases = {
        {1, "item", false, QStringLiteral("1 item")},
        {0, "item", false, QStringLiteral("0 items")},
        {2, "song", false, QStringLiteral("2 songs")},
        {0, "item", true, QStringLiteral("contains no items")},
        {1, "item", true, QStringLiteral("contains one item")},
        // Spoken counts are plain numbers, never grouped.
        {12345, "item", true, QStringLiteral("contains 12345 items")},
        {12345, "item", false, QVZRLocalizedNumberString(12345) + QStringLiteral(" items")},
    };
    for (const Case &c : cases) {
        // The values are added to the message because the loop has no trace of its own to tell
        // which row failed.
        EXPECT_EQ(QVZRItemGroup::itemSummaryForCount(c.count, QString::fromLatin1(c.category), c.speakable), c.expected)
            << c.count << " " << c.category << " speakable " << c.speakable;
    }
}

TEST_F(ItemGroups, LabelsAreNullForNoMembers)
{
    // Null is stricter than empty: an empty but non-null string would fail here. Callers can thus
    // tell that there is no label.
    EXPECT_TRUE(QVZRItemGroup::labelWithCategoryName(QStringLiteral("item"), 0).isNull());
    EXPECT_EQ(QVZRItemGroup::labelWithCategoryName(QStringLiteral("item"), 1), QStringLiteral("1 item"));
    // The plural follows the rules for category names, "es" after "ss", and the capital letter is
    // kept.
    EXPECT_EQ(QVZRItemGroup::labelWithCategoryName(QStringLiteral("Address"), 3), QStringLiteral("3 Addresses"));
}

TEST_F(ItemGroups, GroupDescribesItselfByItsNotation)
{
    const auto group = QVZRItem::create<TrackGroup>(nullptr, QStringLiteral("mix"), QStringLiteral("Mix"),
                                                    QVZRItemList{makeItem("A"), makeItem("B")});
    // The detail line joins categoryName with the count, which uses itemNotation.
    EXPECT_EQ(group->primaryDetail(), QStringLiteral("Playlist (2 tracks)"));
    EXPECT_EQ(group->inspectorDetailsString(), QStringLiteral("2 tracks"));
    // The label stays general and does not follow the notation, unlike the value beside it.
    EXPECT_EQ(group->inspectorDetailsLabel(), QStringLiteral("Items"));
    EXPECT_EQ(group->accessibilityTitleContentDescriptionComponent(nullptr), QStringLiteral("contains 2 tracks"));
    // A plain QVZRItemGroup shows the name that TrackGroup overrides.
    EXPECT_EQ(QVZRItem::create<QVZRItemGroup>(nullptr, QStringLiteral("g"))->categoryName(),
              QStringLiteral("Item Group"));
}

TEST_F(ItemGroups, LargerGroupsOfAKindSortFirstAndBeforeLetters)
{
    QVZRItemList three;
    QVZRItemList thirty;
    for (int index = 0; index < 30; ++index) {
        const auto member = makeItem(QStringLiteral("Member %1").arg(index));
        thirty.append(member);
        // The small group shares its three members with the large one, so the groups differ in
        // size and name but not in the kind of member.
        if (index < 3)
            three.append(member);
    }
    // The names are chosen against the expected result: by name, A would come before Z, so the
    // large group can only come first through its size.
    const auto small = QVZRItem::create<TrackGroup>(nullptr, QStringLiteral("a"), QStringLiteral("A"), three);
    const auto large = QVZRItem::create<TrackGroup>(nullptr, QStringLiteral("z"), QStringLiteral("Z"), thirty);
    const auto plain = makeItem(QStringLiteral("Plain"));
    plain->kind = QStringLiteral("Album");

    // The sort term begins with a blank, which sorts before letters. That is why "Playlist"
    // precedes "Album" in the last comparison, although P follows A.
    EXPECT_TRUE(small->kindSortTerm().startsWith(QStringLiteral(" Playlist ")));
    // Ascending means that the first argument comes first. Both directions are checked, since a
    // sort needs the comparison to be consistent when the arguments are swapped.
    EXPECT_EQ(QVZRItemCompareByKind(*large, *small), QVComparisonResult::Ascending);
    EXPECT_EQ(QVZRItemCompareByKind(*small, *large), QVComparisonResult::Descending);
    EXPECT_EQ(QVZRItemCompareByKind(*small, *plain), QVComparisonResult::Ascending);
}

TEST_F(ItemGroups, LazyGroupFindsChildrenOfItselfAmongTheRuleItems)
{
    const auto rule = makeRule();
    const auto group = QVZRItem::create<QVZRLazyItemGroup>(rule, QStringLiteral("g"), QStringLiteral("Group"));
    // The group is passed as the parent, and this link is what makes the item a member; the group
    // itself is not told about it.
    const auto member = makeItem(QStringLiteral("Member"), QString(), group);
    // A twin of the group (equal, but another object) is not the parent.
    const auto twin = QVZRItem::create<QVZRLazyItemGroup>(rule, QStringLiteral("g"), QStringLiteral("Group"));
    const auto stranger = makeItem(QStringLiteral("Stranger"), QString(), twin);
    // One candidate belongs to the twin, one to the group and one directly to the rule, so a
    // single item is left. The stranger stands first, to show that a mismatch does not end the
    // search.
    rule->ruleItems = {stranger, member, makeItem(QStringLiteral("Loose"), QString(), rule)};

    EXPECT_EQ(group->items(), QVZRItemList{member});
    // ListRule records the options it was asked with and starts at -1, so this value can only come
    // from the enumeration that items() caused.
    EXPECT_EQ(rule->askedOptions, 2);
    EXPECT_TRUE(group->hasChildren());
}

TEST_F(ItemGroups, LazyGroupWithoutCandidatesListsNothingButKeepsItsCount)
{
    const auto rule = makeRule();
    const auto group = QVZRItem::create<QVZRLazyItemGroup>(rule, QStringLiteral("g"), QStringLiteral("Group"));
    // The count is kept apart from the members: 4 set and 1 added make 5, although the rule has
    // nothing to hand out.
    group->setNumberOfItems(4);
    group->incrementNumberOfItems();

    // Listing has to come before the checks of the count, as it is the step that might overwrite 5
    // with the 0 items found.
    EXPECT_TRUE(group->children().isEmpty());
    EXPECT_EQ(group->numberOfItems(), 5u);
    EXPECT_EQ(QVZRItemGroup::itemSummary(*group), QStringLiteral("5 items"));
    EXPECT_TRUE(group->hasChildren());
}

TEST_F(ItemGroups, LazyGroupTakesTheCountOfItsRescannedTwin)
{
    const auto group = QVZRItem::create<QVZRLazyItemGroup>(nullptr, QStringLiteral("g"), QStringLiteral("Group"));
    group->setNumberOfItems(2);
    const auto twin = QVZRItem::create<QVZRLazyItemGroup>(nullptr, QStringLiteral("g"), QStringLiteral("Group"));
    twin->setNumberOfItems(7);
    QVZRRegisteredObjects registered;
    // The twin's number replaces the old one: 7, not 2 + 7.
    group->mergeWithItem(twin, registered);
    EXPECT_EQ(group->numberOfItems(), 7u);
}

TEST_F(ItemGroups, MembersMovedToAFreshBlockStayTheSameItemsInOrder)
{
    const QVZRItemList members{makeItem(QStringLiteral("First")), makeItem(QStringLiteral("Second")),
                               makeItem(QStringLiteral("Third"))};
    // An empty group, one whose array another list shares, one it holds alone.
    const auto empty = QVZRItem::create<QVZRDistinctItemGroup>(nullptr, QStringLiteral("e"), QStringLiteral("E"));
    // Moving has to cope with a group that has no members at all.
    empty->moveItemsToFreshBlock();
    EXPECT_EQ(empty->numberOfItems(), 0u);

    // Copying a QList shares its array until one side changes, so members, outside and the group
    // built from it start out on the same block.
    const QVZRItemList outside = members;
    const auto shared = QVZRItem::create<QVZRDistinctItemGroup>(nullptr, QStringLiteral("s"), QStringLiteral("S"),
                                                                outside);
    shared->moveItemsToFreshBlock();
    // The list is compared after the move, which must carry over the same objects in the same
    // order.
    EXPECT_EQ(shared->items(), members);
    EXPECT_EQ(outside, members) << "a list sharing the old array keeps its items";

    // Built from a pair of iterators and not by copying the list, so this group gets an array that
    // no other list shares.
    const auto alone = QVZRItem::create<QVZRDistinctItemGroup>(nullptr, QStringLiteral("a"), QStringLiteral("A"),
                                                               QVZRItemList(members.cbegin(), members.cend()));
    // The address of the array is noted so that a move that changed nothing would be noticed.
    const auto *before = alone->items().constData();
    alone->moveItemsToFreshBlock();
    EXPECT_NE(alone->items().constData(), before);
    EXPECT_EQ(alone->items(), members);
    // The loop variable is a reference because a copy would add a fourth owner. A leftover old
    // array would also raise the count above 3.
    for (const std::shared_ptr<QVZRItem> &member : members)
        EXPECT_EQ(member.use_count(), 3) << "the array members and outside share, and each group's own: no more";
}

TEST_F(ItemGroups, EqualRescannedMembersKeepTheArrayNewOnesReplaceIt)
{
    const auto first = makeItem(QStringLiteral("First"));
    const auto second = makeItem(QStringLiteral("Second"));
    const auto group = QVZRItem::create<QVZRDistinctItemGroup>(nullptr, QStringLiteral("g"), QStringLiteral("G"),
                                                               QVZRItemList{first, second});
    QVZRRegisteredObjects registered;
    // These are the objects known before the merge; the equal copies in the twins are matched
    // against them.
    registered.addItem(first);
    registered.addItem(second);

    // The twin holds equal copies: the group keeps its array object.
    const auto twin = QVZRItem::create<QVZRDistinctItemGroup>(
        nullptr, QStringLiteral("g"), QStringLiteral("G"),
        QVZRItemList{makeItem(QStringLiteral("First")), makeItem(QStringLiteral("Second"))});
    // The address of the array, not just its content, has to survive the merge.
    const auto *arrayBefore = group->items().constData();
    group->mergeWithItem(twin, registered);
    EXPECT_EQ(group->items().constData(), arrayBefore);
    // The group still holds the original object and not the twin's equal copy.
    EXPECT_EQ(group->items().at(0), first);

    // A new member replaces the array, is kept itself and is registered;
    // the old members stay the registered objects.
    const auto third = makeItem(QStringLiteral("Third"));
    // The first two members are new copies of known items, and only the third is unknown, so one
    // merge covers both cases.
    const auto grown = QVZRItem::create<QVZRDistinctItemGroup>(
        nullptr, QStringLiteral("g"), QStringLiteral("G"),
        QVZRItemList{makeItem(QStringLiteral("First")), makeItem(QStringLiteral("Second")), third});
    group->mergeWithItem(grown, registered);
    ASSERT_EQ(group->numberOfItems(), 3u);
    // Although the array is replaced, the copies in grown give way to the registered originals.
    EXPECT_EQ(group->items().at(0), first);
    EXPECT_EQ(group->items().at(1), second);
    EXPECT_EQ(group->items().at(2), third);
    // Registration matters for later merges, which can then find this object when an equal copy
    // turns up.
    EXPECT_EQ(registered.member(third), third);
}

TEST_F(ItemGroups, DistinctGroupWritesItsMembersToThePasteboard)
{
    const auto members = QVZRItemList{makeItem(QStringLiteral("A")), makeItem(QStringLiteral("B"))};
    const auto group
        = QVZRItem::create<QVZRDistinctItemGroup>(nullptr, QStringLiteral("g"), QStringLiteral("G"), members);
    // The group offers its members themselves, in their order, and not itself as one entry.
    EXPECT_EQ(group->pasteboardWriterItems(), members);
}

TEST_F(ItemGroups, SortedGroupKeepsItsOrderWhateverTheOptions)
{
    const auto zulu = makeItem(QStringLiteral("Zulu"));
    const auto alpha = makeItem(QStringLiteral("Alpha"));
    // The members are given against the alphabet, so that sorting by name would be visible.
    const QVZRItemList members = {zulu, alpha};
    const auto sorted
        = QVZRItem::create<QVZRSortedDistinctItemGroup>(nullptr, QStringLiteral("s"), QStringLiteral("S"), members);
    const auto plain
        = QVZRItem::create<QVZRDistinctItemGroup>(nullptr, QStringLiteral("p"), QStringLiteral("P"), members);
    // The values are cast one by one because the braces need a single type. No option may disturb
    // the given order.
    for (const quint64 options : {quint64(0), quint64(0x800), quint64(0x1000)})
        EXPECT_EQ(sorted->children(options), members) << options;
    // The counterpart: the plain distinct group sorts the same two members by name.
    EXPECT_EQ(namesOf(plain->children(0)), (QStringList{"Alpha", "Zulu"}));
}

TEST_F(ItemGroups, DisplayGroupsStandForTheirMakers)
{
    const auto selected = makeItem(QStringLiteral("Selected"));
    const auto returned = QVZRItemList{makeItem(QStringLiteral("Returned"))};
    const auto proxy = QVZRBrowsingProxyItem::proxyWithParentItem(selected, returned);
    // The proxy counts as equal to the item it was made from, though it is another object; an
    // unrelated item is the control.
    EXPECT_TRUE(proxy->isEqual(*selected));
    EXPECT_FALSE(proxy->isEqual(*makeItem(QStringLiteral("Other"))));
    // The children are the returned items, not those of the selected item.
    EXPECT_EQ(proxy->children(), returned);

    const auto root = QVZRBrowsingRootItems::browsingRootWithItems(returned);
    // The root stands at the top, so it has neither a parent nor a resource locator of its own.
    EXPECT_FALSE(root->parentObject());
    EXPECT_TRUE(root->resourceLocator().isEmpty());
    EXPECT_EQ(root->items(), returned);

    QImage bitmap(4, 4, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before use.
    bitmap.fill(Qt::red);
    const auto generic = QVZRGenericItemGroup::groupWithName(QStringLiteral("Found"), returned, QVImage(bitmap));
    EXPECT_EQ(generic->displayName(), QStringLiteral("Found"));
    // The icon is asked for at 32 × 32 although the bitmap is 4 × 4: a small source must still
    // give an image.
    EXPECT_FALSE(generic->iconWithSize(QSizeF(32, 32), true).isNull());
}

} // namespace zinnor
