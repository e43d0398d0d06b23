/*
 * Checks how top panels and full-screen windows on an X display turn into the status bar reported
 * for a screen. A helper class speaks raw xcb over its own connection and plays both the other
 * programs and the window manager. What it creates is read back either directly, as a State turned
 * into a Layout, or through the shared status bar object, which catches up while the event loop
 * runs. Requests are buffered, so the helper has to sync before a read can rely on them. Further
 * tests cover screen geometry, the logged frames and the absence of a display.
 */
#include "QVX11DesktopPanels.h"
#include "QVZRScreenUtilities.h"
#include "QVZRSystemStatusBar.h"

#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// Windows of another program on the virtual display, made as a desktop
// panel or a full-screen player makes them; the test plays the window
// manager where one is needed (its client list on the root window).
class Desktop
{
public:
    Desktop()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Desktop()
    {
        // Windows go first, then the client list that named them. The closing sync makes sure the
        // server has carried out both before the connection ends, so whatever reads the display
        // next finds neither.
        for (const xcb_window_t window : m_windows)
            xcb_destroy_window(m_connection, window);
        xcb_delete_property(m_connection, m_screen->root, atom("_NET_CLIENT_LIST"));
        sync();
        xcb_disconnect(m_connection);
    }

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }
    int width() const { return m_screen->width_in_pixels; }
    int height() const { return m_screen->height_in_pixels; }

    // The 0 passed as only_if_exists creates the atom when the server doesn't know it yet, so
    // XCB_ATOM_NONE comes back only when there is no reply. Each call waits for a round trip.
    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(m_connection,
                                            xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    void setProperty(xcb_window_t window, const char *name, xcb_atom_t type, const QList<quint32> &values)
    {
        // Format 32 makes the server read the data as 32-bit items, which is why the values are
        // quint32 and the length is the number of items, not of bytes. Replace mode drops what an
        // earlier call stored under the same name.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), type, 32, uint32_t(values.size()),
                            values.constData());
    }

    // A mapped top-level window.
    xcb_window_t makeWindow(const QRect &frame)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // Creating a window does not show it. Callers set the type, strut or state first and map
        // the window afterwards, so it never appears without its properties.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, int16_t(frame.x()),
                          int16_t(frame.y()), uint16_t(frame.width()), uint16_t(frame.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        // The list serves twice: the destructor destroys what is in it, and publishClientList()
        // announces it in order of creation.
        m_windows.append(window);
        return window;
    }

    // A panel along the top edge: a dock with a top strut.
    xcb_window_t makeTopPanel(int thickness, bool partialStrut = true)
    {
        const xcb_window_t panel = makeWindow(QRect(0, 0, width(), thickness));
        setProperty(panel, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {atom("_NET_WM_WINDOW_TYPE_DOCK")});
        // The twelve values are the left, right, top and bottom widths, then a start and an end
        // for each edge in the same order. The top edge's pair sits at indexes 8 and 9, and its
        // end is inclusive: on a 1280 pixel wide screen it runs from 0 to 1279.
        if (partialStrut)
            setProperty(panel, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL,
                        {0, 0, quint32(thickness), 0, 0, 0, 0, 0, 0, quint32(width() - 1), 0, 0});
        else
            setProperty(panel, "_NET_WM_STRUT", XCB_ATOM_CARDINAL, {0, 0, quint32(thickness), 0});
        xcb_map_window(m_connection, panel);
        return panel;
    }

    xcb_window_t makeFullScreenWindow()
    {
        const xcb_window_t window = makeWindow(QRect(0, 0, width(), height()));
        // The state is written straight into the property, since no window manager is relied on to
        // answer a request for it.
        setProperty(window, "_NET_WM_STATE", XCB_ATOM_ATOM, {atom("_NET_WM_STATE_FULLSCREEN")});
        xcb_map_window(m_connection, window);
        return window;
    }

    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(m_connection, window);
        // Forgetting the window keeps the destructor from destroying it a second time and later
        // client lists from naming it. The request itself may stay buffered until the next sync()
        // or other round trip.
        m_windows.removeAll(window);
    }

    // Announces the windows as a window manager does.
    void publishClientList()
    {
        setProperty(m_screen->root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, m_windows);
        sync();
    }

    // The focus itself is of no interest. The server answers requests of one connection in order,
    // so once this reply is here, everything sent before it has been processed.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    xcb_connection_t *m_connection;
    xcb_screen_t *m_screen = nullptr;
    // Window ids are 32-bit values, so the list can go into a property unchanged.
    QList<quint32> m_windows;
};

} // namespace

