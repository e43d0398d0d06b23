// The result list as the controller serves it: the number of rows shown,
// staging by Shift-, Super- and Control-clicks, staging by dragging over
// rows, double clicks, and what may be dragged out.
#include "ControllerTestSupport.h"

#include "QVRange.h"
#include "QVZRItemFactories.h"
#include "QVZRResultListDelegate.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zinnor {

namespace QVControllerTest {

namespace {

// Feeds clicks and drags to the result list's delegate, the way a list view would, and checks what
// the controller and the item list make of them. Content goes in through show() or
// setItemListContent(), events go to controller().resultList(), and results are read back from
// list(). Expected rows are 1-based, while the drag calls take 0-based rows and ranges of a start
// and a length. A drag runs in order: begin on a row, select ranges any number of times, then end.
class ListDelegate : public ControllerFixture
{
protected:
    // The rows (1-based, as the user counts them) of the staged items.
    QList<int> stagedRows() const
    {
        // Walks the list from the top, so the rows come out ascending whatever order they were
        // staged in. A staged item that is no longer in the list does not show up here.
        QList<int> rows;
        const QVZRItemList items = list().items();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (list().isStagedItem(*items.at(i)))
                rows.append(int(i) + 1);
        return rows;
    }
    void click(Qt::KeyboardModifiers modifiers, int fromRow, int toRow)
    {
        // The delegate counts rows from 0, so click(modifiers, 2, 5) arrives as rows 1 and 4.
        controller().resultList().itemListViewControllerLeftMouseDown(modifiers, fromRow - 1, toRow - 1);
    }
};

} // namespace

TEST_F(ListDelegate, VisibleRowsDependOnTheListMode)
{
    struct Case
    {
        qint64 mode;
        qint64 rows;
    };
    // These counts hold while neither row setting has been stored by the test; the stored values
    // come afterwards.
    for (const Case &test : {Case{QVZRMainItemListManager::DefaultMode, 7},
                             Case{QVZRMainItemListManager::BrowsingMode, 13},
                             Case{QVZRMainItemListManager::RecentItemsMode, 13},
                             Case{QVZRMainItemListManager::RunningApplicationsMode, 32},
                             Case{QVZRMainItemListManager::SendToTransientSourceMode, 32}}) {
        SCOPED_TRACE(test.mode);
        list().setItemListMode(test.mode);
        EXPECT_EQ(controller().maxVisibleItemListRows(), test.rows);
    }
    // A stored number replaces the built-in count: 9 instead of 7 by default, 20 instead of 13
    // while browsing.
    QVUserDefaults::standardUserDefaults().setInteger(9, QStringLiteral("ItemListVisibleRows"));
    QVUserDefaults::standardUserDefaults().setInteger(20, QStringLiteral("ItemListVisibleRowsWhileBrowsing"));
    // The loop left the list in the send-to source mode, which shows 32 rows, so the mode has to
    // go back before the 9 can be seen.
    list().setItemListMode(QVZRMainItemListManager::DefaultMode);
    EXPECT_EQ(controller().maxVisibleItemListRows(), 9);
    list().setItemListMode(QVZRMainItemListManager::BrowsingMode);
    EXPECT_EQ(controller().maxVisibleItemListRows(), 20);
}

TEST_F(ListDelegate, ClicksStageAsTheirModifiersSay)
{
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        // The row the click starts from; "to" is the row clicked.
        int from;
        int to;
        QList<int> staged;
    };
    // Shift takes the whole range in either direction, both ends included, but nothing when both
    // ends are the same row. Super and Control take just the two ends: 1 to 3 leaves row 2 alone.
    // Shift and Super together match neither rule and stage nothing.
    const QList<Case> cases = {
        {"shift-click over a range", Qt::ShiftModifier, 2, 5, {2, 3, 4, 5}},
        {"shift-click upwards", Qt::ShiftModifier, 5, 3, {3, 4, 5}},
        {"shift-click on the same row", Qt::ShiftModifier, 4, 4, {}},
        {"super-click", Qt::MetaModifier, 1, 3, {1, 3}},
        {"control-click", Qt::ControlModifier, 2, 6, {2, 6}},
        {"plain click", Qt::NoModifier, 1, 3, {}},
        {"alt-click", Qt::AltModifier, 1, 3, {}},
        {"shift-super click", Qt::ShiftModifier | Qt::MetaModifier, 1, 3, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Staging outlives the content it was made in, so each case starts
        // with none.
        list().unstageAllItems();
        show(makeItems(QStringLiteral("I"), 7));
        click(test.modifiers, test.from, test.to);
        EXPECT_EQ(stagedRows(), test.staged);
    }
}

TEST_F(ListDelegate, ClicksOnStagedRowsUnstage)
{
    show(makeItems(QStringLiteral("I"), 7));
    click(Qt::ShiftModifier, 2, 5);
    ASSERT_EQ(stagedRows(), (QList<int>{2, 3, 4, 5}));
    // From a staged row to a staged row: the range is unstaged.
    click(Qt::ShiftModifier, 3, 4);
    EXPECT_EQ(stagedRows(), (QList<int>{2, 5}));
    // Super-click toggles the row clicked.
    click(Qt::MetaModifier, 2, 5);
    // Row 2, where the click starts, was staged already and stays so; just row 5 flips.
    EXPECT_EQ(stagedRows(), QList<int>{2});
    // The same toggle in the other direction: row 6 was not staged, so it joins row 2.
    click(Qt::ControlModifier, 2, 6);
    EXPECT_EQ(stagedRows(), (QList<int>{2, 6}));
}

TEST_F(ListDelegate, DragSelectionStagesTheRowsPassedOver)
{
    show(makeItems(QStringLiteral("I"), 7));
    controller().resultList().willBeginDragSelectionFromRow(1, std::nullopt);
    // Start 1 and length 2 cover indexes 1 and 2, which are rows 2 and 3 for the user.
    controller().resultList().dragSelectRowsInRange(QVRange{1, 2});
    EXPECT_EQ(stagedRows(), (QList<int>{2, 3}));
    // Each call passes the whole range since the drag began, not the rows added since the last
    // call.
    controller().resultList().dragSelectRowsInRange(QVRange{1, 4});
    EXPECT_EQ(stagedRows(), (QList<int>{2, 3, 4, 5}));
    // Back up: rows left behind are unstaged again.
    controller().resultList().dragSelectRowsInRange(QVRange{1, 3});
    EXPECT_EQ(stagedRows(), (QList<int>{2, 3, 4}));
    controller().resultList().didEndDragSelectingRange(QVRange{1, 3});
    EXPECT_EQ(stagedRows(), (QList<int>{2, 3, 4}));
}

TEST_F(ListDelegate, DragSelectionEndingOnOneRowStagesNothingNew)
{
    show(makeItems(QStringLiteral("I"), 7));
    // Neither row is staged yet, so both become staged. They lie outside the drag below and must
    // survive it.
    click(Qt::MetaModifier, 6, 7);
    ASSERT_EQ(stagedRows(), (QList<int>{6, 7}));
    controller().resultList().willBeginDragSelectionFromRow(1, std::nullopt);
    controller().resultList().dragSelectRowsInRange(QVRange{1, 3});
    EXPECT_EQ(stagedRows(), (QList<int>{2, 3, 4, 6, 7}));
    // Length 1 is the start row alone, which counts as no selection, so even row 2 ends up
    // unstaged.
    controller().resultList().dragSelectRowsInRange(QVRange{1, 1});
    controller().resultList().didEndDragSelectingRange(QVRange{1, 1});
    EXPECT_EQ(stagedRows(), (QList<int>{6, 7}));
}

TEST_F(ListDelegate, DragSelectionFromAStagedRowUnstages)
{
    show(makeItems(QStringLiteral("I"), 7));
    click(Qt::ShiftModifier, 1, 5);
    ASSERT_EQ(stagedRows(), (QList<int>{1, 2, 3, 4, 5}));
    // Index 2 is row 3, which is staged, and that makes the drag unstage the rows it covers.
    controller().resultList().willBeginDragSelectionFromRow(2, std::nullopt);
    controller().resultList().dragSelectRowsInRange(QVRange{2, 2});
    EXPECT_EQ(stagedRows(), (QList<int>{1, 2, 5}));
    // A shorter range gives back what the drag had unstaged.
    controller().resultList().dragSelectRowsInRange(QVRange{2, 1});
    // Row 3 is staged again although the range still covers it: a range of the start row alone
    // changes nothing in this direction either.
    EXPECT_EQ(stagedRows(), (QList<int>{1, 2, 3, 4, 5}));
}

TEST_F(ListDelegate, DoubleClickOpensUnlessItStages)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        int opens;
    };
    for (const Case &test : {Case{Qt::NoModifier, 1}, Case{Qt::AltModifier, 1}, Case{Qt::ShiftModifier, 0},
                             Case{Qt::MetaModifier, 0}, Case{Qt::ControlModifier, 0}}) {
        SCOPED_TRACE(int(test.modifiers));
        // Made anew for each case, so opens counted in one case cannot carry over into the next.
        const auto item = makeItem(QStringLiteral("Doc"), QVZRActionResponseNone);
        show({item});
        controller().resultList().itemListViewControllerDoubleClick(test.modifiers);
        EXPECT_EQ(item->opens, test.opens);
    }
}

