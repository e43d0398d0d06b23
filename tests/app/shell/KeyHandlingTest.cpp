// The main window's keys against a fake controller and a plain result list:
// the abbreviation, the field, the Control navigation, Right, Escape, the
// staging with the keyboard, key equivalents and the application-switching
// keys.
#include "QVEventModifierFlags.h"
#include "QVUserDefaults.h"
#include "QVZRAbbreviationCollector.h"
#include "QVZRApplicationEvents.h"
#include "QVZRKeyHandling.h"
#include "QVZRShellKeyEvent.h"
#include "QVZRUserDefaults.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

namespace Flag = QVEventModifierFlag;

// Builds a key-down event. The key code is set afterwards and stays -1 unless a test passes one,
// as the Control navigation table does.
QVKeyEvent press(const QString &characters, quint64 flags = 0, bool repeat = false, int keyCode = -1,
                 const QString &ignoringModifiers = QString())
{
    QVKeyEvent event = QVKeyEvent::keyDown(characters, flags, repeat, ignoringModifiers);
    event.setKeyCode(keyCode);
    return event;
}

// A function key travels as an event whose single character is the key's code, which is how the
// handling tells Down or Escape from a letter.
QVKeyEvent functionKey(char16_t code, quint64 flags = 0, bool repeat = false)
{
    return press(QString(QChar(code)), flags, repeat);
}

// Sends events straight into the key handling. What the handling decides shows in three places:
// the returned bool (true when it took the key), the calls recorded by target, and the selection
// and staging in manager.
class KeyHandling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVZRUserDefaults::registerDefaults();
        // Five items with the first one selected; the staging and navigation tests count from
        // index 0.
        manager->setItemListContent(makeShellItems(5), 0);
    }
    void TearDown() override
    {
        // These are the two preferences the tests change; they live in the process-wide defaults
        // and would otherwise reach the next test.
        for (const char *key : {"ControlKeyNavigationMode", "InstantInfoBrowsing"})
            QVUserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
    }

    bool isStaged(qsizetype index) const { return manager->isStagedItem(*manager->items().at(index)); }

    // The order of these members matters: target needs manager, and keys needs target, manager,
    // events and the clock. Destruction runs backwards, so keys goes before what it refers to.
    std::shared_ptr<PlainItemListManager> manager = std::make_shared<PlainItemListManager>();
    RecordingTarget target{manager};
    QVZRApplicationEvents events;
    // The handling's clock in seconds. Adding to it moves time on without waiting, which the tests
    // of the Right key rely on.
    double now = 1000;
    QVZRKeyHandling keys{target, manager, &events, [this] { return now; }};
};

} // namespace

TEST_F(KeyHandling, LettersGoToTheAbbreviationAndDuringTextInputToTheField)
{
    EXPECT_TRUE(keys.handleKeyDownEvent(press(QStringLiteral("s"))));
    EXPECT_TRUE(keys.handleKeyDownEvent(press(QStringLiteral("a"))));
    // The abbreviation grows with the letters: "s", then "sa". The clock stands still between the
    // two presses.
    EXPECT_EQ(target.calls, (QStringList{QStringLiteral("abbreviation s"), QStringLiteral("abbreviation sa")}));
    EXPECT_TRUE(keys.isCollectingAbbreviations());

    // A field editor state means that text input is active. The next letter is then refused, so it
    // reaches the field, and the collected "sa" stays as it was.
    target.field = QVZRFieldEditorState{0, 0, 0, false};
    EXPECT_FALSE(keys.handleKeyDownEvent(press(QStringLiteral("f"))));
    EXPECT_EQ(keys.abbreviationCollector().abbreviation(), QStringLiteral("sa"));
}

TEST_F(KeyHandling, HeldLetterOpensTheSelectedItemOnceAndRepeatsNothingMore)
{
    EXPECT_TRUE(keys.handleKeyDownEvent(press(QStringLiteral("a"))));
    // The repeat flag marks the key as held. That repeat opens the selected item, and it still
    // returns true so the letter goes nowhere else.
    EXPECT_TRUE(keys.handleKeyDownEvent(press(QStringLiteral("a"), 0, true)));
    EXPECT_EQ(target.calls.count(QStringLiteral("instantOpen")), 1);
    // The application object now swallows the key's repeats.
    QObject receiver;
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    bool delivered = false;
    // The lambda stands for the delivery to the receiver. Since keys was given the same events
    // object, the repeat is dropped there and the lambda does not run.
    events.handleEvent(&receiver, &repeat, [&] { return delivered = true; });
    EXPECT_FALSE(delivered);
}

