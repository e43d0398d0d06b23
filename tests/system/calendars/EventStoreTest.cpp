/*
 * Checks how tasks and events are read from iCalendar text, found on disk, filtered, ticked off
 * and created. The reader tests work on text alone; most others write real files into ~/.calendars
 * and the calendar service's folders, put a QVEventStore over them and compare the files or
 * service calls that result. Saving takes two paths: a folder's item is written to a file there, a
 * service's item goes through the shared QVCalendarService. The fixture replaces that service with
 * a recording fake, or with a client on a private bus. Service and folders outlive a single test,
 * so teardown resets both.
 */
#include "QVEventStore.h"
#include "QVICalendarReader.h"
#include "QVSystemFacts.h"

#include "FakeCalendarService.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zinnor {

namespace {

// The body is set directly before the END line, so it must be empty or end with a line break. An
// empty body gives a valid calendar that holds no component.
QByteArray calendarText(const QByteArray &body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zinnor//Tests//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// The uid goes in as it is, so a caller escapes it where iCalendar asks for that. The summary is
// derived from it: uid "a" gives "Task a". The extra lines must bring their own line breaks.
QByteArray task(const QByteArray &uid, const QByteArray &lines)
{
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nSUMMARY:Task " + uid + "\r\n" + lines + "END:VTODO\r\n";
}

using QVTest::readFile;
using QVTest::writeFile;

// Takes the place of the calendar service and records what it is handed. Both calls succeed
// whatever they are given, so a save that fails while this fake is in place was refused by the
// store itself.
class FakeService : public QVCalendarService
{
public:
    // Off at first: a test that expects a service write has to switch it on.
    bool available = false;
    QList<QByteArray> modified;
    // Filled by modifyObject and createObject alike, one entry a call, in the order of the calls.
    QStringList sources;
    bool isAvailable() const override { return available; }
    bool modifyObject(const QString &sourceUid, QVEventStoreEntityType, const QByteArray &object, QVError *) override
    {
        sources.append(sourceUid);
        modified.append(object);
        return true;
    }
    bool createObject(const QString &sourceUid, QVEventStoreEntityType, const QByteArray &object, QVError *) override
    {
        sources.append(sourceUid);
        created.append(object);
        return true;
    }
    QList<QByteArray> created;
};

// Gives each test a fresh fake service and clears the folders afterwards. Tests write their files
// first and then create the store.
class EventStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service = std::make_shared<FakeService>();
        QVCalendarService::setShared(service);
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed. In CachedServiceTasks the shared
        // service holds a connection to the fixture's private bus, so it is let go while that bus
        // still exists.
        QVCalendarService::setShared(nullptr);
        for (const QString &folder : {QDir::homePath() + QStringLiteral("/.calendars"), QVEventStore::serviceSourcesFolder(),
                                      QVEventStore::serviceDataFolder(), QVEventStore::serviceCacheFolder()}) {
            // Entries of a folder without write permission cannot be deleted, so the permission is
            // given back first. Where there is no such folder the call merely fails.
            QFile::setPermissions(folder + QStringLiteral("/readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QDir(folder).removeRecursively();
        }
    }
    // The absolute path is also the identifier under which the store knows a folder calendar, so
    // tests pass it to reminders() and itemIdentifier().
    QString folder(const QString &name) const { return QDir::homePath() + QStringLiteral("/.calendars/") + name; }
    // The same object as the shared one, so a test can change its availability after the store was
    // created.
    std::shared_ptr<FakeService> service;
};

} // namespace

TEST(ICalendarReader, ReadsWhatTheListsShow)
{
    // Task a has a repeat rule, a fixed alarm and a relative one with a place; task b has a date
    // without a time and a rule the entry cannot express; the event has a time zone.
    const QByteArray text = calendarText(
        task("a", "PRIORITY:4\r\nDUE:20261217T090000Z\r\nRRULE:FREQ=DAILY;INTERVAL=3\r\n"
                  "DESCRIPTION:one\\ntwo\r\nLOCATION:Home\r\n"
                  "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20261217T083000Z\r\nEND:VALARM\r\n"
                  "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nPROXIMITY:DEPART\r\nLOCATION:Office\r\nEND:VALARM\r\n")
        + task("b", "STATUS:COMPLETED\r\nCOMPLETED:20261201T100000Z\r\nDUE;VALUE=DATE:20261130\r\n"
                    "RRULE:FREQ=HOURLY\r\nBEGIN:VALARM\r\nTRIGGER:-PT1H\r\nPROXIMITY:ARRIVE\r\nEND:VALARM\r\n")
        + "BEGIN:VEVENT\r\nUID:e\r\nSUMMARY:Lunch\r\nDTSTART;TZID=Europe/Berlin:20261217T120000\r\nEND:VEVENT\r\n");
    const QList<QVCalendarEntry> entries = QVICalendarReader::readEntries(text);
    ASSERT_EQ(entries.size(), 3);

    const QVCalendarEntry &open = entries[0];
    EXPECT_EQ(open.kind, QVCalendarEntry::Kind::Task);
    EXPECT_EQ(open.summary, "Task a");
    EXPECT_EQ(open.priority, 4);
    EXPECT_FALSE(open.completed);
    EXPECT_EQ(open.notes, "one\ntwo");
    // The due time comes back as local time. The expected value is converted the same way, so the
    // test holds in whatever time zone it runs.
    EXPECT_EQ(open.dueDateTime(), QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC).toLocalTime());
    ASSERT_EQ(open.recurrences.size(), 1);
    // DAILY is frequency 0. HOURLY, in the second task, has no number of its own and gives -1.
    EXPECT_EQ(open.recurrences[0].frequency, 0);
    EXPECT_EQ(open.recurrences[0].interval, 3);
    ASSERT_EQ(open.alarms.size(), 2);
    EXPECT_EQ(open.alarms[0].absoluteDate, QDateTime(QDate(2026, 12, 17), QTime(8, 30), Qt::UTC));
    EXPECT_EQ(open.alarms[0].proximity, 0);
    // Relative triggers are in seconds, negative before the due time: -PT15M is -(15 * 60) = -900.
    EXPECT_EQ(open.alarms[1].relativeOffset, -900);
    // Proximity is 0 for an alarm without a place, 1 for ARRIVE and 2 for DEPART.
    EXPECT_EQ(open.alarms[1].proximity, 2);
    EXPECT_EQ(open.alarms[1].locationTitle, "Office");

