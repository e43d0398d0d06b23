// Return in the calendar input: the new event or reminder reaches the
// calendar (a folder, or the calendar service on a bus of the test's own),
// a notification confirms it, Command starts the calendar program instead,
// Command-Option-Control only logs it, and without the service the calendar
// program is handed a private file.
#include "DesktopFixtures.h"
#include "FakeCalendarService.h"
#include "PrivateBus.h"
#include "QVCalendarDefaults.h"
#include "QVEventStore.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVSingleLineTextField.h"
#include "QVUserDefaults.h"
#include "QVZRCalendarItem.h"
#include "QVZRCalendarTextInputHandler.h"
#include "QVZRItemListManager.h"
#include "QVZRUserNotificationCenter.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A notification server that records the titles and texts it shows.
class NotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Notify appends to both lists in one go, so the same index in summaries and bodies belongs to
    // one notification. Nothing is ever taken out again, so the size is the number of
    // notifications shown since the test began.
    QStringList summaries;
    QStringList bodies;

public slots:
    // In the notification protocol a client may ask for these features before it shows anything;
    // "body" tells it that a text under the title is displayed.
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    // QtDBus builds the D-Bus signature of the method from these parameter types. They have to
    // stay in the order and of the types the protocol lays down, even where the value is ignored,
    // or a client's call finds no matching method.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        summaries.append(summary);
        bodies.append(body);
        // The id is the count after appending, so the first notification gets 1; the protocol does
        // not allow 0 as an id. The id of a notification to replace is ignored: a replacement
        // would be counted as one more.
        return uint(summaries.size());
    }
    void CloseNotification(uint) { }
};

