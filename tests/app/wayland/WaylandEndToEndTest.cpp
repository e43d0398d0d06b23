// The first minute of a user on a Wayland desktop: zinnor runs in a KWin
// session with the desktop portal, where no application may grab keys. Its
// hot keys are bound through the portal's global shortcuts; the test presses
// them on the compositor's keyboard and sees, in the compositor's list of
// windows, zinnor's window come up with the keyboard focus and go away again
// on Escape; the letters typed then reach it, and Return launches the
// application they name. Starting zinnor again, as a desktop shortcut would,
// shows the window of the running one. An emoji chosen with Return goes into
// the application that was in front. A copy made in another program while
// zinnor's window is hidden goes into its clipboard history.
#include "PastTheWelcome.h"
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "WaylandTestSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Generous: a loaded machine may take seconds for what usually takes
// milliseconds; the waits end as soon as their condition holds.
constexpr int kStartUpTimeoutMs = 60000;
constexpr int kStepTimeoutMs = 30000;

const QString kGlobalAccel = QStringLiteral("org.kde.kglobalaccel");

class WaylandEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_WAYLAND_SESSION();
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(home()));
        ASSERT_TRUE(QDir().mkpath(runtime()));
        ASSERT_TRUE(
            QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Windows come and go without animation.
        ASSERT_TRUE(QVPropertyList::writeFile(home() + QStringLiteral("/.config/org.zinnor.Zinnor.plist"),
                                              QVariantMap{
                                                  {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
                                                  {QStringLiteral("_AutohideAnimation"), 0},
                                                  {QStringLiteral("EmojiHotKeyEnabled"), true},
                                                  // Each indexed rule is logged.
                                                  {QStringLiteral("DebugOptions"), 1},
                                                  // So is each change of the clipboard history.
                                                  {QStringLiteral("DebugLogClipboardHistory"), true},
                                              },
                                              QVPropertyList::Format::XML));
    }

    void TearDown() override
    {
        QVTest::stopProgram(m_zinnor);
        m_output += m_zinnor.readAllStandardOutput();
        m_errors += m_zinnor.readAllStandardError();
        if (HasFailure())
            std::fprintf(stderr, "--- zinnor's output\n%s\n--- zinnor's errors\n%s\n", m_output.constData(),
                         m_errors.constData());
        if (m_bus.isConnected())
            QDBusConnection::disconnectFromBus(m_bus.name());
    }

    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    // Beside the home folder, which the index does not list.
    QString outside(const QString &relative) const { return m_root.filePath(relative); }
    QString runtime() const { return m_root.filePath(QStringLiteral("runtime")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment
            = WaylandTestSession::environment(QVTest::programEnvironmentInHome(home(), runtime()));
        QVTest::startPastTheWelcome(environment);
        // The debug lines the failures print must not be filtered away.
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        return environment;
    }

    // Starts zinnor in the session and waits for the end of its start-up.
    void startZinnor()
    {
        m_zinnor.setProcessEnvironment(environment());
        m_zinnor.setWorkingDirectory(home());
        m_zinnor.start(QVTest::zinnorProgram(), {});
        ASSERT_TRUE(m_zinnor.waitForStarted(10000)) << qPrintable(m_zinnor.errorString());
        ASSERT_TRUE(QVTest::waitForOutput(m_zinnor, m_output, "instance: ", kStartUpTimeoutMs))
            << "zinnor did not finish its start-up";
    }

    QDBusConnection &sessionBus()
    {
        if (!m_bus.isConnected())
            m_bus = QDBusConnection::connectToBus(WaylandTestSession::busAddress(), QStringLiteral("wayland-session"));
        return m_bus;
    }

    // The names of the global shortcuts the desktop holds, as its shortcut
    // service (KWin's) lists them, over every application.
    QStringList desktopShortcuts()
    {
        QDBusMessage components = QDBusMessage::createMethodCall(
            kGlobalAccel, QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"),
            QStringLiteral("allComponents"));
        const QDBusReply<QList<QDBusObjectPath>> paths = sessionBus().call(components);
        QStringList names;
        if (!paths.isValid())
            return names;
        for (const QDBusObjectPath &path : paths.value()) {
            const QDBusReply<QStringList> shortcuts = sessionBus().call(QDBusMessage::createMethodCall(
                kGlobalAccel, path.path(), QStringLiteral("org.kde.kglobalaccel.Component"),
                QStringLiteral("shortcutNames")));
            if (shortcuts.isValid())
                names += shortcuts.value();
        }
        return names;
    }

    // Waits until the desktop holds the hot key that zinnor bound.
    void waitUntilBound(const QString &identifier)
    {
        ASSERT_TRUE(QVTest::waitUntil([&] { return desktopShortcuts().contains(identifier); }, kStepTimeoutMs))
            << "the desktop holds no shortcut " << qPrintable(identifier);
    }

    QList<WaylandTestSession::Window> zinnorWindows() const
    {
        return WaylandTestSession::windowsOf(m_zinnor.processId());
    }
    bool zinnorWindowHasFocus() const
    {
        const QList<WaylandTestSession::Window> windows = zinnorWindows();
        return std::ranges::any_of(windows, &WaylandTestSession::Window::active);
    }
    static QString describe(const QList<WaylandTestSession::Window> &windows)
    {
        QStringList lines;
        for (const WaylandTestSession::Window &window : windows)
            lines << QStringLiteral("%1%2 \"%3\"").arg(window.processId).arg(window.active ? " (focused)" : "",
                                                                            window.title);
        return lines.isEmpty() ? QStringLiteral("none") : lines.join(u", ");
    }

    // Sends away a window shown at start, so that the test starts with none.
    void startWithoutWindow()
    {
        if (!zinnorWindows().isEmpty()) {
            ASSERT_TRUE(WaylandTestSession::pressKeys({QStringLiteral("escape")}));
        }
        ASSERT_TRUE(QVTest::waitUntil([&] { return zinnorWindows().isEmpty(); }, kStepTimeoutMs))
            << "zinnor's window stayed up: " << qPrintable(describe(zinnorWindows()));
    }

    // Presses the keys and waits until zinnor's window holds the keyboard focus.
    void bringUpTheWindow(const QString &keys)
    {
        ASSERT_TRUE(WaylandTestSession::pressKeys({keys}));
        ASSERT_TRUE(QVTest::waitUntil([&] { return zinnorWindowHasFocus(); }, kStepTimeoutMs))
            << qPrintable(keys) << " did not bring up zinnor's window with the keyboard focus; the windows: "
            << qPrintable(describe(WaylandTestSession::windows()));
    }

    void escapeHidesTheWindow()
    {
        ASSERT_TRUE(WaylandTestSession::pressKeys({QStringLiteral("escape")}));
        ASSERT_TRUE(QVTest::waitUntil([&] { return zinnorWindows().isEmpty(); }, kStepTimeoutMs))
            << "Escape left zinnor's window up: " << qPrintable(describe(zinnorWindows()));
    }

    QTemporaryDir m_root;
    QProcess m_zinnor;
    QByteArray m_output;
    QByteArray m_errors;
    QDBusConnection m_bus{QString()};
};

} // namespace