TEST_F(ListDelegate, RowsCannotBeDraggedDuringSendToOrSuggestions)
{
    show(makeItems(QStringLiteral("I"), 3));
    EXPECT_TRUE(controller().resultList().canDragItemListRows());
    list().setSendToTargetItems(makeItems(QStringLiteral("T"), 2), nullptr, QString(), false);
    EXPECT_FALSE(controller().resultList().canDragItemListRows());
    // Ends send-to first, so that the next refusal comes from the list mode and not from the
    // targets.
    list().resetSendTo();
    list().setItemListContent(makeItems(QStringLiteral("I"), 2), 0, QVZRMainItemListManager::SendToTransientSourceMode,
                              true);
    EXPECT_FALSE(controller().resultList().canDragItemListRows());
    list().setTextInputSuggestions(makeItems(QStringLiteral("S"), 2), true);
    EXPECT_FALSE(controller().resultList().canDragItemListRows());
}

TEST_F(ListDelegate, DraggingOutRecordsTheUseAndAFinishedDragHidesUnlessShiftIsHeld)
{
    const QVZRItemList items = makeItems(QStringLiteral("I"), 3);
    // Selects index 1, the second item, which is the one the drag must return.
    show(items, 1);
    EXPECT_EQ(controller().beginDraggingSelectedItems(), items.at(1));
    // The use is recorded as the drag begins, before it is known whether anything accepts the
    // drop.
    EXPECT_EQ(m_habitsRegistered, QStringList{QStringLiteral("I2:4")});

    // A drop that nobody took leaves the window open.
    controller().noteDragOperationDidEnd(Qt::IgnoreAction);
    EXPECT_TRUE(m_manager->calls.isEmpty());
    m_held = Qt::ShiftModifier;
    controller().noteDragOperationDidEnd(Qt::CopyAction);
    EXPECT_TRUE(m_manager->calls.isEmpty());
    m_held = Qt::NoModifier;
    // Stages rows 1 and 3, so the count of 0 at the end shows that a finished drag also clears the
    // staging.
    click(Qt::MetaModifier, 1, 3);
    controller().noteDragOperationDidEnd(Qt::MoveAction);
    EXPECT_EQ(m_manager->calls, QStringList{QStringLiteral("hide window")});
    EXPECT_EQ(list().numberOfStagedItems(), 0);
}

TEST_F(ListDelegate, MovedFilesLeaveTheListAfterTheDrag)
{
    QTemporaryDir folder;
    const QString kept = QDir(folder.path()).filePath(QStringLiteral("kept.txt"));
    const QString moved = QDir(folder.path()).filePath(QStringLiteral("moved.txt"));
    ASSERT_TRUE(QVTest::writeFile(kept) && QVTest::writeFile(moved));
    const QVZRItemList items = QVZRItemFactories::itemsWithPaths({kept, moved});
    ASSERT_EQ(items.size(), 2);
    show(items, 1);
    controller().beginDraggingSelectedItems();
    // Plays the part of the drop target, which takes the file away before the drag ends.
    ASSERT_TRUE(QFile::remove(moved));
    controller().noteDragOperationDidEnd(Qt::MoveAction);
    // The list is still whole right after the drag ends; the missing file drops out later, hence
    // the bounded wait below.
    EXPECT_EQ(list().items(), items);
    EXPECT_TRUE(QVTest::waitUntil([&] { return list().items().size() == 1; }, 3000));
    EXPECT_EQ(list().items().first()->path(), kept);
}

} // namespace QVControllerTest

} // namespace zinnor