    const QVCalendarEntry &done = entries[1];
    EXPECT_TRUE(done.completed);
    EXPECT_EQ(done.dueDate, QDate(2026, 11, 30));
    // A due value of type DATE must leave the time unset instead of giving midnight, so that a
    // task due on a day can be told from one due at 0:00.
    EXPECT_FALSE(done.dueTime.has_value());
    EXPECT_EQ(done.recurrences.value(0).frequency, -1);
    // A location alarm without a place of its own takes the task's.
    EXPECT_EQ(done.alarms.value(0).proximity, 1);

    const QVCalendarEntry &event = entries[2];
    EXPECT_EQ(event.kind, QVCalendarEntry::Kind::Event);
    // An event has no DUE; its start fills the same fields. Noon in Berlin in December is 11:00
    // UTC, so dropping the TZID would show on a machine in another zone.
    EXPECT_EQ(event.dueDateTime(),
              QDateTime(QDate(2026, 12, 17), QTime(12, 0), QTimeZone("Europe/Berlin")).toLocalTime());
}

// An empty list alone could also mean a calendar without entries, so the error has to tell the two
// apart. The cases are no text, plain text, a well-formed vCard and a text one byte over the size
// limit.
TEST(ICalendarReader, TextsThatAreNoCalendarsGiveNothing)
{
    for (const QByteArray &text : {QByteArray(), QByteArray("hello"), QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n"),
                                   QByteArray(QVICalendarReader::maximumFileSize + 1, 'x')}) {
        QString error;
        // Only the first 20 bytes go into a failure message, because the last case is as long as
        // the size limit.
        EXPECT_TRUE(QVICalendarReader::readEntries(text, &error).isEmpty()) << text.left(20).constData();
        EXPECT_FALSE(error.isEmpty()) << text.left(20).constData();
    }
}