TEST_F(KeyHandling, ControlNavigationFollowsTheModeAndTheEmacsKeysWorkInEveryMode)
{
    const struct
    {
        qint64 mode;
        QString character;
        int keyCode;
        quint64 flags;
        char16_t expected;
    } cases[] = {
        {0, QStringLiteral("j"), 38, Flag::control, QVZRFunctionKey::Down},
        {0, QStringLiteral("k"), 40, Flag::control, QVZRFunctionKey::Up},
        {0, QStringLiteral("h"), 4, Flag::control, QVZRFunctionKey::Left},
        {0, QStringLiteral("K"), 40, Flag::control | Flag::shift, QVZRFunctionKey::PageUp},
        {0, QStringLiteral("J"), 38, Flag::control | Flag::shift, QVZRFunctionKey::PageDown},
        {1, QStringLiteral("k"), 40, Flag::control, QVZRFunctionKey::Down},
        {1, QStringLiteral("i"), 34, Flag::control, QVZRFunctionKey::Up},
        {0, QStringLiteral("n"), 45, Flag::control, QVZRFunctionKey::Down},
        {1, QStringLiteral("n"), 45, Flag::control, QVZRFunctionKey::Down},
        {2, QStringLiteral("n"), 45, Flag::control, QVZRFunctionKey::Down},
        {2, QStringLiteral("j"), 38, Flag::control, u'j'},
        {2, QStringLiteral("P"), 35, Flag::control | Flag::shift, QVZRFunctionKey::PageUp},
        {0, QStringLiteral("j"), 38, Flag::control | Flag::command, u'j'},
    };
    for (const auto &c : cases) {
        QVUserDefaults::standardUserDefaults().setInteger(c.mode, QStringLiteral("ControlKeyNavigationMode"));
        char16_t character = 0;
        quint64 flags = 0;
        // Gives back both the character and the flags, since a translation changes the two
        // together.
        keys.getCharacterCode(press(c.character, c.flags, false, c.keyCode), &character, &flags);
        EXPECT_EQ(character, c.expected) << c.mode << " " << c.character.toStdString();
        // Where the letter became a navigation key, Control must be gone from the flags, or the
        // result would be taken for Control with an arrow. Rows that keep their letter skip this
        // check.
        if (character != c.character.front().unicode()) {
            EXPECT_FALSE(flags & Flag::control) << c.mode << " " << c.character.toStdString();
        }
    }
}

TEST_F(KeyHandling, ControlJFromQtMovesTheSelectionDown)
{
    // Qt delivers Control-J with the text of character 10, a line feed, not "j". The conversion
    // has to keep enough of the key for the navigation to recognize J.
    QKeyEvent controlJ(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QString(QChar(10)));
    EXPECT_TRUE(keys.handleKeyDownEvent(QVZRKeyEventFromQKeyEvent(controlJ)));
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("selectNext")});
    EXPECT_EQ(manager->indexOfSelectedItem(), 1);
}

TEST_F(KeyHandling, RightMovesTheCaretInsideTheTextAndBrowsesAtItsEnd)
{
    // A text of length 5 with the caret at 2: Right still has room to move, so the key is left to
    // the field. At 5 of 5 it browses instead.
    target.field = QVZRFieldEditorState{5, 2, 0, false};
    EXPECT_FALSE(keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Right)));
    target.field = QVZRFieldEditorState{5, 5, 0, false};
    // Moves well past the 0.3 s window, so the refused press before cannot influence this one.
    now += 1;
    EXPECT_TRUE(keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Right)));
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("showChildren")});
    // A second press within 0.3 s is the field's.
    now += 0.2;
    EXPECT_FALSE(keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Right)));
    // Now 0.5 s after the refused press and 0.7 s after the last browsing one. Both are beyond 0.3
    // s, so Right browses again.
    now += 0.5;
    EXPECT_TRUE(keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Right)));
    EXPECT_EQ(target.calls.count(QStringLiteral("showChildren")), 2);
}

