/*
 * Drives the item list manager through its layers: the source list, send-to targets, text input
 * and an overlay, of which the front one answers for rows and selection. Content can change behind
 * the front layer, and the counters of the fixture show that this stays silent until the layer
 * comes forward. Other tests cover staging, deferred content, subsearches, subtitles and the
 * logging of shown results. Where a test runs several cases on the same manager, each case resets
 * what the one before it left. Counters are read before a step and compared after it, since the
 * setup notifies too.
 */
#include "EnvironmentGuard.h"
#include "ItemListManagerTestSupport.h"
#include "QVZRHabits.h"
#include "QVZRMultipleSelectionHandler.h"
#include "QVZRMultipleSelectionItem.h"
#include "TestSupport.h"

#include <QLoggingCategory>
#include <optional>

#include <QSignalSpy>

namespace zinnor {

// Stacks all four lists and takes them away from the front. The lists are compared by address, so
// the test tells which one has the focus even when two hold equal rows.
TEST_F(ItemListManagerTest, FocusGoesToOverlayThenResultThenTargetsThenSource)
{
    const QVZRItemList results{listItem(u"a"_qs), listItem(u"b"_qs)};
    const QVZRItemList targets{listItem(u"t1"_qs), listItem(u"t2"_qs)};
    const QVZRItemList overlay{listItem(u"o"_qs)};
    showResults(results, u"ab"_qs);
    EXPECT_EQ(&manager->focusedList(), &manager->sourceList());

    manager->setSendToTargetItems(targets, u"t"_qs);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"t1"_qs, u"t2"_qs}));
    manager->beginTextInput();
    // The empty result list is in front.
    EXPECT_EQ(&manager->focusedList(), &manager->textInputResultList());
    EXPECT_EQ(manager->numberOfItems(), 0);
    manager->setTextInputOverlay(overlay, 0, Mode::ClipboardHistoryMode);
    EXPECT_TRUE(manager->isShowingTextInputOverlay());
    EXPECT_EQ(titles(manager->items()), QStringList{u"o"_qs});

    // Each list leaving the front hands it back with a content notification.
    struct Step
    {
        std::function<void()> action;
        QVZRItemListNavigator *expected;
    };
    // The order is that of the layers from front to back: the overlay uncovers the text input,
    // that the targets, and these the source list. Another order would remove a list that is not
    // in front.
    const Step steps[] = {
        {[&] { manager->resetTextInputOverlayAndRestoreVisibility(true); }, &manager->textInputResultList()},
        {[&] { manager->endTextInput(); }, &manager->targetList()},
        {[&] { manager->resetSendTo(); }, &manager->sourceList()},
    };
    for (const Step &step : steps) {
        const int before = contentChanges;
        step.action();
        EXPECT_EQ(&manager->focusedList(), step.expected);
        // Exactly one: none would leave the old rows on screen, and two would load the same rows
        // again.
        EXPECT_EQ(contentChanges, before + 1);
    }
    // The source rows stayed as they were under the three other lists.
    EXPECT_EQ(titles(manager->items()), (QStringList{u"a"_qs, u"b"_qs}));
}

// New content for a covered list is stored at once but not announced. When the overlay goes, a
// single notification stands for the change.
TEST_F(ItemListManagerTest, ContentBehindTheOverlayStaysSilentUntilTheOverlayGoes)
{
    showResults({listItem(u"a"_qs)}, u"a"_qs);
    manager->setTextInputOverlay({listItem(u"o1"_qs), listItem(u"o2"_qs)}, 0, Mode::SnippetsMode);
    const int before = contentChanges;
    const int selectionsBefore = selectionChanges;
    manager->setActionResultItems({listItem(u"r1"_qs), listItem(u"r2"_qs)}, 1, Mode::BrowsingMode, true, false);
    EXPECT_EQ(contentChanges, before);
    EXPECT_EQ(selectionChanges, selectionsBefore);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"o1"_qs, u"o2"_qs}));

    manager->resetTextInputOverlayAndRestoreVisibility(false);
    EXPECT_EQ(contentChanges, before + 1);
    EXPECT_EQ(titles(manager->items()), (QStringList{u"r1"_qs, u"r2"_qs}));
    // The selection asked for while the list was covered is kept as well, not put back to the
    // first row.
    EXPECT_EQ(manager->indexOfSelectedItem(), 1);
}