// Handler, notification center and calendar service are steered through process-wide settings
// here. What SetUp puts in place has to be undone in TearDown, or the next test in the process
// would inherit connections to a bus that has gone.
class CalendarCreation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-built desktop.
        ASSERT_TRUE(bus.isValid());
        // The object is registered before the name is claimed: whoever sees the name on the bus
        // can already call Notify on it.
        server = bus.connect(QStringLiteral("notification-server"));
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                          QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // The client has a connection separate from the server's, so a notification really travels
        // over the private bus and arrives later, through the event loop, rather than as a direct
        // call.
        QVZRUserNotificationCenter::setBusForTesting(bus.connect(QStringLiteral("notification-client")));
        // This is just the client side. Nobody answers for the calendar service on this bus until
        // a test creates a FakeCalendarService; leaving that out is how the fallback is tested.
        QVCalendarService::setShared(std::make_shared<QVCalendarService>(bus.connect(QStringLiteral("calendar-client"))));
        // With no default reminder, the alarm of an event comes from the marks typed in the line.
        // A default of 900 seconds, for example, would add an alarm to timed events without marks.
        QVCalendarSetDefaultReminderSecondsForTesting(std::nullopt);
        // The handler reads "tomorrow" relative to the same value from which the tests work out
        // their expected dates, so the two cannot drift apart.
        QVZRCalendarTextInputHandler::setTodayDateForTesting(today);
        // The field code %f in a desktop entry is replaced by the path of one file, so what the
        // calendar program is asked to open shows up as an argument of the recorded run.
        desktopEntry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Planner"),
                                                   DesktopFixtures::execOf(planner.path, "%f"),
                                                   QStringLiteral("Name=Planner\n"));
        DesktopFixtures::setDefault(QStringLiteral("text/calendar"), QStringLiteral("org.test.Planner"));
        // The handler captures this fixture, so it must not stay installed longer than the fixture
        // lives; the previous one is kept for TearDown.
        previousBeep = QVSetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        QVSetBeepHandler(previousBeep);
        QVZRUserNotificationCenter::setBusForTesting(std::nullopt);
        QVCalendarService::setShared(nullptr);
        QVCalendarResetDefaultReminderForTesting();
        QVZRCalendarTextInputHandler::setTodayDateForTesting(QDateTime());
        QFile::remove(desktopEntry);
        // This deletes .calendars in the home folder with everything in it. The tests therefore
        // need a home folder that holds nothing worth keeping.
        for (const QString &folder : {QDir::homePath() + QStringLiteral("/.calendars"), QVEventStore::serviceDataFolder(),
                                      QVEventStore::handOverFolder()})
            QDir(folder).removeRecursively();
    }

    // The built-in task list of the calendar service.
    static void writeServiceTaskList()
    {
        const QString folder = QVEventStore::serviceDataFolder() + QStringLiteral("/tasks/system");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/tasks.ics"));
        // ASSERT_TRUE leaves the function it stands in, which has to return void for that. A
        // failure here ends this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A valid but empty calendar: iCalendar lines end in CR LF, and there is no task in it
        // yet.
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    }
    // The folder starts without any .ics file, so a test can count such files to learn how many
    // events were created. The name file is closed, and so written out, when the local QFile goes
    // at the return.
    static QString writeCalendarFolder()
    {
        const QString folder = QDir::homePath() + QStringLiteral("/.calendars/work");
        QDir().mkpath(folder);
        QFile name(folder + QStringLiteral("/displayname"));
        name.open(QIODevice::WriteOnly);
        name.write("Work");
        return folder;
    }
    // The second argument identifies the calendar. Here it is the name under which the service
    // knows the list, the one that turns up again in the recorded calls; the calendars kept in
    // folders pass their path there instead.
    static std::shared_ptr<QVZRCalendarItem> serviceTaskList()
    {
        return QVZRCalendarItem::calendarItem(nullptr, QStringLiteral("system-task-list"), QStringLiteral("Personal"),
                                              true, QColor(), QVZRCalendarItem::ReminderList);
    }
    // The server lives in this process, so its slot runs when the event loop turns, not when the
    // handler commits. The condition also holds if more than count have arrived; a test that wants
    // an exact number has to compare it afterwards.
    bool waitForNotifications(qsizetype count)
    {
        return QVTest::waitUntil([&] { return notifications.summaries.size() >= count; });
    }
    // The UTC form of iCalendar; the quotes make T and Z plain letters in the format. 12 June
    // 2024, 10:00 in Berlin (two hours ahead of UTC) gives 20240612T080000Z.
    static QString utc(const QDateTime &date)
    {
        return date.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    }

    // A runtime folder of this test's own: tests running side by side would
    // otherwise share one hand-over folder and remove each other's files.
    QTemporaryDir runtime;
    // Members are built in the order they are declared and destroyed in reverse. So the folder
    // exists before the variable names it, the bus and the recorder are built with the variable
    // set, and it is put back before the folder is removed.
    FakePrograms::EnvironmentGuard runtimeGuard{"XDG_RUNTIME_DIR", runtime.path().toUtf8()};
    PrivateBus bus;
    // QDBusConnection has no default constructor, so it is given a name here and replaced by the
    // real connection in SetUp.
    QDBusConnection server{QString()};
    NotificationServer notifications;
    DesktopFixtures::Recorder planner{QStringLiteral("planner")};
    QString desktopEntry;
    int beeps = 0;
    std::function<void()> previousBeep;
    // Today at 10:00 in the machine's zone.
    const QDateTime today{QDate::currentDate(), QTime(10, 0)};
};

} // namespace

