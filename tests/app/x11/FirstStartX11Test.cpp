// The built zinnor's first start on the virtual display, in a new home, on a
// bare display and under a window manager (openbox): the user goes through
// the first-run choices with Return and opens the tour. The main window does
// not stand beside the tour without the keyboard; the hot key brings it up
// with the focus, and the keys typed then go to it (Escape takes it down).
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"
#include "X11TestWindowManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

struct Desktop
{
    const char *name;
    bool windowManager;
};

void PrintTo(const Desktop &desktop, std::ostream *stream)
{
    *stream << desktop.name;
}

const QString WelcomeTitle = QStringLiteral("Welcome to Zinnor");
const QString TourTitle = QStringLiteral("Getting Started with Zinnor");
const QString MainWindowTitle = QStringLiteral("Zinnor");

class FirstStartX11 : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        if (GetParam().windowManager) {
            QString reason;
            ASSERT_TRUE(m_windowManager.start(&reason)) << reason.toStdString();
        }
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("run")));
        // Windows come and go without animation; nothing else is set, so the
        // first-run choices come first.
        ASSERT_TRUE(QVPropertyList::writeFile(m_home.filePath(QStringLiteral(".config/org.zinnor.Zinnor.plist")),
                                              QVariantMap{{QStringLiteral("UserDefaultsVersion"),
                                                           QVZRUserDefaults::currentVersion},
                                                          {QStringLiteral("_AutohideAnimation"), 0}},
                                              QVPropertyList::Format::XML));
    }
    void TearDown() override
    {
        QVTest::stopProgram(m_process);
        m_windowManager.stop();
    }

    void start()
    {
        const QString home = m_home.path();
        QProcessEnvironment environment = QVTest::programEnvironmentInHome(home, home + QStringLiteral("/run"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(home);
        m_process.start(QVTest::zinnorProgram(), {});
        ASSERT_TRUE(m_process.waitForStarted(10000));
    }

    // Whether the start-up has said where its instance listens (it does once
    // the first-run choices are over).
    bool startUpFinished()
    {
        m_output += m_process.readAllStandardOutput();
        m_errors += m_process.readAllStandardError();
        return m_output.contains("instance: ");
    }

    // zinnor's visible window with the title ("" when there is none).
    QString visibleWindow(const QString &title) const
    {
        for (const QString &window : X11TestDisplay::visibleWindowsOf(m_process.processId())) {
            if (X11TestDisplay::xdotool({QStringLiteral("getwindowname"), window}) == title)
                return window;
        }
        return QString();
    }
    static QString focusedWindow() { return X11TestDisplay::xdotool({QStringLiteral("getwindowfocus")}); }

    // Waits until zinnor shows the window with the title holding the focus;
    // its id ("" when it did not come up so).
    QString waitForFocused(const QString &title)
    {
        QString window;
        const bool focused = QVTest::waitUntil(
            [&] {
                window = visibleWindow(title);
                return !window.isEmpty() && focusedWindow() == window;
            },
            60000);
        // Shown without the focus is not enough: the keys would go elsewhere.
        return focused ? window : QString();
    }

    static int key(const char *keys)
    {
        return X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
    }

    X11TestWindowManager m_windowManager;
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace

TEST_P(FirstStartX11, WithTheTourOpenTheHotKeyBringsUpTheMainWindowWithTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString welcome = waitForFocused(WelcomeTitle);
    ASSERT_FALSE(welcome.isEmpty()) << m_errors.toStdString();
    // Next, Next, Done: the choices end a second after Done, and the
    // start-up goes on behind the completed page.
    for (int page = 0; page < 3; ++page)
        ASSERT_EQ(key("Return"), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return startUpFinished(); }, 60000))
        << m_output.toStdString() << m_errors.toStdString();
    // "Learn How to Use Zinnor".
    ASSERT_EQ(key("Return"), 0);
    const QString tour = waitForFocused(TourTitle);
    ASSERT_FALSE(tour.isEmpty()) << m_errors.toStdString();

    // The main window is not up without the keyboard beside the tour.
    EXPECT_TRUE(visibleWindow(MainWindowTitle).isEmpty());

    ASSERT_EQ(key("super+space"), 0);
    const QString main = waitForFocused(MainWindowTitle);
    ASSERT_FALSE(main.isEmpty()) << m_errors.toStdString();
    // Typed keys go to it: Escape takes it down.
    ASSERT_EQ(key("Escape"), 0);
    EXPECT_TRUE(QVTest::waitUntil([&] { return visibleWindow(MainWindowTitle).isEmpty(); }, 60000))
        << m_errors.toStdString();
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FirstStartX11,
                         ::testing::Values(Desktop{"WithoutWindowManager", false}, Desktop{"UnderOpenbox", true}),
                         [](const ::testing::TestParamInfo<Desktop> &info) { return std::string(info.param.name); });

} // namespace zinnor
