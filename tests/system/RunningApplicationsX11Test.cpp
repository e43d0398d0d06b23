// The front application and window requests on a real X11 display: the test
// plays the window manager on the virtual display (it publishes the EWMH root
// properties and receives the requests a window manager would get).
#include "QVEWMHWindowManager.h"
#include "QVNotificationCenter.h"
#include "QVProcess.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

class FakeWindowManager
{
public:
    FakeWindowManager()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        // Requests to managed windows are sent to the root for the manager.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_change_window_attributes(m_connection, root(), XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~FakeWindowManager() { xcb_disconnect(m_connection); }

    xcb_window_t root() const { return m_screen->root; }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_window_t createWindow()
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, 0, window, root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_screen->root_visual, 0, nullptr);
        return window;
    }

    // Says that a window manager runs.
    void announce()
    {
        m_check = createWindow();
        setWindows(root(), "_NET_SUPPORTING_WM_CHECK", {m_check});
        setWindows(m_check, "_NET_SUPPORTING_WM_CHECK", {m_check});
        sync();
    }
    void quit()
    {
        xcb_destroy_window(m_connection, m_check);
        sync();
    }

    xcb_window_t addClient(pid_t pid, bool hidden = false)
    {
        const xcb_window_t window = createWindow();
        const uint32_t value = uint32_t(pid);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        if (hidden) {
            const xcb_atom_t state = atom("_NET_WM_STATE_HIDDEN");
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                                1, &state);
        }
        m_clients.append(window);
        setWindows(root(), "_NET_CLIENT_LIST_STACKING", m_clients); // the newest on top
        sync();
        return window;
    }

    void activate(xcb_window_t window)
    {
        setWindows(root(), "_NET_ACTIVE_WINDOW", {window});
        sync();
    }

    // The client messages received, as "<type> <window index> <first datum>",
    // once at least count of them have come.
    QStringList messages(int count)
    {
        QDeadlineTimer deadline(5000);
        while (m_messages.size() < count && !deadline.hasExpired()) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                QThread::msleep(5);
                continue;
            }
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                xcb_get_atom_name_reply_t *name
                    = xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, message->type), nullptr);
                m_messages.append(
                    QStringLiteral("%1 %2 %3")
                        .arg(QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name)))
                        .arg(m_clients.indexOf(message->window))
                        .arg(message->data.data32[0]));
                std::free(name);
            }
            std::free(event);
        }
        return m_messages;
    }

private:
    void setWindows(xcb_window_t window, const char *property, const QList<xcb_window_t> &values)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_WINDOW, 32,
                            uint32_t(values.size()), values.constData());
    }
    // Once a round trip has come back, the server has carried out every
    // earlier request of this connection.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    xcb_screen_t *m_screen;
    xcb_window_t m_check = 0;
    QList<xcb_window_t> m_clients;
    QStringList m_messages;
};

class EWMHWindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        windowManager = std::make_unique<FakeWindowManager>();
        connection = QVEWMHWindowManager::connectToDisplay();
        ASSERT_TRUE(connection);
    }

    std::unique_ptr<FakeWindowManager> windowManager;
    std::unique_ptr<QVEWMHWindowManager> connection;
};

TEST_F(EWMHWindowManager, TrustsTheRootPropertiesOnlyWhileAWindowManagerRuns)
{
    windowManager->activate(windowManager->addClient(111));
    EXPECT_FALSE(connection->isWindowManagerRunning());
    EXPECT_EQ(connection->activeWindowProcess(), 0);
    windowManager->announce();
    EXPECT_TRUE(connection->isWindowManagerRunning());
    EXPECT_EQ(connection->activeWindowProcess(), 111);
    windowManager->quit();
    EXPECT_FALSE(connection->isWindowManagerRunning());
    EXPECT_EQ(connection->activeWindowProcess(), 0);
}

TEST_F(EWMHWindowManager, ReadsOwnersFromFrontToBackWithoutHiddenWindows)
{
    windowManager->announce();
    windowManager->addClient(111);
    windowManager->addClient(222);
    windowManager->addClient(111);
    windowManager->addClient(333, true);
    EXPECT_EQ(connection->processesFrontToBack(), (QList<pid_t>{111, 222}));
    EXPECT_EQ(connection->processesWithWindows(), (QSet<pid_t>{111, 222, 333}));
}

