// Opening items from the main window and what the window does with the
// item's response: hiding, returned items as lists, send-to targets,
// siblings, children, volumes; Return with the modifier keys; committed
// text inputs; copying.
#include "ControllerTestSupport.h"

#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRItemFactories.h"
#include "QVZRItemOpener.h"
#include "QVZRStringItem.h"
#include "QVZRInputAreaView.h"
#include "QVZRTextInputHandler.h"
#include "QVZRVolumeObserver.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace zinnor {

namespace QVControllerTest {

namespace {

// Tests open fake items whose response, returned items and children are set beforehand. They then
// compare what the opener made of them: the list, the hiding calls, the beeps, the pastes and the
// recorded habits.
class Opening : public ControllerFixture
{
protected:
    bool showsInstantSendIndication() const { return m_window->inputAreaView()->showsInstantSendIndication(); }
};

// The log lines written while the call runs.
QStringList capturedWarnings(const std::function<void()> &call)
{
    // A Qt message handler is a plain function pointer, so its lambda cannot capture anything and
    // reaches the list through this static pointer. There is one such pointer, so captures must
    // not be nested.
    static QStringList *lines = nullptr;
    QStringList captured;
    lines = &captured;
    // The former handler is not called while the capture lasts, so the messages go into the list
    // and nowhere else. It is put back before the pointer is cleared.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
              if (lines)
                  lines->append(text);
          });
    call();
    qInstallMessageHandler(previous);
    lines = nullptr;
    return captured;
}

} // namespace

// What each response code does when Return opens the selected item.
TEST_F(Opening, ResponsesDecideWhatTheWindowDoesNext)
{
    // One response with its circumstances on top, the expected effects below. The fields returned
    // and preventHiding prepare the fake item; the rest is compared after the opening.
    struct Case
    {
        qint64 response;
        int returned;
        bool preventHiding;
        QStringList windowCalls;
        int beeps;
        QStringList listed; // null: the list is left as it was
        bool subsearch;
        bool indication;
    };
    // Stays null, which the comparison below reads as the list shown before the opening.
    const QStringList unchanged;
    // 0 hides the window and 4 the application, and both stay put when the action prevented
    // hiding. -1 beeps, while -2 and 2 do nothing visible. The number of items matters for 1: two
    // become a subsearch, a single one is listed with the instant send indication. 12 lists its
    // item with neither.
    const QList<Case> cases = {
        {-2, 0, false, {}, 0, unchanged, false, false},
        {-1, 0, false, {}, 1, unchanged, false, false},
        {0, 0, false, {QStringLiteral("hide window")}, 0, unchanged, false, false},
        {0, 0, true, {}, 0, unchanged, false, false},
        {4, 0, false, {QStringLiteral("hide application")}, 0, unchanged, false, false},
        {4, 0, true, {}, 0, unchanged, false, false},
        {1, 2, false, {}, 0, {QStringLiteral("R1"), QStringLiteral("R2")}, true, false},
        {1, 1, false, {}, 0, {QStringLiteral("R1")}, false, true},
        {12, 1, false, {}, 0, {QStringLiteral("R1")}, false, false},
        {2, 0, false, {}, 0, unchanged, false, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << "response " << test.response << " with " << test.returned
                                        << " items, prevent hiding " << test.preventHiding);
        m_manager->calls.clear();
        m_beeps = 0;
        // A case with response 1 leaves a subsearch or the indication behind, which would pass for
        // a result of the next case.
        list().resetSubsearch();
        controller().gestures().setShowsInstantSendIndication(false);
        const auto item = makeItem(QStringLiteral("Action"), test.response);
        item->returned = makeItems(QStringLiteral("R"), test.returned);
        // Called from within the opening because the request holds for the action in progress, not
        // for later ones.
        if (test.preventHiding)
            item->duringOpen = [this] { controller().opener().preventHidingZinnorForCurrentAction(); };
        const QVZRItemList before = {item, makeItem(QStringLiteral("Other"))};
        show(before);
        // Cleared once more after the list is shown, so that the comparison sees the effects of
        // the opening alone.
        m_manager->calls.clear();

        controller().opener().openSelectedItem(Qt::NoModifier);

        EXPECT_EQ(item->opens, 1);
        // Opening the list may show the window too: only hiding counts here.
        QStringList hiding = m_manager->calls;
        hiding.removeAll(QStringLiteral("show"));
        EXPECT_EQ(hiding, test.windowCalls);
        EXPECT_EQ(m_beeps, test.beeps);
        EXPECT_EQ(namesOf(list().items()), test.listed.isEmpty() ? namesOf(before) : test.listed);
        EXPECT_EQ(list().isSubsearchInProgress(), test.subsearch);
        EXPECT_EQ(showsInstantSendIndication(), test.indication);
    }
}

