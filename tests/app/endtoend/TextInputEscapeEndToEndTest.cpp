// Escape out of the calculator with the built zinnor on the virtual display,
// as a new user meets it: Super+Space, "7*6" (the calculator takes over and
// shows its result below the field), then Escape three times. The first
// Escape ends the calculator (its result goes with it, the window stays);
// by the last the window is gone.
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Generous: a loaded machine may take seconds for what usually takes
// milliseconds; the waits end as soon as their condition holds.
constexpr int kStartUpTimeoutMs = 60000;
constexpr int kStepTimeoutMs = 60000;

class TextInputEscape : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        ASSERT_TRUE(m_root.isValid());
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner));
        // Windows come and go without animation.
        ASSERT_TRUE(QVPropertyList::writeFile(home() + QStringLiteral("/.config/org.zinnor.Zinnor.plist"),
                                              QVariantMap{{QStringLiteral("UserDefaultsVersion"),
                                                           QVZRUserDefaults::currentVersion},
                                                          {QStringLiteral("_AutohideAnimation"), 0}},
                                              QVPropertyList::Format::XML));
    }

    void TearDown() override
    {
        QVTest::stopProgram(m_process);
        if (HasFailure())
            std::fprintf(stderr, "--- zinnor's output\n%s\n--- zinnor's errors\n%s\n", m_output.constData(),
                         m_errors.constData());
    }

    QString home() const { return m_root.filePath(QStringLiteral("home")); }

    // Starts zinnor, waits for its start-up, then lets another window take
    // the focus, which sends zinnor's window away if it was shown at start.
    void startBehind(QWidget &other)
    {
        ASSERT_TRUE(QDir().mkpath(home()));
        QProcessEnvironment environment
            = QVTest::programEnvironmentInHome(home(), m_root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(home());
        m_process.start(QVTest::zinnorProgram(), {});
        ASSERT_TRUE(m_process.waitForStarted(10000)) << qPrintable(m_process.errorString());
        QElapsedTimer timer;
        timer.start();
        while (!m_output.contains("instance: ")) {
            ASSERT_TRUE(timer.elapsed() < kStartUpTimeoutMs && m_process.state() == QProcess::Running)
                << "zinnor did not finish its start-up";
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
            m_errors += m_process.readAllStandardError();
        }
        other.resize(200, 100);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        // On a bare virtual display the focus does not always move, so this
        // is tried, not required; Super+Space then finds the window shown.
        QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, 5000);
    }

    // The output of an xdotool query.
    static void xdotoolAction(const QStringList &arguments)
    {
        ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), arguments), 0)
            << "xdotool " << qPrintable(arguments.join(u' '));
    }

    // The visible windows of zinnor. Only named ones: a search by process
    // also answers the root window, which has no name.
    QStringList visibleWindows() const { return X11TestDisplay::visibleWindowsOf(m_process.processId()); }

    // The height of the window; 0 when it is not shown.
    int heightOf(const QString &window) const
    {
        if (!visibleWindows().contains(window))
            return 0;
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("Geometry: \\d+x(\\d+)"))
                  .match(X11TestDisplay::xdotool({QStringLiteral("getwindowgeometry"), window}));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    // Super+Space; the window of zinnor that then holds the keyboard focus.
    QString bringUpTheWindow()
    {
        QString focused;
        [&] {
            xdotoolAction({QStringLiteral("key"), QStringLiteral("super+space")});
            ASSERT_TRUE(QVTest::waitUntil(
                [&] {
                    focused = X11TestDisplay::xdotool({QStringLiteral("getwindowfocus")});
                    return visibleWindows().contains(focused);
                },
                kStepTimeoutMs))
                << "Super+Space did not bring up zinnor's window with the keyboard focus";
        }();
        return focused;
    }

    QTemporaryDir m_root;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace

TEST_F(TextInputEscape, ThreeEscapesLeaveTheCalculatorAndHideTheWindow)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startBehind(other));
    const QString window = bringUpTheWindow();
    ASSERT_FALSE(window.isEmpty());
    const int inputAreaHeight = heightOf(window);
    ASSERT_GT(inputAreaHeight, 0);

    ASSERT_NO_FATAL_FAILURE(
        xdotoolAction({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("7*6")}));
    ASSERT_TRUE(QVTest::waitUntil([&] { return heightOf(window) > inputAreaHeight; }, kStepTimeoutMs))
        << "the calculator did not show its result below the field";

    ASSERT_NO_FATAL_FAILURE(xdotoolAction({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(QVTest::waitUntil([&] { return heightOf(window) == inputAreaHeight; }, kStepTimeoutMs))
        << "the first Escape did not end the calculator (height " << heightOf(window) << ", the input area "
        << inputAreaHeight << ")";

    ASSERT_NO_FATAL_FAILURE(xdotoolAction({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_NO_FATAL_FAILURE(xdotoolAction({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(QVTest::waitUntil([&] { return !visibleWindows().contains(window); }, kStepTimeoutMs))
        << "the window stayed on screen after three Escapes";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}
