#include "QVProcess.h"
#include "QVZRActiveWindowProcessObserver.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QWindow>
#include <thread>
#include <unistd.h>

namespace zinnor {

namespace {

// Running applications as the test sets them: this process and two others,
// one of which is in front.
class FakeSource : public QVRunningApplicationSource
{
public:
    void add(pid_t pid, const QString &name)
    {
        applications.insert(pid,
                            std::make_shared<QVRunningApplication>(
                                QVRunningApplication::Properties{pid, 1, "/usr/bin/" + name, "/opt/" + name,
                                                                 "org.example." + name, name},
                                false));
    }
    void switchFront(pid_t pid)
    {
        front = pid;
        emit frontApplicationMayHaveChanged();
    }

    QList<std::shared_ptr<QVRunningApplication>> runningApplications() override { return applications.values(); }
    std::shared_ptr<QVRunningApplication> runningApplication(pid_t pid) override { return applications.value(pid); }
    pid_t frontProcessIdentifier() override { return front; }
    pid_t nextToFrontProcessIdentifier() override { return 0; }
    bool activate(pid_t) override { return true; }
    void hide(const QList<pid_t> &) override { }
    void terminate(pid_t) override { }
    void forceTerminate(pid_t) override { }

    QHash<pid_t, std::shared_ptr<QVRunningApplication>> applications;
    pid_t front = 0;
};

const pid_t Self = getpid();
constexpr pid_t Editor = 200001;
constexpr pid_t Browser = 200002;

// One change as the pids of its processes; 0 for a missing one.
struct Change
{
    pid_t oldProcess;
    pid_t newProcess;
    bool operator==(const Change &) const = default;
};

void PrintTo(const Change &change, std::ostream *os)
{
    *os << "{old " << change.oldProcess << ", new " << change.newProcess << "}";
}

class ActiveWindowProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = std::make_shared<FakeSource>();
        source->add(Self, "Zinnor");
        source->add(Editor, "Editor");
        source->add(Browser, "Browser");
        source->front = Editor;
        QVProcess::setRunningApplicationSource(source);
        QObject::connect(&QVZRActiveWindowProcessObserver::announcements(),
                         &QVZRActiveWindowProcessAnnouncements::activeWindowProcessDidChange, &context,
                         [this](const QVProcessPtr &newProcess, const QVProcessPtr &oldProcess) {
                             auto pidOf = [](const QVProcessPtr &process) { return process ? process->pid() : 0; };
                             changes.push_back({pidOf(oldProcess), pidOf(newProcess)});
                             if (oldProcess && !newProcess)
                                 ++oldWithoutNew;
                             threads.insert(QThread::currentThread());
                         });
        panel.setProperty(QVNonActivatingPanelProperty, true);
        panel.setGeometry(0, 0, 100, 100);
        plain.setGeometry(200, 0, 100, 100);
    }

    void TearDown() override
    {
        panel.hide();
        plain.hide();
        QVTest::spinEventLoop(20);
        QObject::disconnect(&QVZRActiveWindowProcessObserver::announcements(), nullptr, &context, nullptr);
        QVProcess::setRunningApplicationSource(nullptr);
    }

    // Gives the window the keyboard focus; without a window manager the
    // display does as it is asked.
    static void focus(QWindow &window)
    {
        window.show();
        ASSERT_TRUE(QVTest::waitUntil([&] { return window.isExposed(); }));
        window.requestActivate();
        ASSERT_TRUE(QVTest::waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));
        QVTest::spinEventLoop(20);
    }

    static pid_t keyWindowPid()
    {
        const QVProcessPtr process = QVZRActiveWindowProcessObserver::keyWindowProcess();
        return process ? process->pid() : 0;
    }

    std::shared_ptr<FakeSource> source;
    QObject context;
    QWindow panel;
    QWindow plain;
    std::vector<Change> changes;
    // Changes told with an old process but no new one (there should be none).
    int oldWithoutNew = 0;
    QSet<QThread *> threads;
};

} // namespace

