// Global hot keys on a Wayland desktop: the hot-key centre binds them through
// a desktop portal of the test's own on a private bus.
#include "QVDesktopPortal.h"
#include "QVHotKey.h"
#include "QVHotKeyCenter.h"
#include "QVHotKeyResponder.h"
#include "QVKeyboardShortcut.h"
#include "QVModalAlert.h"
#include "QVPortalGlobalShortcuts.h"
#include "QVPortalKeys.h"

#include "EnvironmentGuard.h"
#include "FakeDesktopPortal.h"
#include "HotKeyResponders.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QString kLauncher = QStringLiteral("ZinnorHotKey");
const QString kSentinel = QStringLiteral("Sentinel");

using HotKeyTest::RecordingResponder;

QVKeyboardShortcut stored(const char *form)
{
    return QVKeyboardShortcut::shortcutWithStringRepresentation(QString::fromLatin1(form));
}

// A centre that binds through the fake portal, and what reaches its responder.
class PortalHotKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isValid()) << "dbus-daemon did not start";
        ASSERT_TRUE(portal.isValid());
        QVDesktopPortal::setBusForTesting(bus.connect(QStringLiteral("zinnor")));
        shortcuts = std::make_unique<QVPortalGlobalShortcuts>(QVDesktopPortal::shared());
        center = std::make_unique<QVHotKeyCenter>(*shortcuts);
        QObject::connect(center.get(), &QVHotKeyCenter::hotKeyRegistrationFailed, center.get(),
                         [this](const QString &identifier, const QVError &error) {
                             failures.append({identifier, error});
                         });
    }
    void TearDown() override
    {
        center.reset();
        shortcuts.reset();
        QVDesktopPortal::setBusForTesting(std::nullopt);
        QVHotKeyCenter::setHotKeysEnabled(true);
    }

    // Registers the hot key and waits for the desktop's answer.
    bool registerAndWait(const QString &identifier, const QVKeyboardShortcut &shortcut)
    {
        const qsizetype failed = failures.size();
        if (!center->registerHotKey(QVHotKey::hotKeyWithIdentifier(identifier, shortcut, &responder)))
            return false;
        return QVTest::waitUntil([&] { return center->isHotKeyGrabbed(identifier) || failures.size() > failed; })
            && center->isHotKeyGrabbed(identifier);
    }

    // Presses the sentinel hot key through the portal and waits for it: signals
    // sent before it have been seen by then.
    bool pressSentinel()
    {
        portal.sendShortcutSignal(QStringLiteral("Activated"), portal.shortcutsSession(), kSentinel);
        return QVTest::waitUntil([&] { return responder.events.contains("down " + kSentinel); });
    }

    PrivateBus bus;
    FakeDesktopPortal portal{bus};
    std::unique_ptr<QVPortalGlobalShortcuts> shortcuts;
    std::unique_ptr<QVHotKeyCenter> center;
    RecordingResponder responder;
    QList<std::pair<QString, QVError>> failures;
};

} // namespace

TEST(PortalKeys, TriggersAreWrittenInThePortalsSyntax)
{
    const struct
    {
        const char *stored;
        const char *trigger;
    } cases[] = {
        {"Command-49", "LOGO+space"},    {"256@49", "LOGO+space"}, {"6144@40", "CTRL+ALT+k"},
        {"4864@9", "CTRL+SHIFT+LOGO+v"}, {"0@122", "F1"},
    };
    for (const auto &example : cases)
        EXPECT_EQ(QVPortalTriggerForShortcut(stored(example.stored)), QString::fromLatin1(example.trigger))
            << example.stored;
    EXPECT_TRUE(QVPortalTriggerForShortcut(QVKeyboardShortcut::clearShortcut()).isNull());
    EXPECT_TRUE(QVPortalTriggerForShortcut({52, 256}).isNull()); // no key has code 52
    EXPECT_EQ(QVEvdevKeyCodeForKeyCode(9), 47); // V
    EXPECT_EQ(QVEvdevKeyCodeForKeyCode(59), 29); // left Control
    EXPECT_EQ(QVEvdevKeyCodeForKeyCode(52), -1);
}