// The same item is opened twice with different modifiers, and the counters of the fake tell the
// two ways apart: Return raises opens, Super-Return raises reveals and leaves opens at 1.
TEST_F(Opening, ReturnRecordsOpeningAndSuperReturnRevealsInstead)
{
    const auto file = makeItem(QStringLiteral("report.pdf"));
    file->itemPath = QStringLiteral("/tmp/report.pdf");
    // Without this flag, which the fake in the next test lacks, Super-Return beeps instead of
    // revealing.
    file->revealable = true;
    show({file});

    controller().opener().openSelectedItem(Qt::NoModifier);
    EXPECT_EQ(file->opens, 1);
    EXPECT_EQ(file->reveals, 0);
    controller().opener().openSelectedItem(Qt::MetaModifier);
    EXPECT_EQ(file->opens, 1);
    EXPECT_EQ(file->reveals, 1);
    EXPECT_TRUE(file->lastOptions & QVZRLaunchOptionReveal);
    // Both ways are recorded as habits under the same name, and the number after the colon keeps
    // them distinct.
    EXPECT_EQ(m_habitsRegistered, (QStringList{QStringLiteral("report.pdf:15"), QStringLiteral("report.pdf:16")}));
}

// A refused reveal does not fall back to opening the item. It beeps once and the window stays.
TEST_F(Opening, RevealOfAnItemThatCannotBeRevealedBeeps)
{
    const auto text = makeItem(QStringLiteral("some text"));
    show({text});
    controller().opener().openSelectedItem(Qt::MetaModifier);
    EXPECT_EQ(text->reveals, 0);
    EXPECT_EQ(text->opens, 0);
    EXPECT_EQ(m_beeps, 1);
    EXPECT_TRUE(m_manager->calls.isEmpty());
}

// An empty list is no error: unlike a refused reveal, Return does not even beep.
TEST_F(Opening, NothingSelectedOpensNothing)
{
    show({});
    controller().opener().openSelectedItem(Qt::NoModifier);
    EXPECT_TRUE(m_habitsRegistered.isEmpty());
    EXPECT_TRUE(m_manager->calls.isEmpty());
    EXPECT_EQ(m_beeps, 0);
}

TEST_F(Opening, SendToOpensTheTargetWithTheSourceAndRecordsIt)
{
    const auto source = makeItem(QStringLiteral("notes.md"));
    show({source});
    const QVZRItemList targets = {makeItem(QStringLiteral("Editor")), makeItem(QStringLiteral("Mail"))};
    // The targets take the place of the items in the list, and the selected source is remembered
    // to become the argument of the target.
    list().setSendToTargetItems(targets, nullptr, QString(), false);
    ASSERT_TRUE(list().isSendToInProgress());
    // Row 1 is Mail. Taking the second target shows that the selection decides, not the first row.
    list().selectItemAtIndex(1);

    controller().opener().openSelectedItem(Qt::NoModifier);

    // makeItem builds FakeItem objects while the list holds them by their base class, so the cast
    // down is valid and gives access to the counters.
    auto *mail = static_cast<FakeItem *>(targets.at(1).get());
    EXPECT_EQ(mail->opens, 1);
    // The source chosen before the send-to began arrives as the argument, as the same object.
    EXPECT_EQ(mail->lastArgument, source);
    EXPECT_EQ(m_sendToRecorded, QStringList{QStringLiteral("Mail for notes.md")});
    // The habit belongs to the opened target; the source appears in the send-to record alone.
    EXPECT_EQ(m_habitsRegistered, QStringList{QStringLiteral("Mail:19")});
    EXPECT_TRUE(m_habits->features.contains(QStringLiteral("SendTo")));
}

