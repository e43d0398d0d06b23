/*
 * Checks the selection rules of a list controller: which index a request ends up at under three
 * behaviours, and which signals a change posts. One test feeds the static clampedIndex a table of
 * requests; the others go through setItems, the select calls and replacement, where the same
 * limits show up in a live controller. Index -1 stands for nothing selected, and selectedItem is
 * then null. Signals are counted by a helper that has to be connected before the first setItems.
 */
#include "QVZRItemListController.h"

#include <QObject>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Each call creates new items, so strings repeat between lists: makeItems(3) and makeItems(2) both
// hold item0 and item1. A count of 0 gives an empty list.
QVZRItemList makeItems(int count)
{
    QVZRItemList items;
    for (int i = 0; i < count; ++i)
        items.append(QVZRItem::create(nullptr, QStringLiteral("item%1").arg(i)));
    return items;
}

// Counts the controller's signals while it lives.
struct NotificationCounter
{
    explicit NotificationCounter(const QVZRItemListController *controller)
    {
        QObject::connect(controller, &QVZRItemListController::selectionDidChange, &context, [this] { ++selection; });
        QObject::connect(controller, &QVZRItemListController::contentDidChange, &context, [this] { ++content; });
    }
    // Receiver of both connections. It dies with the counter and so cuts them before the captured
    // this dangles; being a QObject, it also keeps the struct from being copied.
    QObject context;
    int selection = 0;
    int content = 0;
};

} // namespace

TEST(ItemListController, ClampsRequestsByBehaviour)
{
    const struct
    {
        qint64 behavior;
        bool wrap;
        qint64 requested;
        qint64 expected;
    } cases[] = {
        // Behaviour 0: 0 … 2.
        {0, false, -1, 0},
        {0, true, -1, 2},
        {0, false, 3, 2},
        {0, true, 3, 0},
        {0, false, 1, 1},
        {0, true, -7, 2},
        {0, false, 99, 2},
        // Behaviour 1: -1 … 2, -1 standing in front.
        {1, false, -1, -1},
        {1, false, -2, -1},
        {1, true, -2, 2},
        {1, true, 3, -1},
        {1, false, 3, 2},
        {1, false, 0, 0},
        // Behaviour 2: always -1.
        {2, false, 1, -1},
        {2, true, 5, -1},
    };
    // The count is 3 throughout. Wrapping depends on the range: 3 becomes 0 under behaviour 0, but
    // -1 under behaviour 1, where the empty position belongs to the cycle.
    for (const auto &c : cases)
        EXPECT_EQ(QVZRItemListController::clampedIndex(c.requested, c.wrap, 3, c.behavior), c.expected)
            << "behaviour " << c.behavior << " wrap " << c.wrap << " requested " << c.requested;
    // With no items even behaviour 0, which otherwise starts at 0, has nothing to select.
    for (qint64 behavior : {0, 1, 2})
        EXPECT_EQ(QVZRItemListController::clampedIndex(0, true, 0, behavior), -1);
}

TEST(ItemListController, MovesAndNotifiesUnderBehaviourZero)
{
    QVZRItemListController controller;
    NotificationCounter counter(&controller);
    controller.setItems(makeItems(3), 0);
    EXPECT_EQ(counter.content, 1);
    EXPECT_EQ(counter.selection, 0);

    controller.selectPreviousItem(); // -1 differs from 0: posts, stays at 0
    EXPECT_EQ(controller.indexOfSelectedItem(), 0);
    EXPECT_EQ(counter.selection, 1);
    controller.selectPreviousItemWrapAround();
    EXPECT_EQ(controller.indexOfSelectedItem(), 2);
    // From 2 this asks for 3, which is clamped back to 2; the wrapping call below turns the same
    // request into 0.
    controller.selectNextItem();
    EXPECT_EQ(controller.indexOfSelectedItem(), 2);
    controller.selectNextItemWrapAround();
    EXPECT_EQ(controller.indexOfSelectedItem(), 0);
    // Only the difference counts here: a request equal to the current index posts nothing, unlike
    // the -1 above.
    const int posted = counter.selection;
    controller.selectItemAtIndex(0); // already selected
    EXPECT_EQ(counter.selection, posted);
    EXPECT_EQ(controller.selectedItem(), controller.items().at(0));
}