// The row's own behaviour comes before the request: 2 keeps the list closed even if asked, 1 opens
// it unasked, and 0 follows the request.
TEST_F(ItemListManagerTest, AnItemAloneDecidesWhetherItsListOpens)
{
    const struct
    {
        qint64 behavior;
        bool askedToOpen;
        bool opens;
        bool allowsSelectionChanges;
    } cases[] = {
        {2, true, false, false}, // a placeholder never opens
        {1, false, true, true},  // a list of its own opens unasked
        {0, false, false, true},
        {0, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "behaviour " << c.behavior << " asked " << c.askedToOpen);
        auto item = listItem(u"only"_qs);
        item->single = c.behavior;
        // Starts from the opposite of the expected state, so the call has to open or close the
        // list itself; a call that did nothing would fail.
        delegate.listOpen = !c.opens;
        manager->setItemListContent({item}, 0, Mode::DefaultMode, c.askedToOpen);
        EXPECT_EQ(delegate.listOpen, c.opens);
        EXPECT_EQ(manager->allowsSelectionChanges(), c.allowsSelectionChanges);
    }
    // An empty list has nothing to select, so it refuses selection changes as the placeholder
    // does.
    manager->setItemListContent(QVZRItemList(), 0, Mode::DefaultMode, false);
    EXPECT_FALSE(manager->allowsSelectionChanges());
}

// Deferring needs the request and the permission. With either one missing the new rows replace the
// old ones at once.
TEST_F(ItemListManagerTest, DeferredContentIsKeptAsideOnlyWhileBothFlagsAreSet)
{
    const struct
    {
        bool allow;
        bool defer;
        bool deferred;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "allow " << c.allow << " defer " << c.defer);
        // Selecting index 1 makes a kept selection visible, because the new content asks for index
        // 0.
        showResults({listItem(u"a"_qs), listItem(u"b"_qs)}, u"ab"_qs, 1);
        manager->deferItemListContentChanges(c.defer);
        manager->allowDeferredItemListContentChanges(c.allow);
        const int before = contentChanges;
        manager->setItemListContent({listItem(u"new"_qs)}, 0, Mode::BrowsingMode, false);
        EXPECT_EQ(manager->optionalDeferredItems().has_value(), c.deferred);
        if (c.deferred) {
            EXPECT_EQ(titles(*manager->optionalDeferredItems()), QStringList{u"new"_qs});
            EXPECT_EQ(titles(manager->items()), (QStringList{u"a"_qs, u"b"_qs}));
            EXPECT_EQ(manager->abbreviation(), u"ab"_qs);
            EXPECT_EQ(manager->itemListMode(), Mode::DefaultMode);
            EXPECT_EQ(manager->indexOfSelectedItem(), 1);
            EXPECT_EQ(contentChanges, before);
            // Ending the deferral discards what was kept.
            manager->deferItemListContentChanges(false);
            EXPECT_FALSE(manager->optionalDeferredItems().has_value());
        } else {
            EXPECT_EQ(titles(manager->items()), QStringList{u"new"_qs});
        }
        // The next case uses the same manager. With both flags still set its results would be put
        // aside instead of shown.
        manager->deferItemListContentChanges(false);
        manager->allowDeferredItemListContentChanges(false);
    }
}

