// Pasting on a desktop without X11, so without XTEST: through the desktop
// portal's remote desktop (a fake one on a private bus), or not at all. These
// run in the process without a display (see WithoutX11Test.cpp).
#include "QVDesktopPortal.h"
#include "QVInterApplicationServices.h"
#include "QVKeySynthesizer.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVPortalRemoteDesktop.h"
#include "QVUserDefaults.h"
#include "QVZRUserNotificationCenter.h"

#include "FakeDesktopPortal.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QString kNotPasted = QStringLiteral("The text is on the clipboard");

// Records the alerts shown while it lives, answering each with its first button.
struct AlertMessageRecorder
{
    AlertMessageRecorder()
        : previous(QVSetAlertPresenter([this](const QVAlertRequest &request) {
            messages << request.messageText;
            return 0;
        }))
    { }
    ~AlertMessageRecorder() { QVSetAlertPresenter(previous); }
    QStringList messages;
    QVAlertPresenter previous;
};

QString clipboardText()
{
    return QString::fromUtf8(QVPasteboard::generalPasteboard().dataForType(QVPasteboardTypeString));
}

void putOnClipboard(const QString &text)
{
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    general.clearContents();
    general.setData(text.toUtf8(), QVPasteboardTypeString);
}

// The portal's answers on the bus until it goes.
struct PortalOnBus
{
    explicit PortalOnBus(const char *clientName)
    {
        QVDesktopPortal::setBusForTesting(bus.connect(QString::fromLatin1(clientName)));
    }
    ~PortalOnBus() { QVDesktopPortal::setBusForTesting(std::nullopt); }
    PrivateBus bus;
    FakeDesktopPortal portal{bus};
};

// The desktop's notification server on the bus until it goes, the
// notification centre talking to it; it records what it shows.
class NotificationServerOnBus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    NotificationServerOnBus()
    {
        server = bus.connect(QStringLiteral("notification-server"));
        valid = server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                      QDBusConnection::ExportAllSlots)
            && server.registerService(QStringLiteral("org.freedesktop.Notifications"));
        QVZRUserNotificationCenter::setBusForTesting(bus.connect(QStringLiteral("notification-client")));
    }
    ~NotificationServerOnBus() override { QVZRUserNotificationCenter::setBusForTesting(std::nullopt); }

    PrivateBus bus;
    QDBusConnection server{QString()};
    bool valid = false;
    QStringList shown; // summary, a line feed, body

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        shown << summary + QLatin1Char('\n') + body;
        return uint(shown.size());
    }
    void CloseNotification(uint) { }
};

const QList<FakeDesktopPortal::Key> kControlV = {{29, 1}, {47, 1}, {47, 0}, {29, 0}};

} // namespace

TEST(WithoutX11, PastingWithNoWayToTypeLeavesTheTextOnTheClipboard)
{
    ASSERT_EQ(QVKeySynthesizer::shared(), nullptr);
    ASSERT_FALSE(QVInterApplicationServices::canTypeIntoOtherApplications());
    AlertMessageRecorder alerts;
    putOnClipboard(QStringLiteral("the user's"));
    QVTest::LogCapture log;

    EXPECT_FALSE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("héllo")));
    EXPECT_EQ(clipboardText(), QStringLiteral("héllo"));
    // An ordinary entry that clipboard managers keep, not a passing one.
    EXPECT_FALSE(QVPasteboard::generalPasteboard().types().contains(QVPasteboardTypeTransient));
    EXPECT_EQ(alerts.messages, QStringList{kNotPasted});
    // No restoration takes it away later.
    EXPECT_FALSE(QVInterApplicationServices::clipboardRestorationPending());
    EXPECT_EQ(clipboardText(), QStringLiteral("héllo"));
    EXPECT_EQ(alerts.messages.size(), 1);
}

TEST(WithoutX11, PastingWithNoWayToTypeNotifiesTheKeysThatPasteIt)
{
    ASSERT_FALSE(QVInterApplicationServices::canTypeIntoOtherApplications());
    NotificationServerOnBus notifications;
    ASSERT_TRUE(notifications.bus.isValid()) << "dbus-daemon did not start";
    ASSERT_TRUE(notifications.valid);
    AlertMessageRecorder alerts;
    putOnClipboard(QStringLiteral("the user's"));

    EXPECT_FALSE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("snippet text")));
    EXPECT_EQ(clipboardText(), QStringLiteral("snippet text"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !notifications.shown.isEmpty(); }));
    EXPECT_EQ(notifications.shown,
              QStringList{kNotPasted + QStringLiteral("\nPress Ctrl+V to paste it, or Shift+Insert in a terminal.")});
    // No window of Zinnor's takes the keyboard focus from where the user pastes.
    EXPECT_TRUE(alerts.messages.isEmpty());
    // A terminal's Shift-Insert may paste the primary selection instead.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (application && QGuiApplication::clipboard()->supportsSelection()) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("snippet text"));
    }
    // No restoration takes it away later.
    EXPECT_FALSE(QVInterApplicationServices::clipboardRestorationPending());
    EXPECT_EQ(clipboardText(), QStringLiteral("snippet text"));
}

