// The filter's popover button and the editor's link and sidebar fields under
// a real pointer on the virtual display: clicks, press-drag-release through
// the popover's hold on the mouse, hovering while the button is held, and
// Tab passing a sidebar field by.
#include "OrvelleTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"
#include "widgets/QVZRHyperLinkTextField.h"
#include "widgets/QVZRPopoverButton.h"
#include "widgets/QVZRPopoverMatrix.h"
#include "widgets/QVZRPopupPopover.h"
#include "widgets/QVZRSidebarTextField.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// The tests here drive the pointer and keyboard through the xdotool program and then poll the
// widgets with waitUntil, because the events travel through the X server and reach Qt only when
// its event loop runs. The popover tests share a fixture that loads an editor over one written
// action, shows its window and keeps the filter's button and popover at hand; the field tests
// build small windows of their own. Presses and clicks act wherever the pointer stands, so a test
// moves it onto the target first. A command counts as sent when its run returned 0.
int xdotool(const QStringList &arguments)
{
    return X11TestDisplay::run(QStringLiteral("xdotool"), arguments);
}

// Takes screen coordinates, not widget ones. True says that the command ran, not that Qt has
// handled the move, so callers wait for a visible effect such as hovering.
bool moveTo(const QPoint &global)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())}) == 0;
}

// The point is worked out at the moment of the call, so the widget must already be shown and laid
// out. For a widget of 100 by 30 pixels the local centre is (49, 14), which is then mapped to the
// screen.
QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// Counts the mouse presses and releases the application has handled.
class ButtonEventCounter : public QObject
{
public:
    // Installed on the application object, the filter sees events for widgets throughout the
    // program, so a release is noticed whether the button or the popover holding the mouse
    // receives it.
    ButtonEventCounter() { qApp->installEventFilter(this); }
    // The counter lives on a test's stack while the application goes on, so it takes itself off
    // again.
    ~ButtonEventCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;
    // Counted from construction on. The tests wait for at least one release rather than an exact
    // number.
    int releases = 0;
    // Screen position of the latest move from the window system; (0, 0) until one has arrived.
    QPoint lastMove;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Each event reaches the filter once per widget it is offered to;
        // only the window's own delivery is counted.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->spontaneous())
            ++presses;
        else if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->spontaneous())
            ++releases;
        else if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->spontaneous())
            lastMove = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // The filter only watches: returning false lets the event go on to its receiver.
        return false;
    }
};

class FilterPopoverX11Test : public ::testing::Test
{
protected:
    // The action is written before the controller loads, and the window is shown and active before
    // a test asks for screen positions or sends keys. A failed assertion here returns at once,
    // leaving the button and popover pointers null; googletest then skips the test body but still
    // runs TearDown.
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        const QString folder = freshEditorHome();
        writeAction(folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        m_controller = loadedController();
        // A known starting category: the first test later checks that a click on the disabled
        // button has left it at this value.
        m_controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
        QWidget *window = m_controller->window();
        window->move(40, 40);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        m_button = m_controller->filter().filterButton();
        m_popover = m_controller->filter().filterPopover();
    }

    // Each step checks its own state because SetUp may have stopped half way. The mouse button
    // comes first: its pressed state belongs to the X server, not to this window, and would last
    // into the next test.
    void TearDown() override
    {
        if (m_buttonDown)
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (m_popover)
            m_popover->close();
        if (m_controller)
            m_controller->window()->close();
    }

    // Remembers a press that went through, so that TearDown can let the button go when an
    // assertion ends the test between press and release.
    bool press()
    {
        m_buttonDown = xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) == 0;
        return m_buttonDown;
    }
    bool release()
    {
        // Cleared before the command runs, whatever it returns, so TearDown does not send a second
        // mouseup.
        m_buttonDown = false;
        return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) == 0;
    }
    // Press and release in one command, so m_buttonDown is not involved.
    bool click() { return xdotool({QStringLiteral("click"), QStringLiteral("1")}) == 0; }
    // Follows the popover pointer without a null check, so it may be called only after SetUp has
    // run to its end.
    bool shown() const { return m_popover->isShown(); }

    std::unique_ptr<QVZROrvelleWindowController> m_controller;
    // These guarded pointers own nothing and turn null when the widget is destroyed; the
    // controller is what the fixture owns.
    QPointer<QVZRPopoverButton> m_button;
    QPointer<QVZRPopupPopover> m_popover;
    bool m_buttonDown = false;
    // As a member it is constructed before SetUp runs, and so is in place before the controller
    // exists.
    AlertRecorder m_alerts;
};