// Blocks can be nested, and the end of the inner one must not lift the outer one. The manager
// therefore has to remember the outer state and not just clear a flag.
TEST_F(ItemListManagerTest, HiddenWindowShowsForNewContentExceptInsideNestedPreventBlocks)
{
    delegate.windowVisible = false;
    manager->setItemListContent({listItem(u"a"_qs)}, 0, Mode::DefaultMode, false);
    EXPECT_EQ(windowShows, 1);
    // Empty content brings nothing up.
    manager->setItemListContent(QVZRItemList(), 0, Mode::DefaultMode, false);
    EXPECT_EQ(windowShows, 1);

    manager->preventShowingZinnorOnItemListContentChangeWhileExecutingBlock([&] {
        manager->preventShowingZinnorOnItemListContentChangeWhileExecutingBlock(
            [&] { manager->setItemListContent({listItem(u"inner"_qs)}, 0, Mode::DefaultMode, false); });
        // The inner block has ended; the outer one still holds.
        manager->setItemListContent({listItem(u"outer"_qs)}, 0, Mode::DefaultMode, false);
    });
    // Neither the content of the inner block nor that set after it has shown the window; the count
    // is still that of the first content.
    EXPECT_EQ(windowShows, 1);
    EXPECT_FALSE(manager->isPreventingShowingZinnorOnItemListContentChange());

    // Outside the blocks new content shows the hidden window again, which proves that the
    // prevention ended with the outer block.
    manager->setItemListContent({listItem(u"after"_qs)}, 0, Mode::DefaultMode, false);
    EXPECT_EQ(windowShows, 2);
}

// A result is an answer to act on, so its first row is selected. Suggestions only accompany the
// typing, and a selection there has to be made by the user.
TEST_F(ItemListManagerTest, TextInputResultSelectsFirstAndSuggestionsSelectNothing)
{
    showResults({listItem(u"a"_qs), listItem(u"b"_qs)}, u"ab"_qs);
    // Starts a subsearch so that the test can see text input end it.
    manager->performSubsearchWithinItems(manager->items());
    delegate.listOpen = true;
    manager->beginTextInput();
    EXPECT_FALSE(manager->isSubsearchInProgress());
    EXPECT_EQ(manager->numberOfItems(), 0);
    EXPECT_FALSE(manager->isShowingTextInputResultOrSuggestions());
    EXPECT_FALSE(delegate.listOpen);

    const QVZRItemList rows{listItem(u"r1"_qs), listItem(u"r2"_qs)};
    manager->setTextInputResult(rows);
    EXPECT_TRUE(delegate.listOpen);
    EXPECT_TRUE(manager->isShowingTextInputResult());
    EXPECT_EQ(manager->indexOfSelectedItem(), 0);

    // The flag says whether suggestions can be selected. With true, index -1 changes to 1 on
    // request.
    manager->setTextInputSuggestions(rows, true);
    EXPECT_TRUE(manager->isShowingTextInputSuggestions());
    EXPECT_FALSE(manager->isShowingTextInputResult());
    EXPECT_EQ(manager->indexOfSelectedItem(), -1);
    manager->selectItemAtIndex(1);
    EXPECT_EQ(manager->indexOfSelectedItem(), 1);

    manager->setTextInputSuggestions(rows, false);
    // With the flag false the same request is ignored, and the selection stays at -1.
    manager->selectItemAtIndex(1);
    EXPECT_EQ(manager->indexOfSelectedItem(), -1);

    manager->endTextInput();
    EXPECT_EQ(titles(manager->items()), (QStringList{u"a"_qs, u"b"_qs}));
}

