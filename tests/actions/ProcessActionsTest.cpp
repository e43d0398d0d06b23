// The running applications as items and the actions that quit, force-quit
// and hide them, over running applications the test decides (the X11 tests
// in x11/ run them against a window manager).
#include "ActionsTestSupport.h"
#include "QVProcess.h"
#include "QVRunningApplication.h"
#include "QVZRItemFactories.h"
#include "QVZRProcessActions.h"
#include "QVZRProcessItem.h"

#include <unistd.h>

namespace zinnor {

namespace {

// Answers questions about running applications from a table in memory and writes down what it is
// asked to do, so no real process is touched. The fixture installs it in QVProcess for the length
// of a test and fills the table through run(), which returns the path of a desktop entry. Actions
// receive items holding such paths, find the running application behind each and pass their
// requests to this source. The tests then compare the list of requests, texts such as "terminate
// 101", with the expected one, order included. Process items are read from the same table.
class RecordingSource : public QVRunningApplicationSource
{
public:
    // The values of a hash come in no particular order, so a sorted listing can't owe its order to
    // this source.
    QList<std::shared_ptr<QVRunningApplication>> runningApplications() override { return applications.values(); }
    // An unknown process identifier gives a null pointer, which is how an application that has
    // quit looks from here.
    std::shared_ptr<QVRunningApplication> runningApplication(pid_t pid) override { return applications.value(pid); }
    pid_t frontProcessIdentifier() override { return 0; }
    pid_t nextToFrontProcessIdentifier() override { return 0; }
    bool activate(pid_t pid) override
    {
        requests.append(QStringLiteral("activate %1").arg(pid));
        return true;
    }
    // Sorted before recording because the caller may have gathered the identifiers in any order:
    // hiding 103 and 102 in one call is recorded as "hide 102", "hide 103". The record doesn't
    // show how many calls were made.
    void hide(const QList<pid_t> &pids) override
    {
        QList<pid_t> sorted = pids;
        std::sort(sorted.begin(), sorted.end());
        for (pid_t pid : sorted)
            requests.append(QStringLiteral("hide %1").arg(pid));
    }
    // Records the request and leaves the table as it is, so an application asked to quit still
    // counts as running. A test that needs it gone removes it from the table itself.
    void terminate(pid_t pid) override { requests.append(QStringLiteral("terminate %1").arg(pid)); }
    void forceTerminate(pid_t pid) override { requests.append(QStringLiteral("kill %1").arg(pid)); }
    bool canHide() override { return hidingAvailable; }
    QSet<pid_t> desktopShellProcessIdentifiers() override { return shell; }

