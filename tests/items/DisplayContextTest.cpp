// Display contexts, siblings, information items and the placeholder, alert
// and content items of lists.
#include "ItemProtocolSupport.h"
#include "QVZRAlertItem.h"
#include "QVZRContentItem.h"
#include "QVZRDisplayContext.h"
#include "QVZREmptyListItem.h"
#include "QVZRInfoItem.h"
#include "QVZRRuleItem.h"

namespace zinnor {

namespace {

// A rule with a rule item; it lists one folder's contents when told so.
class BrowsingRule : public FakeRule
{
public:
    // Made on the first call, because shared_from_this() does not work inside a constructor; the
    // rule must therefore be owned by a shared_ptr. The result is kept, so later calls give the
    // same object and tests may compare pointers. The rule owns its item while items hold their
    // parent weakly, so the two do not keep each other alive.
    std::shared_ptr<QVZRItem> ruleItem() override
    {
        if (!m_ruleItem)
            m_ruleItem = QVZRItem::create<QVZRRuleItem>(shared_from_this(), QString());
        return m_ruleItem;
    }
    bool listsFolderContents() const override { return folderContents; }

    // Read at the time of the question, so a test may set it after making the rule and before
    // building a context.
    bool folderContents = false;

private:
    std::shared_ptr<QVZRItem> m_ruleItem;
};

// A store whose categories a test sets.
class CategoryStore : public FakeItemStore
{
public:
    // A name that was not inserted gives a null pointer, which stands for a category the store
    // does not know.
    std::shared_ptr<QVZRItem> categoryWithName(const QString &name) override { return categories.value(name); }
    QHash<QString, std::shared_ptr<QVZRItem>> categories;
};

} // namespace

class DisplayContext : public ProtocolTest
{ };

TEST_F(DisplayContext, EqualByOptionsAndParentWhateverTheSubsearch)
{
    const auto parent = makeProtocolItem(QStringLiteral("Parent"));
    // A second object with the same name, so the equality below cannot come from comparing
    // pointers.
    const auto twin = makeProtocolItem(QStringLiteral("Parent"));
    const auto first = QVZRDisplayContext::displayContextWithParentItem(
        parent, 0x20, std::make_shared<QVZRSubsearchResult>(QStringLiteral("ab"), QVZRItemList{}));
    // The sub-search differs in both its abbreviation and its items, while options and parent
    // match those of the first context.
    const auto second = QVZRDisplayContext::displayContextWithParentItem(
        twin, 0x20, std::make_shared<QVZRSubsearchResult>(QStringLiteral("xyz"), QVZRItemList{parent}));
    EXPECT_TRUE(first->isEqualToDisplayContext(*second));
    // Same parent, other options: the options alone are enough to make two contexts differ.
    EXPECT_FALSE(first->isEqualToDisplayContext(*QVZRDisplayContext::displayContextWithParentItem(parent, 0x100)));
    // A missing parent is compared from both sides, since either context may be the one without
    // it, and against itself, where two missing parents count as equal.
    const auto noParent = QVZRDisplayContext::displayContextWithParentItem(nullptr, 0x20);
    EXPECT_FALSE(first->isEqualToDisplayContext(*noParent));
    EXPECT_FALSE(noParent->isEqualToDisplayContext(*first));
    EXPECT_TRUE(noParent->isEqualToDisplayContext(*noParent));
    EXPECT_TRUE(QVZRDisplayContext(parent, 0x100).isBrowsingInfo());
    // The options are printed as eight hexadecimal digits, so 0x20 appears as 00000020, and the
    // sub-search is shown by its abbreviation.
    EXPECT_TRUE(first->description().contains(QStringLiteral("options=0x00000020 subsearchResult.abbreviation=ab")));
}

TEST_F(DisplayContext, FolderContentsListMakesAllItemsSiblingsWithoutSubsearch)
{
    const auto folderRule = std::make_shared<BrowsingRule>();
    folderRule->folderContents = true;
    const auto otherRule = std::make_shared<BrowsingRule>();
    const auto stranger = makeProtocolItem(QStringLiteral("Stranger"));
    const auto member = makeProtocolItem(QStringLiteral("Member"), folderRule);

    // With options 0 the folder list accepts even the stranger, which has no parent at all. With
    // 0x20 the same parent item accepts the member and refuses the stranger.
    const QVZRDisplayContext folderList(folderRule->ruleItem(), 0);
    EXPECT_TRUE(folderList.isShowingSiblingsOfItem(*stranger));
    EXPECT_TRUE(folderList.isShowingSiblingsOfItem(*member));
    // A sub-search compares parents.
    const QVZRDisplayContext folderSearch(folderRule->ruleItem(), 0x20);
    EXPECT_FALSE(folderSearch.isShowingSiblingsOfItem(*stranger));
    EXPECT_TRUE(folderSearch.isShowingSiblingsOfItem(*member));
    // Another rule's list has no siblings without the sub-search bit.
    const auto otherMember = makeProtocolItem(QStringLiteral("Other"), otherRule);
    // The item does belong to the rule whose list this is. It is refused because the rule does not
    // list folder contents and the options are 0, so parents are not compared.
    EXPECT_FALSE(QVZRDisplayContext(otherRule->ruleItem(), 0).isShowingSiblingsOfItem(*otherMember));
}

TEST_F(DisplayContext, ParentItemAndSiblings)
{
    const auto rule = std::make_shared<BrowsingRule>();
    const auto ruled = makeProtocolItem(QStringLiteral("Ruled"), rule);
    // The parent object is a rule, which is not an item; its rule item stands in for it. The
    // comparison is by pointer and relies on the rule keeping one rule item.
    EXPECT_EQ(ruled->parentItem(), rule->ruleItem());
    // The rule item's parent object is the rule as well. Going from there to the rule's item would
    // lead back to the start, so the chain of parent items has to end here.
    EXPECT_EQ(rule->ruleItem()->parentItem(), nullptr);

    const auto loose = makeProtocolItem(QStringLiteral("Loose"));
    EXPECT_EQ(loose->parentItem(), nullptr);
    // An item without a parent is its own single sibling; the list is not empty.
    EXPECT_EQ(loose->siblings(0), QVZRItemList{loose});

    const auto parent = makeProtocolItem(QStringLiteral("Parent"));
    const auto child = makeProtocolItem(QStringLiteral("Child"), parent);
    const auto other = makeProtocolItem(QStringLiteral("Other"), parent);
    // Siblings are read from the parent's children, so the list has to be filled before the
    // question. The item that asks is among them.
    parent->childItems = {child, other};
    EXPECT_EQ(child->siblings(0), (QVZRItemList{child, other}));
    EXPECT_EQ(child->parentItems(), QVZRItemList{parent});
}

TEST_F(DisplayContext, InfoItemsListNameCategoriesAndRule)
{
    auto categories = std::make_shared<CategoryStore>();
    // Category names are looked up through the shared store, so it has to be in place before the
    // info items are asked for.
    QVZRItemStore::setSharedStore(categories);
    const auto plain = makeProtocolItem(QStringLiteral("Plain"));
    QVZRItemList info = plain->infoItems();
    // The store knows no category yet and the item has no rule, so just the name is left.
    ASSERT_EQ(info.size(), 1);
    const auto name = std::dynamic_pointer_cast<QVZRInfoItem>(info.first());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->string(), QStringLiteral("Plain"));
    EXPECT_EQ(name->label(), QStringLiteral("Name"));
    EXPECT_EQ(name->type(), QVZRInfoItemTypeName);