// Two targets open the list and one does not. The mode stays that of the source while there is an
// abbreviation, becomes browsing without one, and a transient source has a mode of its own.
TEST_F(ItemListManagerTest, SendToTargetsOpenWithTwoAndTheModeFollowsTheSource)
{
    const auto source = listItem(u"source"_qs);
    const struct
    {
        int count;
        bool transient;
        QString abbreviation;
        bool opens;
        qint64 mode;
    } cases[] = {
        {1, false, u"ab"_qs, false, Mode::DefaultMode},
        {2, false, u"ab"_qs, true, Mode::DefaultMode},
        {2, false, QString(), true, Mode::BrowsingMode},
        {1, true, u"ab"_qs, false, Mode::SendToTransientSourceMode},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " targets, transient " << c.transient);
        showResults({listItem(u"a"_qs)}, u"a"_qs);
        QVZRItemList targets;
        for (int i = 0; i < c.count; ++i)
            targets.append(listItem(u"t"_qs + QString::number(i)));
        manager->setSendToTargetItems(targets, c.transient ? source : nullptr, c.abbreviation, false);
        EXPECT_TRUE(manager->isSendToInProgress());
        EXPECT_EQ(delegate.listOpen, c.opens);
        EXPECT_EQ(manager->itemListMode(), c.mode);
        // The delegate is told the first target, not the whole list.
        EXPECT_EQ(delegate.target, targets.first());
        EXPECT_EQ(delegate.transientSource, c.transient ? source : nullptr);
        // A transient source takes the place of the selected row: with it the source is "source",
        // without it the row "a" of the list.
        EXPECT_EQ(manager->selectedSourceItem()->displayName(), c.transient ? u"source"_qs : u"a"_qs);
        // Ends the send-to for the next case and checks that the delegate's target is withdrawn as
        // well.
        manager->resetSendTo();
        EXPECT_FALSE(manager->isSendToInProgress());
        EXPECT_EQ(delegate.target, nullptr);
    }
}

// Several targets are handled together with the source as argument, so they must share one handler
// and that handler must accept an argument.
TEST_F(ItemListManagerTest, StagingDuringSendToTakesOnlyTargetsOfOneHandlerThatTakesTheSource)
{
    QVZRMultipleSelectionHandler takesArgument;
    takesArgument.acceptsArgument = true;
    QVZRMultipleSelectionHandler::registerHandler(u"TestHandlerA"_qs, takesArgument);
    QVZRMultipleSelectionHandler::registerHandler(u"TestHandlerB"_qs, takesArgument);
    // A handler with default settings does not take an argument, so its items are refused although
    // the handler is registered.
    QVZRMultipleSelectionHandler::registerHandler(u"TestHandlerRefusing"_qs, QVZRMultipleSelectionHandler());
    auto make = [](const QString &title, const QString &handler) {
        auto item = listItem(title);
        item->handlerClass = handler;
        return item;
    };
    const auto a1 = make(u"a1"_qs, u"TestHandlerA"_qs);
    const auto a2 = make(u"a2"_qs, u"TestHandlerA"_qs);
    const auto b = make(u"b"_qs, u"TestHandlerB"_qs);
    const auto refusing = make(u"r"_qs, u"TestHandlerRefusing"_qs);
    const auto none = make(u"n"_qs, QString());
    manager->setSendToTargetItems({a1, a2, b, refusing, none}, u"x"_qs);

    QSignalSpy staged(manager.get(), &QVZRMainItemListManager::stagedItemsChanged);
    // One of the two has a handler that refuses the source, the other has no handler. Neither
    // attempt may send a signal.
    for (const auto &refused : {refusing, none}) {
        manager->stageItem(refused);
        EXPECT_FALSE(manager->isStagedItem(refused));
    }
    EXPECT_EQ(staged.count(), 0);
    manager->stageItem(a1);
    // Refused because a1 is staged already and belongs to the other handler.
    manager->stageItem(b);
    // A mixed group is refused as a whole. Its a2 would be accepted alone, as the call after the
    // next check shows.
    manager->stageItems({a2, b});
    EXPECT_EQ(titles(manager->stagedItems()), QStringList{u"a1"_qs});
    manager->stageItem(a2);
    EXPECT_EQ(titles(manager->stagedItems()), (QStringList{u"a1"_qs, u"a2"_qs}));
    // One signal for a1 and one for a2; the refused attempts in between sent none.
    EXPECT_EQ(staged.count(), 2);
}

