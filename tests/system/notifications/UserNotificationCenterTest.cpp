/*
 * Plays the notification server on a private bus and checks what the notification centre sends to
 * it and how it takes the answers. A delivery arrives at the fake server as a Notify call, and a
 * click goes back as an ActionInvoked signal that the test sends from a connection of its choice.
 * The centre and the handler registry are shared by the tests, so the fixture gives them its own
 * bus and handler and takes both away at the end. Messages move only while the event loop runs, so
 * tests wait for a visible result. To show that a signal is ignored, they send a good click after
 * it and check that only this one arrived.
 */
#include "QVZRUserNotificationCenter.h"
#include "QVZRWindowManager.h"

#include "PrivateBus.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The centre stores this name in the notification's user info and finds the handler by it at the
// click.
const QString kHandler = QStringLiteral("TestActivationHandler");

// A notification server that records what it is asked to show.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The arguments of one Notify call, without the map of hints, plus the time of arrival. Notify
    // fills it by position, so the order of the fields must match the list there.
    struct Call
    {
        QString applicationName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        int timeout;
        QDateTime receivedAt;
    };

    // Returned as it stands at each GetCapabilities call; a test that wants another kind of server
    // changes it before its first delivery.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    QList<Call> calls;
    // The number given last, not the next one: Notify counts up before it returns, so the first
    // notification gets 42 and this then reads 42 as well. The tests rely on that to learn the
    // number of the latest notification.
    uint nextId = 41;

public slots:
    // The slots are exported to the bus under their C++ names and argument types, so changing
    // either changes the D-Bus method that the centre can call.
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &applicationName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &, int timeout)
    {
        calls.append(
            {applicationName, replacesId, icon, summary, body, actions, timeout, QDateTime::currentDateTimeUtc()});
        return ++nextId;
    }
    // Accepts the call but sends no NotificationClosed; a test that needs that signal sends it
    // itself.
    void CloseNotification(uint) { }
};

QVUserNotification notificationTitled(const QString &title, const QVariantMap &userInfo = {})
{
    QVUserNotification notification;
    notification.title = title;
    notification.informativeText = QStringLiteral("text of ") + title;
    notification.userInfo = userInfo;
    return notification;
}

// The server on a bus of its own, the default centre talking to that bus, and
// a handler that records its clicks.
class UserNotificationCenter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isValid()) << "dbus-daemon did not start";
        server = bus.connect(QStringLiteral("notification-server"));
        // The object is registered before the name, so whoever sees the service appear can already
        // call it.
        ASSERT_TRUE(server.registerObject(kPath, &fakeServer, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server.registerService(kService));
        // The client gets a connection of its own, so calls and signals really cross the bus and
        // carry different senders.
        QVZRUserNotificationCenter::setBusForTesting(bus.connect(QStringLiteral("notification-client")));
        QVZRUserNotificationCenter::registerActivationHandler(
            kHandler, [this](QVZRUserNotificationCenter &center, const QVUserNotification &notification) {
                EXPECT_EQ(&center, &this->center());
                clicks.append(notification);
                // Read inside the handler because the flag clears itself a little later; the entry
                // has the same index as its click.
                preventingAtClick.append(
                    QVZRWindowManager::windowManager().isPreventingShowingZinnorWindowWhenAppBecomesActive());
            });
    }

    void TearDown() override
    {
        // The handler captures this fixture and is kept outside it, so it must be removed before
        // the fixture is destroyed.
        QVZRUserNotificationCenter::registerActivationHandler(kHandler, nullptr);
        QVZRUserNotificationCenter::setBusForTesting(std::nullopt);
        // The window manager's flag clears itself; no test leaves it set.
        QVTest::waitUntil(
            [] { return !QVZRWindowManager::windowManager().isPreventingShowingZinnorWindowWhenAppBecomesActive(); });
    }

    static QVZRUserNotificationCenter &center() { return QVZRUserNotificationCenter::defaultUserNotificationCenter(); }

    // Delivers the notification and waits until the server has shown it and
    // the centre has its number; returns that number (0 on failure).
    uint deliver(const QVUserNotification &notification, const QString &handler = kHandler)
    {
        // Earlier deliveries stay in the list, so the wait is for growth, not for a fixed size.
        const qsizetype shown = center().deliveredNotifications().size();
        center().deliverNotification(notification, handler);
        if (!QVTest::waitUntil([&] { return center().deliveredNotifications().size() > shown; })) {
            ADD_FAILURE() << "the notification was not delivered";
            return 0;
        }
        // Right only while one notification is delivered at a time and fakeServer is the one that
        // shows it. After another server has taken over, this is still the old server's number.
        return fakeServer.nextId;
    }

    // Sends a broadcast with the path and interface of the real service. The bus itself adds the
    // sender, which is all that tells a stranger's signal from the server's.
    static void sendSignal(QDBusConnection &from, const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(arguments);
        ASSERT_TRUE(from.send(signal));
    }

    void click(uint id, QDBusConnection &from)
    {
        // The id has to stay a uint, as the type in the variant decides the D-Bus type of the
        // argument.
        sendSignal(from, QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
    }
    void click(uint id) { click(id, server); }

    // Waits until the clicks reach the count.
    bool waitForClicks(qsizetype count)
    {
        // Returns as soon as the count is reached, so a test that allows no further click spins
        // the loop a little longer and then checks the exact size.
        return QVTest::waitUntil([&] { return clicks.size() >= count; });
    }

    // Declared before the connection and the server object, so it is destroyed after them.
    PrivateBus bus;
    QDBusConnection server{QString()};
    FakeNotificationServer fakeServer;
    QList<QVUserNotification> clicks;
    QList<bool> preventingAtClick;
};

} // namespace