TEST(DesktopPanels, ReadsTopPanelsAndFullScreenWindows)
{
    REQUIRE_X11_DISPLAY();
    Desktop desktop;
    ASSERT_TRUE(desktop.isConnected());
    const std::unique_ptr<QVX11DesktopPanels> panels = QVX11DesktopPanels::connectToDisplay();
    ASSERT_NE(panels, nullptr);
    QScreen *screen = QGuiApplication::primaryScreen();
    EXPECT_TRUE(panels->read().topPanelBands.isEmpty());

    desktop.makeTopPanel(30);
    // A dock without strut, and a plain window with one, reserve nothing.
    const xcb_window_t plain = desktop.makeWindow(QRect(0, 0, 10, 10));
    // The strut asks for 50 pixels but the window never gets the dock type. If it counted, the
    // bands below would hold a second entry and the thickness would not be 30.
    desktop.setProperty(plain, "_NET_WM_STRUT", XCB_ATOM_CARDINAL, {0, 0, 50, 0});
    desktop.sync();
    QVX11DesktopPanels::State state = panels->read();
    EXPECT_EQ(state.topPanelBands, QList<QRect>{QRect(0, 0, desktop.width(), 30)});
    QVZRSystemStatusBar::Layout layout = QVZRSystemStatusBar::layoutForState({screen}, state);
    EXPECT_EQ(layout.screens, QList<QScreen *>{screen});
    EXPECT_EQ(layout.thickness, 30);

    const xcb_window_t fullScreen = desktop.makeFullScreenWindow();
    desktop.sync();
    state = panels->read();
    EXPECT_EQ(state.fullScreenWindows, QList<QRect>{QRect(0, 0, desktop.width(), desktop.height())});
    layout = QVZRSystemStatusBar::layoutForState({screen}, state);
    EXPECT_TRUE(layout.screens.isEmpty());
    // A full-screen window takes the screen out of the list but leaves the thickness alone,
    // because the panel still reserves its 30 pixels.
    EXPECT_EQ(layout.thickness, 30);
    desktop.destroy(fullScreen);

    // The older strut spans the whole width.
    Desktop other;
    other.makeTopPanel(24, false);
    other.sync();
    // The first Desktop is still alive, so its 30 pixel panel is counted beside the new one of 24
    // pixels.
    EXPECT_EQ(panels->read().topPanelBands.size(), 2);
}

TEST(DesktopPanels, ScreensShowTheBarOnlyWhereATopPanelSpansThem)
{
    REQUIRE_X11_DISPLAY();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect frame = screen->geometry();
    const struct
    {
        QList<QRect> bands;
        QList<QRect> fullScreen;
        bool shows;
        // Expected even where shows is false: a band covering half of the top edge still gives a
        // thickness of 30.
        double thickness;
    } cases[] = {
        {{}, {}, false, 0},
        {{QRect(0, 0, frame.width(), 30)}, {}, true, 30},
        // A band that leaves part of the top edge free is no bar of the screen.
        {{QRect(0, 0, frame.width() / 2, 30)}, {}, false, 30},
        {{QRect(10, 0, frame.width(), 30)}, {}, false, 30},
        // A full-screen window elsewhere hides nothing.
        {{QRect(0, 0, frame.width(), 28)}, {QRect(frame.width() + 10, 0, 800, 600)}, true, 28},
        {{QRect(0, 0, frame.width(), 28)}, {frame}, false, 28},
    };
    // The State is built by hand here, so these cases need a screen but no windows on the display.
    for (const auto &c : cases) {
        const QVZRSystemStatusBar::Layout layout
            = QVZRSystemStatusBar::layoutForState({screen}, {c.bands, c.fullScreen});
        EXPECT_EQ(layout.screens.contains(screen), c.shows) << c.bands.size() << " " << c.fullScreen.size();
        EXPECT_EQ(layout.thickness, c.thickness);
    }
}

