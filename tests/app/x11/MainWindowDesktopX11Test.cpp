// The main window with its real controller on a bare display and under a
// window manager (openbox) that has workspaces and takes Control+Alt+Right
// for them: a click on the menu glyph at the input area's right edge and F10
// open the application menu, and after the user has switched workspaces the
// window comes up on the workspace the user is on, with the keyboard.
#include "ControllerTestSupport.h"
#include "QVZRInputAreaView.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"
#include "X11TestWindowManager.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

namespace zinnor {

namespace QVControllerTest::MainWindowDesktop {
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

// Whether the X server shows the window (mapped, and so are its ancestors).
bool isViewable(const QWidget &window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window.winId())), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    xcb_disconnect(connection);
    return viewable;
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

class MainWindowDesktopX11 : public ControllerFixture, public ::testing::WithParamInterface<Desktop>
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
        menu().addAction(QStringLiteral("About Zinnor"));
        // The button runs its menu in a loop of its own: it is noted as it
        // shows, and closed once it is up, which ends that loop.
        QObject::connect(&menu(), &QMenu::aboutToShow, &menu(), [this] {
            QTimer::singleShot(0, &menu(), [this] {
                m_menuShown = menu().isVisible();
                menu().close();
            });
        });
        show({makeItem(QStringLiteral("Shown Item"))}, 0);
        ASSERT_TRUE(showActive());
    }
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (X11TestDisplay::isAvailable())
            ControllerFixture::TearDown();
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("_AutohideAnimation"));
        m_windowManager.stop();
    }

    QMenu &menu() const { return *m_window->inputAreaView()->zinnorMenu(); }

    bool showActive()
    {
        m_window->showAndActivate();
        return QTest::qWaitForWindowExposed(m_window.get())
            && QVTest::waitUntil([&] { return m_window->isActiveWindow(); }, 60000);
    }

    X11TestWindowManager m_windowManager;
    bool m_menuShown = false;
};

} // namespace

TEST_P(MainWindowDesktopX11, AClickOnTheMenuGlyphOpensTheApplicationMenu)
{
    QVZRInputAreaView &view = *m_window->inputAreaView();
    const QRectF glyph = view.zinnorMenuButtonFrame();
    if (glyph.isEmpty())
        GTEST_SKIP() << "no theme lays out the input area here";
    // The pointer comes from the middle of the window, as a hand moves it;
    // points within the window, whose place the X server knows for sure.
    const QString window = QString::number(m_window->winId());
    const QPoint middle = view.mapTo(m_window.get(), view.rect().center());
    const QPoint target = view.mapTo(m_window.get(), glyph.center().toPoint());
    ASSERT_TRUE(xdotoolWhileHandlingEvents({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                            QString::number(middle.x()), QString::number(middle.y())}));
    ASSERT_TRUE(xdotoolWhileHandlingEvents({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                            QString::number(target.x()), QString::number(target.y())}));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !view.isZinnorMenuButtonHidden(); }, 10000));
    ASSERT_TRUE(xdotoolWhileHandlingEvents({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(QVTest::waitUntil([&] { return m_menuShown; }, 10000));
    EXPECT_TRUE(m_window->isVisible());
}

TEST_P(MainWindowDesktopX11, F10OpensTheApplicationMenu)
{
    ASSERT_TRUE(xdotoolWhileHandlingEvents({QStringLiteral("key"), QStringLiteral("F10")}));
    EXPECT_TRUE(QVTest::waitUntil([&] { return m_menuShown; }, 10000));
}

TEST_P(MainWindowDesktopX11, TheWindowComesUpOnTheWorkspaceTheUserIsOn)
{
    if (!GetParam().windowManager)
        GTEST_SKIP() << "workspaces are the window manager's";
    // The window manager's Control+Alt+Right: on to the next workspace, where
    // the window comes up again and the user stays.
    const auto workspace = [] { return X11TestDisplay::xdotool({QStringLiteral("get_desktop")}); };
    ASSERT_EQ(workspace(), QStringLiteral("0"));
    ASSERT_TRUE(xdotoolWhileHandlingEvents({QStringLiteral("key"), QStringLiteral("ctrl+alt+Right")}));
    ASSERT_TRUE(QVTest::waitUntil([&] { return workspace() == QStringLiteral("1"); }, 10000));
    ASSERT_TRUE(showActive());
    EXPECT_TRUE(QVTest::waitUntil([&] { return isViewable(*m_window); }, 10000));
    EXPECT_EQ(workspace(), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Desktops, MainWindowDesktopX11,
                         ::testing::Values(Desktop{"WithoutWindowManager", false}, Desktop{"UnderOpenbox", true}),
                         [](const ::testing::TestParamInfo<Desktop> &info) { return std::string(info.param.name); });

} // namespace QVControllerTest::MainWindowDesktop

} // namespace zinnor
