// The menu button under a real pointer: a quick click runs the action, a
// held press opens the menu at the right edge; the menu without an action
// or from performClick(); a disabled button; the delegate's say; the menu's
// place for each edge. The segmented control's key equivalents.
#include "QVContextualMenuDelegate.h"
#include "QVMenuButton.h"
#include "QVZRSegmentedControl.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

int xdotool(const QStringList &arguments)
{
    return X11TestDisplay::run(QStringLiteral("xdotool"), arguments);
}

// Answers null whatever menu is offered, which keeps the button from opening one.
class WithholdingDelegate : public QVContextualMenuDelegate
{
public:
    QMenu *viewWillReturnMenu(QWidget *, QMenu *, QEvent *) override { return nullptr; }
};

// Whether a test connects something to clicked decides how the button treats a pointer click: with
// a receiver it runs the action, without one it opens the menu. So the tests that want an action
// connect it themselves and count in actions. The window owns the button, while the menu is a
// member of its own.
class MenuButtonX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        menu.addAction(QStringLiteral("Add Folder"));
        menu.addAction(QStringLiteral("Add Rule"));
        button = new QVMenuButton(QStringLiteral("+"), &window);
        button->setContextMenu(&menu);
        window.resize(200, 80);
        button->setGeometry(20, 20, 60, 30);
        window.move(100, 100);
    }
    // The pressed state belongs to the X server and outlives the window. If a test stops between
    // mousedown and mouseup, the release here keeps the button from staying down for the next
    // test.
    void TearDown() override
    {
        menu.hide();
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    // Waits until Qt has seen the pointer enter the button, because the move by xdotool arrives as
    // a later event and a press should not overtake it.
    void showWithPointerOnButton()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPoint centre = button->mapToGlobal(button->rect().center());
        ASSERT_EQ(xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())}), 0);
        ASSERT_TRUE(QVTest::waitUntil([&] { return button->underMouse(); }));
    }

    QWidget window;
    QMenu menu;
    QVMenuButton *button = nullptr;
    int actions = 0;
};

} // namespace

TEST_F(MenuButtonX11, AQuickClickRunsTheActionAndShowsNoMenu)
{
    // This connection is what gives the button an action.
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++actions; });
    showWithPointerOnButton();
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return actions == 1; }));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(button->isDown());
}

// mousedown and mouseup are separate commands, so the button stays pressed for as long as the wait
// for the menu takes.
TEST_F(MenuButtonX11, HoldingHalfASecondOpensTheMenuAtTheRightEdgeWithoutTheAction)
{
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++actions; });
    showWithPointerOnButton();
    ASSERT_EQ(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return menu.isVisible(); }));
    // The last column of the button is width - 1, 59 for a width of 60, and the menu's top is
    // level with the button's.
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(button->width() - 1, 0)));
    EXPECT_TRUE(button->isDown()) << "highlighted while the menu is open";
    ASSERT_EQ(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    menu.hide();
    EXPECT_TRUE(QVTest::waitUntil([&] { return !button->isDown(); }));
    // Neither the long press nor the release after it may count as a click.
    EXPECT_EQ(actions, 0);
}

// Nothing is connected to clicked here, so even a quick click leads to the menu.
TEST_F(MenuButtonX11, WithoutAnActionAClickOpensTheMenuAndTheDelegateMayWithholdIt)
{
    showWithPointerOnButton();
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return menu.isVisible(); }));
    // Hidden first, so that the check at the end can tell that no new menu was opened.
    menu.hide();

    WithholdingDelegate delegate;
    button->setDelegate(&delegate);
    button->performClick();
    EXPECT_FALSE(menu.isVisible());
}

// Unlike a quick pointer click, performClick() opens the menu even though an action is connected,
// and the action does not run. While the button is disabled it does nothing.
TEST_F(MenuButtonX11, PerformClickAlwaysShowsTheMenuUnlessTheButtonIsDisabled)
{
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++actions; });
    showWithPointerOnButton();
    button->setEnabled(false);
    button->performClick();
    EXPECT_FALSE(menu.isVisible());
    button->setEnabled(true);
    button->performClick();
    ASSERT_TRUE(QVTest::waitUntil([&] { return menu.isVisible(); }));
    EXPECT_EQ(actions, 0);
}

