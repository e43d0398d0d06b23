// The settings window's validation and tabs, the author name from the login
// account, and the about window.
#include "OrvelleTestSupport.h"
#include "QVError.h"
#include "QVUserDefaults.h"
#include "QVZRComponentEditorError.h"
#include "QVZROrvelleAboutWindowController.h"
#include "QVZROrvelleAppDelegate.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleSettingsWindowController.h"
#include "TestSupport.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace zinnor {

using namespace OrvelleTest;

// A stand-in for the account service: one user, "Ada Lovelace".
class FakeAccountUser : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Accounts.User")
    Q_PROPERTY(QString RealName READ realName)
public:
    // Published on the bus as the RealName property. The author test expects exactly this text, so
    // the two have to change together.
    QString realName() const { return QStringLiteral("Ada Lovelace"); }
};

// The entry point of the fake service. It gives out only the path of a user object; the name
// itself is then read from the FakeAccountUser registered at that path.
class FakeAccounts : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Accounts")
public slots:
    // Exported as a D-Bus method under this very name. Qt matches the call's argument types
    // against the slot, so qint64 is part of the interface: it stands for the 64-bit signed type.
    QDBusObjectPath FindUserById(qint64 uid)
    {
        // User id 1000 gives a path ending in User1000. It has to be built just like the path
        // under which PrivateAccountsBus registers the user object.
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/Accounts/User%1").arg(uid));
    }
};

namespace {

// A bus of the test's own (a dbus-daemon of the session kind)
// serving the fake account service on the main thread.
class PrivateAccountsBus
{
public:
    // Each step depends on the one before. A missing dbus-daemon or one that prints nothing ends
    // the constructor early with m_registered still false, so tests have to ask isReady() first
    // and skip.
    PrivateAccountsBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // --nofork keeps the daemon the direct child of m_daemon, so the destructor can stop it.
        // --print-address makes it write its address to the output read below.
        m_daemon.start(daemon,
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QByteArray output;
        // Waits for the line break, so the address is complete before it is used; trimmed() then
        // takes the break off.
        if (!QVTest::waitForOutput(m_daemon, output, "\n"))
            return;
        m_address = QString::fromUtf8(output.trimmed());
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-accounts"));
        // Both objects are registered before the service name is claimed, so a client that finds
        // the name finds the objects as well.
        bus.registerObject(QStringLiteral("/org/freedesktop/Accounts"), &m_accounts, QDBusConnection::ExportAllSlots);
        bus.registerObject(QStringLiteral("/org/freedesktop/Accounts/User%1").arg(getuid()), &m_user,
                           QDBusConnection::ExportAllProperties);
        m_registered = bus.registerService(QStringLiteral("org.freedesktop.Accounts"));
    }

    // Closes the connections of both sides by name while the daemon still runs, and stops it last.
    // The fake objects are members, so they are still alive at this point.
    ~PrivateAccountsBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-accounts"));
        QVTest::stopProgram(m_daemon);
    }

    bool isReady() const { return m_registered; }

    // Runs the work with a client connection on a thread of its own while
    // this one serves.
    template<typename Work> auto ask(Work work)
    {
        // The result type is taken from the work itself without calling it. The type has to be
        // default-constructible, because the value is made here and assigned on the other thread.
        decltype(work(QDBusConnection(QString()))) result{};
        std::atomic<bool> done = false;
        // The calls block until they are answered, and the answers come from objects on this
        // thread. Made here, a call would hold up the very event loop that has to answer it.
        std::thread asker([&] {
            // Connections are kept by name, so a second ask() gets the "client" connection of the
            // first one until the destructor closes it.
            result = work(QDBusConnection::connectToBus(m_address, QStringLiteral("client")));
            done = true;
        });
        // Runs the event loop while waiting, which is what lets the fake objects answer.
        QVTest::waitUntil([&done] { return done.load(); });
        // Has to come before the return: the thread writes to locals of this function, and only
        // after join() may the result be read without a race.
        asker.join();
        return result;
    }

private:
    QProcess m_daemon;
    QString m_address;
    FakeAccounts m_accounts;
    FakeAccountUser m_user;
    bool m_registered = false;
};

TEST(OrvelleSettings, AuthorComesFromTheAccountService)
{
    PrivateAccountsBus bus;
    if (!bus.isReady())
        GTEST_SKIP() << "no private bus";
    EXPECT_EQ(bus.ask([](const QDBusConnection &client) { return QVZRAccountServiceRealName(client); }),
              std::optional<QString>(QStringLiteral("Ada Lovelace")));
    resetDefaults();
    // The account is asked only when this setting is on. A handle is stored as well, to show that
    // the update changes only what the account provides.
    QVZROrvelleUserDefaults().setBool(true, QStringLiteral("queryPersonalInformationFromContacts"));
    QVZROrvelleUserDefaults().setString(QStringLiteral("@ada"), QStringLiteral("personalInformationTwitter"));
    EXPECT_TRUE(
        bus.ask([](const QDBusConnection &client) { return QVZRUpdatePersonalInformationFromContacts(client); }));
    EXPECT_EQ(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("personalInformationAuthor")),
              QStringLiteral("Ada Lovelace"));
    // The account has no handle: the one typed stays.
    EXPECT_EQ(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("personalInformationTwitter")),
              QStringLiteral("@ada"));
}