TEST_F(Opening, SendToTargetsResponseListsTargetsWithTheDroppedSourceOnly)
{
    const auto dropped = makeItem(QStringLiteral("dropped"));
    // Both passes hand over the same argument. The drop option alone decides whether it becomes
    // the transient source of the send-to or the list is in plain browsing mode.
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped source" : "plain");
        // Ends the send-to of the first pass, so that the second has to start its own.
        list().resetSendTo();
        show({makeItem(QStringLiteral("Other"))});
        const auto item = makeItem(QStringLiteral("Send"), QVZRActionResponseShowSendToTargets);
        item->returned = makeItems(QStringLiteral("T"), 2);
        controller().opener().openItem(item, dropped, drop ? quint64(QVZRLaunchOptionDrop) : quint64(0));
        EXPECT_TRUE(list().isSendToInProgress());
        EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
        EXPECT_EQ(list().itemListMode(), drop ? QVZRMainItemListManager::SendToTransientSourceMode
                                              : QVZRMainItemListManager::BrowsingMode);
    }
}

TEST_F(Opening, ShowChildrenWithSeveralItemsIsLoggedAndListsThem)
{
    const auto item = makeItem(QStringLiteral("Folder"), QVZRActionResponseBrowseChildren);
    item->returned = makeItems(QStringLiteral("C"), 2);
    show({item});
    // The capture covers the opening and nothing before it, so a warning from preparing the list
    // cannot be mistaken for the expected one.
    const QStringList warnings = capturedWarnings([this] { controller().opener().openSelectedItem(Qt::NoModifier); });
    EXPECT_TRUE(
        warnings.contains(QStringLiteral("Internal Inconsistency: Request to show children with items count > 1!")))
        << warnings.join(QLatin1Char('\n')).toStdString();
    // The inconsistency is reported but not fatal: the returned items are still listed.
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("C1"), QStringLiteral("C2")}));
}

// The usual case beside the inconsistent one: the item returns nothing, and its own children are
// listed instead.
TEST_F(Opening, ShowChildrenBrowsesIntoTheItem)
{
    const auto folder = makeItem(QStringLiteral("Folder"), QVZRActionResponseBrowseChildren);
    folder->childItems = makeItems(QStringLiteral("F"), 3);
    show({folder});
    controller().opener().openSelectedItem(Qt::NoModifier);
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3")}));
    EXPECT_TRUE(list().isSubsearchInProgress());
    EXPECT_TRUE(hidings().isEmpty());
}

TEST_F(Opening, ShowSiblingsSelectsTheItemAmongThemWhileBrowsing)
{
    const auto parent = makeItem(QStringLiteral("Parent"));
    QVZRItemList children = makeItems(QStringLiteral("S"), 3);
    // The links are needed in both directions: the siblings are found by going from the returned
    // item to its parent and from there to the children.
    for (const std::shared_ptr<QVZRItem> &child : children)
        static_cast<FakeItem *>(child.get())->parent = parent;
    parent->childItems = children;
    const auto action = makeItem(QStringLiteral("Reveal in list"), QVZRActionResponseShowSiblings);
    // S3 is not the first child, so a selection that simply fell on row 0 would be noticed.
    action->returned = {children.at(2)};
    show({action});

    controller().opener().openSelectedItem(Qt::NoModifier);

    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
    // The returned item itself is selected, at row 2 of S1, S2 and S3.
    EXPECT_EQ(list().indexOfSelectedItem(), 2);
    EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::BrowsingMode);
    EXPECT_TRUE(hidings().isEmpty());
}