TEST_F(PortalHotKeys, BindsTheLauncherHotKeyUnderItsIdentifier)
{
    const QString desktopFileName = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.ZinnorTests"));
    const bool registered = registerAndWait(kLauncher, stored("Command-49"));
    QGuiApplication::setDesktopFileName(desktopFileName);
    ASSERT_TRUE(registered);
    // The application named itself before its first request, once.
    EXPECT_EQ(portal.registeredApplications(), QStringList{"org.example.ZinnorTests"});
    const QList<FakePortalShortcut> bound = portal.boundShortcuts();
    ASSERT_EQ(bound.size(), 1);
    EXPECT_EQ(bound[0].identifier, kLauncher);
    EXPECT_EQ(bound[0].properties.value("preferred_trigger").toString(), QStringLiteral("LOGO+space"));
    EXPECT_EQ(bound[0].properties.value("description").toString(), QStringLiteral("Show Zinnor"));
    EXPECT_EQ(center->displayNameOfHotKey(kLauncher), QStringLiteral("Press LOGO+space"));
    EXPECT_TRUE(failures.isEmpty());

    // A second hot key is bound beside the first; the same set is not asked
    // for twice.
    ASSERT_TRUE(registerAndWait(kSentinel, stored("6144@40")));
    EXPECT_EQ(portal.boundShortcuts().size(), 2);
    EXPECT_EQ(portal.registeredApplications().size(), 1);
    const int calls = portal.bindCalls();
    ASSERT_TRUE(registerAndWait(kSentinel, stored("6144@40")));
    EXPECT_EQ(portal.bindCalls(), calls);

    // One trigger cannot serve two hot keys.
    QVError error;
    EXPECT_FALSE(center->registerHotKey(QVHotKey::hotKeyWithIdentifier("Other", stored("256@49"), &responder), &error));
    EXPECT_EQ(error.code(), QVHotKeyErrorAlreadyRegistered);
}

TEST_F(PortalHotKeys, APortalThatBindsWithTheSessionGetsEachSetInANewSession)
{
    FakeDesktopPortal::Behaviour behaviour;
    behaviour.bindsWithSession = true;
    portal.setBehaviour(behaviour);

    // The set goes with the session, whose answer binds it: BindShortcuts,
    // which such a portal answers by opening the desktop's settings, is not
    // called.
    ASSERT_TRUE(registerAndWait(kLauncher, stored("Command-49")));
    EXPECT_EQ(center->displayNameOfHotKey(kLauncher), QStringLiteral("Press LOGO+space"));
    EXPECT_EQ(portal.bindCalls(), 0);
    EXPECT_EQ(portal.shortcutsSessionsMade(), 1);
    const QString first = portal.shortcutsSession();
    // The same session token in every run, under which the desktop keeps the
    // user's triggers.
    EXPECT_TRUE(first.endsWith(QStringLiteral("/zinnor_shortcuts"))) << qPrintable(first);

    // Another set takes a new session in place of the first.
    ASSERT_TRUE(registerAndWait(kSentinel, stored("6144@40")));
    EXPECT_EQ(portal.bindCalls(), 0);
    EXPECT_EQ(portal.shortcutsSessionsMade(), 2);
    EXPECT_EQ(portal.closedSessions(), QStringList{first});
    EXPECT_EQ(portal.boundShortcuts().size(), 2);
    EXPECT_TRUE(center->isHotKeyGrabbed(kLauncher));
    EXPECT_TRUE(failures.isEmpty());

    // Both work in the new session.
    portal.sendShortcutSignal(QStringLiteral("Activated"), portal.shortcutsSession(), kLauncher);
    ASSERT_TRUE(pressSentinel());
    EXPECT_TRUE(responder.events.contains("down " + kLauncher));
}

TEST_F(PortalHotKeys, ActivationIsAKeyDownAndDeactivationAKeyUp)
{
    ASSERT_TRUE(registerAndWait(kLauncher, stored("Command-49")));
    ASSERT_TRUE(registerAndWait(kSentinel, stored("6144@40")));
    const QString session = portal.shortcutsSession();
    ASSERT_FALSE(session.isEmpty());

    portal.sendShortcutSignal(QStringLiteral("Activated"), session, kLauncher);
    ASSERT_TRUE(QVTest::waitUntil([&] { return responder.events.size() == 1; }));
    portal.sendShortcutSignal(QStringLiteral("Deactivated"), session, kLauncher);
    ASSERT_TRUE(QVTest::waitUntil([&] { return responder.events.size() == 2; }));
    EXPECT_EQ(responder.events, QStringList({"down " + kLauncher, "up " + kLauncher}));

    // A release without its press is no key up.
    portal.sendShortcutSignal(QStringLiteral("Deactivated"), session, kLauncher);
    ASSERT_TRUE(pressSentinel());
    EXPECT_EQ(responder.events, QStringList({"down " + kLauncher, "up " + kLauncher, "down " + kSentinel}));
}