// The change is made in the text itself, so properties unknown to the reader survive, in the
// changed task and in its neighbour. Each change adds one to the sequence: 4 becomes 5 when ticked
// off and 6 when reopened.
TEST(ICalendarReader, TickingOffKeepsEveryOtherLineAndCountsTheSequence)
{
    const QByteArray text = calendarText(task("a", "SEQUENCE:4\r\nX-OTHER-APP;X-P=1:keep me\r\nDUE:20261217T090000Z\r\n")
                                         + task("b", "X-B:also kept\r\n"));
    const QDateTime when(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);
    const std::optional<QByteArray> done = QVICalendarReader::settingCompletion(text, "a", when);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->contains("X-OTHER-APP;X-P=1:keep me")) << done->constData();
    EXPECT_TRUE(done->contains("X-B:also kept"));
    EXPECT_TRUE(done->contains("SEQUENCE:5"));
    EXPECT_TRUE(done->contains("COMPLETED:20261216T100000Z"));
    QList<QVCalendarEntry> entries = QVICalendarReader::readEntries(*done);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].completed);
    EXPECT_FALSE(entries[1].completed);

    // A null date means reopening. It starts from the completed text, so it has to undo what the
    // first call added.
    const std::optional<QByteArray> reopened = QVICalendarReader::settingCompletion(*done, "a", QDateTime());
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->contains("STATUS:NEEDS-ACTION"));
    // The colon makes this look for the completion date: "STATUS:COMPLETED" has none after the
    // word and would not match. The status is checked by the line above.
    EXPECT_FALSE(reopened->contains("COMPLETED:"));
    EXPECT_TRUE(reopened->contains("SEQUENCE:6"));
    EXPECT_FALSE(QVICalendarReader::readEntries(*reopened).value(0).completed);

    // An unknown uid gives no text at all, so a caller cannot take an unchanged calendar for a
    // successful change.
    EXPECT_FALSE(QVICalendarReader::settingCompletion(text, "missing", when));
}

// Reading and editing must agree on which component a uid names. Each text is edited by the uid as
// the reader reports it and then read again.
TEST(ICalendarReader, TicksOffTheTaskTheLibraryReads)
{
    const QDateTime when(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);
    struct Case
    {
        QByteArray text;
        QString uid;
    };
    // The folded uid loses its line break and one space, so the second space stays and the result
    // is "long uid". SEQUENCE:2147483647 is the largest signed 32-bit number, so there is no room
    // to add one; that task must still come out completed.
    const Case cases[] = {
        // An escaped comma, a folded line, parameters, lower-case names,
        // the same uid in an alarm and an event first, bare line feeds.
        {calendarText(task("a\\,b", "")), "a,b"},
        {calendarText("BEGIN:VTODO\r\nUID:long\r\n  uid\r\nEND:VTODO\r\n"), "long uid"},
        {calendarText("begin:vtodo\r\nuid;X-P=1:low\r\nSEQUENCE:2147483647\r\nend:vtodo\r\n"), "low"},
        {calendarText("BEGIN:VEVENT\r\nUID:same\r\nEND:VEVENT\r\n"
                      + task("other", "BEGIN:VALARM\r\nUID:same\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n")
                      + task("same", "")),
         "same"},
        {"BEGIN:VCALENDAR\nBEGIN:VTODO\nUID:lf\nEND:VTODO\nEND:VCALENDAR\n", "lf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uid.toStdString());
        const std::optional<QByteArray> done = QVICalendarReader::settingCompletion(c.text, c.uid, when);
        ASSERT_TRUE(done);
        bool found = false;
        for (const QVCalendarEntry &entry : QVICalendarReader::readEntries(*done)) {
            if (entry.uid == c.uid && entry.kind == QVCalendarEntry::Kind::Task) {
                EXPECT_TRUE(entry.completed) << done->constData();
                found = true;
            } else {
                // The event and the task "other", whose alarm carries the uid "same", must stay
                // open; so must anything else that is not the task asked for.
                EXPECT_FALSE(entry.completed) << entry.uid.toStdString();
            }
        }
        // Without this the loop would also pass if the edit had lost the task.
        EXPECT_TRUE(found);
        // The edit keeps the kind of line break it finds: a text with bare line feeds must not
        // gain a CRLF.
        EXPECT_EQ(done->contains("\r\n"), c.text.contains("\r\n"));
    }
}

// Covers both places calendars come from. The type of a service calendar follows the group in its
// source file, that of a folder what its files hold.
TEST_F(EventStore, FindsServiceSourcesAndCalendarFolders)
{
    writeFile(QVEventStore::serviceSourcesFolder() + "/work-tasks.source",
              "[Data Source]\nDisplayName=Work\nEnabled=true\n\n[Task List]\nBackendName=local\nColor=#ff0000\n");
    // This source has no Enabled line and still counts. Its uid is system-calendar, while its data
    // lies in the folder calendar/system.
    writeFile(QVEventStore::serviceSourcesFolder() + "/system-calendar.source",
              "[Data Source]\nDisplayName=Mine\n\n[Calendar]\nColor=#00ff00\n");
    // A source with neither a task list nor a calendar group must not appear in the result.
    writeFile(QVEventStore::serviceSourcesFolder() + "/book.source", "[Data Source]\nDisplayName=Book\n\n[Address Book]\n");
    writeFile(QVEventStore::serviceDataFolder() + "/tasks/work-tasks/tasks.ics", calendarText(task("w", "")));
    // No source file describes this list; it is still found, under the title Personal and with the
    // identifier system-task-list that a later test uses.
    writeFile(QVEventStore::serviceDataFolder() + "/tasks/system/tasks.ics", calendarText(task("s", "")));
    writeFile(QVEventStore::serviceDataFolder() + "/calendar/system/calendar.ics", calendarText(""));
    // A folder of tasks is a list, one of events or none a calendar; an
    // account folder holds its collections.
    writeFile(folder("account/shopping/1.ics"), calendarText(task("milk", "")));
    writeFile(folder("account/shopping/displayname"), "Shopping\n");
    writeFile(folder("account/shopping/color"), "#0000ff\n");
    // A name without a calendar file is enough to make a collection, and with no tasks in it that
    // is a calendar.
    writeFile(folder("account/birthdays/displayname"), "Birthdays");

    QVEventStore store;
    QStringList found;
    for (const QVEventStoreCalendar &calendar : store.calendars())
        found.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(calendar.title, calendar.entityType == QVEventStoreEntityType::Reminder ? "list" : "calendar",
                              calendar.color.name(), calendar.writable ? "writable" : "read-only"));
    // The order is checked too: first the calendars of the service, then the folders, here each
    // group by title. A calendar without a colour shows as #000000, which is what QColor::name()
    // gives for an unset colour.
    EXPECT_EQ(found, QStringList({"Mine calendar #00ff00 writable", "Personal list #000000 writable",
                                  "Work list #ff0000 writable", "Birthdays calendar #000000 writable",
                                  "Shopping list #0000ff writable"}));
    // Service calendars are asked for by the uid of their source, folder calendars by their path.
    EXPECT_EQ(store.reminders("work-tasks", QVEventStore::ReminderFilter::All).value(0).externalIdentifier, "w");
    EXPECT_EQ(store.reminders(folder("account/shopping"), QVEventStore::ReminderFilter::All).value(0).entry.summary,
              "Task milk");
}

