// The main window's keys and browsing commands with the real controller and
// list model: typing searches the index, Return opens, arrows browse, and
// the special lists, send-to and text input start as the user expects.
#include "ControllerTestSupport.h"

#include "QVEventModifierFlags.h"
#include "QVHotKey.h"
#include "QVKeyCodes.h"
#include "QVKeyboardShortcut.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardHistoryAction.h"
#include "QVZRConfiguration.h"
#include "QVZRDropTarget.h"
#include "QVZREmojiCategory.h"
#include "QVZREmojiItem.h"
#include "QVZREmojiRule.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRIndexScanner.h"
#include "QVZRInputAreaView.h"
#include "QVZRItemFactories.h"
#include "QVZRItemListViewController.h"
#include "QVZRMainWindowKeys.h"
#include "QVZRProcessItems.h"
#include "QVZRRecentItems.h"
#include "QVZRRecentItemsRule.h"
#include "QVZRTextInputHandler.h"
#include "TestSupport.h"

#include <QDir>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTest>

namespace zinnor {

namespace QVControllerTest {
namespace {

// A fake item the search finds by its name, which records how it was browsed.
class SearchableItem : public FakeItem
{
public:
    // Returns the same string as displayName(), so one name serves both the index search and the
    // checks that read the list with namesOf().
    QString originalName() const override { return name; }
    bool canBeSent() const override { return sendable; }
    QVZRItemList preferredSendToTargetItems() const override { return targets; }
    bool sendable = true;
    // Empty by default. A send-to on such an item lists the running applications instead, which
    // the send-to tests below depend on.
    QVZRItemList targets;
};

// The identifier is "browsing:" plus the name, while makeItem() uses "fake:", so items of equal
// names from the two helpers still differ in identifier. Without a path argument the item's path()
// is a null string.
std::shared_ptr<SearchableItem> makeSearchable(const QString &name, const QString &path = QString())
{
    auto item = QVZRItem::create<SearchableItem>(nullptr, QStringLiteral("browsing:") + name);
    item->name = name;
    item->itemPath = path;
    return item;
}

// The index: a fixed list of items.
class ListStore : public QVZRPlainItemStore
{
public:
    QVZRItemList items;
    QHash<QString, std::shared_ptr<QVZRItem>> categories;
    // The options are ignored: the enumeration gives the items in the order the test listed them,
    // whatever the caller asks for.
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64) const override
    {
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(items);
    }
    // An unknown name gives a null pointer, because QHash::value() returns a default-constructed
    // value. The send-to test without actions needs that answer before it inserts its "Action"
    // category.
    std::shared_ptr<QVZRItem> categoryWithName(const QString &name) override { return categories.value(name); }
};

// A clipboard history whose entries the test sets.
class FakeHistory : public QVZRClipboardHistory
{
public:
    // Changing the entries announces nothing. A test that wants the controller to notice has to
    // emit itemsDidChange itself.
    QVZRItemList entries;
    QVZRItemList items() const override { return entries; }
};

// A text input of a named class.
class NamedHandler : public QVZRTextInputHandler
{
public:
    explicit NamedHandler(QString name)
        : QVZRTextInputHandler(nullptr)
        , m_name(std::move(name))
    { }
    // Answers the name given at construction, so one class can pass for a calculator input or a
    // URL input wherever the kind is read from className().
    QString className() const override { return m_name; }

private:
    QString m_name;
};

// Counts the handlers it makes.
class CountingFactory : public QVZRTextInputHandlerFactory
{
public:
    // Holds one entry per handler made, in order. A command that reuses the attached input leaves
    // the list as it was, which is how the test tells reuse from replacement.
    QStringList made;
    std::shared_ptr<QVZRTextInputHandler> calculatorHandlerWithString(const QString &, bool) override
    {
        made.append(QStringLiteral("calculator"));
        return std::make_shared<NamedHandler>(QStringLiteral("QVZRCalculatorTextInputHandler"));
    }
    std::shared_ptr<QVZRTextInputHandler> urlHandlerWithURLFragment(const QString &) override
    {
        made.append(QStringLiteral("location"));
        return std::make_shared<NamedHandler>(QStringLiteral("QVZRURLTextInputHandler"));
    }
};

// The event is built directly in the caller's variable, without a copy or a move, because the
// function returns a temporary.
QKeyEvent keyPress(int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

class Browsing : public ControllerFixture
{
protected:
    // The index has to be the shared store before the base SetUp runs. The base installs an empty
    // store of its own when it finds none, and the controller would then be created without this
    // index. The abbreviation search and the history follow afterwards, since controller()
    // dereferences a pointer that the base SetUp fills in.
    void SetUp() override
    {
        m_index = std::make_shared<ListStore>();
        QVZRItemStore::setSharedStore(m_index);
        ControllerFixture::SetUp();
        controller().abbreviationSearch().setBreakConditionFactory({});
        m_history = std::make_shared<FakeHistory>();
        QVZRClipboardHistory::setClipboardHistory(m_history);
    }
    // The process provider is dropped first, because one test's provider refers to a local
    // variable that is gone once the test body returns. The base TearDown then destroys the window
    // while the history and the index are still set. The index is cleared here and not by the
    // base, which clears just a store it installed itself.
    void TearDown() override
    {
        QVZRProcessItems::setProvider({});
        QVZRClipboardHistoryAction::setSharedInstance(nullptr);
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        ControllerFixture::TearDown();
        QVZRClipboardHistory::setClipboardHistory(nullptr);
        QVZRItemStore::setSharedStore(nullptr);
        // The recent items belong to a shared instance that outlives the fixture, so an item noted
        // by one test would otherwise still be listed in the next.
        QVZRRecentItems::sharedInstance().clearRecentItems();
        for (const char *key : {"ImplicitStagingOfSelectedItem", "ShowAbbreviation"})
            QVUserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
    }

    void type(const QString &text)
    {
        // The key code is counted from Key_A: for 'r' the upper-case letter is 17 after 'A', which
        // gives Key_R, while the event's text stays the lower-case "r". A key the controller does
        // not take is reported with its letter, and typing goes on with the next one.
        for (const QChar character : text) {
            QKeyEvent event = keyPress(Qt::Key_A + (character.toUpper().unicode() - u'A'), QString(character));
            EXPECT_TRUE(controller().handleKeyDownEvent(event)) << character.toLatin1();
        }
    }
    // The event carries no text, as suits arrows, Return and Escape. The result tells whether the
    // controller took the key, and the tests check it together with the effect.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event = keyPress(key, QString(), modifiers);
        return controller().handleKeyDownEvent(event);
    }

    // Kept as a member so that tests which replace the shared store with a configuration can put
    // this index back when they end.
    std::shared_ptr<ListStore> m_index;
    std::shared_ptr<FakeHistory> m_history;
};

// ----------------------------------------------------------------------
// Keys.

TEST_F(Browsing, TypedLettersSearchTheIndexAndReturnOpensTheBestMatch)
{
    const auto readme = makeSearchable(QStringLiteral("readme.txt"));
    const auto report = makeSearchable(QStringLiteral("report.pdf"));
    // Both readme.txt and report.pdf contain an "r" with a "d" after it, and notes.md has no "r".
    // The report stands before the readme in the index, so mere index order would put the wrong
    // file first.
    m_index->items = {makeSearchable(QStringLiteral("notes.md")), report, readme};

    type(QStringLiteral("rd"));

    EXPECT_TRUE(controller().isCollectingAbbreviations());
    ASSERT_FALSE(list().items().isEmpty());
    EXPECT_EQ(list().items().first(), readme);
    EXPECT_EQ(list().abbreviation(), QStringLiteral("rd"));
    // Return has to act on the search result although the letters are still being collected. The
    // two counters show that the best match was opened once and the other candidate not at all.
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(readme->opens, 1);
    EXPECT_EQ(report->opens, 0);
}

TEST_F(Browsing, ArrowsMoveTheSelectionAndBrowseInAndOut)
{
    const auto folder = makeSearchable(QStringLiteral("Folder"));
    folder->childItems = makeItems(QStringLiteral("C"), 2);
    // The folder is the second row and row 0 is selected, so a single Down reaches it.
    show({makeSearchable(QStringLiteral("First")), folder});

    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(list().selectedItem(), folder);
    EXPECT_TRUE(controller().isItemListOpen());
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("C1"), QStringLiteral("C2")}));
    EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::BrowsingMode);
    // The children have no parent set, so their parentItem() is null. Going back to the folder
    // therefore has to come from what the list remembers of the way in.
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_EQ(list().selectedItem(), folder);
    // Each entry is a name and a reason. Browsing in registers the folder, and browsing out
    // registers C1, the child that was selected at that moment.
    EXPECT_EQ(m_habitsRegistered, (QStringList{QStringLiteral("Folder:2"), QStringLiteral("C1:2")}));
}

