// The settings window on the virtual X11 display: choosing and remembering
// the tab, nested tabs, the fields that format or refuse what is typed, the
// themes menu, the titles that follow the keyboard layout, closing, the
// status icon's confirmation, the ReriZazer warning, the pop-ups that act as
// they open and the box that starts Zinnor at login.
#include "QVHotKeyCenter.h"
#include "QVHotKeyTextField.h"
#include "QVLoginItem.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"
#include "QVZRClipboardHistory.h"
#include "QVZRHelpManager.h"
#include "QVZRPaddedButton.h"
#include "QVZRReriZazerRequirementsController.h"
#include "QVZRSettingsWindowController.h"
#include "QVZRUserDefaults.h"
#include "QVZRWindowManager.h"
#include "PrivateBus.h"

#include "EnvironmentGuard.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using Controller = QVZRSettingsWindowController;

// Replaces the clipboard history for one test. The override does not call the base class, so a
// clear request is counted and nothing is emptied. The test installs it as a shared pointer and
// keeps its own reference, which lets it read the count after the click.
class CountingClipboardHistory : public QVZRClipboardHistory
{
public:
    void clearHistory() override { ++clears; }
    int clears = 0;
};

// Counts the requests to bring the main window forward.
class OrderingWindowManager : public QVZRWindowManager
{
public:
    // The base class is not called, so the request is recorded without any window being raised.
    // The settings window therefore keeps its place while the test opens one pop-up after another.
    void raiseZinnorWindow() override { ++orderedFront; }
    int orderedFront = 0;
};

// The controller, the defaults, the hot-key centre and the hooks are all reached through static
// functions and outlive a single test. SetUp brings them to a known state and TearDown takes
// everything out again, so the tests can run in any order within one process.
class SettingsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QVZRUserDefaults::registerDefaults();
        // The clipboard history's hot key gets a value and is switched on.
        // SelectFromHistoryWithoutModifierIsRefusedWithASheet relies on both: its field has to be
        // enabled before it can record, and there has to be a string that can be compared before
        // and after.
        defaults().registerDefaults({{QStringLiteral("SelectFromClipboardHistoryHotKey"), QStringLiteral("Command-42")},
                                     {QStringLiteral("SelectFromClipboardHistoryHotKeyEnabled"), true}});
        // The function captures the fixture and reads the member each time it is called. A test
        // can therefore set statusIconAvailable to false before it opens the window, without
        // installing a function of its own.
        Controller::setStatusIconAvailabilityForTesting([this] { return statusIconAvailable; });
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp was skipped or failed, and several tests close
        // the window themselves, so there may be no controller here. It goes first, so that no
        // window is left while the hooks, shared objects and defaults below are taken away.
        if (Controller *controller = Controller::existingController())
            delete controller;
        // The function set in SetUp holds a pointer to this fixture, which is destroyed after the
        // test. Putting an empty function in its place keeps the pointer from being used by the
        // next test.
        Controller::setStatusIconAvailabilityForTesting({});
        Controller::setAccessibilityTrustCheckForTesting({});
        QVZRReriZazerRequirementsController::setAlertPresenterForTesting({});
        QVZRClipboardHistory::setClipboardHistory(nullptr);
        QVZRWindowManager::setSharedInstance(nullptr);
        QVZRHelpManager::setURLOpener({});
        // Some tests put a hot-key field into recording, and hot keys rest during that time.
        // Switching them on here keeps a test that stopped halfway from leaving them off for the
        // ones after it.
        QVHotKeyCenter::setHotKeysEnabled(true);
        // An entry left behind would make the login box start out ticked in a later test, and
        // would also outlive the test program.
        QFile::remove(QVLoginItem::entryPath());
        // keys() returns a list of its own, so removing entries inside the loop does not disturb
        // the iteration. Everything a test stored goes, including the remembered tab, which would
        // otherwise decide where the next window opens.
        for (const QString &key : defaults().persistentDomain().keys())
            defaults().removeObjectForKey(key);
    }

    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }

    // Opens the window on the tab and waits until it is the active window.
    Controller &openWindow(const QString &tab = QString())
    {
        Controller &controller = Controller::sharedSettingsWindowController();
        controller.showTabWithIdentifier(tab);
        // Activation is settled between the display and the window manager, so it arrives some
        // time after the call. Tests that type through xdotool need it, because those keys go to
        // whatever has the focus. EXPECT is used because ASSERT cannot return from a function that
        // has a result.
        EXPECT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == controller.window(); }));
        return controller;
    }

    // Whether the window closed and its controller went.
    static bool windowIsGone()
    {
        // Asks existingController(), since sharedSettingsWindowController() would build a new
        // controller and the wait could not succeed. It polls because the controller may be
        // destroyed some time after the window closes.
        return QVTest::waitUntil([] { return !Controller::existingController(); });
    }

    // Types on the display as a person would.
    static void type(const QString &keys)
    {
        // xdotool sends the keys through the X server, so they pass the focus and the key grabs as
        // real ones do; QTest::keyClick would hand them straight to a widget. A failed ASSERT
        // leaves just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
        if (QVX11Keyboard *keyboard = QVX11Keyboard::shared())
            keyboard->synchronize();
        // The keys arrive as X events and are handled when the event loop runs. Without this pause
        // a caller could look at the window before the key had done anything.
        QVTest::spinEventLoop(50);
    }

    // Holds the answer given by the function that SetUp installs. It has to be changed before the
    // window is opened, as WithoutAStatusIconHostTheBoxIsDisabledSayingWhy does.
    bool statusIconAvailable = true;
};

} // namespace