// Spaces, line breaks, tabs and dots are trimmed from both ends, and the template check follows: "
// .com.yourcompany" is refused although it does not begin with the template. The check compares
// plain text, not dotted parts, so "com.yourcompanyx" is refused too.
TEST(OrvelleSettings, PrefixIsTrimmedAndTheTemplateRefused)
{
    const struct
    {
        QString typed;
        QString stored; // null: refused with 8
    } cases[] = {
        {QStringLiteral(" .org.example. "), QStringLiteral("org.example")},
        {QStringLiteral("org.example"), QStringLiteral("org.example")},
        {QStringLiteral("\n..de.mine\t"), QStringLiteral("de.mine")},
        {QStringLiteral("com.yourcompany"), QString()},
        {QStringLiteral("com.yourcompany.tools"), QString()},
        {QStringLiteral("com.yourcompanyx"), QString()},
        {QStringLiteral(" .com.yourcompany"), QString()},
    };
    for (const auto &c : cases) {
        // The validator changes its argument in place, so it gets a copy and the table keeps the
        // typed text for the failure message.
        QString value = c.typed;
        QVError error;
        const bool accepted = QVZROrvelleSettingsWindowController::validateMyBundleIdentifier(value, &error);
        // A null string marks a refusal. An empty one would not do, since isNull() tells the two
        // apart.
        EXPECT_EQ(accepted, !c.stored.isNull()) << c.typed.toStdString();
        if (accepted)
            EXPECT_EQ(value, c.stored);
        else
            EXPECT_EQ(error.code(), 8);
    }
}

// Spaces and at signs are taken off both ends and one sign is put in front, so "@@x " becomes
// "@x". A sign left inside, as in "a@b", is refused, while a lone "@" stays as it is.
TEST(OrvelleSettings, HandleGetsOneLeadingAtSign)
{
    const struct
    {
        QString typed;
        QString stored; // null: refused with 12
    } cases[] = {
        {QStringLiteral("x"), QStringLiteral("@x")},
        {QStringLiteral("@@x "), QStringLiteral("@x")},
        {QStringLiteral(" @ada@ "), QStringLiteral("@ada")},
        {QStringLiteral("@"), QStringLiteral("@")},
        {QStringLiteral("a@b"), QString()},
    };
    for (const auto &c : cases) {
        QString value = c.typed;
        QVError error;
        const bool accepted = QVZROrvelleSettingsWindowController::validateTwitterHandle(value, &error);
        EXPECT_EQ(accepted, !c.stored.isNull()) << c.typed.toStdString();
        if (accepted)
            EXPECT_EQ(value, c.stored);
        else
            EXPECT_EQ(error.code(), 12);
    }
}

TEST(OrvelleSettings, TabChangeIsRefusedWhileThePrefixIsInvalid)
{
    resetDefaults();
    AlertRecorder alerts;
    auto &settings = QVZROrvelleSettingsWindowController::sharedInstance();
    settings.showWindow();
    settings.myBundleIdentifierTextField()->setText(QStringLiteral("com.yourcompany.me"));
    // No editingFinished() was sent, so switchTab() has to check the text still in the field by
    // itself. The tab index must stay at 0.
    EXPECT_FALSE(settings.switchTab(1));
    EXPECT_EQ(settings.selectedTab(), 0);
    settings.myBundleIdentifierTextField()->setText(QStringLiteral(" org.example. "));
    emit settings.myBundleIdentifierTextField()->editingFinished();
    EXPECT_EQ(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("myBundleIdentifier")),
              QStringLiteral("org.example"));
    EXPECT_TRUE(settings.switchTab(1));
    EXPECT_EQ(settings.selectedTab(), 1);
    EXPECT_EQ(settings.window()->height(), 226 + 75);

    // A refused handle keeps the stored one.
    QVZROrvelleUserDefaults().setString(QStringLiteral("@ada"), QStringLiteral("personalInformationTwitter"));
    settings.twitterHandleTextField()->setText(QStringLiteral("a@b"));
    emit settings.twitterHandleTextField()->editingFinished();
    // One alert in all, counted from the start of the test, so the refused tab change above raised
    // none.
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(
        alerts.requests[0].messageText,
        QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorInvalidTwitterHandle).localizedDescription());
    EXPECT_EQ(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("personalInformationTwitter")),
              QStringLiteral("@ada"));
    // The refused text keeps the window open until it is corrected.
    EXPECT_FALSE(settings.window()->close());
    EXPECT_TRUE(QVZROrvelleSettingsWindowController::hasSharedInstance());
    settings.twitterHandleTextField()->setText(QStringLiteral("lovelace"));
    // Again no editingFinished() was sent: closing takes over the pending text by itself,
    // including the added at sign. The shared instance is gone right afterwards, so the settings
    // reference must not be used after this line.
    EXPECT_TRUE(settings.window()->close());
    EXPECT_FALSE(QVZROrvelleSettingsWindowController::hasSharedInstance());
    EXPECT_EQ(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("personalInformationTwitter")),
              QStringLiteral("@lovelace"));
}