TEST_F(MenuButtonX11, AssistiveTechnologysPressShowsTheMenu)
{
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++actions; });
    // The ampersand marks the keyboard mnemonic and must not appear in the name read out to the
    // user.
    button->setText(QStringLiteral("&Add"));
    showWithPointerOnButton();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Add"));
    EXPECT_TRUE(accessible->state().hasPopup);
    QAccessibleActionInterface *actionsOf = accessible->actionInterface();
    ASSERT_NE(actionsOf, nullptr);
    // The press is looked up by name first, because doAction() takes the action as a string.
    ASSERT_TRUE(actionsOf->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actionsOf->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QVTest::waitUntil([&] { return menu.isVisible(); }));
    // A press from assistive technology behaves like performClick(): it opens the menu and leaves
    // the connected action alone.
    EXPECT_EQ(actions, 0);
    // A disabled button shows nothing.
    menu.hide();
    button->setEnabled(false);
    actionsOf->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(menu.isVisible());
}

// The edges are named as if y grew upwards, so minYEdge means below the button and maxYEdge above
// it. Below gives 30 + 6 = 36. Above ends the menu 4 points under the button's top: one 50 high
// would start at 4 - 50 = -46. Asking for minXEdge gives the same place as maxXEdge.
TEST(MenuButton, TheMenuOpensBelowAboveOrAtTheRightEdgeAsAsked)
{
    QVMenuButton button;
    button.resize(60, 30);
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    menu.addAction(QStringLiteral("Two"));
    EXPECT_EQ(button.preferredEdge(), QVMenuButton::maxXEdge);
    EXPECT_EQ(button.menuLocation(&menu), QPoint(59, 0));
    button.setPreferredEdge(QVMenuButton::minYEdge);
    EXPECT_EQ(button.menuLocation(&menu), QPoint(0, 36));
    button.setPreferredEdge(QVMenuButton::maxYEdge);
    EXPECT_EQ(button.menuLocation(&menu), QPoint(0, 4 - menu.sizeHint().height()));
    button.setPreferredEdge(QVMenuButton::minXEdge);
    EXPECT_EQ(button.menuLocation(&menu), QPoint(59, 0));
}

namespace {

// Maps the keys 1 to 3 to the segments 0 to 2, so Key_2 selects segment 1. It returns false for
// other keys, which lets them go on to the focused widget. It does not look at modifiers itself.
class KeyDelegate : public QVZRSegmentedControlDelegate
{
public:
    bool segmentedControlPerformKeyEquivalent(QVZRSegmentedControl *control, QKeyEvent *event) override
    {
        if (event->key() < Qt::Key_1 || event->key() > Qt::Key_3)
            return false;
        control->setSelectedSegment(event->key() - Qt::Key_1);
        return true;
    }
};

// Shows whether a key got as far as the field. The test helper also sends a press for the Control
// key itself, which would spoil the count if modifiers were included.
class TypedField : public QLineEdit
{
public:
    // Presses of keys other than modifiers.
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if (key != Qt::Key_Control && key != Qt::Key_Meta && key != Qt::Key_Shift && key != Qt::Key_Alt)
            ++presses;
        // Handed on after counting, so that the field still edits its text as usual.
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

TEST(SegmentedControlX11, KeyEquivalentsReachTheDelegateBeforeTheFocusedField)
{
    REQUIRE_X11_DISPLAY();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *control = new QVZRSegmentedControl(&window);
    control->setSegmentCount(3);
    for (int segment = 0; segment < 3; ++segment)
        control->setLabel(segment, QStringLiteral("Tab %1").arg(segment + 1));
    control->setSelectedSegment(0);
    auto *field = new TypedField;
    layout->addWidget(control);
    layout->addWidget(field);
    KeyDelegate delegate;
    control->setDelegate(&delegate);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // Focus has to be in the field, since the point is that the delegate gets the key before the
    // focused widget does.
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::focusWidget() == field; }));

    // Control and 2 select segment 1, and the press does not arrive in the field.
    QTest::keyClick(field, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(control->selectedSegment(), 1);
    EXPECT_EQ(field->presses, 0) << "the delegate took the key";
    QTest::keyClick(field, Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(field->presses, 1) << "a key the delegate declines goes on";
    // The delegate would accept this key and select segment 2 if it were asked. An unchanged
    // selection shows that a key without a modifier is not offered to it.
    QTest::keyClick(field, Qt::Key_3);
    EXPECT_EQ(control->selectedSegment(), 1) << "plain typing is no key equivalent";
    // Only the plain 3 was typed as text; Control and 9 reached the field but left nothing in it.
    EXPECT_EQ(field->text(), QStringLiteral("3"));
}

} // namespace zinnor