TEST_F(Opening, AwaitedVolumeIsBrowsedWhenMounted)
{
    QTemporaryDir volume;
    ASSERT_TRUE(volume.isValid());
    ASSERT_TRUE(QVTest::writeFile(QDir(volume.path()).filePath(QStringLiteral("photo.jpg"))));
    const auto action = makeItem(QStringLiteral("Mount"), QVZRActionResponseAwaitMountedVolume);
    show({action, makeItem(QStringLiteral("Other"))});
    // The response leaves the window open and sets the opener waiting. Nothing else happens until
    // a mount is announced.
    controller().opener().openSelectedItem(Qt::NoModifier);
    EXPECT_TRUE(controller().opener().isAwaitingMountedVolume());
    EXPECT_TRUE(hidings().isEmpty());

    // The announcement names an ordinary folder; its content, the single photo, is listed in place
    // of the action.
    emit QVZRVolumeObserver::announcements().didMount(volume.path());

    // The wait is used up by the first mount, so a later one does not take over the list.
    EXPECT_FALSE(controller().opener().isAwaitingMountedVolume());
    EXPECT_EQ(namesOf(list().items()), QStringList{QStringLiteral("photo.jpg")});
    EXPECT_TRUE(list().isSubsearchInProgress());
}

// The same signal as in the test before without an action waiting for it: the list must keep the
// very same item objects.
TEST_F(Opening, AVolumeMountedWithoutWaitingLeavesTheListAlone)
{
    QTemporaryDir volume;
    const QVZRItemList items = makeItems(QStringLiteral("I"), 2);
    show(items);
    emit QVZRVolumeObserver::announcements().didMount(volume.path());
    EXPECT_EQ(list().items(), items);
}

TEST_F(Opening, ItemsSetWhileOpeningBecomeTheReturnedItems)
{
    const auto action = makeItem(QStringLiteral("Scripted"), QVZRActionResponseShowResultItems);
    const QVZRItemList scripted = makeItems(QStringLiteral("X"), 2);
    action->duringOpen = [this, scripted] {
        // A script sets the selection while its action runs.
        list().allowDeferredItemListContentChanges(true);
        // Set between the two calls that allow and forbid deferring, so the change is kept back.
        // The check below finds the action still listed although the items have been handed over.
        list().setActionResultItems(scripted, 0, 0, true, false);
        list().allowDeferredItemListContentChanges(false);
        EXPECT_EQ(namesOf(list().items()), QStringList{QStringLiteral("Scripted")});
    };
    show({action});
    controller().opener().openSelectedItem(Qt::NoModifier);
    // The action returned no items of its own, so those kept back stand in for them and are shown
    // as its result.
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("X1"), QStringLiteral("X2")}));
    EXPECT_TRUE(list().isSubsearchInProgress());
}

TEST_F(Opening, ReturnedTextIsPastedWithShiftOrInstantOpen)
{
    // The options passed with the opening, and whether the returned text has to be pasted. Plain
    // opening must paste nothing.
    struct Case
    {
        QVZRLaunchOptions options;
        bool pasted;
    };
    for (const Case &test :
         {Case{0, false}, Case{QVZRLaunchOptionShift, true}, Case{QVZRLaunchOptionInstantOpen, true}}) {
        SCOPED_TRACE(test.options);
        m_pasted.clear();
        const auto action = makeItem(QStringLiteral("Upper"), QVZRActionResponseShowResultItems);
        action->returned = {QVZRStringItem::stringItem(QStringLiteral("HELLO"))};
        show({action});
        // openItem is called directly because it takes launch options, while openSelectedItem
        // takes keyboard modifiers. There is no argument, hence the null.
        controller().opener().openItem(action, nullptr, test.options);
        EXPECT_EQ(m_pasted, test.pasted ? QStringList{QStringLiteral("HELLO")} : QStringList());
    }
}

