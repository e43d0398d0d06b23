// Clipboard History and Clear Clipboard History over a history the test
// holds: the list, its subtitle, and what clearing leaves on the screen.
#include "QVZRAction.h"
#include "QVZRClipboard.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardHistoryActions.h"
#include "QVZRItemFactories.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A history held in memory. Tests fill entries directly, and clears counts the calls, which tells
// a history that was cleared from one that was empty anyway.
class FakeHistory : public QVZRClipboardHistory
{
public:
    QList<std::shared_ptr<QVZRItem>> items() const override { return entries; }
    void clearHistory() override
    {
        entries.clear();
        ++clears;
    }
    QList<std::shared_ptr<QVZRItem>> entries;
    int clears = 0;
};

class ClipboardHistoryActions : public ::testing::Test
{
protected:
    // The action asks a process-wide history, so each test installs a fresh one before using an
    // action, and TearDown takes it out again so that no later test sees these entries.
    void SetUp() override
    {
        history = std::make_shared<FakeHistory>();
        QVZRClipboardHistory::setClipboardHistory(history);
    }
    void TearDown() override { QVZRClipboardHistory::setClipboardHistory(nullptr); }
    // Gives null for both arguments, so the text comes from the item and the installed history
    // alone.
    static QString subtitle(const std::shared_ptr<QVZRItem> &item)
    {
        return item->itemListSubtitleForDisplayContext(nullptr, nullptr);
    }
    std::shared_ptr<FakeHistory> history;
};

// An empty history must not look like a dead end: the action still claims children and answers
// with browsing, although the list it then shows is empty.
TEST_F(ClipboardHistoryActions, EmptyHistoryIsStillBrowsable)
{
    const auto &action = QVZRClipboardHistoryListAction::sharedInstance();
    EXPECT_EQ(action->className(), QStringLiteral("QVZRClipboardHistoryAction"));
    EXPECT_EQ(subtitle(action), QStringLiteral("no items"));
    EXPECT_TRUE(action->hasChildrenForDisplayContext(nullptr, 0));
    EXPECT_EQ(action->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseBrowseChildren);
    EXPECT_TRUE(action->children().isEmpty());
    EXPECT_EQ(action->itemListMode(), 4);
    EXPECT_EQ(action->singleItemListBehavior(), 1);
}

// The action is a shared instance and is never told about a change. Its subtitle goes from "1
// item" to "2 items" just because it asks the installed history anew each time.
TEST_F(ClipboardHistoryActions, ListsTheEntriesInTheHistorysOrder)
{
    const auto &action = QVZRClipboardHistoryListAction::sharedInstance();
    history->entries = {QVZRItemFactories::itemWithString(QStringLiteral("newest"))};
    EXPECT_EQ(subtitle(action), QStringLiteral("1 item"));
    history->entries.append(QVZRItemFactories::itemWithString(QStringLiteral("older")));
    EXPECT_EQ(subtitle(action), QStringLiteral("2 items"));
    // The lists hold shared pointers, so this demands the very same objects in the same order, not
    // merely equal texts.
    EXPECT_EQ(action->children(), history->entries);
    // With an item to act on, the action fails; it browses when opened without one.
    EXPECT_EQ(action->openInDisplayContext(nullptr, history->entries.first(), 0, nullptr), QVZRActionResponseFailed);
}

// Clearing is refused while an item is given, and the counter proves that nothing was cleared in
// that case. Without an item it clears once and hands back the shared list action as its one
// result, whose subtitle already reflects the emptied history.
TEST_F(ClipboardHistoryActions, ClearingShowsTheEmptyHistoryAction)
{
    history->entries = {QVZRItemFactories::itemWithString(QStringLiteral("copied"))};
    const auto clear = QVZRAction::actionWithParent<QVZRClearClipboardHistoryAction>(nullptr);
    QVZRItemList items;
    EXPECT_EQ(clear->openInDisplayContext(nullptr, history->entries.first(), 0, &items), QVZRActionResponseFailed);
    EXPECT_EQ(history->clears, 0);

    EXPECT_EQ(clear->openInDisplayContext(nullptr, nullptr, 0, &items), 12);
    EXPECT_EQ(history->clears, 1);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first(), QVZRClipboardHistoryListAction::sharedInstance());
    EXPECT_EQ(subtitle(items.first()), QStringLiteral("no items"));
}

// The factory can make the action once the classes are registered; the name compared is the one
// that is not localized.
TEST_F(ClipboardHistoryActions, RegisteredByClassName)
{
    QVZRClipboard::registerClasses();
    EXPECT_TRUE(QVZRActionFactory::contains<QVZRClearClipboardHistoryAction>());
    const auto made = QVZRActionFactory::create<QVZRClearClipboardHistoryAction>(nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->nonLocalizedActionName(), QStringLiteral("Clear Clipboard History"));
}

} // namespace

} // namespace zinnor