TEST_F(SettingsWindow, OpensOnTheStoredTabAndTheFirstForAnUnknownOne)
{
    // A null string in the first column stands for nothing stored. It differs from an empty
    // string: the loop turns it into an invalid QVariant, while any other text is stored as it is.
    const struct
    {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("calculator"), QStringLiteral("calculator")},
        {QStringLiteral("nonesuch"), QStringLiteral("general")},
        {QString(), QStringLiteral("general")},
    };
    for (const auto &c : cases) {
        defaults().setObject(c.stored.isNull() ? QVariant() : QVariant(c.stored), Controller::lastSelectedTabKey());
        // The controller is asked for without showing the window, so what is checked is the tab
        // picked while it is built.
        Controller &controller = Controller::sharedSettingsWindowController();
        EXPECT_EQ(controller.tabView()->currentWidget()->objectName(), c.shown) << c.stored.toStdString();
        // The next row needs a controller that reads the stored tab afresh. With this one still
        // alive, sharedSettingsWindowController() would return it with its present tab, and the
        // new value would go untested.
        delete &controller;
    }
}

TEST_F(SettingsWindow, RemembersTheSelectedTabAndTakesItsHeight)
{
    Controller &controller = openWindow(QStringLiteral("update"));
    EXPECT_EQ(defaults().stringForKey(Controller::lastSelectedTabKey()), QStringLiteral("update"));
    const int updateHeight = controller.window()->height();
    const int top = controller.window()->geometry().top();
    // The position in tabIdentifiers() is used as the tab's index, so that list and the tabs of
    // the view have to keep the same order. This also selects the tab through the view, as a click
    // would, and the storing and resizing have to follow from that.
    controller.tabView()->setCurrentIndex(Controller::tabIdentifiers().indexOf(QStringLiteral("shortcuts")));
    EXPECT_EQ(defaults().stringForKey(Controller::lastSelectedTabKey()), QStringLiteral("shortcuts"));
    EXPECT_GT(controller.window()->height(), updateHeight);
    // At least, not exactly: the window also has to hold the tab bar, so it may be taller than the
    // content height asked for by the tab.
    EXPECT_GE(controller.window()->height(), Controller::contentHeightForTab(QStringLiteral("shortcuts")));
    // The window grows at its lower edge. The position is polled because a window manager can
    // answer a resize with a move that reaches Qt later.
    EXPECT_TRUE(QVTest::waitUntil([&] { return controller.window()->geometry().top() == top; }))
        << "the top edge moved from " << top << " to " << controller.window()->geometry().top();
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Shortcuts"));
}