TEST_F(UserNotificationCenter, SendsTheNotificationWithTheDefaultAction)
{
    QVUserNotification notification = notificationTitled(QStringLiteral("Added"));
    notification.subtitle = QStringLiteral("one To-Do");
    const uint id = deliver(notification);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(fakeServer.calls.size(), 1);
    const FakeNotificationServer::Call &call = fakeServer.calls.first();
    EXPECT_EQ(call.applicationName, QStringLiteral("Zinnor"));
    EXPECT_EQ(call.replacesId, 0u);
    // Title and subtitle share the summary, joined by a dash, since Notify has no field for a
    // subtitle.
    EXPECT_EQ(call.summary, QStringLiteral("Added — one To-Do"));
    EXPECT_EQ(call.body, QStringLiteral("text of Added"));
    // Actions go as pairs of key and label. The single pair here has the key "default", which the
    // server sends back on a click, and an empty label.
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QString()}));
    EXPECT_EQ(call.timeout, -1);
}

TEST_F(UserNotificationCenter, AClickReachesItsHandlerOnceAndKeepsTheWindowBack)
{
    const QVariantMap userInfo{{QStringLiteral("urlString"), QStringLiteral("https://example.org/")}};
    const uint id = deliver(notificationTitled(QStringLiteral("Clicked"), userInfo));
    ASSERT_NE(id, 0u);
    QElapsedTimer sinceClick;
    // Started before the click is sent, so the measured time includes the signal's way over the
    // bus and is slightly longer than the time the flag was set.
    sinceClick.start();
    click(id);
    ASSERT_TRUE(waitForClicks(1));
    EXPECT_EQ(clicks.first().title, QStringLiteral("Clicked"));
    EXPECT_EQ(clicks.first().userInfo.value(QStringLiteral("urlString")), userInfo.value(QStringLiteral("urlString")));
    // The handler's name travels in the user info beside the caller's own keys, which arrive
    // unchanged.
    EXPECT_EQ(clicks.first().userInfo.value(QStringLiteral("activationHandlerClassName")), kHandler);
    // The window must be held back before the handler runs, so that whatever the handler does
    // already finds the flag set.
    ASSERT_EQ(preventingAtClick, QList<bool>{true});

    ASSERT_TRUE(QVTest::waitUntil(
        [] { return !QVZRWindowManager::windowManager().isPreventingShowingZinnorWindowWhenAppBecomesActive(); }));
    EXPECT_GE(sinceClick.elapsed(), 150);
    EXPECT_EQ(clicks.size(), 1);
    // A second click on the same notification is a click again.
    click(id);
    ASSERT_TRUE(waitForClicks(2));
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(UserNotificationCenter, AClickGoesToTheInstalledWindowManager)
{
    struct Recording : QVZRWindowManager
    {
        int preventions = 0;
        // Counts instead of calling the base, so the real flag is not touched and has nothing to
        // clear.
        void preventShowingZinnorWindowWhenAppBecomesActive() override { ++preventions; }
    };
    auto manager = std::make_shared<Recording>();
    QVZRWindowManager::setSharedInstance(manager);
    const uint id = deliver(notificationTitled(QStringLiteral("Installed")));
    click(id);
    // The result is kept and asserted only after the recording manager is taken out. An ASSERT
    // here would leave it installed for the following tests when the click doesn't come.
    const bool clicked = waitForClicks(1);
    QVZRWindowManager::setSharedInstance(nullptr);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(manager->preventions, 1);
}

// Signals that must not count as clicks. Each case sends its signal, then the
// server clicks a second notification: once that click has arrived, the
// signal before it has been seen too.
struct IgnoredSignalCase
{
    // Also becomes part of the test's name, where gtest allows only letters, digits and
    // underscores.
    const char *name;
    enum class Sender { server, stranger } sender;
    bool closeFirst; // the server closes the notification before the signal
    bool knownId; // the signal names the delivered notification, not another number
    const char *action;
    friend void PrintTo(const IgnoredSignalCase &testCase, std::ostream *os) { *os << testCase.name; }
};

class IgnoredSignals : public UserNotificationCenter, public ::testing::WithParamInterface<IgnoredSignalCase>
{
};

TEST_P(IgnoredSignals, AreNoClicks)
{
    const IgnoredSignalCase &testCase = GetParam();
    const uint target = deliver(notificationTitled(QStringLiteral("Target")));
    // With the fake's numbering the target is 42 and the sentinel 43. The unknown number below is
    // then 1042, which belongs to neither.
    const uint sentinel = deliver(notificationTitled(QStringLiteral("Sentinel")));
    ASSERT_NE(target, 0u);
    ASSERT_NE(sentinel, 0u);
    QDBusConnection stranger = bus.connect(QStringLiteral("stranger"));
    ASSERT_TRUE(stranger.isConnected());

    if (testCase.closeFirst) {
        // The second argument is the reason for closing; it is made a uint because a plain 2 would
        // go out as a signed integer.
        sendSignal(server, QStringLiteral("NotificationClosed"), {target, uint(2)});
        // Of two delivered notifications only the sentinel is left. Waiting for that makes sure
        // the click below meets a centre that already knows of the closing.
        ASSERT_TRUE(QVTest::waitUntil([&] { return center().deliveredNotifications().size() == 1; }));
    }
    const uint id = testCase.knownId ? target : target + 1000;
    QDBusConnection &from = testCase.sender == IgnoredSignalCase::Sender::server ? server : stranger;
    sendSignal(from, QStringLiteral("ActionInvoked"), {id, QString::fromLatin1(testCase.action)});
    // The bus has routed the stranger's signal once it answers the stranger.
    ASSERT_TRUE(stranger.interface()->isServiceRegistered(kService).value());

    // Signals of one connection arrive in the order they were sent, so this click comes after an
    // earlier one from the server. For the stranger, the answered call above ensures the same.
    click(sentinel);
    ASSERT_TRUE(waitForClicks(1));
    QVTest::spinEventLoop(20);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.first().title, QStringLiteral("Sentinel"));
    EXPECT_EQ(preventingAtClick.size(), 1);
}