TEST_F(PortalHotKeys, TheActivationTokenOfAUseIsLeftForTheWindowItShows)
{
    ASSERT_TRUE(registerAndWait(kLauncher, stored("Command-49")));
    const QString session = portal.shortcutsSession();
    QVTest::EnvironmentGuard token("XDG_ACTIVATION_TOKEN", QByteArray());
    qunsetenv("XDG_ACTIVATION_TOKEN");

    // Qt's Wayland platform activates the window with the token it finds in
    // the environment; it is there when the responder shows the window.
    QByteArray seen;
    responder.onDown = [&] { seen = qgetenv("XDG_ACTIVATION_TOKEN"); };
    portal.sendShortcutSignal(QStringLiteral("Activated"), session, kLauncher, std::nullopt,
                              {{QStringLiteral("activation_token"), QStringLiteral("kwin-4711")}});
    ASSERT_TRUE(QVTest::waitUntil([&] { return responder.events.size() == 1; }));
    EXPECT_EQ(seen, "kwin-4711");
    portal.sendShortcutSignal(QStringLiteral("Deactivated"), session, kLauncher);

    // A token that no compositor gives is not passed on.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    portal.sendShortcutSignal(QStringLiteral("Activated"), session, kLauncher, std::nullopt,
                              {{QStringLiteral("activation_token"), QStringLiteral("two\nlines")}});
    ASSERT_TRUE(QVTest::waitUntil([&] { return responder.events.size() == 3; }));
    EXPECT_TRUE(seen.isEmpty());
}

// Signals that must not reach the responder: each case sends its signal, then
// the portal presses the sentinel; once that has arrived, the signal has too.
TEST_F(PortalHotKeys, IgnoresSignalsOfStrangersOtherSessionsAndSuspendedHotKeys)
{
    ASSERT_TRUE(registerAndWait(kLauncher, stored("Command-49")));
    ASSERT_TRUE(registerAndWait(kSentinel, stored("6144@40")));
    const QString session = portal.shortcutsSession();
    QDBusConnection stranger = bus.connect(QStringLiteral("stranger"));

    struct Case
    {
        const char *name;
        std::function<void()> send;
    } cases[] = {
        {"another sender",
         [&] { portal.sendShortcutSignal(QStringLiteral("Activated"), session, kLauncher, stranger); }},
        {"another session",
         [&] {
             portal.sendShortcutSignal(QStringLiteral("Activated"),
                                       QStringLiteral("/org/freedesktop/portal/desktop/session/1_1/other"), kLauncher);
         }},
        {"an unknown shortcut", [&] { portal.sendShortcutSignal(QStringLiteral("Activated"), session, "Unknown"); }},
    };
    for (const Case &example : cases) {
        responder.events.clear();
        example.send();
        ASSERT_TRUE(pressSentinel()) << example.name;
        EXPECT_EQ(responder.events, QStringList({"down " + kSentinel})) << example.name;
        portal.sendShortcutSignal(QStringLiteral("Deactivated"), session, kSentinel);
        ASSERT_TRUE(QVTest::waitUntil([&] { return responder.events.size() == 2; })) << example.name;
    }

    // While suspended, uses are ignored; afterwards they count again.
    responder.events.clear();
    QVHotKeyCenter::setHotKeysEnabled(false);
    portal.sendShortcutSignal(QStringLiteral("Activated"), session, kLauncher);
    portal.sendShortcutSignal(QStringLiteral("Activated"), session, kSentinel);
    QVTest::spinEventLoop(300);
    EXPECT_TRUE(responder.events.isEmpty());
    QVHotKeyCenter::setHotKeysEnabled(true);
    portal.sendShortcutSignal(QStringLiteral("Deactivated"), session, kSentinel);
    ASSERT_TRUE(pressSentinel());
    EXPECT_EQ(responder.events, QStringList({"down " + kSentinel}));
}