TEST(WithoutX11, PastingWithNoWayToTypeLeavesTheOtherTypesBesideTheText)
{
    ASSERT_FALSE(QVInterApplicationServices::canTypeIntoOtherApplications());
    AlertMessageRecorder alerts;
    putOnClipboard(QStringLiteral("the user's"));
    const QByteArray rtf("{\\rtf1 {\\b h\\'e9llo}}");

    EXPECT_FALSE(
        QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("héllo"), {{QVPasteboardTypeRTF, rtf}}));
    EXPECT_EQ(clipboardText(), QStringLiteral("héllo"));
    EXPECT_EQ(QVPasteboard::generalPasteboard().dataForType(QVPasteboardTypeRTF), rtf);
    EXPECT_EQ(alerts.messages, QStringList{kNotPasted});
}

TEST(WithoutX11, PastingThroughTheRemoteDesktopPortalTypesControlV)
{
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QVPortalRemoteDesktop::restoreTokenKey);
    PortalOnBus desktop("paste-client");
    ASSERT_TRUE(desktop.bus.isValid()) << "dbus-daemon did not start";
    ASSERT_TRUE(desktop.portal.isValid());
    AlertMessageRecorder alerts;
    putOnClipboard(QStringLiteral("the user's"));

    ASSERT_TRUE(QVInterApplicationServices::canTypeIntoOtherApplications());
    EXPECT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("first")));
    ASSERT_TRUE(QVTest::waitUntil([&] { return desktop.portal.keys().size() >= 4; }));
    EXPECT_EQ(desktop.portal.keys(), kControlV);

    // The user was asked for the keyboard once, to be remembered.
    const QList<QVariantMap> selected = desktop.portal.selectedDevices();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].value("types").toUInt(), 1u);
    EXPECT_EQ(selected[0].value("persist_mode").toUInt(), 2u);
    EXPECT_FALSE(selected[0].contains("restore_token"));
    EXPECT_EQ(QVUserDefaults::standardUserDefaults().stringForKey(QVPortalRemoteDesktop::restoreTokenKey),
              QStringLiteral("restore-1"));

    // The started session types the next paste without asking again, and the
    // user's clipboard comes back afterwards.
    EXPECT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("second")));
    ASSERT_TRUE(QVTest::waitUntil([&] { return desktop.portal.keys().size() >= 8; }));
    EXPECT_EQ(desktop.portal.keys().mid(4), kControlV);
    EXPECT_EQ(desktop.portal.selectedDevices().size(), 1);
    EXPECT_TRUE(QVTest::waitUntil([] { return clipboardText() == QStringLiteral("the user's"); }));
    EXPECT_TRUE(alerts.messages.isEmpty());
}

TEST(WithoutX11, ARefusedRemoteDesktopLeavesTheTextOnTheClipboard)
{
    QVUserDefaults::standardUserDefaults().setString(QStringLiteral("saved-7"), QVPortalRemoteDesktop::restoreTokenKey);
    PortalOnBus desktop("refused-client");
    ASSERT_TRUE(desktop.bus.isValid()) << "dbus-daemon did not start";
    FakeDesktopPortal::Behaviour behaviour;
    behaviour.startResponse = 1;
    desktop.portal.setBehaviour(behaviour);
    AlertMessageRecorder alerts;
    putOnClipboard(QStringLiteral("the user's"));

    // The question goes to the desktop after the call has returned.
    EXPECT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("kept")));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !alerts.messages.isEmpty(); }));
    EXPECT_EQ(alerts.messages, QStringList{kNotPasted});
    EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
    EXPECT_FALSE(QVPasteboard::generalPasteboard().types().contains(QVPasteboardTypeTransient));
    EXPECT_TRUE(desktop.portal.keys().isEmpty());
    // The saved grant was offered.
    ASSERT_EQ(desktop.portal.selectedDevices().size(), 1);
    EXPECT_EQ(desktop.portal.selectedDevices()[0].value("restore_token").toString(), QStringLiteral("saved-7"));

    // Refused once, not asked again in this run: the next paste says so at once.
    EXPECT_FALSE(QVInterApplicationServices::canTypeIntoOtherApplications());
    EXPECT_FALSE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("again")));
    EXPECT_EQ(clipboardText(), QStringLiteral("again"));
    EXPECT_EQ(desktop.portal.selectedDevices().size(), 1);
}

TEST(WithoutX11, CopyingThroughTheRemoteDesktopPortalTypesControlC)
{
    PortalOnBus desktop("copy-client");
    ASSERT_TRUE(desktop.bus.isValid()) << "dbus-daemon did not start";
    bool answered = false;
    std::shared_ptr<QVPasteboard> copied;
    EXPECT_EQ(QVInterApplicationServices::triggerCopyInProcess(nullptr,
                                                               [&](std::shared_ptr<QVPasteboard> result) {
                                                                   answered = true;
                                                                   copied = std::move(result);
                                                               }),
              nullptr);
    ASSERT_TRUE(QVTest::waitUntil([&] { return desktop.portal.keys().size() >= 4 && answered; }));
    const QList<FakeDesktopPortal::Key> controlC = {{29, 1}, {46, 1}, {46, 0}, {29, 0}};
    EXPECT_EQ(desktop.portal.keys(), controlC);
    // Nobody here copies anything: the clipboard does not change.
    EXPECT_EQ(copied, nullptr);
}

} // namespace zinnor

#include "WaylandPasteTest.moc"