TEST_F(Browsing, EscapeClosesTheListThenHides)
{
    show(makeItems(QStringLiteral("I"), 2));
    ASSERT_TRUE(controller().isItemListOpen());
    // The first Escape is used up by closing the list. show() has emptied the recorded calls, so a
    // hiding found here would come from this key.
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(controller().isItemListOpen());
    EXPECT_TRUE(hidings().isEmpty());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(hidings(), QStringList{QStringLiteral("hide application")});
}

// ----------------------------------------------------------------------
// Browsing into an item.

TEST_F(Browsing, ModifiersChooseChildrenOrInformationAndTheHabitReason)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        bool withPath;
        quint64 reason;
        bool information;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, alt = Qt::AltModifier, meta = Qt::MetaModifier,
                                control = Qt::ControlModifier;
    // The path matters for Shift with Option: both rows set option 64 and show children, but the
    // reason is 25 with a path and 2 without one. Control, Option and Command together still show
    // information with reason 14, and the Command among them adds 0x800 as well.
    const QList<Case> cases = {
        {Qt::NoModifier, true, 2, false},
        {meta, false, 2, false},
        {alt, false, 14, true},  // Option alone always shows information
        {control | alt | meta, false, 14, true},
        {shift | alt, true, 25, false},  // a path browsed as it is
        {shift | alt, false, 2, false},
        {shift, false, 14, true},  // Shift without staged items: information
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << "modifiers " << int(test.modifiers) << (test.withPath ? " with path" : ""));
        // The recorded habits pile up over the whole test, so without this the comparison with a
        // single entry would fail from the second case on.
        m_habitsRegistered.clear();
        const auto folder
            = makeSearchable(QStringLiteral("Folder"), test.withPath ? QStringLiteral("/srv") : QString());
        folder->childItems = makeItems(QStringLiteral("C"), 2);
        show({folder});
        controller().browsing().showChildrenOfSelectedItem(test.modifiers);
        EXPECT_EQ(m_habitsRegistered, QStringList{QStringLiteral("Folder:%1").arg(test.reason)});
        // The bits are checked separately, since one case can set several. Option with Command and
        // Control, for example, gives both 0x100 and 0x800.
        const quint64 options = list().displayContextOptions();
        EXPECT_EQ(bool(options & 0x100), test.information) << options;
        EXPECT_EQ(bool(options & 64), test.modifiers == (shift | alt)) << options;
        // Command browses with its own option, with or without children.
        EXPECT_EQ(bool(options & 0x800), test.modifiers.testFlag(Qt::MetaModifier)) << options;
        // Browsing has changed the list mode. Going back to the default keeps one case from being
        // a step deeper into the browsing of the case before.
        list().setItemListMode(QVZRMainItemListManager::DefaultMode);
    }
}