TEST_F(SettingsWindow, EveryTabTitleShowsWholeAtTheDesktopsFontAndAtTwiceItsSize)
{
    const QFont desktopFont = QApplication::font();
    QFont twice = desktopFont;
    twice.setPointSizeF(desktopFont.pointSizeF() * 2);
    // Two passes, the second at double size: a desktop font of 10 points is tested at 10 and at
    // 20. A width that was fixed for the usual font would show up in the second pass.
    for (const QFont &font : {desktopFont, twice}) {
        SCOPED_TRACE(font.toString().toStdString());
        // The font is set before the window is built, so the tabs are measured with it from the
        // start. The window is deleted at the end of each pass for the same reason.
        QApplication::setFont(font);
        // The nested tabs show on the advanced tab; the window keeps its
        // width across the tabs.
        for (const QString &tab : {QStringLiteral("general"), QStringLiteral("advanced.input")}) {
            Controller &controller = openWindow(tab);
            for (QTabWidget *tabs : controller.window()->findChildren<QTabWidget *>()) {
                // A nested tab view on a page that is not selected may not have been laid out yet,
                // so its sizes would say nothing. The second tab of the loop brings the nested
                // view into sight.
                if (!tabs->isVisible())
                    continue;
                const QTabBar *bar = tabs->tabBar();
                SCOPED_TRACE(tabs->objectName().toStdString());
                // A bar that is narrower than its size hint has to scroll or shorten its titles.
                // This catches the shortage as a whole, and the loop below then names the tab that
                // suffers.
                EXPECT_LE(bar->sizeHint().width(), bar->width()) << "the tab bar needs more than it has";
                for (int i = 0; i < bar->count(); ++i) {
                    EXPECT_TRUE(bar->rect().contains(bar->tabRect(i)))
                        << bar->tabText(i).toStdString() << " lies partly outside its bar";
                    // Strictly greater, because a tab also needs room around its title. A title of
                    // 80 pixels in a tab of 80 pixels would already count as cut.
                    EXPECT_GT(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                        << bar->tabText(i).toStdString() << " is cut";
                }
            }
        }
        delete Controller::existingController();
    }
    // TearDown does not reset the application's font. The checks above are EXPECTs, which do not
    // leave the test when they fail, so this line is still reached and the next test gets the
    // desktop's font back.
    QApplication::setFont(desktopFont);
}

TEST_F(SettingsWindow, AnIdentifierOfTwoPiecesSelectsTheNestedTabToo)
{
    Controller &controller = openWindow(QStringLiteral("advanced.input"));
    EXPECT_EQ(controller.selectedTabPath(), QStringLiteral("advanced.input"));
    // The path has two pieces but the stored value has one: the nested tab is selected without
    // being written under this key.
    EXPECT_EQ(defaults().stringForKey(Controller::lastSelectedTabKey()), QStringLiteral("advanced"));
    // A piece that names no tab leaves that tab view as it is.
    controller.showTabWithIdentifier(QStringLiteral("advanced.nonesuch"));
    EXPECT_EQ(controller.selectedTabPath(), QStringLiteral("advanced.input"));
    controller.showTabWithIdentifier(QStringLiteral("nonesuch.items"));
    // The pieces are applied one by one. "nonesuch" names no tab, so the window stays on advanced,
    // and "items" is then looked up in the nested view of that tab, which moves it from input to
    // items.
    EXPECT_EQ(controller.selectedTabPath(), QStringLiteral("advanced.items"));
    controller.showTabWithIdentifier(QStringLiteral("general.items"));
    // The general tab has no nested tabs, so the second piece finds nothing to select and the path
    // ends after the first.
    EXPECT_EQ(controller.selectedTabPath(), QStringLiteral("general"));
}

TEST_F(SettingsWindow, TheDomainFieldStoresWhatIsLeftOfTheTypedText)
{
    // Spaces go wherever they stand and empty pieces between dots are dropped: "a..b." splits into
    // "a", "", "b" and "", which leaves "a.b", and " c h " becomes "ch". When nothing is left, as
    // with " . . ", the result is "com", so the setting does not end up empty.
    const struct
    {
        QString typed;
        QString stored;
    } cases[] = {
        {QStringLiteral(".de "), QStringLiteral("de")},      {QStringLiteral(""), QStringLiteral("com")},
        {QStringLiteral(".co.uk"), QStringLiteral("co.uk")}, {QStringLiteral(" . . "), QStringLiteral("com")},
        {QStringLiteral("a..b."), QStringLiteral("a.b")},    {QStringLiteral(" c h "), QStringLiteral("ch")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Controller::domainFromText(c.typed), c.stored) << c.typed.toStdString();
    EXPECT_EQ(Controller::domainDisplayString(QStringLiteral("co.uk")), QStringLiteral(".co.uk"));

    // Typed into the field of the open window.
    Controller &controller = openWindow(QStringLiteral("general"));
    QLineEdit *field = controller.defaultTLDTextField();
    // The field shows a leading dot that is not part of the stored value. Storing what is shown
    // would add a dot with every round.
    EXPECT_EQ(field->text(), QStringLiteral(".") + defaults().stringForKey(QStringLiteral("OpenLocationDefaultTLD")));
    field->setFocus(Qt::TabFocusReason);
    // Selects the present text so that the keys replace it. Otherwise ".de " would be added to the
    // old domain and a different value would be stored.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral(".de "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("OpenLocationDefaultTLD")), QStringLiteral("de"));
    // Return also rewrites the field from the stored value: ".de " was typed, "de" is stored and
    // ".de" is shown, without the space.
    EXPECT_EQ(field->text(), QStringLiteral(".de"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("OpenLocationDefaultTLD")), QStringLiteral("com"));
}

TEST_F(SettingsWindow, ThemesMenuListsUserThemesAfterASecondSeparatorAndNoDarkVariants)
{
    using Info = Controller::ThemeInfo;
    // The list is out of order on purpose, and the third value puts each theme into its group, 0
    // to 2. Night is dark although its identifier has no ".dark" ending, so the flag has to decide
    // what is left out and not the name.
    const QList<Info> themes = {
        {QStringLiteral("Zebra"), QStringLiteral("user.zebra"), 2, false},
        {QStringLiteral("Default"), QStringLiteral("app.Default"), 0, false},
        {QStringLiteral("Default Dark"), QStringLiteral("app.Default.dark"), 0, true},
        {QStringLiteral("ocean"), QStringLiteral("app.ocean"), 1, false},
        {QStringLiteral("Night"), QStringLiteral("app.night"), 1, true},
        {QStringLiteral("Amber"), QStringLiteral("app.amber"), 1, false},
        {QStringLiteral("apple"), QStringLiteral("user.apple"), 2, false},
    };
    QStringList shown;
    for (const Controller::ThemeEntry &entry : Controller::themeEntries(themes))
        shown << (entry.isSeparator() ? QStringLiteral("-") : entry.identifier);
    // Groups follow each other with a separator between them, and names are sorted inside a group
    // without regard to case. "apple" before "Zebra" shows that: a plain comparison puts capitals
    // first and would turn the two round.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("app.Default"), QStringLiteral("-"), QStringLiteral("app.amber"),
                           QStringLiteral("app.ocean"), QStringLiteral("-"), QStringLiteral("user.apple"),
                           QStringLiteral("user.zebra")}));

    // Without user themes there is one separator.
    shown.clear();
    // mid(1, 5) takes the entries at positions 1 to 5, which drops Zebra at the front and apple at
    // the end, the two user themes. An empty last group must not leave a separator at the end of
    // the menu.
    for (const Controller::ThemeEntry &entry : Controller::themeEntries(themes.mid(1, 5)))
        shown << (entry.isSeparator() ? QStringLiteral("-") : entry.identifier);
    EXPECT_EQ(shown.count(QStringLiteral("-")), 1);
    EXPECT_EQ(shown.last(), QStringLiteral("app.ocean"));

    // The window's pop-up selects the stored theme and stores the chosen one.
    Controller &controller = openWindow(QStringLiteral("appearance"));
    QComboBox *popUp = controller.themePopUpButton();
    ASSERT_GE(popUp->count(), 2);
    EXPECT_EQ(popUp->currentData().toString(), defaults().stringForKey(QStringLiteral("Theme")));
}