TEST_F(CalendarCreation, AReminderGoesToTheServiceAndIsConfirmed)
{
    FakeCalendarService service(bus);
    ASSERT_TRUE(service.isValid());
    writeServiceTaskList();
    QVZRCalendarTextInputHandler handler(serviceTaskList());
    // No option asks for a reminder: the handler takes it from the kind of the calendar item,
    // ReminderList.
    EXPECT_TRUE(handler.isParsingReminderInput());
    EXPECT_EQ(handler.textInputTitle(), QStringLiteral("New Reminder in “Personal”"));

    const QString text = QStringLiteral("Call the plumber !!! @ tomorrow 9:00");
    // Options of 0 stand for Return without modifier keys. No text field is attached, so the
    // commit has to read the line itself.
    EXPECT_EQ(handler.commitTextInputWithString(text, 0, nullptr), quint64(QVZRTextInputCommitHideApplication));
    ASSERT_EQ(service.objects().size(), 1);
    // The whole list is compared, so this fixes the order (the list is opened before the task is
    // sent) and also that no other call was recorded.
    EXPECT_EQ(service.calls(), (QStringList{QStringLiteral("OpenTaskList system-task-list"),
                                            QStringLiteral("Open system-task-list"),
                                            QStringLiteral("CreateObjects system-task-list")}));
    // The service receives the bare VTODO component. The file handed to a calendar program, in the
    // next test, is wrapped in a VCALENDAR.
    const QString task = service.objects().first();
    const QDateTime due(today.date().addDays(1), QTime(9, 0));
    EXPECT_TRUE(task.startsWith(QStringLiteral("BEGIN:VTODO\r\n"))) << task.toStdString();
    // The line breaks on both sides pin the complete line: a summary that still carried "!!!" or
    // the date would not match.
    EXPECT_TRUE(task.contains(QStringLiteral("\r\nSUMMARY:Call the plumber\r\n"))) << task.toStdString();
    // Three marks give 1, the highest priority in iCalendar, where 9 is the lowest.
    EXPECT_TRUE(task.contains(QStringLiteral("\r\nPRIORITY:1\r\n"))) << task.toStdString();
    EXPECT_TRUE(task.contains(QStringLiteral("\r\nDUE:") + utc(due) + QStringLiteral("\r\n"))) << task.toStdString();
    // No alarm was typed, and parsing such a line yields none; the one at the due time is added
    // when the reminder is created. It is an absolute time, unlike the relative trigger of an
    // event.
    EXPECT_TRUE(task.contains(QStringLiteral("\r\nTRIGGER;VALUE=DATE-TIME:") + utc(due) + QStringLiteral("\r\n")))
        << task.toStdString();
    // The wait is an ASSERT because first() below needs a list that is not empty.
    ASSERT_TRUE(waitForNotifications(1));
    // The title, then the due date.
    EXPECT_TRUE(notifications.summaries.first().startsWith(QStringLiteral("New Reminder “Call the plumber” — Due: ")))
        << notifications.summaries.first().toStdString();

    // Command: the calendar program starts, nothing is announced.
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("Pay the plumber @ tomorrow 18:00"),
                                                QVZRLaunchOptionReveal, nullptr),
              quint64(QVZRTextInputCommitHideApplication));
    // Command still creates the reminder; what changes is the step after it, a program start in
    // place of the notification.
    EXPECT_EQ(service.objects().size(), 2);
    EXPECT_EQ(planner.waitForRuns().size(), 1);
    // Command, Option and Control: only logged.
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("Thank the plumber @ tomorrow 19:00"),
                                                QVZRLaunchOptionCommand | QVZRLaunchOptionOption
                                                    | QVZRLaunchOptionControl,
                                                nullptr),
              quint64(QVZRTextInputCommitHideApplication));
    // Still two: the third line was not sent to the service.
    EXPECT_EQ(service.objects().size(), 2);
    // Nothing further was announced: a notification for the reminder of the
    // first call only.
    QVTest::spinEventLoop();
    // Equality, after the event loop has turned, catches a late notification that
    // waitForNotifications would let through.
    EXPECT_EQ(notifications.summaries.size(), 1);
}

// No FakeCalendarService is created here, so the service's name has no owner on the bus. The task
// list file does exist, which shows that its presence on disk does not replace a running service.
TEST_F(CalendarCreation, WithoutTheServiceTheCalendarProgramGetsAPrivateFile)
{
    writeServiceTaskList();
    QVZRCalendarTextInputHandler handler(serviceTaskList());
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("Call the plumber @ tomorrow 9:00"), 0, nullptr),
              quint64(QVZRTextInputCommitHideApplication));
    const QList<FakePrograms::Run> runs = planner.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    ASSERT_EQ(runs.first().arguments.size(), 1);
    const QString file = runs.first().arguments.first();
    // The slash after the folder keeps a sibling folder whose name merely begins the same way from
    // passing.
    EXPECT_TRUE(file.startsWith(QVEventStore::handOverFolder() + u'/')) << file.toStdString();
    // Readable by the user alone.
    EXPECT_EQ(QFileInfo(file).permissions().toInt() & 0x0077, 0);
    // Qt holds each class of user in a hex digit, with group and others in the last two. Mode 0700
    // is 0x7700, and the mask leaves 0; mode 0755 is 0x7755 and would leave 0x55.
    EXPECT_EQ(QFileInfo(QVEventStore::handOverFolder()).permissions().toInt() & 0x0077, 0);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray content = written.readAll();
    EXPECT_TRUE(content.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(content.contains("SUMMARY:Call the plumber\r\n"));
}