TEST(SystemStatusBar, FollowsThePanelsAndTellsOnlyOfChanges)
{
    REQUIRE_X11_DISPLAY();
    QVZRSystemStatusBar &bar = QVZRSystemStatusBar::sharedInstance();
    QScreen *screen = QGuiApplication::primaryScreen();
    // The bar is shared by the whole process, so this start state holds only if no panel is left
    // over from an earlier test.
    EXPECT_FALSE(bar.hidesAutomatically());
    EXPECT_FALSE(bar.isVisibleOnScreen(screen));

    QSignalSpy changes(&bar, &QVZRSystemStatusBar::screensWithVisibleSystemStatusBarChanged);
    {
        Desktop desktop;
        ASSERT_TRUE(desktop.isConnected());
        desktop.makeTopPanel(30);
        desktop.publishClientList();
        ASSERT_TRUE(QVTest::waitUntil([&] { return bar.isVisibleOnScreen(screen); }));
        EXPECT_EQ(bar.screensWithVisibleSystemStatusBar(), QList<QScreen *>{screen});
        EXPECT_EQ(bar.thickness(), 30);
        // The count keeps running through the test: 1 for the panel, 2 for the full-screen window,
        // 3 when that has gone, 4 when the panel has gone too.
        EXPECT_EQ(changes.count(), 1);

        // An update that finds the same screens tells nobody; the full-screen
        // window that follows it does.
        desktop.makeWindow(QRect(0, 0, 5, 5));
        // Both lists are published before the event loop runs again. Had the small window caused a
        // signal of its own, the count after the wait would be 3 instead of 2.
        desktop.publishClientList();
        const xcb_window_t fullScreen = desktop.makeFullScreenWindow();
        desktop.publishClientList();
        ASSERT_TRUE(QVTest::waitUntil([&] { return !bar.isVisibleOnScreen(screen); }));
        EXPECT_EQ(changes.count(), 2);

        // The full-screen window goes without a word on the root window; a
        // change of the screens reads the windows again, after the delay.
        desktop.destroy(fullScreen);
        desktop.sync();
        QVTest::spinEventLoop(20);
        // The window is already destroyed, yet the bar still reports the old state, because
        // nothing on the root window told it to read again.
        EXPECT_FALSE(bar.isVisibleOnScreen(screen));
        // Emitted by hand with the unchanged geometry: the signal alone has to be enough to start
        // a new reading.
        emit screen->geometryChanged(screen->geometry());
        QVTest::spinEventLoop(0);
        // One pass of the event loop is too short for the delay. A bar that read the windows at
        // once would fail here.
        EXPECT_FALSE(bar.isVisibleOnScreen(screen));
        ASSERT_TRUE(QVTest::waitUntil([&] { return bar.isVisibleOnScreen(screen); }));
        EXPECT_EQ(changes.count(), 3);
        EXPECT_EQ(bar.thickness(), 30);
    }
    // All gone: the root's lists changed when the windows went.
    Desktop after;
    // This Desktop owns no windows and so publishes an empty list, which gives the bar one more
    // change of the root window to react to.
    after.publishClientList();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !bar.isVisibleOnScreen(screen) && bar.thickness() == 0; }));
    EXPECT_EQ(changes.count(), 4);
}