TEST_F(WaylandEndToEnd, TheHotKeyShowsTheFocusedWindowAndEscapeHidesItEachTime)
{
    ASSERT_NO_FATAL_FAILURE(startZinnor());
    ASSERT_NO_FATAL_FAILURE(waitUntilBound(QStringLiteral("ZinnorHotKey")));
    ASSERT_NO_FATAL_FAILURE(startWithoutWindow());

    // Twice: the desktop's shortcut keeps working after its first use.
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("super+space")));
        ASSERT_NO_FATAL_FAILURE(escapeHidesTheWindow());
    }
}

TEST_F(WaylandEndToEnd, TypedLettersAndReturnLaunchTheApplicationTheyName)
{
    // An application whose command records that it ran.
    const QString record = outside(QStringLiteral("record"));
    const QString launched = outside(QStringLiteral("launched"));
    ASSERT_TRUE(QVTest::writeFile(record, "#!/bin/sh\necho launched > \"$1.part\" && mv \"$1.part\" \"$1\"\n"));
    ASSERT_TRUE(QFile::setPermissions(record, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QVTest::writeFile(
        home() + QStringLiteral("/.local/share/applications/zebrafinch.desktop"),
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Zebrafinch\nExec=%1 %2\n").arg(record, launched).toUtf8()));

    ASSERT_NO_FATAL_FAILURE(startZinnor());
    ASSERT_TRUE(QVTest::waitUntil(
        [&] {
            m_errors += m_zinnor.readAllStandardError();
            return m_errors.contains("indexing Applications completed");
        },
        kStartUpTimeoutMs))
        << "the applications were not indexed";
    ASSERT_NO_FATAL_FAILURE(waitUntilBound(QStringLiteral("ZinnorHotKey")));
    ASSERT_NO_FATAL_FAILURE(startWithoutWindow());

    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("super+space")));
    ASSERT_TRUE(WaylandTestSession::typeText(QStringLiteral("zebr")));
    ASSERT_TRUE(WaylandTestSession::pressKeys({QStringLiteral("return")}));
    EXPECT_TRUE(QVTest::waitUntil([&] { return QFile::exists(launched); }, kStepTimeoutMs))
        << "Return after \"zebr\" did not launch Zebrafinch";
    EXPECT_TRUE(QVTest::waitUntil([&] { return zinnorWindows().isEmpty(); }, kStepTimeoutMs))
        << "the window stayed up after the launch: " << qPrintable(describe(zinnorWindows()));
}

TEST_F(WaylandEndToEnd, TheEmojiHotKeyShowsTheFocusedWindow)
{
    ASSERT_NO_FATAL_FAILURE(startZinnor());
    ASSERT_NO_FATAL_FAILURE(waitUntilBound(QStringLiteral("EmojiHotKey")));
    ASSERT_NO_FATAL_FAILURE(startWithoutWindow());

    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("shift+super+space")));
}