// Each row differs from a real click in exactly one point: the sender, the number, the closing
// before it or the action. A row that fails therefore names the check that is missing.
INSTANTIATE_TEST_SUITE_P(
    UserNotificationCenter, IgnoredSignals,
    ::testing::Values(
        IgnoredSignalCase{"FromAnotherConnection", IgnoredSignalCase::Sender::stranger, false, true, "default"},
        IgnoredSignalCase{"ForAnUnknownId", IgnoredSignalCase::Sender::server, false, false, "default"},
        IgnoredSignalCase{"ForAClosedNotification", IgnoredSignalCase::Sender::server, true, true, "default"},
        IgnoredSignalCase{"ForAnotherAction", IgnoredSignalCase::Sender::server, false, true, "reply"}),
    [](const ::testing::TestParamInfo<IgnoredSignalCase> &info) { return std::string(info.param.name); });

TEST_F(UserNotificationCenter, SignalsOfAFormerServerAreNoClicks)
{
    const uint target = deliver(notificationTitled(QStringLiteral("Target")));
    ASSERT_NE(target, 0u);
    // Another server takes the name over; the old one still sends.
    ASSERT_TRUE(server.unregisterService(kService));
    FakeNotificationServer successor;
    QDBusConnection next = bus.connect(QStringLiteral("successor"));
    ASSERT_TRUE(next.registerObject(kPath, &successor, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(next.registerService(kService));
    // When the name changes its owner the centre forgets what the old server showed, because the
    // numbers were that server's own.
    ASSERT_TRUE(QVTest::waitUntil([&] { return center().deliveredNotifications().isEmpty(); }));
    // Makes the successor's first number 1. Starting at 41 like the first server it would give 42
    // again, the target's number, and the click meant to be ignored would hit the sentinel.
    successor.nextId = 0;
    deliver(notificationTitled(QStringLiteral("Sentinel")));
    ASSERT_EQ(successor.calls.size(), 1);
    // Read from the successor because deliver returns the number of fakeServer, which did not show
    // this notification.
    const uint sentinel = successor.nextId;
    click(target, server);
    click(target, next); // the old server's number means nothing to the new one
    click(sentinel, next);
    ASSERT_TRUE(waitForClicks(1));
    QVTest::spinEventLoop(20);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.first().title, QStringLiteral("Sentinel"));
}

struct BodyCase
{
    const char *name;
    bool markup;
    const char *text;
    // Both texts are read as UTF-8, which the row with curly quotes needs.
    const char *expectedBody;
    friend void PrintTo(const BodyCase &testCase, std::ostream *os) { *os << testCase.name; }
};

class NotificationBodies : public UserNotificationCenter, public ::testing::WithParamInterface<BodyCase>
{
};

TEST_P(NotificationBodies, ShowAsWritten)
{
    const BodyCase &testCase = GetParam();
    // Has to happen before the first delivery, as the body's form depends on what the server says
    // it can do.
    if (testCase.markup)
        fakeServer.capabilities.append(QStringLiteral("body-markup"));
    // The title contains tags in each case, so a summary that were escaped along with the body
    // would show.
    QVUserNotification notification = notificationTitled(QStringLiteral("<i>Title</i>"));
    notification.informativeText = QString::fromUtf8(testCase.text);
    ASSERT_NE(deliver(notification), 0u);
    ASSERT_EQ(fakeServer.calls.size(), 1);
    EXPECT_EQ(fakeServer.calls.first().body, QString::fromUtf8(testCase.expectedBody));
    // The summary is never markup.
    EXPECT_EQ(fakeServer.calls.first().summary, QStringLiteral("<i>Title</i>"));
}

// With body-markup the ampersand, the angle brackets and both kinds of quotes must be escaped.
// QString::toHtmlEscaped leaves the apostrophe alone, so it is not enough for the second row.
// Without body-markup the server shows the text literally, and escaping would become visible to
// the user.
INSTANTIATE_TEST_SUITE_P(
    UserNotificationCenter, NotificationBodies,
    ::testing::Values(BodyCase{"MarkupServerGetsTagsEscaped", true, "<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
                      BodyCase{"MarkupServerGetsEveryMarkupCharacterEscaped", true, "Tom & \"Jerry's\"",
                               "Tom &amp; &quot;Jerry&#39;s&quot;"},
                      BodyCase{"MarkupServerGetsPlainTextAsIs", true, "plain “text”", "plain “text”"},
                      BodyCase{"PlainServerGetsTheTextUnchanged", false, "<b>bold</b> & 'so'", "<b>bold</b> & 'so'"}),
    [](const ::testing::TestParamInfo<BodyCase> &info) { return std::string(info.param.name); });

TEST_F(UserNotificationCenter, ANotificationWithoutHandlerKeepsItsUserInfoAndIgnoresClicks)
{
    const QVariantMap userInfo{{QStringLiteral("urlString"), QStringLiteral("https://example.org/")}};
    const uint id = deliver(notificationTitled(QStringLiteral("Plain"), userInfo), QString());
    const uint sentinel = deliver(notificationTitled(QStringLiteral("Sentinel")));
    // With an empty handler name no key is added, not even one with an empty value.
    ASSERT_EQ(center().deliveredNotifications().first().userInfo, userInfo);
    click(id);
    click(sentinel);
    ASSERT_TRUE(waitForClicks(1));
    QVTest::spinEventLoop(20);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.first().title, QStringLiteral("Sentinel"));
    // Only the handled click kept the window back.
    EXPECT_EQ(preventingAtClick, QList<bool>{true});
}

TEST_F(UserNotificationCenter, AClickForAHandlerThatIsNotRegisteredDoesNothing)
{
    // The check at the end expects the flag to be clear, so one still set from an earlier click
    // must run out first.
    QVTest::waitUntil(
        [] { return !QVZRWindowManager::windowManager().isPreventingShowingZinnorWindowWhenAppBecomesActive(); });
    QVUserNotification notification = notificationTitled(QStringLiteral("Orphan"));
    notification.userInfo.insert(QStringLiteral("activationHandlerClassName"), QStringLiteral("NoSuchHandler"));
    // Called directly, without a signal, so the result can be checked at once. The first
    // notification names a handler that nobody registered, the second has no handler key at all.
    center().didActivateNotification(notification);
    center().didActivateNotification(notificationTitled(QStringLiteral("Nameless")));
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_FALSE(QVZRWindowManager::windowManager().isPreventingShowingZinnorWindowWhenAppBecomesActive());
    EXPECT_TRUE(center().shouldPresentNotification(notification));
}

TEST_F(UserNotificationCenter, RecordsTheHandlerInACopyOfTheUserInfo)
{
    const QString key = QStringLiteral("activationHandlerClassName");
    const QVariantMap existing{{QStringLiteral("urlString"), QStringLiteral("x")}};
    // With and without existing user info, each with and without a handler. A handler adds one key
    // and keeps the others; an empty name leaves the map as it was, so the first row ends with two
    // keys and the third with one.
    const struct
    {
        QVariantMap userInfo;
        QString handler;
        QVariantMap expected;
    } cases[] = {
        {existing, kHandler, {{QStringLiteral("urlString"), QStringLiteral("x")}, {key, kHandler}}},
        {{}, kHandler, {{key, kHandler}}},
        {existing, QString(), existing},
        {{}, QString(), {}},
    };
    for (const auto &testCase : cases) {
        QVUserNotification notification = notificationTitled(QStringLiteral("n"), testCase.userInfo);
        const QVUserNotification recorded
            = QVZRUserNotificationCenter::notificationWithActivationHandler(notification, testCase.handler);
        EXPECT_EQ(recorded.userInfo, testCase.expected) << testCase.handler.toStdString();
        // The caller's notification must stay as it was, so that it can be used again with another
        // handler.
        EXPECT_EQ(notification.userInfo, testCase.userInfo);
        EXPECT_EQ(recorded.title, notification.title);
    }
}

TEST_F(UserNotificationCenter, ScheduledNotificationsWaitForTheirDeliveryDate)
{
    QVUserNotification later = notificationTitled(QStringLiteral("Later"));
    later.deliveryDate = QDateTime::currentDateTimeUtc().addMSecs(300);
    QVUserNotification overdue = notificationTitled(QStringLiteral("Overdue"));
    overdue.deliveryDate = QDateTime::currentDateTimeUtc().addSecs(-60);
    center().scheduleNotification(later, kHandler);
    // Scheduled second but due a minute ago, so the order of scheduling and the order of delivery
    // differ.
    center().scheduleNotification(overdue);
    ASSERT_EQ(center().scheduledNotifications().size(), 2);
    EXPECT_EQ(center().scheduledNotifications().first().userInfo.value(QStringLiteral("activationHandlerClassName")),
              kHandler);
    // Even the overdue notification is not sent from within scheduleNotification; both wait for
    // the event loop.
    EXPECT_TRUE(fakeServer.calls.isEmpty());

    ASSERT_TRUE(QVTest::waitUntil([&] { return fakeServer.calls.size() == 2; }));
    EXPECT_EQ(fakeServer.calls[0].summary, QStringLiteral("Overdue"));
    EXPECT_EQ(fakeServer.calls[1].summary, QStringLiteral("Later"));
    // A timer that fires early must not send the notification before its date.
    EXPECT_GE(fakeServer.calls[1].receivedAt, later.deliveryDate);
    EXPECT_TRUE(center().scheduledNotifications().isEmpty());

    // A scheduled notification is clicked like a delivered one.
    ASSERT_TRUE(QVTest::waitUntil([&] { return center().deliveredNotifications().size() == 2; }));
    // Later was shown last, so nextId is its number: 43, after 42 for Overdue.
    click(fakeServer.nextId);
    ASSERT_TRUE(waitForClicks(1));
    EXPECT_EQ(clicks.first().title, QStringLiteral("Later"));
}

TEST_F(UserNotificationCenter, WithoutANotificationServerNothingIsDelivered)
{
    // Only the name goes away; the connection and the object stay. The empty list of calls at the
    // end thus shows that the centre addresses the service by its name.
    ASSERT_TRUE(server.unregisterService(kService));
    QVTest::LogCapture log;
    center().deliverNotification(notificationTitled(QStringLiteral("Nobody")), kHandler);
    // The failure is reported through the log once the event loop has run. Only the start of the
    // message is compared, so the text after the title may vary.
    const bool logged = QVTest::waitUntil([&] {
        const QStringList messages = log.messages();
        return std::any_of(messages.cbegin(), messages.cend(), [](const QString &message) {
            return message.startsWith(QStringLiteral("Could not show the notification \"Nobody\""));
        });
    });
    EXPECT_TRUE(logged) << log.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(center().deliveredNotifications().isEmpty());
    EXPECT_TRUE(fakeServer.calls.isEmpty());
}

} // namespace zinnor

#include "UserNotificationCenterTest.moc"
