// The process actions against a window manager the test plays on the
// virtual display: applications started from desktop entries of the test's
// own, each owning a window, are asked to close their windows, forced to
// quit and hidden.
#include "FakeWindowManager.h"
#include "QVProcess.h"
#include "QVZRItemFactories.h"
#include "QVZRPlainItemStore.h"
#include "QVZRProcessActions.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zinnor {

namespace {

class ProcessActionsX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QVZRItemFactories::install();
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
        windowManager = std::make_unique<FakeWindowManager>();
        windowManager->announce();
        // The table is made anew, with the system's source on this display.
        QVProcess::setRunningApplicationSource(nullptr);
    }
    void TearDown() override
    {
        for (const auto &child : children) {
            child->kill();
            child->waitForFinished();
        }
        QVProcess::setRunningApplicationSource(nullptr);
    }

    // A program of its own name with a desktop entry that runs it; started
    // (through "sh -c" when a shell prefix is given), it owns one window.
    // Returns the entry's path.
    QString start(const QString &name, const QString &shellPrefix = QString())
    {
        const QString bin = QDir::home().filePath(QStringLiteral("bin"));
        const QString applications = QDir::home().filePath(QStringLiteral(".local/share/applications"));
        QDir().mkpath(bin);
        QDir().mkpath(applications);
        const QString program = bin + u'/' + name;
        if (!QFile::exists(program)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
        }
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        const QString entry = applications + u'/' + name + QStringLiteral(".desktop");
        EXPECT_TRUE(QVTest::writeFile(
            entry, "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + program.toUtf8() + "\n"));
        auto child = std::make_shared<QProcess>();
        if (shellPrefix.isEmpty())
            child->start(program, {QStringLiteral("600")});
        else
            child->start(
                QStringLiteral("sh"),
                {QStringLiteral("-c"), shellPrefix + QStringLiteral(" exec ") + program + QStringLiteral(" 600")});
        EXPECT_TRUE(child->waitForStarted());
        const pid_t pid = pid_t(child->processId());
        // The program has replaced the shell once its executable shows.
        EXPECT_TRUE(QVTest::waitUntil(
            [&] { return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program; }));
        windows.append(windowManager->addClient(pid));
        children.append(child);
        EXPECT_TRUE(QVTest::waitUntil([&] { return QVProcess::processWithPath(entry) != nullptr; }))
            << qPrintable(entry);
        return entry;
    }

    template<class T> QVZRActionResponse send(const QStringList &paths)
    {
        return QVZRAction::actionWithParent<T>(nullptr)->openInDisplayContext(
            nullptr, QVZRItemFactories::itemWithPaths(paths), 0, nullptr);
    }

    std::unique_ptr<FakeWindowManager> windowManager;
    QList<xcb_window_t> windows;
    QList<std::shared_ptr<QProcess>> children;
};

TEST_F(ProcessActionsX11, QuitAsksTheWindowManagerToCloseEachApplicationsWindows)
{
    const QString one = start(QStringLiteral("fixture-one"));
    const QString two = start(QStringLiteral("fixture-two"));
    const QString three = start(QStringLiteral("fixture-three"));
    EXPECT_EQ(send<QVZRQuitAction>({one, two, three}), QVZRActionResponseDoneHideApplication);
    // Source 2: the user asked; the windows by their index in the client list.
    EXPECT_EQ(windowManager->messages(3),
              (QStringList{QStringLiteral("_NET_CLOSE_WINDOW 0 0"), QStringLiteral("_NET_CLOSE_WINDOW 1 0"),
                           QStringLiteral("_NET_CLOSE_WINDOW 2 0")}));
    // Closing is the application's own business: all three still run.
    for (const auto &child : children)
        EXPECT_EQ(child->state(), QProcess::Running);
}

TEST_F(ProcessActionsX11, ASelectionWithAnEndedApplicationTouchesNone)
{
    const QString one = start(QStringLiteral("fixture-kept"));
    const QString two = start(QStringLiteral("fixture-ended"));
    children.at(1)->kill();
    ASSERT_TRUE(children.at(1)->waitForFinished());
    ASSERT_TRUE(QVTest::waitUntil([&] { return QVProcess::processWithPath(two) == nullptr; }));
    EXPECT_EQ(send<QVZRQuitAction>({one, two}), QVZRActionResponseFailed);
    // The next request is the first the window manager gets.
    EXPECT_EQ(send<QVZRQuitAction>({one}), QVZRActionResponseDoneHideApplication);
    EXPECT_EQ(windowManager->messages(1), QStringList{QStringLiteral("_NET_CLOSE_WINDOW 0 0")});
}

TEST_F(ProcessActionsX11, ForceQuitEndsAnApplicationThatIgnoresTheRequestToTerminate)
{
    const QString stubborn = start(QStringLiteral("fixture-stubborn"), QStringLiteral("trap '' TERM;"));
    EXPECT_EQ(send<QVZRForceQuitAction>({stubborn}), QVZRActionResponseDoneHideApplication);
    // SIGKILL follows 3 s after SIGTERM, which it ignores.
    EXPECT_TRUE(QVTest::waitUntil([&] { return children.first()->state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(children.first()->exitStatus(), QProcess::CrashExit);
}

TEST_F(ProcessActionsX11, HideOthersIconifiesEveryOtherApplication)
{
    const QString kept = start(QStringLiteral("fixture-front"));
    start(QStringLiteral("fixture-back"));
    start(QStringLiteral("fixture-side"));
    // This program's own window stays.
    windowManager->addClient(getpid());
    EXPECT_EQ(send<QVZRHideOthersAction>({kept}), QVZRActionResponseDoneHideApplication);
    QStringList messages = windowManager->messages(2);
    messages.sort();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("WM_CHANGE_STATE 1 3"), QStringLiteral("WM_CHANGE_STATE 2 3")}));
}

} // namespace

} // namespace zinnor