TEST_F(FilterPopoverX11Test, ClickOpensAgainClosesAndDisabledDoesNeither)
{
    ButtonEventCounter counter;
    ASSERT_TRUE(moveTo(centreOf(m_button)));
    ASSERT_TRUE(click());
    // The popover may already open on the press, so the release is waited for separately below
    // before the test claims that the popover stays open.
    ASSERT_TRUE(QVTest::waitUntil([this] { return shown(); }));
    EXPECT_TRUE(m_button->isHighlighted());
    ASSERT_TRUE(QVTest::waitUntil([&] { return counter.releases >= 1; }));
    QVTest::spinEventLoop();
    EXPECT_TRUE(shown()); // the click's release leaves it open

    // No move is needed: the pointer still stands on the button from the first click.
    ASSERT_TRUE(click());
    ASSERT_TRUE(QVTest::waitUntil([this] { return !shown(); }));
    EXPECT_FALSE(m_button->isHighlighted());
    // The closing press does not reach the button again to reopen it: once a
    // later move has arrived, everything before it has been handled.
    const auto settle = [&] {
        const QPoint away = centreOf(m_button) + QPoint(1, 1 + counter.lastMove.y() % 2);
        return moveTo(away) && QVTest::waitUntil([&] { return counter.lastMove == away; });
    };
    ASSERT_TRUE(settle());
    EXPECT_FALSE(shown());

    m_button->setEnabled(false);
    // The pointer is now a pixel or two off the button's centre, still over the disabled button.
    ASSERT_TRUE(click());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(shown());
    EXPECT_EQ(m_controller->filter().filterCategory(), QVZROrvelleFilter::FilterAll);
}

TEST_F(FilterPopoverX11Test, PressDragReleaseOverAChoiceChoosesItOnce)
{
    // The spy is attached before any input, so a choice made too early, on the press or while
    // dragging, would be counted too.
    QSignalSpy action(m_controller->filter().filterMatrix(), &QVZRPopoverMatrix::action);
    QVZRMatrixButtonCell *installed
        = m_controller->filter().filterMatrix()->cellWithTag(QVZROrvelleFilter::FilterNotBuiltIn);
    ASSERT_TRUE(moveTo(centreOf(m_button)));
    ASSERT_TRUE(press());
    ASSERT_TRUE(QVTest::waitUntil([this] { return shown(); }));
    // The choice's screen position can be taken only once it is on show, hence this second wait
    // after the popover's own.
    ASSERT_TRUE(QVTest::waitUntil([installed] { return installed->isVisible(); }));
    // Dragged over a choice: it is hovered while the button is still held.
    const QPoint target = centreOf(installed);
    // Two moves, the first ending 3 pixels above the centre, so that the pointer still travels
    // when the second one is sent.
    ASSERT_TRUE(moveTo(target + QPoint(0, -3)));
    ASSERT_TRUE(moveTo(target));
    ASSERT_TRUE(QVTest::waitUntil([installed] { return installed->isHovered(); }));
    // Hovering alone chooses nothing; the release below does.
    EXPECT_EQ(action.count(), 0);
    ASSERT_TRUE(release());
    // Waiting for at least one signal and then letting the event loop run gives a second one time
    // to arrive, which the exact count below would catch.
    ASSERT_TRUE(QVTest::waitUntil([&] { return action.count() >= 1; }));
    QVTest::spinEventLoop();
    EXPECT_EQ(action.count(), 1);
    EXPECT_EQ(m_controller->filter().filterCategory(), QVZROrvelleFilter::FilterNotBuiltIn);
    EXPECT_TRUE(QVTest::waitUntil([this] { return !shown(); }));
    // After a choice the button carries the chosen entry's text.
    EXPECT_EQ(m_button->text(), installed->text());
}