// The store is handed out only when there is a calendar of the kind asked for, so callers have to
// expect null. One folder with one task is enough for reminders but not for events.
TEST_F(EventStore, WithoutCalendarsThereIsNoStore)
{
    QVError error;
    EXPECT_EQ(QVEventStoreWithAccessToEntityType(QVEventStoreEntityType::Reminder, &error), nullptr);
    EXPECT_EQ(error.domain(), QVEventStoreErrorDomain);
    EXPECT_EQ(error.localizedDescription(), "No calendars found");
    writeFile(folder("todo/a.ics"), calendarText(task("a", "")));
    EXPECT_NE(QVEventStoreWithAccessToEntityType(QVEventStoreEntityType::Reminder), nullptr);
    // A list is no calendar.
    EXPECT_EQ(QVEventStoreWithAccessToEntityType(QVEventStoreEntityType::Event), nullptr);
}

TEST_F(EventStore, FiltersTasksAndSkipsFilesItCannotRead)
{
    writeFile(folder("todo/1.ics"), calendarText(task("open", "")));
    writeFile(folder("todo/2.ics"), calendarText(task("done", "STATUS:COMPLETED\r\n")));
    // A text cut off in the middle, and after it a file of 20 * 1048576 = 20971520 blanks: neither
    // may keep the store from reading 5.ics.
    writeFile(folder("todo/3.ics"), "BEGIN:VCALENDAR\r\nthis is not");
    writeFile(folder("todo/4.ics"), QByteArray(20 << 20, ' '));
    // IN-PROCESS counts as incomplete. The uid holds a slash, as the folder's path does, which the
    // identifier below has to cope with.
    writeFile(folder("todo/5.ics"), calendarText(task("also/open", "STATUS:IN-PROCESS\r\n")));
    QVEventStore store;
    // Returns the uids in the store's own order, so the comparisons below also check that items
    // follow their file names.
    const auto uids = [&](QVEventStore::ReminderFilter filter) {
        QStringList found;
        for (const QVEventStoreItem &item : store.reminders(folder("todo"), filter))
            found.append(item.externalIdentifier);
        return found;
    };
    EXPECT_EQ(uids(QVEventStore::ReminderFilter::Incomplete), QStringList({"open", "also/open"}));
    EXPECT_EQ(uids(QVEventStore::ReminderFilter::Completed), QStringList({"done"}));
    EXPECT_EQ(uids(QVEventStore::ReminderFilter::All), QStringList({"open", "done", "also/open"}));
    const QString identifier = QVEventStore::itemIdentifier(folder("todo"), "also/open");
    ASSERT_TRUE(store.reminderWithIdentifier(identifier));
    EXPECT_EQ(store.reminderWithIdentifier(identifier)->path, folder("todo/5.ics"));
    // The folder exists but the uid does not: no item comes back, not just any item of that list.
    EXPECT_FALSE(store.reminderWithIdentifier(folder("todo") + "/missing"));
}