TEST_F(CalendarCreation, AnEventGoesIntoItsFolderAsItWasLastShown)
{
    const QString folder = writeCalendarFolder();
    auto calendar = QVZRCalendarItem::calendarItem(nullptr, folder, QStringLiteral("Work"), true, QColor(),
                                                   QVZRCalendarItem::CalendarOfEvents);
    QVZRCalendarTextInputHandler handler(calendar);
    auto list = std::make_shared<QVZRItemListManager>();
    // The handler is given its list and its field before the first letter arrives, since the
    // preview made while typing is what the commit below relies on.
    handler.setItemListManager(list);
    QVSingleLineTextField field;
    handler.beginTextInputInTextField(&field);
    // The reading of the text before the last, spoiling, letter is created.
    const QString text = QStringLiteral("Lunch @ Cafe @ tomorrow 12:00 !15m!");
    for (const QString &typed : {text, text + QStringLiteral("x")}) {
        field.setText(typed);
        // The caret goes to the end because that decides the outcome: a spoiling letter typed at
        // the end keeps the last reading, one typed in the middle clears it.
        field.setSelectedRange({typed.size(), 0});
        handler.textInputDidChange(typed);
    }
    // The committed text is the spoiled one, ending in "!x", yet the event is written from the
    // reading that was last shown.
    EXPECT_EQ(handler.commitTextInputWithString(field.text(), 0, nullptr),
              quint64(QVZRTextInputCommitHideApplication));
    handler.endTextInput();

    // The filter leaves out the displayname file, which lies in the same folder.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(folder + u'/' + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    const QDateTime start(today.date().addDays(1), QTime(12, 0));
    EXPECT_TRUE(content.contains(QStringLiteral("\r\nBEGIN:VEVENT\r\n"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("\r\nSUMMARY:Lunch\r\n"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("\r\nLOCATION:Cafe\r\n"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("\r\nDTSTART:") + utc(start) + QStringLiteral("\r\n")));
    // No end was typed, so the event lasts an hour: 12:00 to 13:00, 3600 seconds.
    EXPECT_TRUE(content.contains(QStringLiteral("\r\nDTEND:") + utc(start.addSecs(3600)) + QStringLiteral("\r\n")));
    // The mark !15m! becomes an offset from the start, so the alarm moves along if the event is
    // moved later.
    EXPECT_TRUE(content.contains(QStringLiteral("\r\nTRIGGER:-PT15M\r\n"))) << content.toStdString();

    ASSERT_TRUE(waitForNotifications(1));
    EXPECT_TRUE(notifications.summaries.first().startsWith(QStringLiteral("“Lunch” at Cafe — ")))
        << notifications.summaries.first().toStdString();
    EXPECT_EQ(notifications.bodies.first(), QStringLiteral("\U0001F514 15 minutes before"));
}

TEST_F(CalendarCreation, ReturnWithoutAReadableLineCreatesNothing)
{
    const QString folder = writeCalendarFolder();
    auto calendar = QVZRCalendarItem::calendarItem(nullptr, folder, QStringLiteral("Work"), true, QColor(),
                                                   QVZRCalendarItem::CalendarOfEvents);
    QVZRCalendarTextInputHandler handler(calendar);
    auto list = std::make_shared<QVZRItemListManager>();
    // The list is needed even without a text field: the row that reports an unreadable line is put
    // there.
    handler.setItemListManager(list);
    // Empty: a beep, and the input ends.
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("  "), 0, nullptr),
              quint64(QVZRTextInputCommitEndTextInput));
    EXPECT_EQ(beeps, 1);
    // Unreadable: one row says so, the window stays.
    for (const QString &text : {QStringLiteral("Lunch"), QStringLiteral("Lunch @ blue")}) {
        // A result of 0 carries neither the hide nor the end flag. To the parser the two lines
        // differ, "Lunch" being incomplete and "Lunch @ blue" an error, but the user gets the same
        // message for both.
        EXPECT_EQ(handler.commitTextInputWithString(text, 0, nullptr), quint64(0)) << text.toStdString();
        // Still one row in the second round, so the message replaces the earlier row instead of
        // joining it.
        ASSERT_EQ(list->items().size(), 1);
        EXPECT_EQ(list->items().first()->originalName(),
                  QVLocalizedStringFromTable(QStringLiteral("_genericAlertMessage"), QStringLiteral("DateParser")));
    }
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files).isEmpty());
    // A calendar that has gone: nothing is written, the window still hides.
    QDir(folder).removeRecursively();
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("Lunch @ tomorrow 12:00"), 0, nullptr),
              quint64(QVZRTextInputCommitHideApplication));
    // The commit does not bring a deleted calendar back by creating its folder again.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(CalendarCreation, AReadOnlyCalendarRefusesTheNewEventAndSaysSo)
{
    const QString folder = writeCalendarFolder();
    // The index still holds the calendar as writable; the folder is not.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // The write permission has to return before TearDown, which could not empty the folder without
    // it. The guard runs when the test body ends, also after a failed ASSERT.
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    auto calendar = QVZRCalendarItem::calendarItem(nullptr, folder, QStringLiteral("Work"), true, QColor(),
                                                   QVZRCalendarItem::CalendarOfEvents);
    QStringList alerts;
    // The presenter takes the place of the dialog, so nothing waits for a click. It writes into a
    // local list by reference; the guard below is declared after that list and so removes the
    // presenter before the list is destroyed.
    const QVAlertPresenter previous = QVSetAlertPresenter([&](const QVAlertRequest &request) {
        alerts.append(request.messageText);
        return 0;
    });
    const auto restorePresenter = qScopeGuard([&] { QVSetAlertPresenter(previous); });
    QVZRCalendarTextInputHandler handler(calendar);
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("Lunch @ tomorrow 12:00"), 0, nullptr),
              quint64(QVZRTextInputCommitHideApplication));
    // Comparing with a list of one also proves that the alert came once.
    EXPECT_EQ(alerts, QStringList{QStringLiteral("“Work” is read-only: new events and reminders cannot be added to it")});
    // The owner kept the right to read and enter the folder, so an empty listing really means that
    // no file is there.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files).isEmpty());
    QVTest::spinEventLoop();
    EXPECT_TRUE(notifications.summaries.isEmpty());
}