TEST_F(PortalHotKeys, AChangedTriggerRenamesTheHotKey)
{
    ASSERT_TRUE(registerAndWait(kLauncher, stored("Command-49")));
    QStringList renamed;
    QObject::connect(center.get(), &QVHotKeyCenter::hotKeyDisplayNameChanged, center.get(),
                     [&](const QString &identifier, const QString &name) { renamed << identifier + ": " + name; });
    portal.sendShortcutsChanged(portal.shortcutsSession(), kLauncher, QStringLiteral("Ctrl+Alt+Z"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !renamed.isEmpty(); }));
    EXPECT_EQ(renamed, QStringList({kLauncher + ": Ctrl+Alt+Z"}));
    EXPECT_EQ(center->displayNameOfHotKey(kLauncher), QStringLiteral("Ctrl+Alt+Z"));
    // The rename is kept when the unchanged set is registered again.
    ASSERT_TRUE(registerAndWait(kLauncher, stored("Command-49")));
    EXPECT_EQ(center->displayNameOfHotKey(kLauncher), QStringLiteral("Ctrl+Alt+Z"));
}

TEST_F(PortalHotKeys, ARefusedBindingIsReportedAsAFailure)
{
    const struct
    {
        const char *name;
        uint response;
        bool leftOut;
        const char *reason;
    } cases[] = {
        {"cancelled", 1, false, "the user cancelled the binding"},
        {"ended", 2, false, "the desktop ended the binding"},
        {"no trigger given", 0, true, "the user gave it no trigger"},
    };
    for (const auto &example : cases) {
        FakeDesktopPortal::Behaviour behaviour;
        behaviour.bindResponse = example.response;
        if (example.leftOut)
            behaviour.unboundIdentifiers << kLauncher;
        portal.setBehaviour(behaviour);
        failures.clear();
        QVTest::LogCapture log;
        // The centre reports success only for sending the request.
        EXPECT_TRUE(center->registerHotKey(QVHotKey::hotKeyWithIdentifier(kLauncher, stored("Command-49"), &responder)))
            << example.name;
        ASSERT_TRUE(QVTest::waitUntil([&] { return !failures.isEmpty(); })) << example.name;
        EXPECT_FALSE(center->isHotKeyGrabbed(kLauncher)) << example.name;
        ASSERT_EQ(failures.size(), 1) << example.name;
        EXPECT_EQ(failures[0].first, kLauncher);
        EXPECT_EQ(failures[0].second.domain(), QVHotKeyErrorDomain);
        EXPECT_EQ(failures[0].second.code(), QVHotKeyErrorRefused);
        const QString description = QStringLiteral("the desktop did not bind this hotkey: ") + example.reason;
        EXPECT_EQ(failures[0].second.localizedDescription(), description) << example.name;
        EXPECT_EQ(log.count(QString::fromUtf8("Unable to register hotkey: Super+Space (") + description + ")"), 1)
            << example.name;

        // Activations of a shortcut the desktop did not bind do nothing.
        responder.events.clear();
        portal.sendShortcutSignal(QStringLiteral("Activated"), portal.shortcutsSession(), kLauncher);
        QVTest::spinEventLoop(100);
        EXPECT_TRUE(responder.events.isEmpty()) << example.name;
        center->unregisterHotKeyWithIdentifier(kLauncher);
    }
}

TEST_F(PortalHotKeys, ARestartedPortalBindsTheHotKeysAgain)
{
    ASSERT_TRUE(registerAndWait(kLauncher, stored("Command-49")));
    const QString oldSession = portal.shortcutsSession();

    // The portal goes away; the hot key is not bound meanwhile, and nothing is
    // asked of a bus without a portal.
    ASSERT_TRUE(portal.connection().unregisterService(FakeDesktopPortal::kService));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !center->isHotKeyGrabbed(kLauncher); }));
    QVTest::spinEventLoop(200);
    EXPECT_TRUE(failures.isEmpty());

    // Another one starts: the hot key is bound there, in a session of its own,
    // and the old portal's signals no longer count.
    FakeDesktopPortal restarted(bus, QStringLiteral("restarted-portal"));
    ASSERT_TRUE(restarted.isValid());
    ASSERT_TRUE(QVTest::waitUntil([&] { return center->isHotKeyGrabbed(kLauncher); }));
    ASSERT_EQ(restarted.boundShortcuts().size(), 1);
    EXPECT_EQ(restarted.boundShortcuts()[0].properties.value("preferred_trigger").toString(),
              QStringLiteral("LOGO+space"));
    EXPECT_TRUE(failures.isEmpty());
    portal.sendShortcutSignal(QStringLiteral("Activated"), oldSession, kLauncher);
    restarted.sendShortcutSignal(QStringLiteral("Activated"), restarted.shortcutsSession(), kLauncher);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !responder.events.isEmpty(); }));
    QVTest::spinEventLoop(100);
    EXPECT_EQ(responder.events, QStringList{"down " + kLauncher});
}