// With implicit staging the selected row joins the staged ones, unless nothing is staged: then it
// is the selection alone and the number of staged items stays 0. A row that is both staged and
// selected counts once.
TEST_F(ItemListManagerTest, SelectedItemsAreTheStagedItemsAndTheSelectionWithImplicitStaging)
{
    const auto a = listItem(u"a"_qs);
    const auto b = listItem(u"b"_qs);
    const auto c = listItem(u"c"_qs);
    const struct
    {
        QVariant implicitStaging;
        QVZRItemList staged;
        qsizetype selected;
        QStringList selectedItems;
        qsizetype numberOfStagedItems;
    } cases[] = {
        {QVariant(), {a, b}, 2, {u"a"_qs, u"b"_qs, u"c"_qs}, 3}, // on by default
        {true, {a, b}, 0, {u"a"_qs, u"b"_qs}, 2},               // the selection counts once
        {false, {a, b}, 2, {u"a"_qs, u"b"_qs}, 2},
        {false, {}, 2, {u"c"_qs}, 0},
        {true, {}, 1, {u"b"_qs}, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(testing::Message() << "implicit " << t.implicitStaging.toString().toStdString() << ", "
                                        << t.staged.size() << " staged");
        // The invalid QVariant of the first case stands for a setting that was never made, so the
        // default applies.
        QVUserDefaults::standardUserDefaults().setObject(t.implicitStaging,
                                                         u"ImplicitStagingOfSelectedItem"_qs);
        // Removes the items staged by the case before, which the new results alone would not do.
        manager->dismissStagedItems();
        showResults({a, b, c}, u"x"_qs, t.selected);
        // Starts after the results are shown, so what it counts comes from the staging. At least
        // one signal is expected even where no item is staged.
        QSignalSpy selected(manager.get(), &QVZRMainItemListManager::selectedItemsChanged);
        manager->stageItems(t.staged);
        EXPECT_EQ(titles(manager->selectedItems()), t.selectedItems);
        EXPECT_EQ(manager->numberOfStagedItems(), t.numberOfStagedItems);
        EXPECT_GE(selected.count(), 1);
        const auto standing = manager->multipleSelectionItem();
        ASSERT_NE(standing, nullptr);
        // A single item stands for itself; from two on, a multiple selection wraps them in the
        // same order.
        if (t.selectedItems.size() == 1)
            EXPECT_EQ(standing->displayName(), t.selectedItems.first());
        else
            EXPECT_EQ(titles(std::dynamic_pointer_cast<QVZRMultipleSelectionItem>(standing)->items()),
                      t.selectedItems);
    }
    // An empty list selects nothing.
    manager->dismissStagedItems();
    showResults({}, u"x"_qs);
    EXPECT_TRUE(manager->selectedItems().isEmpty());
    EXPECT_EQ(manager->multipleSelectionItem(), nullptr);
}

// A multiple selection is never staged as such: its parts are, and it counts as staged while all
// of them are.
TEST_F(ItemListManagerTest, MultipleSelectionStagesItsPartsAndCountsAsStagedWhenAllAre)
{
    const auto a = listItem(u"a"_qs);
    const auto b = listItem(u"b"_qs);
    const auto selection = QVZRItem::create<QVZRMultipleSelectionItem>(nullptr, QString(), QVZRItemList{a, b});
    showResults({a, b, selection}, u"x"_qs, 2);
    manager->toggleStagingOfSelectedItem();
    EXPECT_EQ(titles(manager->stagedItems()), (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_TRUE(manager->isStagedItem(*selection));
    manager->unstageItem(b);
    EXPECT_FALSE(manager->isStagedItem(*selection));
    // With only a staged the selection is not fully staged, so the toggle completes it by adding b
    // instead of removing a.
    manager->toggleStagingOfSelectedItem();
    EXPECT_EQ(titles(manager->stagedItems()), (QStringList{u"a"_qs, u"b"_qs}));

    // Nothing is staged while suggestions are shown.
    manager->dismissStagedItems();
    manager->setTextInputSuggestions({a, b}, true);
    // Suggestions do not take part in staging, so this request has no effect.
    manager->stageItem(a);
    EXPECT_EQ(manager->stagedItems().size(), 0);
}

// A subtitle is needed where two rows of the same kind share a title but not a subtitle. In the
// first case ~/Home and ~/Work tell the two "Notes" apart; an equal subtitle would not help.
TEST_F(ItemListManagerTest, SubtitlesShowWhereTitlesMatchAndSubtitlesDiffer)
{
    const struct
    {
        QString secondSubtitle;
        QString secondDiscriminator;
        bool enforced;
    } cases[] = {
        {u"~/Work"_qs, u"same"_qs, true},
        {u"~/Home"_qs, u"same"_qs, false},  // equal subtitles
        {u"~/Work"_qs, u"other"_qs, false}, // other kind of row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.secondSubtitle.toStdString() + " " + c.secondDiscriminator.toStdString());
        auto first = listItem(u"Notes"_qs);
        first->subtitle = u"~/Home"_qs;
        // Has an identifier of its own, so that the rows are two items in spite of the equal
        // title.
        auto second = QVZRItem::create<ListItem>(nullptr, u"test:Notes2"_qs);
        second->title = u"Notes"_qs;
        second->subtitle = c.secondSubtitle;
        second->discriminator = c.secondDiscriminator;
        showResults({first, second}, u"no"_qs);

        // The order of the questions matters. Nothing has been seen when the first row asks, so it
        // gets false, and the second is then compared with it.
        EXPECT_FALSE(manager->itemListItemShouldEnforceDisplayOfSubtitle(*first, first->subtitle, first->title));
        EXPECT_EQ(manager->itemListItemShouldEnforceDisplayOfSubtitle(*second, second->subtitle, second->title),
                  c.enforced);
        // New content forgets what was seen; precalculating makes the first
        // row answer as the second.
        showResults({first, second}, u"no"_qs);
        // Goes through both rows beforehand, so the answer for the first one no longer depends on
        // having asked for the second.
        manager->precalculateEnforcedDisplayOfSubtitlesForItemsInRange({0, 2});
        EXPECT_EQ(manager->itemListItemShouldEnforceDisplayOfSubtitle(*first, first->subtitle, first->title),
                  c.enforced);
    }
}

// Asking for a subsearch within the items already kept must be a no-op: the number of preferred
// items stays 2 and the delegate is not told again.
TEST_F(ItemListManagerTest, SubsearchWithinTheKeptItemsChangesNothing)
{
    auto folder = folderItem(u"app"_qs, 4);
    folder->preferredKids = 2;
    showResults({folder}, u"ap"_qs);
    ASSERT_TRUE(manager->showChildrenOfItem(folder, 0, true));
    EXPECT_TRUE(delegate.subsearchMark);
    EXPECT_EQ(manager->numberOfPreferredSubsearchItems(), 2);

    // Cleared by hand, so that a further call to the delegate would be noticed.
    delegate.subsearchMark = false;
    manager->performSubsearchWithinItems(manager->subsearchItems());
    EXPECT_EQ(manager->numberOfPreferredSubsearchItems(), 2);
    EXPECT_FALSE(delegate.subsearchMark); // not told again

    // A search narrowed the list; ending the subsearch shows it all again.
    const QVZRItemList all = manager->subsearchItems();
    // Keeps the second and the fourth child and selects the fourth, at index 1 of the narrowed
    // list.
    manager->setItemListContent(QVZRItemList{all.at(1), all.at(3)}, 1, Mode::BrowsingMode, true, u"4"_qs, false,
                                true);
    EXPECT_TRUE(manager->isSubsearchInProgress());
    manager->resetSubsearch();
    EXPECT_FALSE(manager->isSubsearchInProgress());
    EXPECT_EQ(titles(manager->items()), titles(all));
    // The selection follows the item and not the index: it was at index 1 and is now at index 3 of
    // the four.
    EXPECT_EQ(manager->selectedItem(), all.at(3));
    EXPECT_FALSE(delegate.subsearchMark);
}

// The manager is given a plain pointer and has to notice by itself that the delegate is gone. Its
// own state goes on working, as the send-to shows.
TEST_F(ItemListManagerTest, CallsToAGoneDelegateAreSkipped)
{
    auto gone = std::make_unique<RecordingListDelegate>();
    QVZRMainItemListManager orphan(gone.get());
    gone.reset();
    orphan.setShowZinnorWindowHook([this] { ++windowShows; });
    orphan.setItemListContent({listItem(u"a"_qs), listItem(u"b"_qs)}, 0, Mode::DefaultMode, true);
    orphan.setSendToTargetItems({listItem(u"t"_qs)}, u"t"_qs);
    EXPECT_TRUE(orphan.isSendToInProgress());
    // The hook is set and there is new content, yet without a delegate the window is not shown.
    EXPECT_EQ(windowShows, 0);
}

namespace {

// Keeps the names of the counted features in memory, so a test sees which uses were counted and
// how often.
class CountingHabits : public QVZRHabits
{
public:
    QStringList features;
    void incrementAccessCountForFeature(const QString &featureKey) override { features.append(featureKey); }
};

} // namespace

namespace {

// Counts the comparisons that staging makes.
class ComparedItem : public ListItem
{
public:
    // Shared by all items of the type, as the comparisons are spread over thousands of them. A
    // test sets it to 0 just before the call it measures.
    static inline quint64 comparisons = 0;
    bool isEqual(const QVZRItem &other) const override
    {
        ++comparisons;
        return ListItem::isEqual(other);
    }
};

// The identifier comes from the title, so two items made with the same title are separate objects
// that compare equal.
std::shared_ptr<ComparedItem> comparedItem(const QString &title)
{
    auto item = QVZRItem::create<ComparedItem>(nullptr, QStringLiteral("test:") + title);
    item->title = title;
    return item;
}

} // namespace

// Staging must leave out what is staged already without comparing each pair. For 32000 items that
// would be about 512 million comparisons, against the limit of 128000 set here.
TEST_F(ItemListManagerTest, StagingAllItemsOfALongListStagesEachOnceInTheListsOrder)
{
    constexpr int count = 32000;
    QVZRItemList items;
    QStringList expected;
    // An object of its own, equal to the row at index 20000. Staged first, it stays in front, so
    // that row is left out of the expected order below.
    const auto early = comparedItem(u"item 20000"_qs);
    expected.append(early->title);
    for (int i = 0; i < count; ++i) {
        const QString title = u"item "_qs + QString::number(i);
        items.append(comparedItem(title));
        if (i != 20000)
            expected.append(title);
    }
    // Equal items, staged again, and a multiple selection of two.
    items.append(comparedItem(u"item 7"_qs));
    items.append(comparedItem(u"item 20000"_qs));
    // Its parts are one item that the list holds already and one new one, so staging it adds just
    // "extra", at the end.
    items.append(QVZRItem::create<QVZRMultipleSelectionItem>(
        nullptr, QString(), QVZRItemList{comparedItem(u"item 3"_qs), comparedItem(u"extra"_qs)}));
    expected.append(u"extra"_qs);

    showResults(items, u"x"_qs);
    manager->stageItem(early);
    ComparedItem::comparisons = 0;
    manager->stageAllItems();
    // Each item is compared with the few that share its hash, not with every
    // item staged before it.
    EXPECT_LT(ComparedItem::comparisons, quint64(4 * count));

    EXPECT_EQ(titles(manager->stagedItems()), expected);
    // The early item, the 31999 others and "extra" make 32001.
    EXPECT_EQ(manager->numberOfStagedItems(), count + 1);
    // The last row is the multiple selection, which counts as staged because both of its parts
    // are.
    EXPECT_TRUE(manager->isStagedItem(items.last()));
}

// Unstaging on request is a use of the feature and is counted once. Dismissing empties the staged
// items as well but counts nothing.
TEST_F(ItemListManagerTest, UnstagingAllCountsAUseOfStagingAndDismissingDoesNot)
{
    auto habits = std::make_shared<CountingHabits>();
    QVZRHabits::setDefaultHabits(habits);
    const auto a = listItem(u"a"_qs);
    showResults({a, listItem(u"b"_qs)}, u"x"_qs);

    // With nothing staged this is no use of the feature, which the empty list below confirms.
    manager->unstageAllItems(); // nothing staged
    manager->stageItem(a);
    manager->dismissStagedItems();
    EXPECT_TRUE(habits->features.isEmpty());
    EXPECT_EQ(manager->numberOfStagedItems(), 0);

    manager->stageItem(a);
    manager->unstageAllItems();
    EXPECT_EQ(habits->features, QStringList{u"Staging"_qs});
    EXPECT_TRUE(manager->stagedItems().isEmpty());
    // The default habits are shared by the process, so they are put back before another test can
    // count into this object.
    QVZRHabits::setDefaultHabits(nullptr);
}

// A list that is covered may change its selection, but those who listen hear only of the list in
// front.
TEST_F(ItemListManagerTest, SelectionChangesAreToldOnlyForTheListInFront)
{
    showResults({listItem(u"a"_qs), listItem(u"b"_qs), listItem(u"c"_qs)}, u"x"_qs);
    manager->selectNextItem();
    EXPECT_EQ(selectionChanges, 1);
    EXPECT_EQ(manager->selectedItems().first()->displayName(), u"b"_qs);

    manager->setTextInputOverlay({listItem(u"o1"_qs), listItem(u"o2"_qs)}, 0, Mode::EmojiMode);
    // Goes past the manager to the source list's own controller, the one way to move a selection
    // behind the overlay.
    manager->sourceList().itemListController().selectItemAtIndex(2);
    EXPECT_EQ(selectionChanges, 1);
    EXPECT_EQ(manager->selectedItems().first()->displayName(), u"o1"_qs);
    // The overlay is at index 0, so moving back wraps around to its last row, "o2".
    manager->selectPreviousItemWrapAround();
    EXPECT_EQ(selectionChanges, 2);
    EXPECT_EQ(manager->selectedItem()->displayName(), u"o2"_qs);
    // The source list's own selection is its source item meanwhile.
    EXPECT_EQ(manager->selectedSourceItem()->displayName(), u"c"_qs);
}

// A bench typing into the running launcher waits for the line of its
// abbreviation's rows; the abbreviation and the first row's name may be
// private, so the line needs both the environment and the category.
TEST_F(ItemListManagerTest, ShownResultsAreLoggedOnlyWhenAskedFor)
{
    const struct
    {
        bool environment;
        bool category;
        bool logged;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "environment " << c.environment << " category " << c.category);
        // Empty unless the case wants the variable. It is made anew in each round, so the guard
        // ends with its case and the variable does not reach the next one.
        std::optional<QVTest::EnvironmentGuard> environment;
        if (c.environment)
            environment.emplace("ZINNOR_LOG_SHOWN_RESULTS", "1");
        // Switches the category explicitly in both cases, so neither the rules of the round before
        // nor a default decide.
        QLoggingCategory::setFilterRules(c.category ? u"zinnor.app.results.debug=true"_qs
                                                    : u"zinnor.app.results.debug=false"_qs);
        // Has to exist before the results are shown, since the line is written while they are.
        QVTest::LogCapture log;
        showResults({listItem(u"Quarterly Report.pdf"_qs), listItem(u"b"_qs)}, u"qrep"_qs);
        const QStringList lines = log.messages().filter(u"results shown:"_qs);
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
            // The time in nanoseconds differs on every run, so the line is checked up to the time
            // and at its unit, not as a whole.
            EXPECT_TRUE(lines[0].startsWith(u"results shown: \"qrep\" 2 rows, first \"Quarterly Report.pdf\" at "_qs))
                << lines[0].toStdString();
            EXPECT_TRUE(lines[0].endsWith(u" ns"_qs)) << lines[0].toStdString();
        } else {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        }
    }
    // The filter rules hold for the whole process, so they are withdrawn for the tests that
    // follow.
    QLoggingCategory::setFilterRules(QString());
}

} // namespace zinnor