TEST_F(EventStore, TogglingAFolderTaskRewritesItsFile)
{
    writeFile(folder("todo/1.ics"), calendarText(task("a", "X-KEEP:yes\r\n")));
    QVEventStore store;
    const QString identifier = QVEventStore::itemIdentifier(folder("todo"), "a");
    QVError error;
    ASSERT_TRUE(store.saveReminderCompletion(identifier, QDateTime::currentDateTimeUtc(), &error))
        << error.localizedDescription().toStdString();
    // Asked of the same store that saved, so what it read earlier must not hide the change.
    EXPECT_TRUE(store.reminderWithIdentifier(identifier)->entry.completed);
    ASSERT_TRUE(store.saveReminderCompletion(identifier, QDateTime(), &error));
    const QByteArray written = readFile(folder("todo/1.ics"));
    EXPECT_TRUE(written.contains("STATUS:NEEDS-ACTION"));
    EXPECT_TRUE(written.contains("X-KEEP:yes"));
    // The task had no SEQUENCE, which counts as 0: ticking off makes it 1, reopening 2.
    EXPECT_TRUE(written.contains("SEQUENCE:2"));
    // Nothing may be left beside the task's file, such as a temporary file or a backup.
    EXPECT_EQ(QDir(folder("todo")).entryList(QDir::Files), QStringList{"1.ics"});
}

TEST_F(EventStore, ReadOnlyFoldersAreReadOnlyListsThatAreNotWritten)
{
    writeFile(folder("readonly/1.ics"), calendarText(task("a", "")));
    // Reading and entering stay allowed, so the task is still listed. Only the folder's permission
    // is changed, not that of 1.ics, so it is the folder that decides whether the list is
    // writable.
    QFile::setPermissions(folder("readonly"), QFile::ReadOwner | QFile::ExeOwner);
    QVEventStore store;
    ASSERT_EQ(store.calendars().size(), 1);
    EXPECT_FALSE(store.calendars().first().writable);
    QVError error;
    EXPECT_FALSE(store.saveReminderCompletion(QVEventStore::itemIdentifier(folder("readonly"), "a"),
                                              QDateTime::currentDateTimeUtc(), &error));
    // The refused save must not show as completed in the store either.
    EXPECT_FALSE(store.reminders(folder("readonly"), QVEventStore::ReminderFilter::All).value(0).entry.completed);
}