TEST_F(EWMHWindowManager, AsksToActivateEveryWindowOfAProcessAndToIconifyOthers)
{
    windowManager->announce();
    windowManager->addClient(111); // window 0
    windowManager->addClient(222); // window 1
    windowManager->addClient(111); // window 2
    EXPECT_TRUE(connection->activate(111));
    EXPECT_FALSE(connection->activate(999));
    connection->iconify({222});
    // Bottom to top, so the topmost window of the process ends up active;
    // the source is the user (2); iconic state is 3.
    EXPECT_EQ(windowManager->messages(3),
              (QStringList{QStringLiteral("_NET_ACTIVE_WINDOW 0 2"), QStringLiteral("_NET_ACTIVE_WINDOW 2 2"),
                           QStringLiteral("WM_CHANGE_STATE 1 3")}));
}

TEST_F(EWMHWindowManager, AnnouncesChangesOfTheActiveWindow)
{
    windowManager->announce();
    const xcb_window_t first = windowManager->addClient(111);
    const xcb_window_t second = windowManager->addClient(222);
    int changes = 0;
    QObject::connect(connection.get(), &QVEWMHWindowManager::activeWindowMayHaveChanged, [&] { ++changes; });
    connection->watchActiveWindow();
    windowManager->activate(first);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes >= 1; }));
    windowManager->activate(second);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes >= 2; }));
    EXPECT_EQ(connection->activeWindowProcess(), 222);
}

// The whole road: the window manager's switch reaches the process table and
// its notification.
TEST(EWMHFrontProcess, SwitchesOfTheActiveWindowPostFrontProcessChanges)
{
    REQUIRE_X11_DISPLAY();
    FakeWindowManager windowManager;
    windowManager.announce();
    QList<QVariantMap> changes;
    const auto token = QVNotificationCenter::defaultCenter().addObserver(
        QVFrontProcessDidChangeNotification, nullptr,
        [&](const QVNotification &notification) { changes.append(notification.userInfo); });
    // The process table (and with it the watch) comes into being on first use.
    EXPECT_FALSE(QVProcess::frontProcess());

    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    const xcb_window_t mine = windowManager.addClient(getpid());
    const xcb_window_t theirs = windowManager.addClient(pid_t(other.processId()));

    windowManager.activate(mine);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes.size() == 1; }));
    EXPECT_TRUE(changes[0].value(QStringLiteral("newFrontProcess")).value<QVProcessPtr>()->isCurrentProcess());
    EXPECT_FALSE(QVProcess::recentFrontProcess()) << "this application is never the recent front process";

    windowManager.activate(theirs);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes.size() == 2; }));
    const QVProcessPtr front = changes[1].value(QStringLiteral("newFrontProcess")).value<QVProcessPtr>();
    EXPECT_EQ(front->pid(), pid_t(other.processId()));
    EXPECT_TRUE(changes[1].value(QStringLiteral("oldFrontProcess")).value<QVProcessPtr>()->isCurrentProcess());
    EXPECT_EQ(QVProcess::recentFrontProcess(), front);
    EXPECT_EQ(QVProcess::frontProcess(), front);
    EXPECT_FALSE(front->isBackgroundOnly()) << "an application with a window is a regular one";
    EXPECT_EQ(QVProcess::nextToFrontProcess(), QVProcess::currentProcess());

    QVNotificationCenter::defaultCenter().removeObserver(token);
    other.kill();
    other.waitForFinished();
}

} // namespace

TEST(WithoutX11, FrontApplicationIsUnknownAndWindowRequestsDoNothing)
{
    EXPECT_FALSE(QVEWMHWindowManager::connectToDisplay());
    EXPECT_FALSE(QVProcess::frontProcess());
    EXPECT_FALSE(QVProcess::nextToCurrentProcess());
    const QVProcessPtr current = QVProcess::currentProcess();
    ASSERT_TRUE(current);
    current->activateAndHideOtherApplications(true);
    current->hide();
    EXPECT_TRUE(current->isRunning());
}