TEST_F(Opening, OpenPanelOpensTheItemWithTheChosenFiles)
{
    QTemporaryDir folder;
    const QString a = QDir(folder.path()).filePath(QStringLiteral("a.txt"));
    const QString b = QDir(folder.path()).filePath(QStringLiteral("b.txt"));
    ASSERT_TRUE(QVTest::writeFile(a) && QVTest::writeFile(b));
    // Opening is a round trip: the first response asks for the panel, and the chosen files come
    // back as the argument of a second opening of the same item.
    const auto action = makeItem(QStringLiteral("Compress"), QVZRActionResponseRunOpenPanel);
    // With the files it is done.
    FakeItem *raw = action.get();
    // Captures the plain pointer because a shared one, kept inside the item's own function, would
    // keep the item alive for ever. Switching the response to done when an argument arrives ends
    // the exchange; otherwise the second opening would ask for the panel again.
    action->duringOpen = [raw] {
        if (raw->lastArgument)
            raw->response = QVZRActionResponseDone;
    };
    show({action});
    // Set before the opening, since the panel is answered as soon as it is run.
    m_openPanelAnswer = {a, b};
    controller().opener().openSelectedItem(Qt::NoModifier);
    EXPECT_TRUE(m_openPanels.isEmpty()); // on the next pass of the event loop
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_openPanels.isEmpty(); }));
    EXPECT_EQ(m_openPanels, QStringList{QStringLiteral("Compress| Compress ")});
    // One opening that asked for the files and one that received them.
    ASSERT_EQ(action->opens, 2);
    ASSERT_TRUE(action->lastArgument);
    // Both files arrive together in one argument item, in the order in which they were chosen.
    EXPECT_EQ(action->lastArgument->paths(), (QStringList{a, b}));
    EXPECT_EQ(action->lastOptions, 0u);
}

// No answer is set here, which stands for a cancelled panel. The one opening counted is the one
// that asked for it; no second one follows.
TEST_F(Opening, CancelledOpenPanelOpensNothing)
{
    const auto action = makeItem(QStringLiteral("Compress"), QVZRActionResponseRunOpenPanel);
    show({action});
    controller().opener().openSelectedItem(Qt::NoModifier);
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_openPanels.isEmpty(); }));
    EXPECT_EQ(action->opens, 1);
}

TEST_F(Opening, InstantOpenDuringSubsearchFollowsItsSetting)
{
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        QVUserDefaults::standardUserDefaults().setBool(allowed, QStringLiteral("InstantOpenDuringSubsearch"));
        // A new item in each pass, so its counter starts at 0 and the second pass can show that
        // nothing was opened.
        const auto item = makeItem(QStringLiteral("Child"), QVZRActionResponseNone);
        // Shown as a subsearch, because the setting applies there; the assertion below makes sure
        // that the condition is met.
        list().setActionResultItems({item, makeItem(QStringLiteral("Other"))}, 0, 0, true, true);
        ASSERT_TRUE(list().isSubsearchInProgress());
        controller().opener().performSelectedItemInstantOpen(Qt::NoModifier);
        EXPECT_EQ(item->opens, allowed ? 1 : 0);
        // The options are looked at when the item was opened; otherwise the fake has none to show.
        if (allowed) {
            EXPECT_TRUE(item->lastOptions & QVZRLaunchOptionInstantOpen);
        }
    }
}