TEST_F(SettingsWindow, ControlKeyNavigationTitlesNameTheKeysOfTheLayout)
{
    // What a US and a Dvorak layout type for the key codes asked.
    const QHash<quint16, QString> us{{4, "h"}, {38, "j"}, {40, "k"}, {37, "l"}, {34, "i"}};
    // The first title reads codes 4, 38, 40 and 37, the second 38, 40, 37 and 34. With this table
    // the codes give d, h, t, n and then h, t, n, c, shown in capitals. The shortcuts are tied to
    // key positions, so the letters have to change with the layout.
    const QHash<quint16, QString> dvorak{{4, "d"}, {38, "h"}, {40, "t"}, {37, "n"}, {34, "c"}};
    EXPECT_EQ(Controller::controlKeyNavigationTitles([&](quint16 code) { return us.value(code); }),
              (QStringList{QStringLiteral("Control-H-J-K-L"), QStringLiteral("Control-J-K-L-I")}));
    EXPECT_EQ(Controller::controlKeyNavigationTitles([&](quint16 code) { return dvorak.value(code); }),
              (QStringList{QStringLiteral("Control-D-H-T-N"), QStringLiteral("Control-H-T-N-C")}));
}

TEST_F(SettingsWindow, ControlKeyNavigationTitlesFollowTheDisplaysLayout)
{
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    ASSERT_NE(keyboard, nullptr);
    // Starts from a known layout, since the display may have been left with another one. setxkbmap
    // is a separate program, so this process has to catch up with the change afterwards, which the
    // call to synchronize() is for.
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
    keyboard->synchronize();
    Controller &controller = openWindow(QStringLiteral("general"));
    QComboBox *popUp = controller.controlKeyNavigationPopUpButton();
    EXPECT_TRUE(QVTest::waitUntil([&] { return popUp->itemText(2) == QLatin1String("Control-H-J-K-L"); }))
        << popUp->itemText(2).toStdString();
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("setxkbmap"), {QStringLiteral("us"), QStringLiteral("dvorak")}), 0);
    keyboard->synchronize();
    // The window stayed open while the layout changed, so the pop-up has to retitle its items by
    // itself. Waiting gives the change time to come through the event loop.
    EXPECT_TRUE(QVTest::waitUntil([&] { return popUp->itemText(2) == QLatin1String("Control-D-H-T-N"); }))
        << popUp->itemText(2).toStdString();
    EXPECT_EQ(popUp->itemText(3), QStringLiteral("Control-H-T-N-C"));
    // The layout belongs to the display and not to this test. Later tests count on the US one:
    // ARecordedHotKeyIsStored types J and expects key code 38.
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
    keyboard->synchronize();
}