TEST_F(Browsing, ShiftBrowseWithStagedItemsListsThemOnce)
{
    const QVZRItemList items = makeItems(QStringLiteral("I"), 3);
    // I3 is selected and I1 gets staged, so I2 is the item that must be missing from the result.
    show(items, 2);
    list().stageItem(items.at(0));
    controller().browsing().showChildrenOfSelectedItem(Qt::ShiftModifier);
    // The selected item is staged as well.
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("I1"), QStringLiteral("I3")}));
    EXPECT_TRUE(list().displayContextOptions() & 0x200);
    // Already that list: nothing more.
    const QStringList habits = m_habitsRegistered;
    controller().browsing().showChildrenOfSelectedItem(Qt::ShiftModifier);
    EXPECT_EQ(m_habitsRegistered, habits);
}

// ----------------------------------------------------------------------
// Selection moves and the special lists.

TEST_F(Browsing, DownWithTheHotKeyHeldListsRecentItemsAndReleasingOpensTheSecond)
{
    // The recent-items rule of the shared configuration lists the items
    // noted as used, the last first.
    QVZRConfiguration &configuration = QVZRConfiguration::configurationWithInitialConfiguration();
    // The configuration has become the shared store, as the cast further down shows. The guard
    // releases it and puts the index back when the scope ends, also when an ASSERT leaves the test
    // early, so TearDown finds the store it expects.
    const auto release = qScopeGuard([this] {
        QVZRConfiguration::releaseSharedConfiguration();
        QVZRItemStore::setSharedStore(m_index);
    });
    // The initial configuration may already hold such a rule. A new one is added only when none is
    // found, so the test does not end up with two.
    std::shared_ptr<QVZRRecentItemsRule> rule = QVZRIndexingRule::firstExistingRule<QVZRRecentItemsRule>();
    if (!rule) {
        rule = QVZRModelObject::create<QVZRRecentItemsRule>(
            std::dynamic_pointer_cast<QVZRConfiguration>(QVZRItemStore::sharedStore()));
        configuration.addIndexingRules({rule});
    }
    const auto first = makeSearchable(QStringLiteral("Newest"));
    const auto second = makeSearchable(QStringLiteral("Before"));
    // The item meant to be listed first is noted last, because the rule sorts by latest use. The
    // ASSERT below checks that order, on which the expected row and the opened item rest.
    QVZRRecentItemsRule::noteUsageOfItem(second);
    QVZRRecentItemsRule::noteUsageOfItem(first);
    const QVZRItemList recent = rule->sortedItems();
    ASSERT_EQ(recent, (QVZRItemList{first, second}));
    const auto hotKey = QVHotKey::hotKeyWithIdentifier(
        QStringLiteral("ZinnorHotKey"), QVKeyboardShortcut(49, QVStoredModifier::command), &m_controller->gestures());
    // The controller asks for held modifiers through the environment, which reads this member. It
    // has to stay set while the hot key goes down and up, so that the key itself is released but
    // Command is still held.
    m_held = Qt::MetaModifier;
    controller().gestures().hotKeyDown(*hotKey);
    controller().gestures().hotKeyUp(*hotKey);
    // The list has to be closed for the next step: Down then lists the recent items instead of
    // moving within a list that is already shown.
    controller().closeItemList();

    controller().browsing().select(&QVZRMainItemListManager::selectNextItem);

    EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::RecentItemsMode);
    EXPECT_EQ(list().items(), recent);
    // Row 0 is the latest item, so starting at row 1 lets a quick press and release go back to the
    // one used before it.
    EXPECT_EQ(list().indexOfSelectedItem(), 1);
    EXPECT_TRUE(controller().gestures().isAutoActivationInProgress());
    // The held state is cleared before the change is reported, so that the environment and the
    // event agree that no modifier is left. Letting go then opens the selected row, here "Before".
    m_held = Qt::NoModifier;
    controller().handleWindowFlagsChanged(Qt::NoModifier);
    // The cast holds because the ASSERT above has shown that the list consists of the two items
    // made by makeSearchable().
    auto *opened = static_cast<FakeItem *>(recent.at(1).get());
    EXPECT_EQ(opened->opens, 1);
}

