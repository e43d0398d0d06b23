// The main window on a real (virtual) X11 display: shown, it has the
// keyboard focus and typed keys reach its controller; when another window
// is activated, it goes, unless the left button is held.
#include "QVKeyboardInputSourceManager.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

class KeyRecordingDelegate : public QVZRWindowDelegate
{
public:
    using QVZRWindowDelegate::QVZRWindowDelegate;
    QString typed;
    bool handleKeyDownEvent(QKeyEvent &event) override
    {
        typed += event.text();
        return true;
    }
};

class WindowX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QVUserDefaults::standardUserDefaults().setInteger(0, QStringLiteral("_AutohideAnimation"));
        QVZRWindowDelegate::setFactory([this](QVZRWindow &window) {
            auto delegate = std::make_unique<KeyRecordingDelegate>(window);
            m_delegate = delegate.get();
            return delegate;
        });
        m_window = std::make_unique<QVZRWindow>();
    }
    void TearDown() override
    {
        m_window.reset();
        QVZRWindowDelegate::setFactory(nullptr);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("_AutohideAnimation"));
    }

    std::unique_ptr<QVZRWindow> m_window;
    KeyRecordingDelegate *m_delegate = nullptr;
};

} // namespace

TEST_F(WindowX11, TheShownWindowTakesTheKeysAndGoesWhenAnotherWindowIsActivated)
{
    m_window->showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_window->isActiveWindow(); }, 60000));
    EXPECT_TRUE(m_window->isVisible());

    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("ab")}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->typed, QStringLiteral("ab"), 5000);

    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !m_window->isVisible(); }, 60000));
}

TEST_F(WindowX11, OnlyTheLeftButtonHeldKeepsTheWindowWhenTheFocusGoes)
{
    const std::function<bool()> buttonDown = QVZRWindow::defaultEnvironment().mouseButtonDown;
    auto xdotool
        = [](const QStringList &arguments) { return X11TestDisplay::run(QStringLiteral("xdotool"), arguments); };
    // The pointer rests where no window is.
    ASSERT_EQ(xdotool({QStringLiteral("mousemove"), QStringLiteral("635"), QStringLiteral("475")}), 0);
    EXPECT_FALSE(buttonDown());
    for (const char *button : {"2", "3"}) {
        ASSERT_EQ(xdotool({QStringLiteral("mousedown"), QString::fromLatin1(button)}), 0);
        EXPECT_FALSE(buttonDown()) << "button " << button;
        ASSERT_EQ(xdotool({QStringLiteral("mouseup"), QString::fromLatin1(button)}), 0);
    }
    ASSERT_EQ(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
    EXPECT_TRUE(buttonDown());
    ASSERT_EQ(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    EXPECT_FALSE(buttonDown());

    // The right button held while another window takes the focus: the window goes.
    m_window->showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_window->isActiveWindow(); }, 60000));
    ASSERT_EQ(xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}), 0);
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !m_window->isVisible(); }, 60000));
    EXPECT_EQ(xdotool({QStringLiteral("mouseup"), QStringLiteral("3")}), 0);
}

namespace {

// Another program's window on the display, on a connection of its own, that
// can take the keyboard focus.
class OtherClient
{
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    { }

    // Shows a window of 100 x 80 at the point and waits until it is mapped.
    bool map(const QPoint &at)
    {
        xcb_connection_t *c = m_connection.get();
        if (xcb_connection_has_error(c))
            return false;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        m_window = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(at.x()), int16_t(at.y()), 100, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
        xcb_map_window(c, m_window);
        xcb_flush(c);
        pollfd waiting = {xcb_get_file_descriptor(c), POLLIN, 0};
        while (poll(&waiting, 1, 10000) > 0) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                std::free(event);
                if (mapped)
                    return true;
            }
        }
        return false;
    }
    // Gives the keyboard focus to its window, or lets it follow the pointer;
    // returns once the server has done it.
    void takeFocus() { setFocus(m_window); }
    void letFocusFollowPointer() { setFocus(XCB_INPUT_FOCUS_POINTER_ROOT); }

private:
    void setFocus(xcb_window_t window)
    {
        xcb_connection_t *c = m_connection.get();
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

} // namespace