TEST_F(SettingsWindow, TheControlKeyNavigationPopUpStoresTheModeOfItsItem)
{
    Controller &controller = openWindow(QStringLiteral("general"));
    QComboBox *popUp = controller.controlKeyNavigationPopUpButton();
    // The stored mode is not the item's position: item 0 stands for mode 2, item 2 for mode 0 and
    // item 3 for mode 1. Code that stored the index would fail on each of these rows.
    const struct
    {
        int index;
        qint64 mode;
    } cases[] = {{0, 2}, {2, 0}, {3, 1}};
    for (const auto &c : cases) {
        popUp->setCurrentIndex(c.index);
        // QComboBox emits activated() when a person picks an item, but not for setCurrentIndex().
        // The test therefore sends the signal itself after it has moved the selection.
        emit popUp->activated(c.index);
        EXPECT_EQ(defaults().integerForKey(QStringLiteral("ControlKeyNavigationMode")), c.mode) << c.index;
    }
    defaults().setInteger(1, QStringLiteral("ControlKeyNavigationMode"));
    EXPECT_EQ(popUp->currentIndex(), 3);
}

TEST_F(SettingsWindow, APopUpRefitsWhenItsTitlesChangeWhileTheWindowIsOpen)
{
    Controller &controller = openWindow(QStringLiteral("general"));
    QComboBox *popUp = controller.controlKeyNavigationPopUpButton();
    ASSERT_TRUE(QVTest::waitUntil([&] { return popUp->isVisible(); }));
    const int before = popUp->width();
    // A title wider than the whole field, as a translation may have.
    QString title = popUp->itemText(2);
    // The title grows until it is at least 100 pixels wider than the pop-up was. With a width of
    // 180 it ends up at 280 or more, so the old width cannot hold it and the check below cannot
    // pass without a new layout.
    while (popUp->fontMetrics().horizontalAdvance(title) < before + 100)
        title += QStringLiteral(" longer");
    popUp->setItemText(2, title);
    EXPECT_TRUE(QVTest::waitUntil([&] { return popUp->width() > popUp->fontMetrics().horizontalAdvance(title); }))
        << before << " " << popUp->width();
}

TEST_F(SettingsWindow, ButtonsWithShortTitlesAreWiderThanTheirTitles)
{
    Controller &controller = openWindow(QStringLiteral("clipboard"));
    for (const char *name : {"helpButton", "ignoreApplicationsButton", "clearHistoryButton"}) {
        SCOPED_TRACE(name);
        // findChild() looks for both the type and the name, so a plain QPushButton of the same
        // name gives null and fails the next line.
        auto *button = controller.window()->findChild<QVZRPaddedButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(QVTest::waitUntil([&] { return button->isVisible(); }));
        // A plain button with the same text shows what the style itself would give it. Measuring
        // against that keeps the check valid for any font or style, as just the padding on top is
        // being tested.
        const QPushButton plain(button->text());
        EXPECT_GE(button->width(), plain.sizeHint().width() + QVZRPaddedButton::padding);
    }
    EXPECT_NE(controller.window()->findChild<QVZRPaddedButton *>(QStringLiteral("checkNowButton")), nullptr);
}

TEST_F(SettingsWindow, SuperWWhileAFieldRecordsClosesTheWindowAndRecordsNothing)
{
    const QString before = defaults().stringForKey(QStringLiteral("ZinnorHotKey"));
    Controller &controller = openWindow(QStringLiteral("shortcuts"));
    // The field belongs to the window that is about to close. QPointer turns null when the field
    // is destroyed, so no stale address is left behind.
    QPointer<QVHotKeyTextField> field = controller.zinnorHotKeyTextField();
    // Taking the focus starts the recording, which the next line makes sure of. Without it the
    // test would show that Super+W closes the window, but nothing about a field that is recording.
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->isRecording());
    // The application's hot keys rest while the field records.
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    ASSERT_NE(keyboard, nullptr);
    // A combination that the application has grabbed would go to the grab and not to the field, so
    // the grabs must be off before a key is typed.
    EXPECT_TRUE(QVTest::waitUntil([&] { return keyboard->grabsSuspended(); }));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("super+w")));
    EXPECT_TRUE(windowIsGone());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("ZinnorHotKey")), before);
    // The recording was cut short by the window's end and not by a recorded key. The grabs have to
    // come back on this path too, or the hot keys would stay dead after the window is gone.
    EXPECT_TRUE(QVTest::waitUntil([&] { return !keyboard->grabsSuspended(); }));
}

TEST_F(SettingsWindow, ARecordedHotKeyIsStored)
{
    Controller &controller = openWindow(QStringLiteral("shortcuts"));
    QVHotKeyTextField *field = controller.zinnorHotKeyTextField();
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->isRecording());
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("ctrl+alt+j")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return !field->isRecording(); }));
    // Reads the stored text back into a shortcut and compares modifiers and key code, so the test
    // does not depend on how the text is written.
    const QVKeyboardShortcut stored
        = QVKeyboardShortcut::shortcutWithStringRepresentation(defaults().stringForKey(QStringLiteral("ZinnorHotKey")));
    EXPECT_EQ(stored.modifierFlags(), Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(stored.keyCode(), 38);
}