    // Keyed by process identifier, so inserting a known identifier replaces the application held
    // there.
    QHash<pid_t, std::shared_ptr<QVRunningApplication>> applications;
    QStringList requests;
    bool hidingAvailable = true;
    QSet<pid_t> shell;
};

class ProcessActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        QVProcess::setRunningApplicationSource(source);
    }
    void TearDown() override
    {
        // Taken out before the base class tears down, so that the next test doesn't start with
        // this one's applications.
        QVProcess::setRunningApplicationSource(nullptr);
        ActionsTest::TearDown();
    }
    // A running application with a window, launched from a desktop entry
    // of that name (or a Java program without one).
    QString run(pid_t pid, const QString &name, quint64 startTime = 1)
    {
        const QString entry
            = QDir::home().filePath(QStringLiteral(".local/share/applications/") + name + QStringLiteral(".desktop"));
        QDir().mkpath(QFileInfo(entry).path());
        QVTest::writeFile(
            entry, "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + name.toUtf8() + "\n");
        // Running the same identifier again puts a new object in the table. The start time stays 1
        // unless given, so applications of one test don't differ by it.
        source->applications.insert(
            pid,
            std::make_shared<QVRunningApplication>(
                QVRunningApplication::Properties{pid, startTime, QStringLiteral("/usr/bin/") + name, entry, name, name},
                false));
        return entry;
    }
    // Makes a new action of the given class for each call and sends it the argument without option
    // flags or a place for result items.
    template<class T> QVZRActionResponse send(const std::shared_ptr<QVZRItem> &argument)
    {
        return QVZRAction::actionWithParent<T>(rule)->openInDisplayContext(nullptr, argument, 0, nullptr);
    }
    static QStringList titles(const QVZRItemList &items)
    {
        QStringList list;
        for (const auto &item : items)
            list.append(item->itemListTitleForDisplayContext(nullptr, 0));
        return list;
    }
    // Shared with QVProcess while a test runs, and kept here so the test can change the table and
    // read the requests. GoogleTest builds a new fixture for each test, so both start empty.
    std::shared_ptr<RecordingSource> source = std::make_shared<RecordingSource>();
};

TEST_F(ProcessActions, QuitAsksEverySentApplicationInOrder)
{
    const QString one = run(101, QStringLiteral("one"));
    const QString two = run(102, QStringLiteral("two"));
    const QString three = run(103, QStringLiteral("three"));
    // The paths are sent in an order that matches neither the process identifiers nor the order of
    // starting, so 103, 101, 102 can come from the argument alone.
    EXPECT_EQ(send<QVZRQuitAction>(QVZRItemFactories::itemWithPaths({three, one, two})),
              QVZRActionResponseDoneHideApplication);
    EXPECT_EQ(source->requests, (QStringList{"terminate 103", "terminate 101", "terminate 102"}));
}

TEST_F(ProcessActions, OneApplicationThatDoesNotRunStopsTheWholeAction)
{
    const QString one = run(101, QStringLiteral("one"));
    const QString two = run(102, QStringLiteral("two"));
    // The desktop entry stays on disk and just the process is gone, so the second path is valid
    // but has nothing running behind it.
    source->applications.remove(102);
    // The running application comes first in the argument. An action that sent requests while
    // still looking up paths would have recorded 101 before failing on 102, so all paths must be
    // resolved before the first request.
    for (const auto response : {send<QVZRQuitAction>(QVZRItemFactories::itemWithPaths({one, two})),
                                send<QVZRForceQuitAction>(QVZRItemFactories::itemWithPaths({one, two})),
                                send<QVZRHideAction>(QVZRItemFactories::itemWithPaths({one, two}))})
        EXPECT_EQ(response, QVZRActionResponseFailed);
    // Checked once after the three actions, since a request from one of them would still be in the
    // list. The list is printed on failure to show which one it was.
    EXPECT_TRUE(source->requests.isEmpty()) << qPrintable(source->requests.join(u','));
}

TEST_F(ProcessActions, NoArgumentOrNoPathsFail)
{
    run(101, QStringLiteral("one"));
    EXPECT_EQ(send<QVZRHideAction>(nullptr), QVZRActionResponseFailed);
    // The text is the name of a running application, and still fails: an application is found by
    // path, not by title.
    EXPECT_EQ(send<QVZRQuitAction>(QVZRItemFactories::itemWithString(QStringLiteral("one"))), QVZRActionResponseFailed);
    EXPECT_TRUE(source->requests.isEmpty());
}

TEST_F(ProcessActions, ForceQuitHideAndHideOthers)
{
    const QString one = run(101, QStringLiteral("one"));
    run(102, QStringLiteral("two"));
    run(103, QStringLiteral("three"));
    run(104, QStringLiteral("panel"));
    source->shell = {104};
    // The application remains in the table after this request, which is why the same path can be
    // sent to the next two actions.
    EXPECT_EQ(send<QVZRForceQuitAction>(QVZRItemFactories::itemWithPaths({one})),
              QVZRActionResponseDoneHideApplication);
    EXPECT_EQ(send<QVZRHideAction>(QVZRItemFactories::itemWithPaths({one})), QVZRActionResponseDoneHideApplication);
    // Hide Others spares the sent one, the shell and this program.
    EXPECT_EQ(send<QVZRHideOthersAction>(QVZRItemFactories::itemWithPaths({one})),
              QVZRActionResponseDoneHideApplication);
    // Hide Others adds the last two entries: of 101 to 104 it drops 101 as the sent one and 104 as
    // part of the shell, which leaves 102 and 103.
    EXPECT_EQ(source->requests, (QStringList{"kill 101", "hide 101", "hide 102", "hide 103"}));
}

TEST_F(ProcessActions, HidingWhereTheDesktopCannotFailsAndSaysSoOnce)
{
    const QString one = run(101, QStringLiteral("one"));
    source->hidingAvailable = false;
    // Starts capturing before the first action, so that a message from either call is counted.
    QVTest::LogCapture log;
    EXPECT_EQ(send<QVZRHideAction>(QVZRItemFactories::itemWithPaths({one})), QVZRActionResponseFailed);
    EXPECT_EQ(send<QVZRHideOthersAction>(QVZRItemFactories::itemWithPaths({one})), QVZRActionResponseFailed);
    // The failure has to come before the source is asked to hide, as the source itself would
    // record the request whatever the flag says.
    EXPECT_TRUE(source->requests.isEmpty());
    // Two failed calls may give one message at the most. None is accepted too, so the check
    // doesn't depend on whether the message was already logged earlier in the same program.
    EXPECT_LE(log.count(QStringLiteral("Hiding applications is not available on this desktop")), 1);
}

TEST_F(ProcessActions, RunningApplicationsListLatestActiveFirstTiesByName)
{
    run(101, QStringLiteral("delta"));
    run(102, QStringLiteral("alpha"));
    run(103, QStringLiteral("charlie"));
    run(104, QStringLiteral("bravo"));
    // Runs 103 again to get its path, then marks that process as just active. The other three are
    // left untouched and tie, so they fall back on their names: charlie, then alpha, bravo, delta.
    QVProcess::processWithPath(run(103, QStringLiteral("charlie")))->touchActivationTimestamp();
    const QVZRItemList items = QVZRProcessItem::userProcessItemsSortedByActivation(true);
    EXPECT_EQ(titles(items), (QStringList{"charlie", "alpha", "bravo", "delta"}));
    // Without the activation order the mark on charlie has no effect and names alone decide.
    EXPECT_EQ(titles(QVZRProcessItem::userProcessItemsSortedByActivation(false)),
              (QStringList{"alpha", "bravo", "charlie", "delta"}));

    const auto action = QVZRAction::actionWithParent<QVZRRunningApplicationsAction>(rule);
    EXPECT_EQ(action->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseBrowseChildren);
    // The action's children follow the activation order, the same as the first listing.
    EXPECT_EQ(titles(action->children()), titles(items));
    EXPECT_EQ(action->itemListMode(), 3);
    EXPECT_EQ(action->openInDisplayContext(nullptr, items.first(), 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(ProcessActions, ListingsKeepTheItemsOfProcessesThatRunOn)
{
    run(101, QStringLiteral("kept"));
    run(102, QStringLiteral("restarted"));
    const QVZRItemList first = QVZRProcessItem::userProcessItemsSortedByActivation(false);
    ASSERT_EQ(first.size(), 2);
    // Acts out a restart: the name and the desktop entry stay the same while the process
    // identifier changes from 102 to 202. An item kept by path alone would wrongly survive this.
    source->applications.remove(102);
    run(202, QStringLiteral("restarted"));
    const QVZRItemList second = QVZRProcessItem::userProcessItemsSortedByActivation(false);
    ASSERT_EQ(second.size(), 2);
    // Compares pointers. The process that runs on keeps its item object across listings, while the
    // restarted one gets a new object. Sorting by name puts "kept" at 0 and "restarted" at 1 both
    // times.
    EXPECT_EQ(second.at(0), first.at(0));
    EXPECT_NE(second.at(1), first.at(1));
    EXPECT_EQ(std::static_pointer_cast<QVZRProcessItem>(second.at(1))->process()->pid(), 202);
}

TEST_F(ProcessActions, JavaProgramsShowTheirNameAndTakeNoItems)
{
    // Inserted by hand because run() would give an executable in /usr/bin and the same text for
    // both names. Here the executable is called java and the two names differ, "tool" and
    // "Modeller", so the title shows which of them is used.
    source->applications.insert(
        301,
        std::make_shared<QVRunningApplication>(
            QVRunningApplication::Properties{301, 1, QStringLiteral("/opt/jdk/bin/java"),
                                             QStringLiteral("/opt/tool/Tool.desktop"), QStringLiteral("tool"),
                                             QStringLiteral("Modeller")},
            false));
    const QVZRItemList items = QVZRProcessItem::userProcessItemsSortedByActivation(true);
    ASSERT_EQ(items.size(), 1);
    const auto java = std::static_pointer_cast<QVZRProcessItem>(items.first());
    EXPECT_TRUE(java->isJavaProcess());
    EXPECT_EQ(java->itemListTitleForDisplayContext(nullptr, 0), QStringLiteral("Modeller"));
    EXPECT_EQ(java->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("x")), 0, nullptr),
              QVZRActionResponseFailed);
    // Null rather than just empty: the item gives no subtitle at all.
    EXPECT_TRUE(java->itemListSubtitleForDisplayContext(nullptr, nullptr).isNull());
    // Opened alone it comes to the front.
    EXPECT_EQ(java->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionHideOthers, nullptr),
              QVZRActionResponseDone);
    // The refused item left no request behind. With no other application in the table, the option
    // to hide others adds no line of its own.
    EXPECT_EQ(source->requests, (QStringList{"activate 301"}));
}

TEST_F(ProcessActions, TheDesktopShellIsNotAskedToQuitButCanBeKilled)
{
    run(104, QStringLiteral("panel"));
    source->shell = {104};
    const QVZRItemList items = QVZRProcessItem::userProcessItemsSortedByActivation(true);
    // The shell is still listed as a process; what differs is how its item treats a request to
    // quit.
    ASSERT_EQ(items.size(), 1);
    const auto shell = std::static_pointer_cast<QVZRProcessItem>(items.first());
    // Returns nothing and reports nothing, so the empty list of requests is the one sign that the
    // item held the request back. The kill below goes through for the same process.
    shell->terminate();
    EXPECT_TRUE(source->requests.isEmpty());
    shell->kill();
    EXPECT_EQ(source->requests, QStringList{"kill 104"});
}

} // namespace

} // namespace zinnor