TEST_F(KeyHandling, HeldRightShowsInformationWithInstantInfoBrowsing)
{
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("InstantInfoBrowsing"));
    // With this preference the first press does nothing yet, because it is still open whether the
    // key will be held. A repeat decides for information, a release for the children.
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Right));
    EXPECT_TRUE(target.calls.isEmpty());
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Right, 0, true));
    EXPECT_EQ(target.childrenFlags, QList<quint64>{Flag::option});
    // The press was already used up by the repeat, so the release has nothing left to do and is
    // not handled.
    EXPECT_FALSE(keys.handleKeyUpEvent(QVKeyEvent(QVKeyEvent::Type::KeyUp, QString(), QString())));

    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Right));
    // A short press: no repeat came, so the release shows the children, with flags 0 instead of
    // Option. The key-up event carries no characters, so the decision comes from the remembered
    // press.
    EXPECT_TRUE(keys.handleKeyUpEvent(QVKeyEvent(QVKeyEvent::Type::KeyUp, QString(), QString())));
    EXPECT_EQ(target.childrenFlags, (QList<quint64>{Flag::option, 0}));
}

TEST_F(KeyHandling, EscapeDismissesStagedItemsThenClosesTheListThenHides)
{
    // One press undoes one layer. The first Escape takes away the staged item and leaves the list
    // open, the second closes the list without hiding the window, and the third hides it.
    manager->stageItem(manager->items().at(2));
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Escape));
    EXPECT_EQ(manager->numberOfStagedItems(), 0);
    EXPECT_TRUE(target.listOpen);
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Escape));
    EXPECT_FALSE(target.listOpen);
    EXPECT_FALSE(target.calls.contains(QStringLiteral("hide")));
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Escape));
    EXPECT_TRUE(target.calls.contains(QStringLiteral("hide")));
}

TEST_F(KeyHandling, EscapeFirstDetachesTheTextInput)
{
    target.handler = std::make_shared<QVZRItemTextInputHandler>(nullptr);
    keys.cancelOperation(0);
    // The whole list of calls is compared, so one cancel detaches the handler and does not also
    // close the list or hide the window.
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("detach")});
}

TEST_F(KeyHandling, ShiftDownFromTheTopStagesAndShiftUpBackUnstages)
{
    // Shift-Down stages the item it leaves: from 0 to 1 stages item 0, from 1 to 2 stages item 1.
    // Item 2 is selected but not staged.
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Down, Flag::shift));
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Down, Flag::shift));
    EXPECT_EQ(manager->indexOfSelectedItem(), 2);
    EXPECT_TRUE(isStaged(0));
    EXPECT_TRUE(isStaged(1));
    EXPECT_FALSE(isStaged(2));
    // Going back reverses it: moving up to 1 unstages item 1, and moving up to 0 unstages item 0,
    // so nothing stays staged.
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Up, Flag::shift));
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Up, Flag::shift));
    EXPECT_EQ(manager->indexOfSelectedItem(), 0);
    EXPECT_EQ(manager->numberOfStagedItems(), 0);
}

TEST_F(KeyHandling, ShiftArrowsInTheFieldAreTheFields)
{
    // With the caret in the field, Shift with an arrow belongs to the text selection and is
    // refused. Down without Shift still moves through the list.
    target.field = QVZRFieldEditorState{3, 3, 0, false};
    EXPECT_FALSE(keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Down, Flag::shift)));
    EXPECT_TRUE(keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Down)));
}

TEST_F(KeyHandling, CommandDownTogglesStagingOnceWhileHeld)
{
    // Command-Down stages the selected item and leaves the selection on it, unlike Shift-Down,
    // which moves on. After the held repeats the item is still staged and selected.
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Down, Flag::command));
    EXPECT_TRUE(isStaged(0));
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Down, Flag::command, true));
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Down, Flag::command, true));
    EXPECT_TRUE(isStaged(0));
    EXPECT_EQ(manager->indexOfSelectedItem(), 0);
}