TEST_F(FilterPopoverX11Test, PressAndReleaseOnTheButtonChoosesNothing)
{
    ButtonEventCounter counter;
    QSignalSpy action(m_controller->filter().filterMatrix(), &QVZRPopoverMatrix::action);
    ASSERT_TRUE(moveTo(centreOf(m_button)));
    ASSERT_TRUE(press());
    ASSERT_TRUE(QVTest::waitUntil([this] { return shown(); }));
    ASSERT_TRUE(release());
    // The popover was open before the release, so its state alone cannot tell that the release has
    // been handled; the counter can.
    ASSERT_TRUE(QVTest::waitUntil([&] { return counter.releases >= 1; }));
    QVTest::spinEventLoop();
    EXPECT_TRUE(shown());
    // The release fell on the button, outside the choices, so nothing was chosen and the popover
    // waits for a further click.
    EXPECT_EQ(action.count(), 0);

    // An ordinary click on a choice then takes it.
    QVZRMatrixButtonCell *mine = m_controller->filter().filterMatrix()->cellWithTag(QVZROrvelleFilter::FilterMine);
    ASSERT_TRUE(moveTo(centreOf(mine)));
    ASSERT_TRUE(click());
    ASSERT_TRUE(QVTest::waitUntil([&] { return action.count() >= 1; }));
    EXPECT_EQ(m_controller->filter().filterCategory(), QVZROrvelleFilter::FilterMine);
    EXPECT_TRUE(QVTest::waitUntil([this] { return !shown(); }));
}

TEST_F(FilterPopoverX11Test, EscapeClosesThePopoverWithoutAChoice)
{
    QSignalSpy action(m_controller->filter().filterMatrix(), &QVZRPopoverMatrix::action);
    ASSERT_TRUE(moveTo(centreOf(m_button)));
    ASSERT_TRUE(click());
    ASSERT_TRUE(QVTest::waitUntil([this] { return shown(); }));
    // No window is named, so the key goes wherever the X server currently sends keyboard input.
    ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    EXPECT_TRUE(QVTest::waitUntil([this] { return !shown(); }));
    // The button's highlight ends with the popover, however that was closed: here by a key, in the
    // first test by a click.
    EXPECT_FALSE(m_button->isHighlighted());
    EXPECT_EQ(action.count(), 0);
}

TEST_F(FilterPopoverX11Test, DetailsBesideAChoiceTakeInput)
{
    QVZRPopoverMatrix *matrix = m_controller->filter().filterMatrix();
    ASSERT_TRUE(moveTo(centreOf(m_button)));
    ASSERT_TRUE(click());
    ASSERT_TRUE(QVTest::waitUntil([this] { return shown(); }));

    // Resting on "My Actions" shows its prefix field, which takes typing.
    ASSERT_TRUE(moveTo(centreOf(matrix->cellWithTag(QVZROrvelleFilter::FilterMine))));
    // Hovering is enough to bring up the details; the choice itself is not clicked in this test.
    ASSERT_TRUE(QVTest::waitUntil([this] { return m_controller->filter().isFilterDetailsShown(); }));
    QLineEdit *prefix = m_controller->filter().filterPrefixField();
    ASSERT_TRUE(moveTo(centreOf(prefix)));
    ASSERT_TRUE(click());
    ASSERT_TRUE(QVTest::waitUntil([prefix] { return prefix->hasFocus(); }));
    // With everything selected the first typed letter replaces the old prefix; otherwise the new
    // text would be added to it.
    prefix->selectAll();
    ASSERT_EQ(xdotool({QStringLiteral("type"), QStringLiteral("org.typed")}), 0);
    ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
    // Polls the stored setting rather than the field, since the field shows the text before Return
    // has committed it.
    EXPECT_TRUE(QVTest::waitUntil([] {
        return QVZROrvelleUserDefaults().stringForKey(QStringLiteral("myBundleIdentifier"))
            == QStringLiteral("org.typed");
    }));
    // Committing the prefix also makes this the active category, and unlike a click on the choice
    // it leaves the popover and its details open.
    EXPECT_EQ(m_controller->filter().filterCategory(), QVZROrvelleFilter::FilterMine);
    EXPECT_TRUE(shown());
    EXPECT_EQ(m_controller->filter().shownFilterDetailsTag(), QVZROrvelleFilter::FilterMine);
}