    // An empty category gives a "Kind" item; one with members is listed itself.
    const auto rule = std::make_shared<BrowsingRule>();
    const auto song = makeProtocolItem(QStringLiteral("Tune"), rule);
    song->category = QStringLiteral("Song");
    song->subcategory = QStringLiteral("Music");
    const auto emptyCategory = makeProtocolItem(QStringLiteral("Songs"));
    const auto fullCategory = makeProtocolItem(QStringLiteral("Music Items"));
    // This one child is what makes the category count as filled; the other category stays without
    // children and takes the "Kind" path.
    fullCategory->childItems = {song};
    // The key is the category name the item reports, "Song", while the category item found under
    // it is called "Songs".
    categories->categories.insert(QStringLiteral("Song"), emptyCategory);
    categories->categories.insert(QStringLiteral("Music"), fullCategory);
    info = song->infoItems();
    // The four are the name, the filled category for "Music", a "Kind" item for "Song" and the
    // rule item. The subcategory comes before the category.
    ASSERT_EQ(info.size(), 4);
    EXPECT_EQ(info.at(1), fullCategory);
    const auto kind = std::dynamic_pointer_cast<QVZRInfoItem>(info.at(2));
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->label(), QStringLiteral("Kind"));
    // The text is the item's own category name, not "Songs", the title of the empty category item.
    EXPECT_EQ(kind->string(), QStringLiteral("Song"));
    EXPECT_EQ(kind->type(), QVZRInfoItemTypeDetail);
    EXPECT_EQ(info.at(3), rule->ruleItem());
}