TEST(OrvelleSettings, PreferredLanguagesLeaveOutWhatCannotRun)
{
    auto &settings = QVZROrvelleSettingsWindowController::sharedInstance();
    const QStringList languages = settings.preferredLanguages();
    EXPECT_TRUE(languages.contains(QStringLiteral("JavaScript")));
    EXPECT_FALSE(languages.contains(QStringLiteral("AppleScript")));
    EXPECT_FALSE(languages.contains(QStringLiteral("Unknown")));
    // Sorted by plain QString comparison, which goes by character codes and not by the user's
    // locale.
    EXPECT_TRUE(std::is_sorted(languages.cbegin(), languages.cend()));
    EXPECT_TRUE(settings.emailAddresses().isEmpty());
    // Closing also ends the shared instance, so the next test starts with a new one.
    settings.window()->close();
}

TEST(OrvelleSettings, AuthorIsReadOnlyWhenAsked)
{
    resetDefaults();
    QVZROrvelleUserDefaults().setString(QStringLiteral("typed"), QStringLiteral("personalInformationAuthor"));
    // With the setting off the update still reports success but leaves the typed author alone.
    EXPECT_TRUE(QVZRUpdatePersonalInformationFromContacts());
    EXPECT_EQ(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("personalInformationAuthor")),
              QStringLiteral("typed"));
    // The test's account always has an entry in the password database.
    const std::optional<QString> local = QVZRPasswordDatabaseRealName();
    ASSERT_TRUE(local);
    QVZROrvelleUserDefaults().setBool(true, QStringLiteral("queryPersonalInformationFromContacts"));
    // No thread of its own is needed here, unlike with PrivateAccountsBus: a service on the system
    // bus runs in another process and can answer a blocking call.
    EXPECT_TRUE(QVZRUpdatePersonalInformationFromContacts());
    const QString author = QVZROrvelleUserDefaults().stringForKey(QStringLiteral("personalInformationAuthor"));
    const std::optional<QString> account = QVZRAccountServiceRealName(QDBusConnection::systemBus());
    // The account service goes first, and the password database fills in when the service gives no
    // name or an empty one. The expectation is worked out from the machine the test runs on, so it
    // holds with or without such a service.
    EXPECT_EQ(author, account && !account->isEmpty() ? *account : *local);
}

TEST(OrvelleAbout, ShowsTheVersionAndTogglesFromTheMenu)
{
    makeResourceTree(true);
    EXPECT_EQ(QVZROrvelleAboutWindowController::versionString(), QStringLiteral("Version 0.1.0"));
    // Only the legal ending is cut off; a line without it passes through unchanged, as the next
    // check shows.
    EXPECT_EQ(QVZROrvelleAboutWindowController::shortenedCopyright(QStringLiteral("© 2026 Zinnor Labs Ltd.")),
              QStringLiteral("© 2026 Zinnor"));
    EXPECT_EQ(QVZROrvelleAboutWindowController::shortenedCopyright(QStringLiteral("© 2026 Someone")),
              QStringLiteral("© 2026 Someone"));

    QVZROrvelleAppDelegate delegate;
    delegate.showAboutWindow();
    ASSERT_TRUE(QVZROrvelleAboutWindowController::hasSharedInstance());
    EXPECT_TRUE(QVZROrvelleAboutWindowController::sharedInstance().window()->isVisible());
    // The same call opens and closes: when the window is there, this second call removes the
    // instance instead of raising it, and the third builds a new one.
    delegate.showAboutWindow();
    EXPECT_FALSE(QVZROrvelleAboutWindowController::hasSharedInstance());
    delegate.showAboutWindow();
    ASSERT_TRUE(QVZROrvelleAboutWindowController::hasSharedInstance());
    EXPECT_TRUE(QVZROrvelleAboutWindowController::sharedInstance().window()->isVisible());
    // An even number of calls leaves no about window behind for later tests. The last turn of the
    // event loop runs what is still pending while the delegate exists.
    delegate.showAboutWindow();
    QVTest::spinEventLoop();
}

} // namespace

} // namespace zinnor

#include "SettingsAndAboutTest.moc"