TEST_F(SettingsWindow, SelectFromHistoryWithoutModifierIsRefusedWithASheet)
{
    const QString before = defaults().stringForKey(QStringLiteral("SelectFromClipboardHistoryHotKey"));
    Controller &controller = openWindow(QStringLiteral("shortcuts"));
    QVHotKeyTextField *field = controller.selectFromHistoryHotKeyTextField();
    ASSERT_TRUE(field->isEnabled());
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->isRecording());
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("F5")));
    // Stays null when the sheet does not come. The EXPECT below does not end the test, so the
    // pointer is tested again before the sheet is closed.
    QWidget *alert = nullptr;
    EXPECT_TRUE(QVTest::waitUntil([&] {
        alert = controller.window()->findChild<QWidget *>(QStringLiteral("modifierRequiredAlert"));
        return alert && alert->isVisible();
    }));
    // The refused key must not have been written even for a moment that lasts: the old value is
    // still there while the sheet is showing.
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("SelectFromClipboardHistoryHotKey")), before);
    if (alert)
        alert->close();
}

TEST_F(SettingsWindow, CloseKeysCloseTheWindowAndTheNextRequestBuildsItAfresh)
{
    for (const QString &keys : {QStringLiteral("ctrl+w"), QStringLiteral("super+w")}) {
        // The second pass depends on the first, as its window can be built afresh once the earlier
        // controller is gone. Controller and window are watched separately, since one could be
        // destroyed while the other lingers.
        QPointer<QWidget> window = openWindow(QStringLiteral("general")).window();
        ASSERT_NO_FATAL_FAILURE(type(keys));
        EXPECT_TRUE(windowIsGone()) << keys.toStdString();
        EXPECT_TRUE(QVTest::waitUntil([&] { return window.isNull(); })) << keys.toStdString();
    }
}

TEST_F(SettingsWindow, HelpOpensTheSelectedTabsAnchor)
{
    QList<QUrl> opened;
    // Takes the place of the real opener, so no browser starts, and returns true to report
    // success. The list is a local variable; TearDown puts an empty opener back.
    QVZRHelpManager::setURLOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    Controller &controller = openWindow(QStringLiteral("clipboard"));
    controller.help();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().toString().contains(QStringLiteral("preferences/clipboard")))
        << opened.first().toString().toStdString();
}

TEST_F(SettingsWindow, ClearHistoryEmptiesTheClipboardHistoryAtOnce)
{
    auto history = std::make_shared<CountingClipboardHistory>();
    QVZRClipboardHistory::setClipboardHistory(history);
    Controller &controller = openWindow(QStringLiteral("clipboard"));
    auto *button = controller.window()->findChild<QPushButton *>(QStringLiteral("clearHistoryButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    // Read straight after the click, without waiting: the button clears once and asks no question
    // first.
    EXPECT_EQ(history->clears, 1);
}

TEST_F(SettingsWindow, TheReriZazerWarningShowsWhileItIsOnWithoutAccessAndExplains)
{
    // The flag is shared with the hook, which keeps its own reference. The test can change the
    // answer later by writing to the same bool.
    auto trusted = std::make_shared<bool>(false);
    Controller::setAccessibilityTrustCheckForTesting([trusted] { return *trusted; });
    int alerts = 0;
    QVZRReriZazerRequirementsController::setAlertPresenterForTesting([&alerts] { ++alerts; });
    defaults().setBool(false, QStringLiteral("ReriZazerEnabled"));
    Controller &controller = openWindow(QStringLiteral("clipboard"));
    QPushButton *warning = controller.reriZazerWarningButton();
    ASSERT_NE(warning, nullptr);
    // Changes the answer and then asks the controller to look again at once, so the test does not
    // have to wait for a check that comes by itself.
    const auto access = [&](bool granted) {
        *trusted = granted;
        controller.reriZazerRequirementsController()->recheckAccessibility();
    };
    EXPECT_FALSE(warning->isVisible());
    // Ticking the box without access explains at once.
    auto *box = controller.window()->findChild<QCheckBox *>(QStringLiteral("ReriZazerEnabled"));
    ASSERT_NE(box, nullptr);
    box->click();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("ReriZazerEnabled")));
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(warning->isVisible());
    // The warning explains again when asked.
    warning->click();
    EXPECT_EQ(alerts, 2);
    // The desktop grants access: the warning goes, and it comes back with
    // the access taken away.
    access(true);
    EXPECT_FALSE(warning->isVisible());
    access(false);
    EXPECT_TRUE(warning->isVisible());
    // Without access, the setting alone is enough to take the warning away. The change is made in
    // the defaults and not through the box, so the warning has to follow the stored value.
    defaults().setBool(false, QStringLiteral("ReriZazerEnabled"));
    EXPECT_FALSE(warning->isVisible());
    // With access, ticking the box explains nothing.
    access(true);
    // The box was unticked by the change of the setting above, so this click ticks it. The count
    // stays at the 2 reached earlier, because access is now there.
    box->click();
    EXPECT_EQ(alerts, 2);
    EXPECT_FALSE(warning->isVisible());
}