TEST_F(KeyHandling, ReturnOpensButNotWhileTheInputMethodComposes)
{
    EXPECT_TRUE(keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Return)));
    // The repeat is taken as well, so it does not travel on to another receiver, but it adds no
    // second open.
    EXPECT_TRUE(keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Return, 0, true)));
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("open")}) << "a held Return opens once";
    // The last value marks text that the input method is still composing. Return then confirms
    // that text, so the handling must let it pass.
    target.field = QVZRFieldEditorState{2, 2, 0, true};
    EXPECT_FALSE(keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Return)));
}

TEST_F(KeyHandling, KeyEquivalents)
{
    // Rows with false are left to others: Command-C alone stays the ordinary copy, while
    // Command-Option-C copies the item. Command-Up is refused here because the staging keys arrive
    // as key-down events.
    const struct
    {
        QString character;
        quint64 flags;
        bool handled;
        QString call;
    } cases[] = {
        {QStringLiteral("c"), Flag::command, false, QString()},
        {QStringLiteral("c"), Flag::control, false, QString()},
        {QStringLiteral("c"), Flag::command | Flag::option, true, QStringLiteral("copyItem")},
        {QStringLiteral("h"), Flag::command | Flag::shift, true, QStringLiteral("toggleAutohide")},
        {QStringLiteral("h"), Flag::command, true, QStringLiteral("hide")},
        {QStringLiteral("."), Flag::command, true, QStringLiteral("hide")},
        {QString(QChar(QVZRFunctionKey::Up)), Flag::command, false, QString()},
    };
    for (const auto &c : cases) {
        target.calls.clear();
        EXPECT_EQ(keys.performKeyEquivalent(press(c.character, c.flags)), c.handled) << c.character.toStdString();
        // value(0) gives an empty string when nothing was called, which matches the rows without a
        // call and needs no check of the length.
        EXPECT_EQ(target.calls.value(0), c.call) << c.character.toStdString();
    }
}

TEST_F(KeyHandling, F10AndControlOptionRightOpenTheApplicationMenu)
{
    // F10 alone, also in the field; Control+Option+Right where the window
    // manager leaves it to the window.
    const QVZRFieldEditorState field{.textLength = 4, .selectionStart = 4};
    const struct
    {
        const char *name;
        char16_t key;
        quint64 flags;
        bool inField;
        bool repeat;
        bool opens;
    } cases[] = {
        {"F10", QVZRFunctionKey::F10, 0, false, false, true},
        {"F10 in the field", QVZRFunctionKey::F10, 0, true, false, true},
        {"F10 held", QVZRFunctionKey::F10, 0, false, true, false},
        {"Shift+F10", QVZRFunctionKey::F10, Flag::shift, false, false, false},
        {"Alt+F10", QVZRFunctionKey::F10, Flag::option, false, false, false},
        {"Control+Option+Right", QVZRFunctionKey::Right, Flag::control | Flag::option, false, false, true},
    };
    for (const auto &c : cases) {
        target.calls.clear();
        // Set anew for each row, so the field of one row does not carry over into the next. The
        // key handling itself is the same object throughout.
        target.field = c.inField ? std::optional(field) : std::nullopt;
        keys.handleKeyDownEvent(functionKey(c.key, c.flags, c.repeat));
        // Looks for the menu alone; other calls made by a refused key do not matter here and are
        // printed on failure.
        EXPECT_EQ(target.calls.contains(QStringLiteral("zinnorMenu")), c.opens)
            << c.name << ": " << target.calls.join(u',').toStdString();
    }
}