// Zinnor is the front application while the keys go to its window or while
// it holds the pointer (its menu is open), whether or not a window manager
// keeps a record of the active window: here there is none.
TEST_F(WindowX11, ZinnorIsFrontWhileItTakesTheKeysOrHoldsThePointer)
{
    const std::function<bool()> isFront = QVZRWindow::defaultEnvironment().isFrontApplication;
    auto moveTo = [](const QPoint &point) {
        return X11TestDisplay::run(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    };
    m_window->showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_window->isActiveWindow(); }, 60000));
    EXPECT_TRUE(isFront()) << "the window has the focus";

    // Another program's window, clear of Zinnor's, takes the focus.
    const QPoint otherAt(520, 380);
    OtherClient other;
    ASSERT_TRUE(other.map(otherAt));
    other.takeFocus();
    EXPECT_FALSE(isFront()) << "another program's window has the focus";

    QMenu menu;
    menu.addAction(QStringLiteral("Entry"));
    menu.popup(QPoint(10, 300));
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::activePopupWidget() == &menu; }, 60000));
    EXPECT_TRUE(isFront()) << "Zinnor's menu holds the pointer";
    menu.close();
    EXPECT_FALSE(isFront()) << "the menu closed";

    // The focus follows the pointer: Zinnor's window under it takes the keys.
    m_window->showWithoutActivating();
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_window->isVisible(); }, 60000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    other.letFocusFollowPointer();
    ASSERT_EQ(moveTo(m_window->geometry().center()), 0);
    EXPECT_TRUE(isFront()) << "the pointer rests on Zinnor's window";
    ASSERT_EQ(moveTo(otherAt + QPoint(50, 40)), 0);
    EXPECT_FALSE(isFront()) << "the pointer rests on the other window";
}

namespace {

class WindowInputSourceX11 : public WindowX11
{
protected:
    void SetUp() override
    {
        WindowX11::SetUp();
        if (!X11TestDisplay::isAvailable())
            return;
        QObject::connect(&QVX11Keyboard::announcements(), &QVKeyboardAnnouncements::selectedInputSourceDidChange,
                         &m_context, [this] { ++m_changes; });
        setLayouts({QStringLiteral("-layout"), QStringLiteral("us,de,ru")});
        QVUserDefaults::standardUserDefaults().setString(QStringLiteral("de"),
                                                         QStringLiteral("PreferredKeyboardInputSource"));
    }
    void TearDown() override
    {
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("PreferredKeyboardInputSource"));
        if (X11TestDisplay::isAvailable())
            setLayouts({QStringLiteral("-layout"), QStringLiteral("us")});
        WindowX11::TearDown();
    }
    void setLayouts(const QStringList &arguments)
    {
        const int before = m_changes;
        ASSERT_EQ(X11TestDisplay::run(QStringLiteral("setxkbmap"), arguments), 0);
        QVX11Keyboard::shared()->synchronize();
        ASSERT_TRUE(QVTest::waitUntil([&] { return m_changes > before; }));
    }
    // Waits until the current source is the one named.
    bool becomes(const QString &identifier)
    {
        return QVTest::waitUntil([&] {
            QVX11Keyboard::shared()->synchronize();
            const auto current = QVKeyboardInputSourceManager::sharedInstance().currentKeyboardInputSource();
            return current && current->identifier() == identifier;
        });
    }

    QObject m_context;
    int m_changes = 0;
};

} // namespace

TEST_F(WindowInputSourceX11, ThePreferredSourceHoldsWhileTheWindowIsKeyUnlessTheUserSwitches)
{
    m_window->becomeActiveWindow();
    EXPECT_TRUE(becomes(QStringLiteral("de")));
    m_window->resignActiveWindow(nullptr);
    EXPECT_TRUE(becomes(QStringLiteral("us")));

    // The user takes another source while the window is key: it stays.
    m_window->becomeActiveWindow();
    ASSERT_TRUE(becomes(QStringLiteral("de")));
    auto &manager = QVKeyboardInputSourceManager::sharedInstance();
    ASSERT_TRUE(manager.selectKeyboardInputSource(*manager.keyboardInputSourceWithIdentifier(QStringLiteral("ru"))));
    ASSERT_TRUE(becomes(QStringLiteral("ru")));
    QTest::qWait(700); // the window looks every half second
    m_window->resignActiveWindow(nullptr);
    // A switch back would be the X server's before the round trip of the
    // first look.
    EXPECT_TRUE(becomes(QStringLiteral("ru")));
}

} // namespace zinnor
