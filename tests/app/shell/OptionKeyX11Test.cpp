// Waiting for Alt to be released, asked of a real X server: a virtual display
// of the test's own (Xvfb) where xdotool holds Alt down.
#include "QVZRApplication.h"
#include "QVZRPointerState.h"
#include "TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// Owns both the server process and the connection to it. When the constructor gives up early,
// reason holds the text to report and connection stays null, so check reason first.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            reason = "Xvfb is not installed";
            return;
        }
        // With -displayfd 1, Xvfb picks a free display number itself and writes it to standard
        // output once it is ready, so reading that line also waits for the start.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("640x480x24")});
        QByteArray number;
        if (!QVTest::waitForOutput(m_server, number, "\n")) {
            reason = "Xvfb did not start";
            return;
        }
        // Output of "7\n" becomes the display name ":7".
        name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        // xcb_connect does not return null on failure; the test has to ask
        // xcb_connection_has_error as well.
        connection = xcb_connect(name.toLocal8Bit().constData(), nullptr);
    }
    ~VirtualDisplay()
    {
        // Disconnects while the server still runs; connection is null after an early return.
        if (connection)
            xcb_disconnect(connection);
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    // Runs xdotool on the display; whether it succeeded.
    bool xdotool(const QStringList &arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // DISPLAY changes for the child process only, not for the test itself.
        environment.insert(QStringLiteral("DISPLAY"), name);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(10'000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    QString name;
    xcb_connection_t *connection = nullptr;
    const char *reason = nullptr;

private:
    QProcess m_server;
};

} // namespace

TEST(OptionKeyOnX11, WaitReturnsAtItsLimitWhileAltIsHeldAndAtOnceWhenReleased)
{
    VirtualDisplay display;
    if (display.reason || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        // With this variable set to 1, a missing tool fails the test instead of skipping it.
        if (qgetenv("ZINNOR_TEST_XVFB") == "1")
            FAIL() << "a virtual display is required: " << (display.reason ? display.reason : "no xdotool");
        GTEST_SKIP() << (display.reason ? display.reason : "xdotool is not installed");
    }
    ASSERT_TRUE(display.connection && !xcb_connection_has_error(display.connection));

    QVZRApplication::OptionKeyWait wait;
    int sleeps = 0;
    // Counts the pauses without sleeping, so reaching the limit costs no real waiting time.
    wait.sleep = [&](std::chrono::milliseconds) { ++sleeps; };
    // An unreadable pointer state is passed on as nullopt, distinct from "not held".
    wait.isOptionKeyDown = [&]() -> std::optional<bool> {
        const std::optional<quint16> mask = QVZRX11PointerMask(display.connection);
        return mask ? std::optional<bool>(QVZRPointerMaskHasOption(*mask)) : std::nullopt;
    };

    ASSERT_TRUE(display.xdotool({QStringLiteral("keydown"), QStringLiteral("Alt_L")}));
    EXPECT_FALSE(QVZRApplication::waitUntilOptionKeyUp(wait));
    EXPECT_EQ(sleeps, 50);

    ASSERT_TRUE(display.xdotool({QStringLiteral("keyup"), QStringLiteral("Alt_L")}));
    // Clears the 50 pauses of the first wait, so the zero below speaks for the second alone.
    sleeps = 0;
    EXPECT_TRUE(QVZRApplication::waitUntilOptionKeyUp(wait));
    EXPECT_EQ(sleeps, 0);
}

} // namespace zinnor