TEST_F(WaylandEndToEnd, ReturnOnAnEmojiPastesItIntoTheApplicationInFront)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/usr/share/unicode/emoji/emoji-test.txt")))
        << "unicode-data is not installed";
    ASSERT_NO_FATAL_FAILURE(startZinnor());
    ASSERT_TRUE(QVTest::waitUntil(
        [&] {
            m_errors += m_zinnor.readAllStandardError();
            return m_errors.contains("indexing Emoji completed");
        },
        kStartUpTimeoutMs))
        << "the emoji were not indexed";
    ASSERT_NO_FATAL_FAILURE(waitUntilBound(QStringLiteral("EmojiHotKey")));
    ASSERT_NO_FATAL_FAILURE(startWithoutWindow());

    // A text field of another Wayland client comes to the front, as the
    // window the user types in.
    QProcess field;
    field.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    field.setProcessEnvironment(environment());
    field.start(QVTest::pasteTargetProgram(), {});
    const auto stopField = qScopeGuard([&] {
        field.closeWriteChannel();
        if (!field.waitForFinished(3000))
            field.kill();
        field.waitForFinished();
    });
    QByteArray typed;
    ASSERT_TRUE(QVTest::waitUntil(
        [&] {
            typed += field.readAllStandardOutput();
            return typed.contains("ready");
        },
        kStepTimeoutMs))
        << "the text field did not get the focus";

    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("shift+super+space")));
    ASSERT_TRUE(WaylandTestSession::typeText(QStringLiteral("grin")));
    ASSERT_TRUE(WaylandTestSession::pressKeys({QStringLiteral("return")}));
    EXPECT_TRUE(QVTest::waitUntil(
        [&] {
            typed += field.readAllStandardOutput();
            return typed.contains(QStringLiteral("text:\U0001F600").toUtf8());
        },
        kStepTimeoutMs))
        << "the field holds: " << typed.constData() << "; the windows: "
        << qPrintable(describe(WaylandTestSession::windows()));
    // With the key that terminals take too, the application in front being
    // unknown here.
    m_errors += m_zinnor.readAllStandardError();
    EXPECT_TRUE(m_errors.contains("Pasting with Shift+Insert")) << "pasted with another key";
}

TEST_F(WaylandEndToEnd, StartingZinnorAgainShowsTheWindowOfTheRunningOne)
{
    ASSERT_NO_FATAL_FAILURE(startZinnor());
    ASSERT_NO_FATAL_FAILURE(startWithoutWindow());

    // What a keyboard shortcut of the desktop that runs "zinnor" does.
    QProcess again;
    again.setProcessEnvironment(environment());
    again.setWorkingDirectory(home());
    again.start(QVTest::zinnorProgram(), {});
    ASSERT_TRUE(again.waitForFinished(kStartUpTimeoutMs)) << "the second zinnor did not end";
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().constData();
    ASSERT_TRUE(QVTest::waitUntil([&] { return zinnorWindowHasFocus(); }, kStepTimeoutMs))
        << "the running zinnor showed no focused window; the windows: "
        << qPrintable(describe(WaylandTestSession::windows()));
    ASSERT_NO_FATAL_FAILURE(escapeHidesTheWindow());
}

TEST_F(WaylandEndToEnd, ACopyInAnotherProgramWhileHiddenGoesIntoTheClipboardHistory)
{
    ASSERT_NO_FATAL_FAILURE(startZinnor());
    ASSERT_NO_FATAL_FAILURE(startWithoutWindow());
    m_errors += m_zinnor.readAllStandardError();
    ASSERT_TRUE(m_errors.contains("watched through the compositor's data control"))
        << "the compositor offered no background clipboard";

    // A command-line copy, its program serving the clipboard until the test ends.
    QProcess copier;
    copier.setProcessChannelMode(QProcess::ForwardedChannels);
    copier.setProcessEnvironment(environment());
    copier.start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), QStringLiteral("probe-4711")});
    const auto stopCopier = qScopeGuard([&] {
        copier.kill();
        copier.waitForFinished();
    });
    ASSERT_TRUE(copier.waitForStarted(10000)) << "wl-copy (wl-clipboard) is not installed";

    ASSERT_TRUE(QVTest::waitUntil(
        [&] {
            m_errors += m_zinnor.readAllStandardError();
            return m_errors.contains("Clipboard History: Adding data from");
        },
        kStepTimeoutMs))
        << "the copy was not recorded";
    EXPECT_TRUE(zinnorWindows().isEmpty()) << "zinnor came to the front: " << qPrintable(describe(zinnorWindows()));
    // The history holds it: its cache, written shortly after each change.
    const auto cached = [&] {
        QDirIterator files(home() + QStringLiteral("/.cache"), {QStringLiteral("ClipboardHistory*")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains("probe-4711"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(QVTest::waitUntil(cached, kStepTimeoutMs)) << "the clipboard history does not list the copy";
}