TEST_F(DisplayContext, EmptyListItemLooksLikeTheItemBrowsedInto)
{
    auto folder = makeProtocolItem(QStringLiteral("Empty Folder"));
    folder->subcategory = QStringLiteral("Folder");
    // The placeholder stands in an empty list and borrows title, subtitle and locator from the
    // folder, yet it has no children and no info items of its own, so it leads nowhere further.
    const auto placeholder = QVZRItem::emptyListItemWithParentItem(folder);
    EXPECT_EQ(placeholder->titleForDisplayContext(nullptr), QStringLiteral("Empty Folder"));
    // Compared with the folder's own answer and not with a fixed text, so this holds however
    // subtitles are put together.
    EXPECT_EQ(placeholder->subtitleForDisplayContext(nullptr), folder->subtitleForDisplayContext(nullptr));
    EXPECT_EQ(placeholder->singleItemListBehavior(), 2);
    EXPECT_EQ(placeholder->resourceLocator(), folder->resourceLocator());
    EXPECT_FALSE(placeholder->hasChildren());
    EXPECT_TRUE(placeholder->infoItems().isEmpty());
    EXPECT_EQ(placeholder->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(DisplayContext, AlertItemAlertsAndKeepsTheList)
{
    // Has to exist before the item is opened, because the alert raised there is read back from it.
    AlertRecorder alerts;
    const auto rule = std::make_shared<BrowsingRule>();
    const auto item = QVZRAlertItem::alertItemWithParent(rule, QStringLiteral("Scan failed"),
                                                         QStringLiteral("No access"), QStringLiteral("Message"),
                                                         QStringLiteral("Details of it"));
    EXPECT_EQ(item->displayName(), QStringLiteral("Scan failed"));
    EXPECT_EQ(item->subtitleForDisplayContext(nullptr), QStringLiteral("No access"));
    // 0x100 is the option for browsing info. A plain item hides its subtitle in such a context;
    // the alert item shows it there too.
    const QVZRDisplayContext info(nullptr, 0x100);
    EXPECT_TRUE(item->shouldShowItemListSubtitleForDisplayContext(&info));
    EXPECT_EQ(item->categoryName(), QStringLiteral("Error"));
    EXPECT_EQ(item->iconName(false), QStringLiteral("Caution"));
    QVZRItemList returned;
    // The action answers with result items but hands back an empty list.
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, &returned), QVZRActionResponseShowResultItems);
    EXPECT_TRUE(returned.isEmpty());
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().messageText, QStringLiteral("Message"));
    EXPECT_EQ(alerts.alerts.first().informativeText, QStringLiteral("Details of it"));
    const QVOrderedDictionary<QString, QVariant> properties = item->labeledProperties();
    // The details are the single property; the "Kind" that a plain item lists is absent here.
    EXPECT_EQ(properties.count(), 1);
    EXPECT_EQ(properties.value(QStringLiteral("Info")).toString(), QStringLiteral("Details of it"));
    EXPECT_TRUE(item->infoItems().isEmpty());
}

TEST_F(DisplayContext, ContentItemBrowsesWithItsOwnOptions)
{
    // Shows its children when asked with 0x40 and hides them otherwise, so the tests can tell
    // which options reached it.
    struct OptionsItem : ProtocolItem
    {
        using ProtocolItem::ProtocolItem;
        bool hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64 options) const override
        {
            return options & 0x40;
        }
        QVZRItemList children(quint64 options, std::shared_ptr<QVZRItem> *) const override
        {
            return (options & 0x40) ? childItems : QVZRItemList();
        }
    };
    const auto bundle = QVZRItem::create<OptionsItem>(nullptr, QStringLiteral("b"), QStringLiteral("Bundle"));
    bundle->childItems = {makeProtocolItem(QStringLiteral("Contents"))};
    const auto content = QVZRContentItem::contentItemWithItem(bundle, QStringLiteral("Package Contents"), 0x40);
    EXPECT_FALSE(bundle->hasChildren());
    // The caller passes 0, for which the bundle has no children. The yes can come about because
    // the content item brings in the 0x40 it was made with; children(0) below works the same way.
    EXPECT_TRUE(content->hasChildrenForDisplayContext(nullptr, 0));
    EXPECT_EQ(content->children(0).size(), 1);
    EXPECT_EQ(content->titleForDisplayContext(nullptr), QStringLiteral("Package Contents"));
    // Null and not merely empty: the content item has no subtitle at all.
    EXPECT_TRUE(content->subtitleForDisplayContext(nullptr).isNull());
    EXPECT_EQ(content->iconName(false), QStringLiteral("InfoBrowsing/Contents"));
}

} // namespace zinnor