// The service owns these files, so the store hands it the changed task instead of writing. With
// the service absent the save fails with a reason and nothing is sent.
TEST_F(EventStore, ServiceTasksAreWrittenThroughTheService)
{
    writeFile(QVEventStore::serviceDataFolder() + "/tasks/system/tasks.ics",
              calendarText(task("s", "X-KEEP:yes\r\n") + task("t", "")));
    const QByteArray before = readFile(QVEventStore::serviceDataFolder() + "/tasks/system/tasks.ics");
    QVEventStore store;
    const QString identifier = QVEventStore::itemIdentifier("system-task-list", "s");
    QVError error;
    EXPECT_FALSE(store.saveReminderCompletion(identifier, QDateTime::currentDateTimeUtc(), &error));
    EXPECT_EQ(error.localizedDescription(), "Evolution Data Server is not running");
    EXPECT_TRUE(service->modified.isEmpty());

    // The store was created before this, so it must ask for availability at each save and not
    // remember the first answer.
    service->available = true;
    ASSERT_TRUE(store.saveReminderCompletion(identifier, QDateTime::currentDateTimeUtc(), &error));
    ASSERT_EQ(service->modified.size(), 1);
    EXPECT_EQ(service->sources, QStringList{"system-task-list"});
    const QByteArray &object = service->modified.first();
    // Only the single component is sent, without the calendar around it and without the other task
    // of the file.
    EXPECT_TRUE(object.startsWith("BEGIN:VTODO")) << object.constData();
    EXPECT_TRUE(object.contains("UID:s"));
    EXPECT_FALSE(object.contains("UID:t"));
    EXPECT_TRUE(object.contains("STATUS:COMPLETED"));
    EXPECT_TRUE(object.contains("X-KEEP:yes"));
    // The service writes its own file.
    EXPECT_EQ(readFile(QVEventStore::serviceDataFolder() + "/tasks/system/tasks.ics"), before);
}