// Hands the finished response straight to the opener, so the desktop entry is never launched. The
// entry has to be a real file because the item is made from its path.
TEST_F(Opening, ApplicationOpenedWithAnArgumentComesToTheFront)
{
    QTemporaryDir folder;
    const QString entry = QDir(folder.path()).filePath(QStringLiteral("editor.desktop"));
    ASSERT_TRUE(QVTest::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Editor\nExec=true %F\n"));
    const std::shared_ptr<QVZRItem> application
        = QVZRItemFactories::itemWithPath(entry, QStringLiteral("<application>"));
    ASSERT_TRUE(application);
    // The same application twice, first with an argument and then without. The single path in
    // m_activated must come from the first call, as plain opening leaves the activation alone.
    controller().opener().handleActionResponse(QVZRActionResponseDone, application, makeItem(QStringLiteral("doc")), 0,
                                               {});
    controller().opener().handleActionResponse(QVZRActionResponseDone, application, nullptr, 0, {});
    EXPECT_EQ(m_activated, QStringList{entry});
}

// ----------------------------------------------------------------------
// Committing a text input.

namespace {

// A handler whose commit answers the bits and returns the items.
class CommittingHandler : public QVZRTextInputHandler
{
public:
    // The bits and items are fixed at construction, so each test decides the outcome of a commit
    // without any real input behind it.
    CommittingHandler(quint64 bits, QVZRItemList items)
        : QVZRTextInputHandler(nullptr)
        , m_bits(bits)
        , m_items(std::move(items))
    { }
    // Notes the typed string and answers through two channels: the items go into the caller's
    // list, if it gave one, and the bits are returned. The opener reads both to decide what
    // follows.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions, QVZRItemList *items) override
    {
        committed = string;
        if (items)
            *items = m_items;
        return m_bits;
    }
    QString committed;

private:
    quint64 m_bits;
    QVZRItemList m_items;
};

} // namespace

// Runs four commits one after the other on one list. Each block starts from what the one before
// left, so their order matters: the last two read the sibling list made by the second.
TEST_F(Opening, CommitResultBitsDecideWhatFollows)
{
    const auto first = makeItem(QStringLiteral("First"), QVZRActionResponseNone);
    const auto parent = makeItem(QStringLiteral("Parent"));
    const auto last = makeItem(QStringLiteral("Last"));
    last->parent = parent;
    // Gives Last a sibling in front of it, so that its expected row is 1 and not 0.
    parent->childItems = {makeItem(QStringLiteral("Before")), last};

    // Open the first returned item.
    CommittingHandler open(0x2, {first, last});
    controller().opener().commitTextInput(open, QStringLiteral("typed"), 0);
    EXPECT_EQ(open.committed, QStringLiteral("typed"));
    // Two items were returned, and the bit 0x2 opened the first of them.
    EXPECT_EQ(first->opens, 1);

    // Show the last one among its siblings.
    CommittingHandler siblings(0x8, {first, last});
    controller().opener().commitTextInput(siblings, QStringLiteral("typed"), 0);
    // The bit 0x8 takes the last returned item and lists the children of its parent. First has no
    // part in this.
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("Before"), QStringLiteral("Last")}));
    EXPECT_EQ(list().indexOfSelectedItem(), 1);

    // Reset the abbreviation.
    list().setAbbreviation(QStringLiteral("ty"));
    CommittingHandler reset(0x80, {});
    controller().opener().commitTextInput(reset, QStringLiteral("typed"), 0);
    // Null and not merely empty: no abbreviation is left at all.
    EXPECT_TRUE(list().abbreviation().isNull());

    // Several items without a bit of their own become a browsed subsearch,
    // one level below the list the input was typed over.
    const QStringList listBefore = namesOf(list().items());
    // The depth is noted before the commit because the earlier blocks have already changed the
    // list, so a fixed number would depend on them.
    const qsizetype pathBefore = list().sourceList().browsingPath().size();
    CommittingHandler plain(0, {first, last});
    controller().opener().commitTextInput(plain, QStringLiteral("typed"), 0);
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("First"), QStringLiteral("Last")}));
    EXPECT_TRUE(list().isSubsearchInProgress());
    EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::BrowsingMode);
    EXPECT_EQ(list().sourceList().browsingPath().size(), pathBefore + 1);
    // One step up has to undo exactly the one level that was added, giving back both the former
    // list and the former depth.
    controller().browsing().showParentsOfSelectedItem(Qt::NoModifier);
    EXPECT_EQ(namesOf(list().items()), listBefore);
    EXPECT_EQ(list().sourceList().browsingPath().size(), pathBefore);
    EXPECT_EQ(m_beeps, 0);
}