TEST_F(SettingsWindow, ChoosingAThemeOrAppearanceBringsTheMainWindowForward)
{
    auto manager = std::make_shared<OrderingWindowManager>();
    QVZRWindowManager::setSharedInstance(manager);
    Controller &controller = openWindow(QStringLiteral("appearance"));
    auto *appearance = controller.window()->findChild<QComboBox *>(QStringLiteral("ThemeAppearance"));
    ASSERT_NE(appearance, nullptr);
    auto *rows = controller.window()->findChild<QComboBox *>(QStringLiteral("ControlKeyNavigationMode"));
    ASSERT_NE(rows, nullptr);
    // Table: the pop-up opened, and how often the main window has come forward since the start.
    const QList<std::pair<QComboBox *, int>> cases{{controller.themePopUpButton(), 1}, {appearance, 2}, {rows, 2}};
    for (const auto &[popUp, expected] : cases) {
        popUp->showPopup();
        EXPECT_EQ(manager->orderedFront, expected) << popUp->objectName().toStdString();
        popUp->hidePopup();
    }
}

TEST_F(SettingsWindow, TheKeyboardLayoutPopUpIsMadeAfreshWhenItOpens)
{
    Controller &controller = openWindow(QStringLiteral("general"));
    auto *popUp = controller.window()->findChild<QComboBox *>(QStringLiteral("PreferredKeyboardInputSource"));
    ASSERT_NE(popUp, nullptr);
    // The test needs a last item that stands for a layout. How many there are depends on the
    // display, so a list that is too short skips the test and does not fail it.
    if (popUp->count() < 3)
        GTEST_SKIP() << "the display has no keyboard layout to offer";
    EXPECT_EQ(popUp->currentIndex(), 0);
    // Chosen elsewhere: the list shows it once it opens again.
    const QString layout = popUp->itemData(popUp->count() - 1).toString();
    defaults().setString(layout, QStringLiteral("PreferredKeyboardInputSource"));
    // The selection is compared after opening, which is the moment when the list is made again
    // from the stored value.
    popUp->showPopup();
    EXPECT_EQ(popUp->currentData().toString(), layout);
    popUp->hidePopup();
}

TEST_F(SettingsWindow, TurningTheStatusIconOffAsksConfirmHidesCancelTurnsItBackOn)
{
    defaults().setBool(true, QStringLiteral("ShowDockIcon"));
    Controller &controller = openWindow(QStringLiteral("general"));
    QCheckBox *box = controller.statusIconCheckBox();
    ASSERT_TRUE(box->isEnabled());
    ASSERT_TRUE(box->isChecked());

    // Cancel: the box and the setting are on again.
    box->click();
    // Both parts are needed: there is no sheet before the first question, and afterwards a sheet
    // may still exist while hidden. Waiting for it to show keeps the click from landing on the
    // wrong one.
    ASSERT_TRUE(
        QVTest::waitUntil([&] { return controller.statusIconSheet() && controller.statusIconSheet()->isVisible(); }));
    controller.statusIconSheet()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("ShowDockIcon")));
    EXPECT_TRUE(box->isChecked());

    // Confirm: off at once.
    box->click();
    ASSERT_TRUE(
        QVTest::waitUntil([&] { return controller.statusIconSheet() && controller.statusIconSheet()->isVisible(); }));
    controller.statusIconSheet()->findChild<QPushButton *>(QStringLiteral("confirmButton"))->click();
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("ShowDockIcon")));
    EXPECT_FALSE(box->isChecked());

    // Turning it on asks nothing.
    box->click();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("ShowDockIcon")));
    // Gives a sheet that opens a little late the chance to show up. Checked at once, the line
    // below could pass too early.
    QVTest::spinEventLoop(20);
    EXPECT_TRUE(!controller.statusIconSheet() || !controller.statusIconSheet()->isVisible());
}

