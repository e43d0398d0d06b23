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

namespace zinnor {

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
        ASSERT_NO_FATAL_FAILURE(writeDefaults({}));
    }

    // The user's defaults: those every test needs, and more.
    void writeDefaults(const QVariantMap &more)
    {
        QVariantMap defaults{
            {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
            // Windows come and go without animation.
            {QStringLiteral("_AutohideAnimation"), 0},
            {QStringLiteral("EmojiHotKeyEnabled"), true},
            // Each indexed rule is logged.
            {QStringLiteral("DebugOptions"), 1},
            // So is each change of the clipboard history.
            {QStringLiteral("DebugLogClipboardHistory"), true},
        };
        defaults.insert(more);
        ASSERT_TRUE(QVPropertyList::writeFile(home() + QStringLiteral("/.config/org.zinnor.Zinnor.plist"), defaults,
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

    // Starts a text field of another Wayland client, which comes to the
    // front with the keyboard focus, as a window the user works in.
    void startTextField(QProcess &field, QByteArray &typed)
    {
        field.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        field.setProcessEnvironment(environment());
        field.start(QVTest::pasteTargetProgram(), {});
        ASSERT_TRUE(QVTest::waitUntil(
            [&] {
                typed += field.readAllStandardOutput();
                return typed.contains("ready");
            },
            kStepTimeoutMs))
            << "the text field did not get the focus";
    }
    static void stopTextField(QProcess &field)
    {
        field.closeWriteChannel();
        if (!field.waitForFinished(3000))
            field.kill();
        field.waitForFinished();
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
    // An application whose command records that it ran, and the buffer
    // integration it was told to use, if any.
    const QString record = outside(QStringLiteral("record"));
    const QString launched = outside(QStringLiteral("launched"));
    ASSERT_TRUE(QVTest::writeFile(record, "#!/bin/sh\necho \"launched${QT_WAYLAND_CLIENT_BUFFER_INTEGRATION+ with }"
                                          "${QT_WAYLAND_CLIENT_BUFFER_INTEGRATION-}\" > \"$1.part\" && "
                                          "mv \"$1.part\" \"$1\"\n"));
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
    // The window draws with the processor: its first show did not load the
    // graphics stack (which made the first hot key wait for it).
    const QByteArray maps
        = QVTest::readFile(QStringLiteral("/proc/%1/maps").arg(m_zinnor.processId()));
    ASSERT_FALSE(maps.isEmpty());
    EXPECT_FALSE(maps.contains("libEGL_mesa") || maps.contains("_dri.so"))
        << "the first show loaded the graphics stack";
    ASSERT_TRUE(WaylandTestSession::typeText(QStringLiteral("zebr")));
    ASSERT_TRUE(WaylandTestSession::pressKeys({QStringLiteral("return")}));
    EXPECT_TRUE(QVTest::waitUntil([&] { return QFile::exists(launched); }, kStepTimeoutMs))
        << "Return after \"zebr\" did not launch Zebrafinch";
    // What the launcher tells Qt for its own windows does not reach the
    // programs it starts.
    EXPECT_EQ(QVTest::readFile(launched).trimmed(), QByteArrayLiteral("launched"));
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

// The compositor's virtual screen (tests/support/wayland-test-session), with
// no panel: the valid frame is the whole screen.
constexpr QSize kScreen{1024, 768};

TEST_F(WaylandEndToEnd, TheWindowComesUpWhereTheUserPutItAboveOtherWindows)
{
    // Relative positions as dragging the window stores them: 0 to 1 across
    // the free room, the vertical one counted from the bottom.
    struct Place
    {
        double horizontal;
        double vertical;
    };
    for (const Place place : {Place{0, 1}, Place{0.75, 0.25}, Place{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "at " << place.horizontal << ", " << place.vertical);
        ASSERT_NO_FATAL_FAILURE(writeDefaults({
            {QStringLiteral("ZinnorWindowWidth"), 600},
            {QStringLiteral("ZinnorHorizontalPosition"), place.horizontal},
            {QStringLiteral("ZinnorVerticalPosition"), place.vertical},
        }));
        ASSERT_NO_FATAL_FAILURE(startZinnor());
        ASSERT_NO_FATAL_FAILURE(waitUntilBound(QStringLiteral("ZinnorHotKey")));
        ASSERT_NO_FATAL_FAILURE(startWithoutWindow());
        QProcess field;
        QByteArray typed;
        const auto stopField = qScopeGuard([&] { stopTextField(field); });
        ASSERT_NO_FATAL_FAILURE(startTextField(field, typed));

        ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("super+space")));
        const QList<WaylandTestSession::Window> shown = zinnorWindows();
        ASSERT_EQ(shown.size(), 1) << qPrintable(describe(shown));
        const QRect frame = shown.first().geometry;
        EXPECT_EQ(frame.width(), 600);
        EXPECT_NEAR(frame.x(), place.horizontal * (kScreen.width() - 600), 1);
        // The input area is the window while no result list is open.
        const double bottom = kScreen.height() - place.vertical * (kScreen.height() - frame.height());
        EXPECT_NEAR(frame.y(), bottom - frame.height(), 1);
        // Above the window the user works in.
        const QList<WaylandTestSession::Window> others = WaylandTestSession::windowsOf(field.processId());
        ASSERT_EQ(others.size(), 1) << qPrintable(describe(WaylandTestSession::windows()));
        EXPECT_GT(shown.first().layer, others.first().layer);
        ASSERT_NO_FATAL_FAILURE(escapeHidesTheWindow());

        // The next place is read at the next start.
        QVTest::stopProgram(m_zinnor);
        m_output.clear();
        m_errors.clear();
    }
}

TEST_F(WaylandEndToEnd, AnotherWindowTakingTheFocusHidesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(startZinnor());
    ASSERT_NO_FATAL_FAILURE(waitUntilBound(QStringLiteral("ZinnorHotKey")));
    ASSERT_NO_FATAL_FAILURE(startWithoutWindow());
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("super+space")));

    QProcess field;
    QByteArray typed;
    const auto stopField = qScopeGuard([&] { stopTextField(field); });
    ASSERT_NO_FATAL_FAILURE(startTextField(field, typed));
    EXPECT_TRUE(QVTest::waitUntil([&] { return zinnorWindows().isEmpty(); }, kStepTimeoutMs))
        << "the window stayed up without the focus: " << qPrintable(describe(zinnorWindows()));
}

TEST_F(WaylandEndToEnd, TheActionMenuOpensAtTheItemAboveOtherWindowsLeavingItTheKeyboard)
{
    ASSERT_TRUE(QVTest::writeFile(
        home() + QStringLiteral("/.local/share/applications/zebrafinch.desktop"),
        QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=Zebrafinch\nExec=true\n")));
    ASSERT_NO_FATAL_FAILURE(writeDefaults({
        {QStringLiteral("ZinnorWindowWidth"), 600},
        {QStringLiteral("ZinnorHorizontalPosition"), 0.5},
        {QStringLiteral("ZinnorVerticalPosition"), 0.75},
    }));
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
    const QList<WaylandTestSession::Window> shown = zinnorWindows();
    ASSERT_EQ(shown.size(), 1) << qPrintable(describe(shown));
    const WaylandTestSession::Window launcher = shown.first();

    // A click on the item's name in the window that has the focus.
    ASSERT_TRUE(WaylandTestSession::click(launcher.geometry.topLeft() + QPoint(120, launcher.geometry.height() / 2)));
    QList<WaylandTestSession::Window> windows;
    ASSERT_TRUE(QVTest::waitUntil(
        [&] {
            windows = zinnorWindows();
            return windows.size() == 2;
        },
        kStepTimeoutMs))
        << "no action menu came up: " << qPrintable(describe(windows));
    const auto menu = std::ranges::find_if(windows, [&](const WaylandTestSession::Window &window) {
        return window.geometry != launcher.geometry;
    });
    ASSERT_NE(menu, windows.end()) << qPrintable(describe(windows));
    // In the launcher's layer, over the launcher's span, on the screen.
    EXPECT_EQ(menu->layer, launcher.layer);
    EXPECT_GE(menu->geometry.left(), launcher.geometry.left());
    EXPECT_LE(menu->geometry.left(), launcher.geometry.right());
    EXPECT_TRUE(QRect(QPoint(), kScreen).contains(menu->geometry)) << menu->geometry.x() << "," << menu->geometry.y();
    EXPECT_TRUE(zinnorWindowHasFocus()) << qPrintable(describe(windows));

    // Escape closes the menu, whose keys the launcher passes on, and leaves
    // the launcher up.
    ASSERT_TRUE(WaylandTestSession::pressKeys({QStringLiteral("escape")}));
    ASSERT_TRUE(QVTest::waitUntil([&] { return zinnorWindows().size() == 1; }, kStepTimeoutMs))
        << qPrintable(describe(zinnorWindows()));
    EXPECT_TRUE(zinnorWindowHasFocus()) << qPrintable(describe(zinnorWindows()));
}

TEST_F(WaylandEndToEnd, TheWindowDraggedElsewhereComesBackThere)
{
    ASSERT_NO_FATAL_FAILURE(writeDefaults({
        {QStringLiteral("ZinnorWindowWidth"), 600},
        {QStringLiteral("ZinnorHorizontalPosition"), 0.75},
        {QStringLiteral("ZinnorVerticalPosition"), 0.25},
    }));
    ASSERT_NO_FATAL_FAILURE(startZinnor());
    ASSERT_NO_FATAL_FAILURE(waitUntilBound(QStringLiteral("ZinnorHotKey")));
    ASSERT_NO_FATAL_FAILURE(startWithoutWindow());
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("super+space")));
    const QRect before = zinnorWindows().value(0).geometry;

    // Up and left, by the empty right part of the input area (away from
    // the item's name, whose press opens its menu, and from the resize
    // handle at the edge).
    const QPoint grab = before.topLeft() + QPoint(before.width() * 4 / 5, before.height() / 2);
    const QPoint by(-40, -300);
    ASSERT_TRUE(WaylandTestSession::drag(grab, grab + by));
    QRect dragged;
    EXPECT_TRUE(QVTest::waitUntil(
        [&] {
            dragged = zinnorWindows().value(0).geometry;
            return dragged.topLeft() == before.topLeft() + by;
        },
        kStepTimeoutMs))
        << "from " << before.x() << "," << before.y() << " the window went to " << dragged.x() << "," << dragged.y()
        << "; the windows: " << qPrintable(describe(zinnorWindows()));
    EXPECT_TRUE(zinnorWindowHasFocus()) << qPrintable(describe(zinnorWindows()));

    ASSERT_NO_FATAL_FAILURE(escapeHidesTheWindow());
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("super+space")));
    EXPECT_EQ(zinnorWindows().value(0).geometry.topLeft(), before.topLeft() + by)
        << qPrintable(describe(zinnorWindows()));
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

} // namespace zinnor