TEST_F(ActiveWindowProcess, APanelOverAnotherApplicationTakesTheKeyboardForThisOne)
{
    REQUIRE_X11_DISPLAY();
    focus(plain);
    EXPECT_TRUE(changes.empty());

    focus(panel);
    EXPECT_EQ(changes, (std::vector<Change>{{Editor, Self}}));
    EXPECT_EQ(keyWindowPid(), Self);

    changes.clear();
    focus(plain);
    EXPECT_EQ(changes, (std::vector<Change>{{Self, Editor}}));
    EXPECT_EQ(keyWindowPid(), Editor);
}

TEST_F(ActiveWindowProcess, PanelsChangeNothingWhileThisApplicationIsInFront)
{
    REQUIRE_X11_DISPLAY();
    source->front = Self;
    focus(plain);
    focus(panel);
    focus(plain);
    EXPECT_TRUE(changes.empty());
}

TEST_F(ActiveWindowProcess, FollowsTheFrontApplication)
{
    source->switchFront(Editor);
    QVTest::spinEventLoop(20);
    EXPECT_EQ(keyWindowPid(), Editor);
    changes.clear();

    source->switchFront(Browser);
    EXPECT_EQ(keyWindowPid(), Browser);
    EXPECT_TRUE(changes.empty()); // told once this turn of the event loop ends
    QVTest::spinEventLoop(20);
    EXPECT_EQ(changes, (std::vector<Change>{{Editor, Browser}}));

    // Changes within one turn are told once, the first one made.
    changes.clear();
    source->switchFront(Editor);
    source->switchFront(Browser);
    source->switchFront(Self);
    QVTest::spinEventLoop(20);
    EXPECT_EQ(changes, (std::vector<Change>{{Browser, Editor}}));
    EXPECT_EQ(keyWindowPid(), Self);

    // Without an application in front neither process is told.
    changes.clear();
    source->switchFront(0);
    QVTest::spinEventLoop(20);
    EXPECT_EQ(changes, (std::vector<Change>{{0, 0}}));
    EXPECT_EQ(oldWithoutNew, 0);
    EXPECT_EQ(keyWindowPid(), 0);
    EXPECT_EQ(threads, QSet<QThread *>{QCoreApplication::instance()->thread()});
}

// The source of running applications may signal a switch on another thread:
// the key window's change is told on the main thread, once.
TEST_F(ActiveWindowProcess, ASwitchSignalledOnAnotherThreadIsToldOnTheMainThreadOnce)
{
    source->switchFront(Editor);
    QVTest::spinEventLoop(20);
    changes.clear();
    threads.clear();

    source->front = Browser;
    std::thread worker([this] { emit source->frontApplicationMayHaveChanged(); });
    worker.join();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !changes.empty(); }));
    QVTest::spinEventLoop(20);
    EXPECT_EQ(changes, (std::vector<Change>{{Editor, Browser}}));
    EXPECT_EQ(threads, QSet<QThread *>{QCoreApplication::instance()->thread()});
    EXPECT_EQ(keyWindowPid(), Browser);
}

// The focus passing from one window to another often leaves none active for
// a moment; the application left before that moment is still named, also
// when the moment and its end fall in one turn of the event loop.
TEST_F(ActiveWindowProcess, AMomentWithoutAnyActiveWindowStillNamesTheApplicationLeft)
{
    source->switchFront(Browser);
    QVTest::spinEventLoop(20);
    changes.clear();

    source->switchFront(0);
    source->switchFront(Editor);
    QVTest::spinEventLoop(20);
    EXPECT_EQ(changes, (std::vector<Change>{{Browser, Editor}}));

    changes.clear();
    source->switchFront(0);
    QVTest::spinEventLoop(20);
    source->switchFront(Browser);
    QVTest::spinEventLoop(20);
    EXPECT_EQ(changes, (std::vector<Change>{{0, 0}, {Editor, Browser}}));
    EXPECT_EQ(keyWindowPid(), Browser);
}

} // namespace zinnor
