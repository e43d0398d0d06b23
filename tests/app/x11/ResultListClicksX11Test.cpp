// Clicks on the result list's rows with the X server's own buttons, on a bare
// display and under a window manager (openbox): a click selects the row and
// the window stays, a double click opens the row's item, a right click
// selects the row and opens the action menu for it. Every button release on
// the display also reaches the main window as a mouse-up "anywhere", after
// which it hides unless Zinnor is the front application.
#include "ControllerTestSupport.h"
#include "QVMouseUpEventMonitor.h"
#include "QVX11RawInput.h"
#include "QVZRActionMenu.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListViewController.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"
#include "X11TestWindowManager.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QProcess>
#include <QTest>

namespace zinnor {

namespace QVControllerTest {
namespace {

// Runs xdotool while this process goes on handling its events, as it would
// while a user clicks; whether xdotool did what it was asked.
bool xdotoolWhileHandlingEvents(const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForStarted(10000) && QVTest::waitUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000)
        && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

struct Desktop
{
    const char *name;
    bool windowManager;
};

void PrintTo(const Desktop &desktop, std::ostream *stream)
{
    *stream << desktop.name;
}

// Counts the mouse presses that reach a widget (double-click presses too).
class PressCounter : public QObject
{
public:
    int presses = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

class ResultListClicksX11 : public ControllerFixture, public ::testing::WithParamInterface<Desktop>
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        if (GetParam().windowManager) {
            QString reason;
            ASSERT_TRUE(m_windowManager.start(&reason)) << reason.toStdString();
        }
        QVUserDefaults::standardUserDefaults().setInteger(0, QStringLiteral("_AutohideAnimation"));
        ControllerFixture::SetUp();
        QVMouseUpEventMonitor::defaultMonitor().addObserver(&m_observer, [this] { ++m_mouseUps; });

        m_items = {makeItem(QStringLiteral("Row 0")), makeItem(QStringLiteral("Row 1")),
                   makeItem(QStringLiteral("Row 2")), makeItem(QStringLiteral("Row 3"))};
        show(m_items, 0);
        m_window->showAndActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_TRUE(QVTest::waitUntil([&] { return m_window->isActiveWindow(); }, 10000));
        ASSERT_TRUE(m_window->isItemListOpen());
        ASSERT_TRUE(QVTest::waitUntil([&] { return table().isVisible() && table().numberOfRows() == 4; }));
        table().viewport()->installEventFilter(&m_tablePresses);
    }
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QVMouseUpEventMonitor::defaultMonitor().removeObserver(&m_observer);
        if (X11TestDisplay::isAvailable())
            ControllerFixture::TearDown();
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("_AutohideAnimation"));
        m_windowManager.stop();
    }

    QVZRItemListTableView &table() const { return *m_window->itemListViewController()->tableView(); }

    // Moves the pointer onto the row, at its middle; whether xdotool did.
    // The point is given within the window, whose place the X server knows
    // for sure: a window manager's frame can put the window elsewhere than
    // this process has been told yet, and a screen point would then miss.
    bool pointAtRow(int row) const
    {
        const QPoint point
            = table().viewport()->mapTo(m_window.get(), table().rectOfRow(row).center().toPoint());
        return xdotoolWhileHandlingEvents({QStringLiteral("mousemove"), QStringLiteral("--window"),
                                           QString::number(m_window->winId()), QString::number(point.x()),
                                           QString::number(point.y())});
    }

    // Clicks (count times) with the button and waits until every release has
    // reached the main window as a mouse-up; whether they did. The clicks
    // of a double click are as far apart as a double click may be, half the
    // interval: well beyond the tenth of a second after which a mouse-up
    // into another application hides the window.
    bool click(const char *button, int count = 1)
    {
        const int before = m_mouseUps;
        // The clicks go out back to back: the server stamps them within one
        // run of xdotool, so they stay a double click however late a busy
        // machine schedules it (with a pause between them, a late second
        // click made two single ones).
        if (!xdotoolWhileHandlingEvents({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                                         QStringLiteral("--delay"), QStringLiteral("0"),
                                         QString::fromLatin1(button)}))
            return false;
        return QVTest::waitUntil([&] { return m_mouseUps >= before + count; }, 60000);
    }

    // The window is up and no mouse-up is about to take it down.
    void expectWindowStays() const
    {
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_FALSE(m_window->isHideAfterMouseButtonReleasedPending());
        EXPECT_TRUE(hidings().isEmpty()) << hidings().join(u',').toStdString();
    }

    FakeItem &item(int row) const { return static_cast<FakeItem &>(*m_items.at(row)); }

    // Where the pointer is, for a failure's message: the table's row under
    // it and the window's place.
    std::string pointerPlace() const
    {
        const QPoint inTable = table().viewport()->mapFromGlobal(QCursor::pos());
        return QStringLiteral("pointer at %1,%2 (row %3 of the table), window at %4,%5")
            .arg(QCursor::pos().x())
            .arg(QCursor::pos().y())
            .arg(table().rowAtPoint(inTable))
            .arg(m_window->x())
            .arg(m_window->y())
            .toStdString();
    }

    X11TestWindowManager m_windowManager;
    QObject m_observer;
    int m_mouseUps = 0;
    PressCounter m_tablePresses;
    QVZRItemList m_items;
};

} // namespace

TEST_P(ResultListClicksX11, AClickSelectsTheRowAndTheWindowStays)
{
    ASSERT_TRUE(pointAtRow(2));
    ASSERT_TRUE(click("1"));
    EXPECT_EQ(list().indexOfSelectedItem(), 2);
    EXPECT_EQ(table().selectedRow(), 2);
    expectWindowStays();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(item(row).opens, 0) << "row " << row;
}

TEST_P(ResultListClicksX11, ADoubleClickOpensTheRowsItem)
{
    ASSERT_TRUE(pointAtRow(3));
    // A window manager that focuses and raises the window on a press may,
    // when it is late, keep the first click of the pair for itself (its
    // release counts as a mouse-up all the same): the pair is sent again
    // until both presses reach the table.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int before = m_tablePresses.presses;
        ASSERT_TRUE(click("1", 2));
        if (QVTest::waitUntil([&] { return m_tablePresses.presses >= before + 2; }, 2000))
            break;
    }
    ASSERT_TRUE(QVTest::waitUntil([&] { return item(3).opens == 1; }, 60000))
        << pointerPlace() << ", " << m_tablePresses.presses << " presses on the table";
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(item(row).opens, 0) << "row " << row;
}

TEST_P(ResultListClicksX11, ARightClickOpensTheActionMenuOfTheRow)
{
    ASSERT_TRUE(pointAtRow(1));
    ASSERT_TRUE(click("3"));
    QMenu *menu = nullptr;
    ASSERT_TRUE(QVTest::waitUntil(
        [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }, 5000));
    EXPECT_EQ(list().indexOfSelectedItem(), 1);
    QStringList commands;
    for (const QAction *action : menu->actions())
        commands.append(action->property(QVZRMenuCommandProperty).toString());
    EXPECT_TRUE(commands.contains(QStringLiteral("cmOpen"))) << commands.join(u',').toStdString();
    expectWindowStays();
    menu->close();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ResultListClicksX11,
                         ::testing::Values(Desktop{"WithoutWindowManager", false}, Desktop{"UnderOpenbox", true}),
                         [](const ::testing::TestParamInfo<Desktop> &info) { return std::string(info.param.name); });

} // namespace QVControllerTest

} // namespace zinnor