TEST_F(KeyHandling, ApplicationSwitchingKeysActOnTheSelectedApplication)
{
    // Reports mode 3 whatever the list holds, so the handling sees a list in that mode without a
    // switch having been started.
    class SwitchingManager : public PlainItemListManager
    {
    public:
        qint64 itemListMode() const override { return 3; }
    };
    // Notes the operations instead of touching real applications, and counts the refreshes.
    // Returning true reports the operation as done.
    class SwitchingTarget : public RecordingTarget
    {
    public:
        using RecordingTarget::RecordingTarget;
        QList<ApplicationOperation> operations;
        int updates = 0;
        bool performApplicationOperation(ApplicationOperation operation) override
        {
            operations.append(operation);
            return true;
        }
        void updateRunningApps() override { ++updates; }
    };
    auto switching = std::make_shared<SwitchingManager>();
    switching->setItemListContent(makeShellItems(3), 0);
    SwitchingTarget switchingTarget(switching);
    // The switching keys are compared with the modifiers of the hot key held down. Q with Control
    // and Option therefore quits the selected application, while Command-Q is passed on.
    switchingTarget.hotKeyModifiers = Flag::control | Flag::option;
    // No clock is passed here, unlike in the fixture. The refresh after Quit comes from a real
    // timer, so the test has to wait for it.
    QVZRKeyHandling switchingKeys(switchingTarget, switching, &events);

    EXPECT_TRUE(switchingKeys.shouldSendKeyDownEvent(press(QStringLiteral("q"), Flag::command)));
    // Started before Quit, so the measured time covers the whole delay and cannot come out shorter
    // than it.
    QElapsedTimer sinceQuit;
    sinceQuit.start();
    EXPECT_FALSE(switchingKeys.shouldSendKeyDownEvent(press(QStringLiteral("q"), Flag::control | Flag::option)));
    EXPECT_FALSE(switchingKeys.shouldSendKeyDownEvent(press(QStringLiteral("h"), Flag::control | Flag::option)));
    EXPECT_EQ(
        switchingTarget.operations,
        (QList<QVZRKeyHandlingTarget::ApplicationOperation>{QVZRKeyHandlingTarget::ApplicationOperation::Terminate,
                                                            QVZRKeyHandlingTarget::ApplicationOperation::Hide}));
    // The refresh does not happen within the key event itself; it arrives later through the event
    // loop, which the wait below runs.
    EXPECT_EQ(switchingTarget.updates, 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return switchingTarget.updates > 0; }));
    // A coarse timer may fire up to a twentieth early.
    EXPECT_GE(sinceQuit.elapsed(), 450) << "the list is refreshed half a second after Quit";
    // Quit and Hide were both sent, yet one refresh has been counted by this point.
    EXPECT_EQ(switchingTarget.updates, 1);
}

namespace {

// A handler whose Tab answers an item with the URL.
class TabHandler : public QVZRItemTextInputHandler
{
public:
    explicit TabHandler(QString url)
        : QVZRItemTextInputHandler(nullptr)
        , m_url(std::move(url))
    { }
    // A null URL string means that the handler has no item to offer, and Tab then counts as used
    // up by the handler. Otherwise a fresh item is returned that reports the URL.
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override
    {
        if (m_url.isNull())
            return nullptr;
        class URLItem : public ShellTestItem
        {
        public:
            QString url;
            QUrl URL() const override { return QUrl(url); }
        };
        auto item = QVZRItem::create<URLItem>(nullptr, QStringLiteral("shelltest:url"));
        item->url = m_url;
        return item;
    }

private:
    QString m_url;
};

// Records command URLs with their local flag instead of carrying them out, so a test can tell a
// command from an item to be listed.
class CommandTarget : public RecordingTarget
{
public:
    using RecordingTarget::RecordingTarget;
    QList<std::pair<QString, bool>> commands;
    void performCommandURLString(const QString &string, bool local) override { commands.append({string, local}); }
};

} // namespace

TEST_F(KeyHandling, TabHandsTheTextInputsItemOnAndBeginsTheSendTo)
{
    CommandTarget commandTarget(manager);
    QVZRKeyHandling tabKeys(commandTarget, manager, &events);

    // First case: the handler returns no item, so the handler stays attached and no send-to
    // begins.
    commandTarget.handler = std::make_shared<TabHandler>(QString());
    tabKeys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Tab));
    EXPECT_TRUE(commandTarget.calls.isEmpty()) << "no item: Tab did what it does";

    // Second case: a URL with the application's own scheme is performed as a local command. The
    // text input is then detached before the send-to begins.
    commandTarget.handler = std::make_shared<TabHandler>(QStringLiteral("x-zinnor:select?name=a"));
    tabKeys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Tab));
    EXPECT_EQ(commandTarget.commands,
              (QList<std::pair<QString, bool>>{{QStringLiteral("x-zinnor:select?name=a"), true}}));
    EXPECT_EQ(commandTarget.calls, (QStringList{QStringLiteral("detach"), QStringLiteral("sendTo")}));

    // Third case: a web URL is no command. Its item replaces the five in the list and becomes what
    // is sent, with the same detach and send-to afterwards.
    commandTarget.calls.clear();
    commandTarget.handler = std::make_shared<TabHandler>(QStringLiteral("https://example.org"));
    tabKeys.handleKeyDownEvent(functionKey(QVZRFunctionKey::Tab));
    EXPECT_EQ(manager->numberOfItems(), 1) << "the item alone";
    EXPECT_EQ(commandTarget.calls, (QStringList{QStringLiteral("detach"), QStringLiteral("sendTo")}));
}