// Starts inside a folder, commits an input and then walks up again. The path is measured at each
// stage, because a level too many or too few would otherwise show itself only on the way back.
TEST_F(Opening, CommittedItemsAreOneBrowsingLevelBelowTheList)
{
    struct Case
    {
        const char *name;
        quint64 bits;
        int returned;
        // Levels the commit adds to the browsing path: the returned items'
        // own, or none (0x100).
        qsizetype added;
    };
    // The number of returned items must not matter: one, two and three each add a single level.
    // The bit 0x100 adds none, whether one or two items come back.
    const QList<Case> cases = {
        {"one item", 0, 1, 1},
        {"two items", 0, 2, 1},
        {"three items", 0, 3, 1},
        {"two items, path kept", 0x100, 2, 0},
        {"one item, path kept", 0x100, 1, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const auto folder = makeItem(QStringLiteral("Folder"));
        const QVZRItemList children = makeItems(QStringLiteral("Child"), 3);
        folder->childItems = children;
        // The children need their parent for the step up, and the folder needs its children for
        // the step down.
        for (const std::shared_ptr<QVZRItem> &child : children)
            std::static_pointer_cast<FakeItem>(child)->parent = folder;
        show({folder});
        // Browses into the folder first, so there is a level to return to; the assertion on the
        // depth confirms it.
        ASSERT_TRUE(list().showChildrenOfItem(folder, 0, false));
        const qsizetype before = list().sourceList().browsingPath().size();
        ASSERT_GE(before, 1);
        // Row 1 is selected so that the step back can be seen to restore the selection; row 0
        // might be selected merely by default.
        list().selectItemAtIndex(1);

        const QVZRItemList returned = makeItems(QStringLiteral("Result"), test.returned);
        CommittingHandler handler(test.bits, returned);
        controller().opener().commitTextInput(handler, QStringLiteral("typed"), 0);
        EXPECT_EQ(namesOf(list().items()), namesOf(returned));
        // For two items without a bit the depth grows by one, and with 0x100 it is the same as
        // before the commit.
        EXPECT_EQ(list().sourceList().browsingPath().size(), before + test.added);
        if (test.added == 1) {
            // The returned items' level hangs below the item the input was for.
            const std::shared_ptr<QVZRItem> level = list().sourceList().browsingPath().last()->parentItem();
            ASSERT_TRUE(level);
            EXPECT_EQ(namesOf(level->children(0)), namesOf(returned));
        }

        // One step up leads back to the list the input started from; with
        // the path kept, the returned items stood in for that list.
        controller().browsing().showParentsOfSelectedItem(Qt::NoModifier);
        // With a level added, the way up goes from the results to the three children, with row 1
        // selected again, and then to the folder: two steps. With the path kept it is a single
        // step, because the results replaced the children at the same depth.
        if (test.added == 1) {
            EXPECT_EQ(namesOf(list().items()), namesOf(children));
            EXPECT_EQ(list().indexOfSelectedItem(), 1);
            EXPECT_EQ(list().sourceList().browsingPath().size(), before);
            controller().browsing().showParentsOfSelectedItem(Qt::NoModifier);
        }
        // Both ways must end at the folder, whichever number of steps they took.
        EXPECT_EQ(namesOf(list().items()), QStringList{QStringLiteral("Folder")});
        EXPECT_EQ(m_beeps, 0);
    }
}

TEST_F(Opening, CommitAskingForReturnedItemsWithoutAnyBeeps)
{
    // The bit 0x2 asks for opening the first returned item, but the list is empty. That is
    // answered with one beep.
    CommittingHandler handler(0x2, {});
    controller().opener().commitTextInput(handler, QStringLiteral("typed"), 0);
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(Opening, CommitHidingFollowsTheBitsUnlessTheActionKeepsTheWindow)
{
    // The bits of the commit, whether the window is a non-activating panel, and the hiding calls
    // expected.
    struct Case
    {
        quint64 bits;
        bool panel;
        QStringList calls;
    };
    const QStringList window{QStringLiteral("hide window")};
    const QStringList application{QStringLiteral("hide application")};
    // 0x20 hides the window and 0x40 the application, on either kind of window, and 0x1 hides
    // nothing. In the combined cases there must be one hiding and not two: 0x420 on a panel gives
    // a single hide window, and 0x440 a single hide application.
    const QList<Case> cases = {
        {0x20, true, window},        {0x40, true, application},  {0x1, true, {}},
        {0x20, false, window},       {0x40, false, application}, {0x1, false, {}},
        // 0x400 hides a non-activating panel, and adds nothing to 0x20 and 0x40.
        {0x400, true, window},       {0x400, false, {}},         {0x420, false, window},
        {0x440, false, application}, {0x420, true, window},      {0x440, true, application},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << test.bits << (test.panel ? " panel" : " window"));
        m_nonactivatingPanel = test.panel;
        m_manager->calls.clear();
        CommittingHandler handler(test.bits, {});
        controller().opener().commitTextInput(handler, QStringLiteral("typed"), 0);
        EXPECT_EQ(m_manager->calls, test.calls);
    }
    m_nonactivatingPanel = true;
    // Set before the commit and not during it, so it belongs to no running action. The window must
    // still hide, which shows that a leftover request cannot hold back a later commit.
    controller().opener().preventHidingZinnorForCurrentAction();
    m_manager->calls.clear();
    // The flag lives for one action: the commit clears it first.
    CommittingHandler handler(0x20, {});
    controller().opener().commitTextInput(handler, QStringLiteral("typed"), 0);
    EXPECT_EQ(m_manager->calls, QStringList{QStringLiteral("hide window")});
}

// ----------------------------------------------------------------------
// Copying and the key window.

TEST_F(Opening, CopyWithShiftPastesAndAFailedCopyBeeps)
{
    const std::shared_ptr<QVZRItem> text = QVZRStringItem::stringItem(QStringLiteral("copied text"));
    show({text});
    // Shift makes two steps of it: the text goes to the pasteboard, and then the pasteboard is
    // pasted.
    controller().opener().copySelectedItemWithModifierFlags(Qt::ShiftModifier);
    EXPECT_EQ(QVPasteboard::generalPasteboard().stringForType(QVPasteboardTypeString), QStringLiteral("copied text"));
    // The entry in angle brackets stands for pasting what is on the pasteboard. Pasting a given
    // string, as for a returned text, would have recorded the string itself.
    EXPECT_EQ(m_pasted, QStringList{QStringLiteral("<clipboard>")});
    EXPECT_EQ(m_habitsRegistered, QStringList{QStringLiteral("copied text:3")});
    EXPECT_EQ(m_beeps, 0);

    // Null has nothing to copy: the call returns false and beeps, and the count was still 0 after
    // the successful copy.
    EXPECT_FALSE(controller().opener().copyItem(nullptr, Qt::NoModifier));
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(Opening, PreservedFocusedWindowLastsForItsTime)
{
    // A short time keeps the test quick. The first check follows at once, while the time is still
    // running.
    controller().opener().preserveActiveWindow(0.1);
    EXPECT_TRUE(controller().shouldPreserveActiveWindow());
    // The 2000 milliseconds are an upper limit for slow machines; the wait ends as soon as the
    // preservation has run out.
    EXPECT_TRUE(QVTest::waitUntil([this] { return !controller().shouldPreserveActiveWindow(); }, 2000));
}

} // namespace QVControllerTest

} // namespace zinnor