TEST_F(Browsing, RecentItemsWithoutARecentItemsRuleBeep)
{
    // The used item is there, but the shared store is the plain index, which has no rules. A
    // filled history alone is therefore not enough to enter the mode.
    QVZRRecentItems::sharedInstance().addItem(makeSearchable(QStringLiteral("Used")));
    controller().browsing().browseRecentItems();
    EXPECT_EQ(m_beeps, 1);
    EXPECT_NE(list().itemListMode(), QVZRMainItemListManager::RecentItemsMode);
}

TEST_F(Browsing, SelectionMovesOnlyWhereTheListAllowsThem)
{
    show(makeItems(QStringLiteral("I"), 3));
    controller().closeItemList();
    // With the list closed the move still takes effect: it selects row 2 of 0 to 2 and opens the
    // list.
    controller().browsing().select(&QVZRMainItemListManager::selectLastItem);
    EXPECT_EQ(list().indexOfSelectedItem(), 2);
    EXPECT_TRUE(controller().isItemListOpen());
    // A page is more than the two rows above the selection, so the move stops at row 0 instead of
    // going past the start.
    controller().browsing().scrollPage(-1);
    EXPECT_EQ(list().indexOfSelectedItem(), 0);

    // A lone placeholder keeps its place and the list stays closed.
    struct Lone : SearchableItem
    {
        qint64 singleItemListBehavior() const override { return 2; }
    };
    const auto lone = QVZRItem::create<Lone>(nullptr, QStringLiteral("browsing:lone"));
    show({lone});
    controller().closeItemList();
    controller().browsing().select(&QVZRMainItemListManager::selectNextItem);
    EXPECT_FALSE(controller().isItemListOpen());
}