class EditorFieldsX11Test : public ::testing::Test
{
protected:
    void SetUp() override { REQUIRE_X11_DISPLAY(); }
};

// The widgets are created without a parent; adding them to the layout hands them to the window,
// which deletes them when it leaves the stack. Exposure is enough here, as pointer events do not
// need the active window.
TEST_F(EditorFieldsX11Test, LinkUnderlinesUnderThePointerAndFiresOnThePress)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *link = new QVZRHyperLinkTextField;
    link->setText(QStringLiteral("example.org"));
    auto *other = new QLineEdit;
    layout->addWidget(link);
    layout->addWidget(other);
    window.move(60, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(link, &QVZRHyperLinkTextField::clicked);
    // Starting on the other field makes the next move a real entry into the link, even if the
    // pointer already stood where the link now is.
    ASSERT_TRUE(moveTo(centreOf(other)));
    ASSERT_TRUE(moveTo(centreOf(link)));
    ASSERT_TRUE(QVTest::waitUntil([link] { return link->isHovered(); }));
    EXPECT_TRUE(link->font().underline());
    ASSERT_EQ(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
    // The result is kept and checked only after the mouseup: an assertion failing in between would
    // leave the button pressed, and this fixture has no TearDown to release it.
    const bool fired = QVTest::waitUntil([&] { return clicked.count() == 1; });
    ASSERT_EQ(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    EXPECT_TRUE(fired);
    ASSERT_TRUE(moveTo(centreOf(other)));
    EXPECT_TRUE(QVTest::waitUntil([link] { return !link->isHovered(); }));
    EXPECT_FALSE(link->font().underline());
    // Still one after the release and the leaving, so the signal belongs to the press alone.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(EditorFieldsX11Test, TabPassesTheSidebarFieldBy)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit;
    auto *table = new QTableView;
    auto *after = new QLineEdit;
    // The view does not take ownership of its model, so the model lives on the stack beside the
    // window.
    QStandardItemModel model(1, 1);
    table->setModel(&model);
    // Otherwise the table would use Tab to step between its own cells instead of passing the focus
    // on.
    table->setTabKeyNavigation(false);
    auto *field = new QVZRSidebarTextField;
    // Needs the model to be set already, as the widget is placed by a valid index; the table then
    // owns the field.
    table->setIndexWidget(model.index(0, 0), field);
    table->selectRow(0);
    layout->addWidget(before);
    layout->addWidget(table);
    layout->addWidget(after);
    // Puts the field directly after the first line edit, so Tab skipping it is the field's own
    // doing and not the result of the order. Both calls need the widgets to share a window, hence
    // after the layout is filled.
    QWidget::setTabOrder(before, field);
    QWidget::setTabOrder(field, after);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([before] { return before->hasFocus(); }));
    ASSERT_EQ(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}), 0);
    // Waits until the focus has really left the first field; checking the sidebar field alone
    // would pass before Tab had any effect.
    ASSERT_TRUE(QVTest::waitUntil([&] { return !before->hasFocus() && !field->hasFocus(); }));
    EXPECT_FALSE(field->hasFocus());
    // A click on the field of the selected row edits it.
    ASSERT_TRUE(moveTo(centreOf(field)));
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
    EXPECT_TRUE(QVTest::waitUntil([field] { return field->hasFocus(); }));
}

} // namespace

} // namespace zinnor