TEST_F(SettingsWindow, TheStartAtLoginBoxShowsAndSetsTheAutostartEntry)
{
    // Box and entry describe the same thing, so an entry from an earlier run would start the box
    // ticked and turn the clicks below round.
    QFile::remove(QVLoginItem::entryPath());
    Controller &controller = openWindow(QStringLiteral("general"));
    QCheckBox *box = controller.startAtLoginCheckBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Start Zinnor at login"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isChecked());

    // On writes the entry for this program, off removes it.
    box->click();
    EXPECT_TRUE(QVLoginItem::shared().isEnabled());
    EXPECT_TRUE(QVTest::readFile(QVLoginItem::entryPath()).contains(QCoreApplication::applicationFilePath().toUtf8()));
    box->click();
    EXPECT_FALSE(QFileInfo::exists(QVLoginItem::entryPath()));

    // The box follows the entry: turned on elsewhere (the welcome, the
    // command line) while the window is open, or removed while it was away.
    ASSERT_TRUE(QVLoginItem::shared().setEnabled(true));
    // No waiting here: the box follows the change made through QVLoginItem within the call. The
    // file removed further down goes round QVLoginItem, and there the box catches up when the
    // window is shown again.
    EXPECT_TRUE(box->isChecked());
    controller.window()->hide();
    ASSERT_TRUE(QFile::remove(QVLoginItem::entryPath()));
    controller.showWindow();
    EXPECT_FALSE(box->isChecked());

    // An entry that cannot be written leaves the box off and says why.
    const QString blocked = QVTest::homePath() + QStringLiteral("/blocked-configuration");
    ASSERT_TRUE(QVTest::writeFile(blocked, "x"));
    QVTest::EnvironmentGuard guard("XDG_CONFIG_HOME", blocked.toUtf8());
    box->click();
    // The click ticks the box first. As the entry could not be written, the box has to be put
    // back, or it would claim something that is not so.
    EXPECT_FALSE(box->isChecked());
    QWidget *alert = nullptr;
    EXPECT_TRUE(QVTest::waitUntil([&] {
        alert = controller.window()->findChild<QWidget *>(QStringLiteral("startAtLoginAlert"));
        return alert && alert->isVisible();
    }));
    if (alert)
        alert->close();
}

TEST_F(SettingsWindow, WithoutAStatusIconHostTheBoxIsDisabledSayingWhy)
{
    // Has to come before the window is opened, because the box and its explanation are set up from
    // this answer.
    statusIconAvailable = false;
    Controller &controller = openWindow(QStringLiteral("general"));
    EXPECT_FALSE(controller.statusIconCheckBox()->isEnabled());
    auto *why = controller.window()->findChild<QLabel *>(QStringLiteral("statusIconUnavailableLabel"));
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->text().contains(QStringLiteral("StatusNotifierWatcher")));
}

TEST_F(SettingsWindow, AStatusNotifierWatcherOnTheBusEnablesTheBox)
{
    // A bus of its own keeps the result from depending on whether the desktop that runs the tests
    // has a host for status icons.
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    QDBusConnection client = bus.connect(QStringLiteral("settingsStatusIconClient"));
    // Replaces the function from SetUp, so the real check is run, but against the private bus. It
    // refers to the local connection, which has to exist as long as windows are being opened.
    Controller::setStatusIconAvailabilityForTesting([&client] { return Controller::hasStatusNotifierWatcher(client); });
    {
        Controller &controller = openWindow(QStringLiteral("general"));
        EXPECT_FALSE(controller.statusIconCheckBox()->isEnabled()) << "nothing hosts status icons yet";
        // The open window is not expected to change when a host appears, so it is deleted and the
        // next call builds one that asks again. The braces end the reference together with its
        // controller.
        delete &controller;
    }
    // A host comes up: the next window offers the box.
    QDBusConnection watcher = bus.connect(QStringLiteral("settingsStatusIconWatcher"));
    ASSERT_TRUE(watcher.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    Controller &controller = openWindow(QStringLiteral("general"));
    EXPECT_TRUE(controller.statusIconCheckBox()->isEnabled());
    // With a host present the label is not made at all, so null is expected here and not a hidden
    // label.
    EXPECT_EQ(controller.window()->findChild<QLabel *>(QStringLiteral("statusIconUnavailableLabel")), nullptr);
}

TEST_F(SettingsWindow, HandlerPanelsStartWhereTheirFilesAre)
{
    const Controller::OpenPanelSetup scripts = Controller::openPanelSetup(true, QString());
    EXPECT_TRUE(scripts.directory.endsWith(QStringLiteral("/Actions")));
    EXPECT_TRUE(scripts.nameFilters.join(u' ').contains(QStringLiteral("*.zraction")));
    const Controller::OpenPanelSetup applications = Controller::openPanelSetup(false, QString());
    EXPECT_TRUE(applications.nameFilters.join(u' ').contains(QStringLiteral("*.desktop")));
    // A chosen path's folder comes first.
    EXPECT_EQ(Controller::openPanelSetup(true, QStringLiteral("/opt/x/Mail.zraction")).directory,
              QStringLiteral("/opt/x"));
}

} // namespace zinnor