TEST_F(Browsing, RunningApplicationsStartAtThePreviousOneWrapAndFollowQuits)
{
    QVZRItemList running = makeItems(QStringLiteral("App"), 3);
    // The provider refers to the local list and does not copy it, so removing an item below is
    // what the controller sees as an application quitting.
    QVZRProcessItems::setProvider([&running](bool) { return running; });
    controller().browsing().browseRunningApps();
    EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::RunningApplicationsMode);
    // The first call starts at row 1, the application before the current one. Two further calls
    // move on to row 2 and then wrap to row 0.
    EXPECT_EQ(list().indexOfSelectedItem(), 1);
    controller().browsing().browseRunningApps();
    controller().browsing().browseRunningApps();
    EXPECT_EQ(list().indexOfSelectedItem(), 0);

    // A quit: the list follows and keeps the selected row.
    list().selectItemAtIndex(1);
    running.removeLast();
    // App3 was last and row 1 was selected, so after the update the selection still has a valid
    // row and has to stay on App2.
    controller().browsing().updateRunningApps();
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("App1"), QStringLiteral("App2")}));
    EXPECT_EQ(list().indexOfSelectedItem(), 1);
    // And again half a second later while the list is shown.
    running.removeLast();
    // No update is asked for here, so the change has to come from the controller itself. The wait
    // keeps the event loop running and ends as soon as one item is left, or fails after three
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return list().numberOfItems() == 1; }, 3000));
}

TEST_F(Browsing, ClipboardHistoryStartsAtTheLastChosenEntryAndFollowsChanges)
{
    // Empty: the history's action alone, or a beep without it.
    controller().browsing().browseClipboardHistory(Qt::NoModifier);
    EXPECT_EQ(m_beeps, 1);
    const auto action = makeSearchable(QStringLiteral("Clipboard History"));
    // A plain item is enough for the action, since the test looks only at whether it is listed.
    QVZRClipboardHistoryAction::setSharedInstance(action);
    controller().browsing().browseClipboardHistory(Qt::NoModifier);
    EXPECT_EQ(list().items(), QVZRItemList{action});

    m_history->entries = makeItems(QStringLiteral("E"), 3);
    controller().browsing().browseClipboardHistory(Qt::NoModifier);
    EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::ClipboardHistoryMode);
    EXPECT_EQ(list().indexOfSelectedItem(), 0);
    EXPECT_TRUE(list().isSubsearchInProgress());
    // A repeated call while the history is listed moves the selection on, here from row 0 to row
    // 1, and does not start over.
    controller().browsing().browseClipboardHistory(Qt::NoModifier);
    EXPECT_EQ(list().indexOfSelectedItem(), 1);

    // A new entry arrives while the history is listed.
    m_history->entries.prepend(makeItem(QStringLiteral("E0")));
    // The fake history does not report its own changes, so the test sends the announcement with
    // the history as its argument.
    emit QVZRClipboardHistory::announcements().itemsDidChange(m_history.get());
    EXPECT_EQ(namesOf(list().items()).first(), QStringLiteral("E0"));

    // From its hot key: no subsearch, and releasing the modifiers pastes.
    list().setItemListMode(QVZRMainItemListManager::DefaultMode);
    controller().browsing().browseClipboardHistory(Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_FALSE(list().isSubsearchInProgress());
    EXPECT_TRUE(controller().gestures().isAutoActivationInProgress());
}