TEST_F(KeyHandling, BackTabBeepsOutsideASendTo)
{
    keys.handleKeyDownEvent(functionKey(QVZRFunctionKey::BackTab));
    // Without a send-to there is no earlier step to return to, so the key is answered with a beep.
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("beep")});
}

TEST_F(KeyHandling, SpaceClosesAnOpenQuickLookPanelFirst)
{
    target.quickLookOpen = true;
    keys.handleKeyDownEvent(press(QStringLiteral(" ")));
    EXPECT_FALSE(target.quickLookOpen);
    // An empty list of calls shows that the space was spent on closing the panel: it neither
    // joined an abbreviation nor started text input.
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST_F(KeyHandling, SpaceStartsTheItemsTextInputAsAUseOrBrowsesItsChildren)
{
    // Has both a text input handler and children, so what Space does depends on action alone. The
    // test changes that member to run both ways with one item.
    class TypingItem : public ShellTestItem
    {
    public:
        QVZRSpaceKeyAction action = QVZRSpaceKeyActionTextInput;
        std::shared_ptr<QVZRTextInputHandler> defaultTextInputHandler() const override
        {
            return std::make_shared<QVZRItemTextInputHandler>(nullptr);
        }
        bool hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64) const override { return true; }
        QVZRSpaceKeyAction spaceKeyActionForChildren(bool, const QVZRTextInputHandler *) const override
        {
            return action;
        }
    };
    class HabitTarget : public RecordingTarget
    {
    public:
        using RecordingTarget::RecordingTarget;
        QList<quint64> reasons;
        void registerHabitsForItem(const std::shared_ptr<QVZRItem> &, quint64 reason) override
        {
            reasons.append(reason);
        }
    };
    // Notes the options of a request when it is a subsearch and ignores other requests, so shown
    // counts just the browsing started as one.
    class BrowsingManager : public PlainItemListManager
    {
    public:
        QList<quint64> shown;
        bool showChildrenOfItem(const std::shared_ptr<QVZRItem> &, quint64 options, bool subsearch) override
        {
            if (subsearch)
                shown.append(options);
            return true;
        }
    };
    auto browsing = std::make_shared<BrowsingManager>();
    auto item = QVZRItem::create<TypingItem>(nullptr, QStringLiteral("shelltest:typing"));
    browsing->setItemListContent({item}, 0);
    HabitTarget habitTarget(browsing);
    QVZRKeyHandling spaceKeys(habitTarget, browsing, &events);
    // A letter first, so that an abbreviation is being collected when the space arrives; the check
    // further down shows that the space ends it.
    spaceKeys.handleKeyDownEvent(press(QStringLiteral("t")));
    ASSERT_TRUE(spaceKeys.isCollectingAbbreviations());

    spaceKeys.handleKeyDownEvent(press(QStringLiteral(" ")));
    // The use is registered with a reason that depends on the way taken: 24 for starting the text
    // input, 2 for browsing the children below.
    EXPECT_EQ(habitTarget.reasons, QList<quint64>{24});
    EXPECT_EQ(habitTarget.attached.size(), 1);
    EXPECT_FALSE(spaceKeys.isCollectingAbbreviations());

    item->action = QVZRSpaceKeyActionShowChildren;
    // Clears the target's handler, so the second space is handled as if no text input had been
    // started.
    habitTarget.handler = nullptr;
    spaceKeys.handleKeyDownEvent(press(QStringLiteral(" ")));
    EXPECT_EQ(habitTarget.reasons, (QList<quint64>{24, 2}));
    ASSERT_EQ(browsing->shown.size(), 1);
    // Tests one bit of the options; others may be set beside it.
    EXPECT_TRUE(browsing->shown.first() & 16);
}

