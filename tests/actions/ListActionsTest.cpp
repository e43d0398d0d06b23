// Recent Items and the clearing actions: the list they show, their
// subtitles, and what clearing leaves on the screen.
#include "ActionsTestSupport.h"
#include "QVZRBuiltInActions.h"
#include "QVZRItemFactories.h"
#include "QVZRListActions.h"
#include "QVZRRecentItems.h"
#include "QVZRTextInputHandler.h"

namespace zinnor {

namespace {

// Opens the recent items list and the two clearing actions directly, with a null display context,
// and checks the response, the items handed back and what stays stored. A null argument opens an
// action alone, while an item as argument sends it something, which these actions answer with a
// failure. The recent items live in one shared instance that outlasts a test, so the fixture
// empties it before and after each one. A subtitle is asked for again after each change, since it
// follows the stored items.
class ListActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        QVZRRecentItems::sharedInstance().clearRecentItems();
    }
    void TearDown() override
    {
        QVZRRecentItems::sharedInstance().clearRecentItems();
        ActionsTest::TearDown();
    }
    static QString subtitle(const std::shared_ptr<QVZRItem> &item)
    {
        return item->itemListSubtitleForDisplayContext(nullptr, nullptr);
    }
    // Result items are written through the pointer into the returned value, so a test reads the
    // response and the items of the same call together.
    static Opened open(const std::shared_ptr<QVZRItem> &action, const std::shared_ptr<QVZRItem> &argument)
    {
        Opened opened;
        opened.response = action->openInDisplayContext(nullptr, argument, 0, &opened.items);
        return opened;
    }
};

TEST_F(ListActions, EmptyRecentItemsAreStillBrowsable)
{
    const auto &recent = QVZRRecentItemsAction::sharedInstance();
    EXPECT_EQ(subtitle(recent), QStringLiteral("no items"));
    EXPECT_TRUE(recent->hasChildrenForDisplayContext(nullptr, 0));
    EXPECT_EQ(open(recent, nullptr).response, QVZRActionResponseBrowseChildren);
    EXPECT_TRUE(recent->children().isEmpty());
    EXPECT_EQ(recent->itemListMode(), 2);
    EXPECT_FALSE(recent->shouldAddToRecentItems());
}

TEST_F(ListActions, RecentItemsListTheirItemsMostRecentFirst)
{
    const auto &recent = QVZRRecentItemsAction::sharedInstance();
    const auto first = QVZRItemFactories::itemWithString(QStringLiteral("first"));
    QVZRRecentItems::sharedInstance().addItem(first);
    EXPECT_EQ(subtitle(recent), QStringLiteral("1 item"));
    const auto second = QVZRItemFactories::itemWithString(QStringLiteral("second"));
    QVZRRecentItems::sharedInstance().addItem(second);
    EXPECT_EQ(subtitle(recent), QStringLiteral("2 items"));
    // List elements are shared pointers, so this compares identity as well as order: the very
    // items added come back, the later one in front.
    EXPECT_EQ(recent->children(), (QVZRItemList{second, first}));
    // Sent an item, it fails.
    EXPECT_EQ(open(recent, first).response, QVZRActionResponseFailed);
}

TEST_F(ListActions, ClearRecentItemsShowsTheEmptyRecentItems)
{
    QVZRRecentItems::sharedInstance().addItem(QVZRItemFactories::itemWithString(QStringLiteral("used")));
    const auto clear = QVZRAction::actionWithParent<QVZRClearRecentItemsAction>(rule);
    EXPECT_EQ(open(clear, QVZRItemFactories::itemWithString(QStringLiteral("x"))).response, QVZRActionResponseFailed);
    // The refused call must not have cleared anything, so the one stored item is counted before
    // the real run.
    EXPECT_EQ(QVZRRecentItems::sharedInstance().items().size(), 1);

    const Opened opened = open(clear, nullptr);
    EXPECT_EQ(opened.response, QVZRActionResponseShowResultItemsWithoutInstantSend);
    // Pins the number behind the name: renumbering the enumeration would pass the line above and
    // fail here.
    EXPECT_EQ(int(opened.response), 12);
    ASSERT_EQ(opened.items.size(), 1);
    // The result is the shared instance itself, not another action of the same class.
    EXPECT_EQ(opened.items.first(), QVZRRecentItemsAction::sharedInstance());
    EXPECT_EQ(subtitle(opened.items.first()), QStringLiteral("no items"));
    EXPECT_TRUE(QVZRRecentItems::sharedInstance().items().isEmpty());
}

TEST_F(ListActions, ClearTextInputHistoryForgetsEveryHistory)
{
    QVZRItemTextInputHandler handler(QVZRItemFactories::itemWithString(QStringLiteral("owner")));
    handler.registerTextInputHistoryString(QStringLiteral("typed before"));
    ASSERT_EQ(handler.textInputHistoryString(), QStringLiteral("typed before"));
    const auto clear = QVZRAction::actionWithParent<QVZRClearTextInputHistoryAction>(rule);
    EXPECT_EQ(open(clear, QVZRItemFactories::itemWithString(QStringLiteral("x"))).response, QVZRActionResponseFailed);
    // A refused call leaves the history alone, which proves that the later run alone empties it.
    EXPECT_EQ(handler.textInputHistoryString(), QStringLiteral("typed before"));
    EXPECT_EQ(open(clear, nullptr).response, QVZRActionResponseShowResultItems);
    EXPECT_TRUE(handler.textInputHistoryString().isEmpty());
    // The last text is kept apart from any one handler and has to go too. A null string is asked
    // for here, which is stricter than an empty one.
    EXPECT_TRUE(QVZRTextInputHandler::lastTextInputString().isNull());
}

TEST_F(ListActions, ScannerListsTheSharedRecentItemsUnderTheRule)
{
    QVZRBuiltInActions::registerClasses();
    const auto scanner = QVZRIndexScannerBase::make<QVZRActionScanner>(rule);
    ASSERT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    const QVZRItemList items = scanner->items();
    // Cast to the base type so that it can be counted among the list's elements, by identity.
    const auto shared = std::static_pointer_cast<QVZRItem>(QVZRRecentItemsAction::sharedInstance());
    EXPECT_EQ(items.count(shared), 1);
    EXPECT_EQ(shared->parentObject(), rule);
    // The test holds no pointer to the clearing actions in the list, so they are recognised by
    // class name.
    QStringList classes;
    for (const auto &item : items)
        classes.append(item->className());
    EXPECT_TRUE(classes.contains(QVZRClearRecentItemsAction::staticClassName()));
    EXPECT_TRUE(classes.contains(QVZRClearTextInputHistoryAction::staticClassName()));
    // Recent Items comes after the transformations, as the last of the list.
    EXPECT_LT(classes.lastIndexOf(QStringLiteral("QVZRStringTransformationAction")),
              classes.indexOf(QVZRRecentItemsAction::staticClassName()));
}

} // namespace

} // namespace zinnor