TEST_F(CalendarCreation, SuperShowsTheNewEventInTheCalendarProgramWhicheverParserIsChosen)
{
    const QString folder = writeCalendarFolder();
    auto calendar = QVZRCalendarItem::calendarItem(nullptr, folder, QStringLiteral("Work"), true, QColor(),
                                                   QVZRCalendarItem::CalendarOfEvents);
    // User defaults outlast the test, so the key is removed at the end or later tests would run
    // with parser 2.
    const auto restore = qScopeGuard(
        [] { QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("CalendarEventParser")); });
    // 1 and 2 name programs this system does not have: the own parser reads
    // the line, and the new event is shown as with 0.
    int runs = 0;
    for (const qint64 parser : {0, 1, 2}) {
        SCOPED_TRACE(parser);
        // The setting is written before the handler is built, and each round has a handler of its
        // own, so none carries over the parser of the round before.
        QVUserDefaults::standardUserDefaults().setInteger(parser, QStringLiteral("CalendarEventParser"));
        QVZRCalendarTextInputHandler handler(calendar);
        EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("Lunch @ tomorrow 12:00"), QVZRLaunchOptionReveal,
                                                    nullptr),
                  quint64(QVZRTextInputCommitHideApplication));
        // Files add up over the rounds: one, two, then three. The same title and time are
        // committed each time, so this also shows that a new event does not overwrite an equal
        // one.
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files).size(), runs + 1);
        EXPECT_EQ(planner.waitForRuns(++runs).size(), runs);
    }
    // Shown, not announced.
    QVTest::spinEventLoop();
    EXPECT_TRUE(notifications.summaries.isEmpty());
}

TEST_F(CalendarCreation, AnEventAtFivePmTomorrowAsPeopleTypeIt)
{
    const QString folder = writeCalendarFolder();
    auto calendar = QVZRCalendarItem::calendarItem(nullptr, folder, QStringLiteral("Work"), true, QColor(),
                                                   QVZRCalendarItem::CalendarOfEvents);
    QVZRCalendarTextInputHandler handler(calendar);
    // The line is committed without having been typed, so no earlier preview can help: "at" has to
    // be skipped and 5pm read as 17:00 in this one reading.
    EXPECT_EQ(handler.commitTextInputWithString(QStringLiteral("Lunch @ tomorrow at 5pm"), 0, nullptr),
              quint64(QVZRTextInputCommitHideApplication));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(folder + u'/' + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    const QDateTime start(today.date().addDays(1), QTime(17, 0));
    EXPECT_TRUE(content.contains(QStringLiteral("\r\nSUMMARY:Lunch\r\n"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("\r\nDTSTART:") + utc(start) + QStringLiteral("\r\n")))
        << content.toStdString();
}

} // namespace zinnor

#include "CalendarCreationTest.moc"