TEST_F(Browsing, EmojiWithoutTheirRuleBeeps)
{
    // The shared store is the plain index without rules, so no emoji rule can be found.
    controller().browsing().browseEmoji();
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(Browsing, EmojiOfADisabledRuleBeepAndThoseOfAnEnabledOneAreListedLastUsedFirst)
{
    // The emoji rule of the shared configuration, with a category and two
    // emoji from a scan.
    struct Scan : QVZRIndexScanner {
        QVZRItemList found;
        QVZRItemList items() const override { return found; }
        QVTimestamp indexingStartTimestamp() const override { return QVTimestamp(1); }
    };
    QVZRConfiguration &configuration = QVZRConfiguration::configurationWithInitialConfiguration();
    const auto release = qScopeGuard([this] {
        QVZRConfiguration::releaseSharedConfiguration();
        QVZRItemStore::setSharedStore(m_index);
    });
    std::shared_ptr<QVZREmojiRule> rule = QVZRIndexingRule::firstExistingRule<QVZREmojiRule>();
    if (!rule) {
        rule = QVZRModelObject::create<QVZREmojiRule>(
            std::dynamic_pointer_cast<QVZRConfiguration>(QVZRItemStore::sharedStore()));
        configuration.addIndexingRules({rule});
    }
    Scan scan;
    const auto category = QVZRItem::create<QVZREmojiCategory>(rule, QStringLiteral("EmojiCategory-Smileys"),
                                                             QStringLiteral("Smileys & Emotion"));
    // The category is part of the scan but is expected to be missing from the list, which holds
    // just the two emoji.
    category->setInvisible(true);
    const auto grin = QVZREmojiItem::emojiItem(category, u"😀"_qs, QStringLiteral("Grinning Face"));
    const auto dog = QVZREmojiItem::emojiItem(category, u"🐶"_qs, QStringLiteral("Dog Face"));
    scan.found = {category, grin, dog};
    rule->takeItemsFromScanner(&scan);

    // The rule already has its items here, so the beep comes from its being disabled and not from
    // having nothing to list.
    rule->setEnabled(false);
    controller().browsing().browseEmoji();
    EXPECT_EQ(m_beeps, 1);

    rule->setEnabled(true);
    controller().browsing().browseEmoji();
    // The count is still the one from the disabled rule, so the second call did not beep.
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::EmojiMode);
    // Neither emoji was used in this test, and the dog comes first although the scan gave the grin
    // first. The order of the scan is therefore not what the list shows.
    EXPECT_EQ(namesOf(list().items()), (QStringList{"Dog Face", "Grinning Face"}));
}