TEST(ItemListController, NothingSelectedStandsInFrontUnderBehaviourOne)
{
    QVZRItemListController controller;
    controller.setSelectionBehavior(QVZRItemListController::NothingSelectedInFront);
    controller.setItems(makeItems(3), 0);
    controller.selectPreviousItem();
    EXPECT_EQ(controller.indexOfSelectedItem(), -1);
    EXPECT_EQ(controller.selectedItem(), nullptr);
    // From -1 this asks for -2, which wraps to 2; the next step asks for 3 and wraps to -1.
    controller.selectPreviousItemWrapAround();
    EXPECT_EQ(controller.indexOfSelectedItem(), 2);
    controller.selectNextItemWrapAround();
    EXPECT_EQ(controller.indexOfSelectedItem(), -1);
}

TEST(ItemListController, EmptyListOrBehaviourTwoSelectsNothing)
{
    QVZRItemListController controller;
    controller.setItems({}, 0);
    controller.selectLastItem();
    EXPECT_EQ(controller.indexOfSelectedItem(), -1);
    controller.setSelectionBehavior(QVZRItemListController::NeverSelected);
    controller.setItems(makeItems(3), 1);
    EXPECT_EQ(controller.indexOfSelectedItem(), -1);
    controller.selectFirstItem();
    EXPECT_EQ(controller.indexOfSelectedItem(), -1);
    EXPECT_EQ(controller.selectedItem(), nullptr);
}

TEST(ItemListController, SetItemsClampsWithoutSelectionNotification)
{
    QVZRItemListController controller;
    NotificationCounter counter(&controller);
    // Out-of-range starting indexes are clamped, not wrapped: 10 gives 2 and -4 gives 0.
    controller.setItems(makeItems(3), 10);
    EXPECT_EQ(controller.indexOfSelectedItem(), 2);
    controller.setItems(makeItems(3), -4);
    EXPECT_EQ(controller.indexOfSelectedItem(), 0);
    EXPECT_EQ(counter.content, 2);
    // The index went from 2 to 0 without a selection signal, so a listener has to take
    // contentDidChange as a possible change of selection too.
    EXPECT_EQ(counter.selection, 0);
}

TEST(ItemListController, ReplacingTheSelectedItem)
{
    QVZRItemListController controller;
    const QVZRItemList items = makeItems(3);
    controller.setItems(items, 1);
    const QVZRItemList replacements = makeItems(2);
    // The index stays 1, which now holds the first replacement.
    controller.replaceSelectedItemWithItems(replacements);
    EXPECT_EQ(controller.items(), (QVZRItemList{items[0], replacements[0], replacements[1], items[2]}));
    EXPECT_EQ(controller.selectedItem(), replacements[0]);

    controller.selectLastItem();
    // Index 3 of four items is removed; three remain, so the selection falls back to 2.
    controller.replaceSelectedItemWithItems({});
    EXPECT_EQ(controller.numberOfItems(), 3);
    EXPECT_EQ(controller.indexOfSelectedItem(), 2); // the new last item
    controller.selectItemAtIndex(1);
    controller.replaceSelectedItemWithItems({});
    EXPECT_EQ(controller.selectedItem(), replacements[1]); // the item that took its place

    controller.setSelectionBehavior(QVZRItemListController::NothingSelectedInFront);
    controller.selectItemAtIndex(-1);
    const QVZRItemList before = controller.items();
    // With nothing selected there is no place to replace, and the list stays as it was.
    controller.replaceSelectedItemWithItems(makeItems(1));
    EXPECT_EQ(controller.items(), before);

    const auto copy = controller.copy();
    EXPECT_EQ(copy->items(), controller.items());
    EXPECT_EQ(copy->indexOfSelectedItem(), controller.indexOfSelectedItem());
    // The copy takes the items and the index -1, but not the NothingSelectedInFront behaviour set
    // above.
    EXPECT_EQ(copy->selectionBehavior(), 0);
}

} // namespace zinnor