TEST(PortalHotKeysWithoutPortal, RegisteringFailsOnceWithAdviceAndNoRetries)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid()) << "dbus-daemon did not start";
    QVDesktopPortal::setBusForTesting(bus.connect(QStringLiteral("zinnor-alone")));
    QVHotKeyCenter::resetAdviceForTesting();
    QList<QVAlertRequest> alerts;
    const QVAlertPresenter previous = QVSetAlertPresenter([&](const QVAlertRequest &request) {
        alerts.append(request);
        return 0;
    });
    {
        QVPortalGlobalShortcuts shortcuts(QVDesktopPortal::shared());
        QVHotKeyCenter center(shortcuts);
        RecordingResponder responder;
        QVTest::LogCapture log;
        for (const QString &identifier : {kLauncher, kSentinel}) {
            QVError error;
            EXPECT_FALSE(center.registerHotKey(
                QVHotKey::hotKeyWithIdentifier(identifier, stored("Command-49"), &responder), &error));
            EXPECT_EQ(error.code(), QVHotKeyErrorUnavailable);
            EXPECT_EQ(error.localizedDescription(), QStringLiteral("global hot keys are not available on this system"));
            EXPECT_FALSE(center.isHotKeyGrabbed(identifier));
        }
        QVTest::spinEventLoop(300);
        EXPECT_EQ(log.count(QString::fromUtf8(
                      "Unable to register hotkey: Super+Space (global hot keys are not available on this system)")),
                  2);
        const QStringList advice = log.messages().filter(QStringLiteral("runs \"zinnor\""));
        EXPECT_EQ(advice.size(), 1) << advice.join('\n').toStdString();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].messageText, QStringLiteral("Zinnor cannot take a global hot key on this desktop"));
        EXPECT_TRUE(alerts[0].informativeText.contains(QString::fromUtf8("runs the command “zinnor”")));
        // Nothing is sent on the bus while nobody answers: no session, no binding.
        EXPECT_TRUE(shortcuts.sessionHandle().isEmpty());
        EXPECT_EQ(center.identifiers().size(), 2);
    }
    QVSetAlertPresenter(previous);
    QVDesktopPortal::setBusForTesting(std::nullopt);
}

TEST(PortalKeys, TheSessionsOwnWordDecidesWhetherItIsWayland)
{
    // Qt runs on X11 here (or offscreen): the session's variables decide.
    ASSERT_FALSE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
    const QByteArray sessionType = qgetenv("XDG_SESSION_TYPE");
    const QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    const struct
    {
        const char *sessionType;
        const char *waylandDisplay;
        bool wayland;
    } cases[] = {
        {nullptr, nullptr, false},  {"x11", nullptr, false},      {"tty", nullptr, false},
        {"wayland", nullptr, true}, {nullptr, "wayland-0", true}, {"x11", "wayland-1", true},
    };
    for (const auto &example : cases) {
        example.sessionType ? qputenv("XDG_SESSION_TYPE", example.sessionType) : qunsetenv("XDG_SESSION_TYPE");
        example.waylandDisplay ? qputenv("WAYLAND_DISPLAY", example.waylandDisplay) : qunsetenv("WAYLAND_DISPLAY");
        EXPECT_EQ(QVIsWaylandSession(), example.wayland) << (example.sessionType ? example.sessionType : "-") << " "
                                                         << (example.waylandDisplay ? example.waylandDisplay : "-");
    }
    sessionType.isNull() ? qunsetenv("XDG_SESSION_TYPE") : qputenv("XDG_SESSION_TYPE", sessionType);
    waylandDisplay.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", waylandDisplay);
}

} // namespace zinnor