namespace {

// A task list of a remote account, whose tasks the service holds only in
// its cache database: one bare component per row, as the service keeps them.
void writeCachedTaskList(const QString &uid, const QList<QByteArray> &objects)
{
    // Only the source and the cache are written, no tasks.ics, so a task the store finds can come
    // from nowhere but the database.
    writeFile(QVEventStore::serviceSourcesFolder() + u'/' + uid + ".source",
              "[Data Source]\nDisplayName=Work\nEnabled=true\n\n[Task List]\nBackendName=caldav\n");
    const QString path = QVEventStore::serviceCacheFolder() + "/tasks/" + uid + "/cache.db";
    // SQLite creates a missing database file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *database = nullptr;
    // A failing ASSERT returns from the function it stands in, which is why this helper returns
    // void.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database, "CREATE TABLE ECacheObjects (ECacheUID TEXT, ECacheOBJ TEXT)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    for (const QByteArray &object : objects) {
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(database, "INSERT INTO ECacheObjects VALUES ('', ?)", -1, &statement, nullptr),
                  SQLITE_OK);
        // Parameters are numbered from 1. Binding spares the quoting of the object's text, and
        // SQLITE_TRANSIENT makes SQLite take a copy of it.
        sqlite3_bind_text(statement, 1, object.constData(), int(object.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        // sqlite3_close() refuses to close a connection that still has open statements, so each
        // one is finalized first.
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
}

// Puts the real QVCalendarService in place of the recording fake and lets it talk to a fake
// service on a private bus, so the D-Bus calls themselves are tested.
class CachedServiceTasks : public EventStore
{
protected:
    void SetUp() override
    {
        // Must come first: the base class installs its own fake as the shared service and would
        // otherwise replace the one set below.
        EventStore::SetUp();
        ASSERT_TRUE(bus.isValid());
        ASSERT_TRUE(calendarService.isValid());
        QVCalendarService::setShared(std::make_shared<QVCalendarService>(bus.connect(QStringLiteral("store"))));
        writeCachedTaskList("work", {task("remote", "X-KEEP:yes\r\n"), task("other", "")});
    }
    // Declared before the fake service, which is built from it; members are destroyed in reverse
    // order, so the bus also outlasts the service.
    PrivateBus bus;
    FakeCalendarService calendarService{bus};
    const QString identifier = QVEventStore::itemIdentifier("work", "remote");
};

} // namespace

// Ticking off a task that only the service's cache holds hands the service
// the cached task, completed, through the calendar interface.
TEST_F(CachedServiceTasks, TickingOffATaskModifiesItInTheService)
{
    const QString cache = QVEventStore::serviceCacheFolder() + "/tasks/work/cache.db";
    const QByteArray before = readFile(cache);
    QVEventStore store;
    ASSERT_TRUE(store.reminderWithIdentifier(identifier));
    // Month, day, hour, minute and second all differ, so a swapped field would show in
    // COMPLETED:20310304T050607Z.
    const QDateTime completion(QDate(2031, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
    QVError error;
    ASSERT_TRUE(store.saveReminderCompletion(identifier, completion, &error))
        << error.localizedDescription().toStdString();
    // The task list has to be opened before it can be changed, and one save makes exactly these
    // three calls.
    EXPECT_EQ(calendarService.calls(),
              (QStringList{"OpenTaskList work", "Open work", "ModifyObjects work"}));
    ASSERT_EQ(calendarService.objects().size(), 1);
    const QString object = calendarService.objects().first();
    EXPECT_TRUE(object.startsWith("BEGIN:VTODO\r\n")) << object.toStdString();
    // Each line is looked for together with the line breaks around it, so a part of a longer line
    // does not count.
    for (const char *line : {"UID:remote", "STATUS:COMPLETED", "COMPLETED:20310304T050607Z", "PERCENT-COMPLETE:100",
                             "X-KEEP:yes"})
        EXPECT_TRUE(object.contains(QStringLiteral("\r\n%1\r\n").arg(QLatin1String(line)))) << line;
    EXPECT_FALSE(object.contains("UID:other"));
    // The service writes its own cache.
    EXPECT_EQ(readFile(cache), before);
}

// A service that refuses the change leaves the task open and gives its
// reason.
TEST_F(CachedServiceTasks, AServiceThatRefusesLeavesTheTaskOpenAndSaysWhy)
{
    calendarService.refuseChanges(QStringLiteral("The server refused the change"));
    QVEventStore store;
    QVError error;
    EXPECT_FALSE(store.saveReminderCompletion(identifier, QDateTime::currentDateTimeUtc(), &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The server refused the change"));
    // The third call is the change itself, so the list was opened and the refusal came from there.
    EXPECT_EQ(calendarService.calls().value(2), QStringLiteral("ModifyObjects work"));
    ASSERT_TRUE(store.reminderWithIdentifier(identifier));
    EXPECT_FALSE(store.reminderWithIdentifier(identifier)->entry.completed);
}

TEST_F(EventStore, ANewItemIsWrittenWholeOrNotAtAll)
{
    // A folder with a name and no tasks counts as a calendar, so events can be saved into it.
    writeFile(folder("events/displayname"), "Events\n");
    const QString identifier = folder("events");
    QVEventStoreNewItem large;
    // 256 * 1024 = 262144 characters cannot fit under the 16384-byte limit set below, so the write
    // is sure to be cut off.
    large.title = QString(256 * 1024, u'x');
    large.startDate = QDateTime::currentDateTimeUtc();

    // The writer is killed by the file-size limit in the middle of its write.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::alarm(60); // a child that hangs ends all the same
        // SIGXFSZ ends a process with a core dump by default; the limit of 0 keeps that file from
        // being written.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Set in the child only, after the fork, so the test's own process can still write files
        // of full size.
        const rlimit small{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        // The save is expected not to return. If it does, _exit() ends the child without running
        // the parent's cleanup or the remaining tests a second time.
        QVEventStore().saveNewItem(identifier, large, nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    // A child that got as far as _exit(0) fails here. One ended by its alarm passes this check but
    // fails the next, which asks for the signal by number.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // No cut item for the calendar program to read.
    EXPECT_TRUE(QDir(identifier).entryList({QStringLiteral("*.ics")}, QDir::Files).isEmpty());

    QVEventStoreNewItem lunch;
    lunch.title = QStringLiteral("Lunch");
    lunch.startDate = QDateTime::currentDateTimeUtc();
    QVError error;
    ASSERT_TRUE(QVEventStore().saveNewItem(identifier, lunch, nullptr, &error)) << qPrintable(error.toString());
    const QStringList written = QDir(identifier).entryList({QStringLiteral("*.ics")}, QDir::Files);
    // The interrupted save and this one used the same folder, so a single file shows that only the
    // finished item counts.
    ASSERT_EQ(written.size(), 1);
    const QString path = identifier + u'/' + written.first();
    EXPECT_TRUE(readFile(path).endsWith("END:VCALENDAR\r\n"));
    // The finished item must be readable by others, mode 0644, as a new file is under a umask of
    // 022; a temporary file's usual 0600 would not pass. The mask leaves out the bits Qt reports
    // for the current user.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

TEST_F(EventStore, ServiceSourcesThatOnlyReadTakeNothing)
{
    struct Case
    {
        const char *uid;
        const char *source;
        bool writable;
    };
    // The kind of backend decides: local and caldav take new items, webcal, contacts and weather
    // do not. The last case shows that Writable=false overrules a local backend.
    const Case cases[] = {
        {"mine", "[Calendar]\nBackendName=local\n", true},
        {"shared", "[Calendar]\nBackendName=caldav\n", true},
        {"holidays", "[Calendar]\nBackendName=webcal\n", false},
        {"birthdays", "[Calendar]\nBackendName=contacts\n", false},
        {"forecast", "[Calendar]\nBackendName=weather\n", false},
        {"imported", "[Calendar]\nBackendName=local\n\n[Local Backend]\nCustomFile=/tmp/x.ics\nWritable=false\n",
         false},
    };
    for (const Case &c : cases) {
        const QString uid = QString::fromLatin1(c.uid);
        writeFile(QVEventStore::serviceSourcesFolder() + u'/' + uid + ".source",
                  "[Data Source]\nDisplayName=" + QByteArray(c.uid) + "\nEnabled=true\n\n" + c.source);
        writeFile(QVEventStore::serviceDataFolder() + "/calendar/" + uid + "/calendar.ics", calendarText(""));
    }
    // With the service available, a refused save can only be due to the source.
    service->available = true;
    const QVEventStore store;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uid);
        const std::optional<QVEventStoreCalendar> calendar = store.calendarWithIdentifier(QString::fromLatin1(c.uid));
        ASSERT_TRUE(calendar);
        EXPECT_EQ(calendar->writable, c.writable);
        QVEventStoreNewItem item;
        item.title = QStringLiteral("Lunch");
        item.startDate = QDateTime::currentDateTimeUtc();
        QVError error;
        // The list of created objects grows from case to case, so each case compares with the
        // count before its own save.
        const qsizetype before = service->created.size();
        EXPECT_EQ(store.saveNewItem(calendar->identifier, item, nullptr, &error), c.writable);
        if (c.writable) {
            EXPECT_EQ(service->created.size(), before + 1);
        } else {
            // Refused with a reason the user can read, the service never asked.
            EXPECT_EQ(service->created.size(), before);
            // The message names the calendar by its display name, which these sources set to the
            // uid.
            EXPECT_EQ(error.localizedDescription(),
                      QStringLiteral("“%1” is read-only: new events and reminders cannot be added to it")
                          .arg(QString::fromLatin1(c.uid)));
        }
    }
}

namespace {

// A calendar service that owns its name and takes every call, but never
// answers: one that hangs.
class SilentCalendarService : public QDBusVirtualObject
{
public:
    explicit SilentCalendarService(PrivateBus &bus)
        : m_connection(bus.connect(QStringLiteral("silent-calendar")))
    {
        // SubPath sends calls for paths below this one here as well. The name is registered after
        // the object, so whoever sees the service can already reach it.
        m_registered = m_connection.registerVirtualObject(QStringLiteral("/org/gnome/evolution/dataserver"), this,
                                                          QDBusConnection::SubPath)
                       && m_connection.registerService(QStringLiteral("org.gnome.evolution.dataserver.Calendar8"));
        // The test's thread is blocked while it waits for an answer, so the calls are taken on a
        // thread with an event loop of its own.
        moveToThread(&m_thread);
        m_thread.start();
    }
    ~SilentCalendarService() override
    {
        // Unregistered first, so that no new call arrives during destruction. The thread must then
        // have ended before its QThread member is destroyed.
        m_connection.unregisterObject(QStringLiteral("/org/gnome/evolution/dataserver"));
        m_thread.quit();
        m_thread.wait();
    }
    bool isValid() const { return m_registered; }
    QString introspect(const QString &) const override { return QString(); }
    // True tells Qt the message was dealt with, so it sends no reply of its own. With false the
    // caller would get an error at once and nothing would hang.
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }

private:
    QDBusConnection m_connection;
    QThread m_thread;
    bool m_registered = false;
};

} // namespace

// Saving into a service that hangs gives up with an error instead of
// holding Zinnor for good.
TEST(CalendarService, AServiceThatNeverAnswersFailsTheSave)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    SilentCalendarService silent(bus);
    ASSERT_TRUE(silent.isValid());
    QVCalendarService service(bus.connect(QStringLiteral("calendar-client")));
    // The name has an owner, so the service counts as available; the failure below therefore comes
    // from the missing answer and not from an absent service.
    ASSERT_TRUE(service.isAvailable());
    QVError error;
    // Returns only when the client gives up waiting, so this test takes as long as the client's
    // time limit.
    EXPECT_FALSE(service.createObject(QStringLiteral("personal"), QVEventStoreEntityType::Event,
                                      "BEGIN:VEVENT\r\nUID:1\r\nEND:VEVENT\r\n", &error));
    EXPECT_FALSE(error.isNull());
}

} // namespace zinnor