TEST_F(Browsing, ClosingTheListKeepsBrowsingAndHonoursKeepItemListOpen)
{
    struct Case
    {
        qint64 mode;
        bool keepOpen;
        qint64 modeAfter;
        bool openAfter;
    };
    // Closing leaves BrowsingMode in place, while RecentItemsMode falls back to the default. The
    // last case separates the two effects: the mode is reset although the list stays open.
    for (const Case &test : {Case{QVZRMainItemListManager::BrowsingMode, false, QVZRMainItemListManager::BrowsingMode,
                                  false},
                             Case{QVZRMainItemListManager::RecentItemsMode, false,
                                  QVZRMainItemListManager::DefaultMode, false},
                             Case{QVZRMainItemListManager::SnippetsMode, true, QVZRMainItemListManager::DefaultMode,
                                  true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << test.mode << " keep open " << test.keepOpen);
        // Written in each case, so that a value from the case before does not carry over. The base
        // TearDown removes the key.
        QVUserDefaults::standardUserDefaults().setBool(test.keepOpen, QStringLiteral("KeepItemListOpen"));
        show(makeItems(QStringLiteral("I"), 2), 0, test.mode);
        ASSERT_TRUE(controller().isItemListOpen());
        controller().closeItemListAndResetMode();
        EXPECT_EQ(list().itemListMode(), test.modeAfter);
        EXPECT_EQ(controller().isItemListOpen(), test.openAfter);
    }
}

// ----------------------------------------------------------------------
// Staged items, send-to and text input.

TEST_F(Browsing, StagedItemsBecomeOneItemInTheListAndInTheWindow)
{
    const QVZRItemList items = makeItems(QStringLiteral("I"), 3);
    show(items);
    // Two of the three items are staged without touching the list, and the input area has to show
    // them as one multiple selection at once.
    list().stageItems({items.at(0), items.at(2)});
    EXPECT_TRUE(m_window->inputAreaView()->multipleSelectionItem());
    // Fetching moves the staged items into the list as one item. Staging is empty afterwards, and
    // the input area gives up its own multiple selection, so the same items are not shown twice.
    controller().browsing().fetchStagedItems();
    ASSERT_EQ(list().numberOfItems(), 1);
    EXPECT_EQ(list().selectedItem()->className(), QStringLiteral("QVZRMultipleSelectionItem"));
    EXPECT_EQ(list().numberOfStagedItems(), 0);
    EXPECT_FALSE(m_window->inputAreaView()->multipleSelectionItem());

    // Removing the multiple selection removes its members from the list.
    show(items);
    // The multiple selection is newly made and is not a row itself, so the removal has to go by
    // its members: I1 and I2 go and I3 stays.
    controller().browsing().removeItemsFromList(
        {QVZRItemFactories::multipleSelectionItemWithItems({items.at(0), items.at(1)})}, false);
    EXPECT_EQ(namesOf(list().items()), QStringList{QStringLiteral("I3")});
}

TEST_F(Browsing, SendToListsTheItemsTargetsOrBeepsAndMovesOnWhileInProgress)
{
    const auto unsendable = makeSearchable(QStringLiteral("Nothing"));
    // An item that cannot be sent has to be refused before a send-to starts, so the test checks
    // the state as well as the beep.
    unsendable->sendable = false;
    show({unsendable});
    controller().browsing().performSendTo();
    EXPECT_EQ(m_beeps, 1);
    EXPECT_FALSE(list().isSendToInProgress());

    const auto document = makeSearchable(QStringLiteral("notes.md"));
    document->targets = makeItems(QStringLiteral("T"), 3);
    show({document});
    controller().browsing().performSendTo();
    EXPECT_TRUE(list().isSendToInProgress());
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")}));
    // One entry in total also shows that the refused item before registered no habit.
    EXPECT_EQ(m_habitsRegistered, QStringList{QStringLiteral("notes.md:18")});
    controller().browsing().performSendTo();
    EXPECT_EQ(list().indexOfSelectedItem(), 1);

    // Without targets of its own: the running applications.
    list().resetSendTo();
    QVZRProcessItems::setProvider([](bool) { return makeItems(QStringLiteral("App"), 2); });
    show({makeSearchable(QStringLiteral("plain"))});
    controller().browsing().performSendTo();
    EXPECT_EQ(namesOf(list().items()), (QStringList{QStringLiteral("App1"), QStringLiteral("App2")}));
}

TEST_F(Browsing, SendToWithNoTargetsAndNoRunningApplicationsOffersTheActionsOrBeeps)
{
    QVZRProcessItems::setProvider([](bool) { return QVZRItemList(); });

    // No actions either: a beep, and no send-to that the next letters
    // would not be part of.
    show({makeSearchable(QStringLiteral("lonely.txt"))});
    controller().browsing().performSendTo();
    EXPECT_EQ(m_beeps, 1);
    EXPECT_FALSE(list().isSendToInProgress());

    const auto actions = makeSearchable(QStringLiteral("Actions"));
    // With neither targets nor applications, the category named "Action" is the last resort. The
    // first half of the test ran without it and got a null category.
    m_index->categories.insert(QStringLiteral("Action"), actions);
    show({makeSearchable(QStringLiteral("readme.txt"))});
    controller().browsing().performSendTo();
    EXPECT_EQ(m_beeps, 1);
    ASSERT_TRUE(list().isSendToInProgress());
    EXPECT_EQ(namesOf(list().items()), QStringList{QStringLiteral("Actions")});
    // The list now shows the actions, so the file to be sent has to be remembered apart from the
    // selection.
    EXPECT_EQ(list().selectedSourceItem()->originalName(), QStringLiteral("readme.txt"));
}

TEST_F(Browsing, TextInputCommandsReuseAnAttachedInputOfTheirKind)
{
    const auto factory = std::make_shared<CountingFactory>();
    QVZRTextInputHandlerFactory::setSharedFactory(factory);
    show(makeItems(QStringLiteral("I"), 2));

    controller().browsing().runCalculator();
    EXPECT_EQ(factory->made, QStringList{QStringLiteral("calculator")});
    ASSERT_TRUE(m_window->textInputHandler());
    // Either state is accepted: the list shows what belongs to the input, or it has been emptied.
    // The items shown before must not simply remain.
    EXPECT_TRUE(list().isShowingTextInputResultOrSuggestions() || list().numberOfItems() == 0);
    // Again: the same input, its text selected.
    controller().browsing().runCalculator();
    EXPECT_EQ(factory->made, QStringList{QStringLiteral("calculator")});
    // Another kind replaces it.
    controller().browsing().openLocation();
    EXPECT_EQ(factory->made, (QStringList{QStringLiteral("calculator"), QStringLiteral("location")}));
    EXPECT_EQ(m_window->textInputHandler()->className(), QStringLiteral("QVZRURLTextInputHandler"));
    // Detaching ends the text input of the list.
    m_window->detachTextInputHandler();
    EXPECT_FALSE(controller().browsing().isTextInputInProgress());
    EXPECT_FALSE(list().isShowingTextInputResultOrSuggestions());
}

TEST_F(Browsing, AClosedListTakesNoDropsOnItsRows)
{
    show(makeItems(QStringLiteral("I"), 2));
    QVZRItemListViewController *rows = m_window->itemListViewController();
    ASSERT_TRUE(rows);
    controller().dropTarget().makeItemListDraggingDestination(true);
    // Without this check the wait below would succeed at once for rows that never took drops.
    ASSERT_TRUE(rows->isDraggingDestination());
    controller().closeItemList();
    // The rows may stop taking drops some time after the list is closed, so the test waits up to
    // two seconds instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([rows] { return !rows->isDraggingDestination(); }, 2000));
}

TEST_F(Browsing, AssignAbbreviationIsOffDuringASendTo)
{
    show({makeSearchable(QStringLiteral("notes.md"))});
    EXPECT_TRUE(controller().keys().canAssignAbbreviation());
    // Puts the list into a send-to directly, without performSendTo(), so the single beep expected
    // below can come only from assignAbbreviation().
    list().setSendToTargetItems(makeItems(QStringLiteral("T"), 2), nullptr, QString(), false);
    EXPECT_FALSE(controller().keys().canAssignAbbreviation());
    controller().keys().assignAbbreviation();
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(Browsing, FirstContentIsTheHomeFolderWithoutShowingTheWindow)
{
    // Setting up the window may have recorded calls, so they are dropped to judge
    // createInitialSelection() alone.
    m_manager->calls.clear();
    controller().createInitialSelection();
    ASSERT_TRUE(list().selectedItem());
    EXPECT_EQ(list().selectedItem()->path(), QDir::homePath());
    EXPECT_FALSE(m_manager->calls.contains(QStringLiteral("show")));
}

} // namespace

} // namespace QVControllerTest

} // namespace zinnor
