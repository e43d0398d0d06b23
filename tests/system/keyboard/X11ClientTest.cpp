#include "QVX11Client.h"

#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <cstring>
#include <sys/socket.h>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// A client of the test's own: it counts the events it is handed.
class CountingClient : public QVX11Client
{
public:
    CountingClient()
        : QVX11Client(QStringLiteral("the test client hears nothing more"))
    { }

    bool open(const QString &displayName)
    {
        if (!openConnection(displayName, QStringLiteral("for the test")))
            return false;
        startReading();
        return true;
    }
    xcb_connection_t *xcb() const { return connection(); }
    quint32 root() const { return rootWindow(); }

    QList<quint8> eventTypes;

protected:
    void handleEvent(const void *event) override
    {
        eventTypes.append(static_cast<const xcb_generic_event_t *>(event)->response_type & 0x7f);
    }
};

const QString kBrokenLine
    = QStringLiteral("The connection to the X11 display broke; the test client hears nothing more");

TEST(X11Client, ADisplayThatCannotBeReachedIsLoggedWithThePurpose)
{
    QVTest::LogCapture log;
    CountingClient client;
    // No server listens on so high a display number.
    EXPECT_FALSE(client.open(QStringLiteral(":9731")));
    EXPECT_EQ(log.count(QStringLiteral("Cannot connect to the X11 display :9731 for the test")), 1);
}

TEST(X11Client, HandsEveryEventOfItsConnectionOnInOrder)
{
    REQUIRE_X11_DISPLAY();
    CountingClient client;
    ASSERT_TRUE(client.open(qEnvironmentVariable("DISPLAY")));
    xcb_connection_t *connection = client.xcb();
    // A window of its own that reports changes of its properties.
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, client.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    for (const char *value : {"one", "two", "three"})
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(strlen(value)), value);
    // A request the display refuses: its error is handed on like an event.
    xcb_map_window(connection, window + 1000);
    client.synchronize();
    EXPECT_EQ(client.eventTypes, (QList<quint8>{XCB_PROPERTY_NOTIFY, XCB_PROPERTY_NOTIFY, XCB_PROPERTY_NOTIFY, 0}));
    xcb_destroy_window(connection, window);
}

TEST(X11Client, ABrokenConnectionIsReportedOnceAndReadNoMore)
{
    REQUIRE_X11_DISPLAY();
    QVTest::LogCapture log;
    CountingClient client;
    ASSERT_TRUE(client.open(qEnvironmentVariable("DISPLAY")));
    // The display's answers can no longer be read: xcb sees the connection end.
    ASSERT_EQ(::shutdown(xcb_get_file_descriptor(client.xcb()), SHUT_RD), 0);
    for (int i = 0; i < 3; ++i) {
        client.synchronize();
        QVTest::spinEventLoop(20);
    }
    EXPECT_TRUE(xcb_connection_has_error(client.xcb()));
    EXPECT_EQ(log.count(kBrokenLine), 1);
    EXPECT_TRUE(client.eventTypes.isEmpty());
}

} // namespace

} // namespace zinnor