// In a send-to the name of an action may be typed with its spaces: "copy"
// and a space go on to "Copy Name" instead of starting Copy's text, as long
// as a listed name goes on after the whole words typed. Otherwise (a part of
// a word, nothing more to type, Shift, outside a send-to) the space starts
// the selected item's text as before.
TEST_F(KeyHandling, InASendToASpaceGoesOnWithANameOfSeveralWords)
{
    // Space on this item starts its text whenever the handling does not use the space for the
    // name, so "attach" in the table means that the space was not part of a name.
    class ActionItem : public ShellTestItem
    {
    public:
        std::shared_ptr<QVZRTextInputHandler> defaultTextInputHandler() const override
        {
            return std::make_shared<QVZRItemTextInputHandler>(nullptr);
        }
        QVZRSpaceKeyAction spaceKeyActionForChildren(bool, const QVZRTextInputHandler *) const override
        {
            return QVZRSpaceKeyActionTextInput;
        }
    };
    auto action = [](const QString &name) {
        auto item = QVZRItem::create<ActionItem>(nullptr, QStringLiteral("shelltest:") + name);
        item->name = name;
        return item;
    };
    struct Case
    {
        const char *typed;
        bool sendTo;
        // What the last key did: the abbreviation it made, or "attach".
        const char *last;
    };
    // The words may begin inside a name: "duplicate " goes on in "Remove Duplicate Lines". "cop "
    // ends within a word, "lines " has nothing after it, and the second space of "copy  " meets no
    // further name, so these three start the text.
    const Case cases[] = {
        {"copy ", true, "abbreviation copy "},
        {"copy n", true, "abbreviation copy n"},
        {"remove duplicate ", true, "abbreviation remove duplicate "},
        {"duplicate ", true, "abbreviation duplicate "},
        {"cop ", true, "attach"},
        {"copy  ", true, "attach"},
        {"lines ", true, "attach"},
        {"copy ", false, "attach"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.sendTo ? " in a send-to" : ""));
        auto list = std::make_shared<PlainItemListManager>();
        const QVZRItemListManager::ItemList targets{action(QStringLiteral("Copy")), action(QStringLiteral("Copy Name")),
                                                     action(QStringLiteral("Remove Duplicate Lines"))};
        // The same three names are listed both ways, so the last row differs from the first in the
        // send-to alone.
        if (c.sendTo) {
            list->setSendToTargetItems(targets, makeShellItem(QStringLiteral("readme.txt")), QString(), false);
            ASSERT_TRUE(list->isSendToInProgress());
        } else {
            list->setItemListContent(targets, 0);
        }
        RecordingTarget sendTarget(list);
        QVZRKeyHandling sendKeys(sendTarget, list, &events);
        // Typed one key at a time, because the decision at a space depends on the abbreviation
        // collected so far.
        for (const QChar key : QString::fromLatin1(c.typed))
            sendKeys.handleKeyDownEvent(press(QString(key)));
        ASSERT_FALSE(sendTarget.calls.isEmpty());
        EXPECT_EQ(sendTarget.calls.last(), QLatin1String(c.last)) << sendTarget.calls.join(u", ").toStdString();
        // Cross-checks the recorded call: a handler is attached exactly in the rows that expect
        // "attach".
        EXPECT_EQ(sendTarget.attached.isEmpty(), QLatin1String(c.last) != QLatin1String("attach"));
    }

    // Shift-Space starts the text of the selected action all the same.
    auto list = std::make_shared<PlainItemListManager>();
    // With these names a plain space after "copy" would go on to "Copy Name", so Shift is what
    // makes the difference here.
    list->setSendToTargetItems({action(QStringLiteral("Copy")), action(QStringLiteral("Copy Name"))},
                               makeShellItem(QStringLiteral("readme.txt")), QString(), false);
    RecordingTarget shiftTarget(list);
    QVZRKeyHandling shiftKeys(shiftTarget, list, &events);
    for (const QChar key : QStringLiteral("copy"))
        shiftKeys.handleKeyDownEvent(press(QString(key)));
    shiftKeys.handleKeyDownEvent(press(QStringLiteral(" "), Flag::shift));
    EXPECT_EQ(shiftTarget.attached.size(), 1);
}

} // namespace zinnor