TEST(ScreenUtilities, FramesAtPointsAndTheUpperHalf)
{
    REQUIRE_X11_DISPLAY();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect frame = screen->geometry();
    EXPECT_EQ(QVZRScreenUtilities::screenFrameAtPoint(QPointF(10, 10)), frame);
    EXPECT_EQ(QVZRScreenUtilities::visibleScreenFrameAtPoint(QPointF(10, 10)), screen->availableGeometry());
    // Outside every screen: the main screen's frame.
    EXPECT_EQ(QVZRScreenUtilities::screenFrameAtPoint(QPointF(-5000, 9000)), frame);
    // The right edge is exclusive: with a width of 1280, x = 1279 is the last column inside.
    // Unlike screenFrameAtPoint(), this lookup has no fallback and returns null.
    EXPECT_EQ(QVZRScreenUtilities::screenAtPoint(QPointF(frame.width(), 10)), nullptr);

    // Dividing by 2.0 keeps the half pixel of an odd height. For a height of 1024 the middle is
    // 512: a rect at y 462 has its centre at 512 and is not upper, one at 461.5 has it at 511.5
    // and is.
    const qreal middle = frame.y() + frame.height() / 2.0;
    const struct
    {
        QRectF rect;
        bool upper;
    } cases[] = {
        {QRectF(0, 0, 100, 100), true},
        {QRectF(0, middle - 50, 100, 100), false}, // the centre exactly on the middle
        {QRectF(0, middle - 50.5, 100, 100), true},
        {QRectF(0, middle - 49.5, 100, 100), false},
        {QRectF(0, frame.height() - 20, 100, 20), false},
        {QRectF(-9000, 0, 10, 10), true}, // outside every screen: measured on the main screen
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRIsRectInUpperScreenHalf(c.rect), c.upper) << c.rect.y();
}

TEST(ScreenUtilities, LogsEveryScreensFrames)
{
    REQUIRE_X11_DISPLAY();
    QWidget window;
    window.setGeometry(20, 40, 200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    QScreen *screen = QGuiApplication::primaryScreen();
    const QString frame = QVZRScreenUtilities::stringFromRect(screen->geometry());
    QVTest::LogCapture log;
    QVZRScreenUtilities::debugLogScreenFrames(&window);
    const QStringList expected = {
        QStringLiteral("Screen 1 (zinnor screen, main screen)"),
        QStringLiteral("- frame: ") + frame,
        QStringLiteral("- visibleFrame: ") + QVZRScreenUtilities::stringFromRect(screen->availableGeometry()),
        QStringLiteral("zinnor window: ") + QVZRScreenUtilities::stringFromRect(window.frameGeometry()),
    };
    for (const QString &line : expected)
        EXPECT_EQ(log.count(line), 1) << line.toStdString();
    EXPECT_EQ(frame,
              QStringLiteral("{{0, 0}, {%1, %2}}").arg(screen->geometry().width()).arg(screen->geometry().height()));
    // Fractions are kept while whole numbers print without a decimal point.
    EXPECT_EQ(QVZRScreenUtilities::stringFromRect(QRectF(1.5, -2, 3, 4)), QStringLiteral("{{1.5, -2}, {3, 4}}"));

    log.clear();
    // Without a window no screen is marked as the window's own, and its frame is logged as an
    // empty rect instead of being left out.
    QVZRScreenUtilities::debugLogScreenFrames(nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Screen 1 (main screen)")), 1);
    EXPECT_EQ(log.count(QStringLiteral("zinnor window: {{0, 0}, {0, 0}}")), 1);
}

// Has no REQUIRE_X11_DISPLAY() and holds only where no display can be reached, since
// connectToDisplay() has to return null. The shared bar must still answer its queries then, with
// empty values.
TEST(WithoutX11, NoScreenShowsTheStatusBar)
{
    QVZRSystemStatusBar &bar = QVZRSystemStatusBar::sharedInstance();
    EXPECT_TRUE(bar.screensWithVisibleSystemStatusBar().isEmpty());
    EXPECT_FALSE(bar.isVisibleOnScreen(QGuiApplication::primaryScreen()));
    EXPECT_EQ(bar.thickness(), 0);
    EXPECT_EQ(QVX11DesktopPanels::connectToDisplay(), nullptr);
}

} // namespace zinnor
