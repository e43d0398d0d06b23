/*
 * Checks calendar and reminder items against iCalendar files that the tests write under the home
 * folder. The fixture turns one task at a time into a file of its own, builds the list item for
 * that folder, and finds a reminder again by its identifier through the list's children. Data
 * therefore passes through the disk: a test writes its tasks before it asks for items, and a
 * change made by an item is checked in the file. The folder, the parser setting and a desktop
 * entry outlive a test object, so the fixture clears them after each test.
 */
#include "DesktopFixtures.h"
#include "ItemTestSupport.h"
#include "QVEventStore.h"
#include "QVUserDefaults.h"
#include "QVZRCalendarItem.h"
#include "QVZRReminderItem.h"
#include "QVZRStoredClassNames.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The body must end with its own CRLF, because END:VCALENDAR is joined directly to it.
QByteArray calendarText(const QByteArray &body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zinnor//Tests//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// The identifier is also the summary, so display names can be compared with identifiers. The extra
// lines are either empty or complete content lines with CRLF, such as "PRIORITY:1\r\n"; without
// the ending, END:VTODO would run into the last property.
QByteArray task(const QByteArray &uid, const QByteArray &lines)
{
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\n" + lines + "END:VTODO\r\n";
}

// The Z in the pattern is plain text and converts nothing, so the date is moved to UTC first:
// 09:00 at two hours ahead of UTC becomes T070000Z.
QByteArray utc(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

class CalendarItems : public ItemTest
{
protected:
    // Removes the whole .calendars folder, since a file left behind would show up in the lists of
    // the next test.
    void TearDown() override
    {
        ItemTest::TearDown();
        QDir(QDir::homePath() + QStringLiteral("/.calendars")).removeRecursively();
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("CalendarEventParser"));
        // Stays empty in tests that write no desktop entry, and then there is nothing to remove.
        if (!entry.isEmpty())
            QFile::remove(entry);
    }
    QString folder() const { return QDir::homePath() + QStringLiteral("/.calendars/todo"); }
    // The identifier names the file, so tasks with different identifiers lie side by side and a
    // second write with the same one replaces the first. The file is closed on return, which puts
    // its contents on disk before the caller reads the list.
    QString writeTask(const QByteArray &uid, const QByteArray &lines)
    {
        // Creates both folder levels and also succeeds when they exist, so a test can write
        // several tasks.
        QDir().mkpath(folder());
        const QString path = folder() + u'/' + QString::fromLatin1(uid) + QStringLiteral(".ics");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(calendarText(task(uid, lines)));
        return path;
    }
    std::shared_ptr<QVZRCalendarItem> list(bool writable = true)
    {
        return QVZRCalendarItem::calendarItem(nullptr, folder(), QStringLiteral("Todo"), writable, QColor(Qt::red),
                                              QVZRCalendarItem::ReminderList);
    }
    // Asks with 0x40 because the plain children hold completed reminders inside a sublist, where
    // this loop would not find them. Returns null when no reminder has the identifier.
    std::shared_ptr<QVZRReminderItem> reminder(const QByteArray &uid)
    {
        for (const auto &child : list()->children(0x40)) {
            if (auto item = std::dynamic_pointer_cast<QVZRReminderItem>(child); item && item->storedName() == uid)
                return item;
        }
        return nullptr;
    }
    // Path of the desktop entry a test has written, kept here so that TearDown can remove it.
    QString entry;
};

// Keeps the order of the items, so comparing the result checks sorting as well. The list must not
// contain null.
QStringList names(const QVZRItemList &items)
{
    QStringList found;
    for (const auto &item : items)
        found.append(item->displayName());
    return found;
}

QImage render(const QVZRItem &item, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Pixels the handler does not paint stay transparent black, which the colour test below counts
    // as not red.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.iconDrawingHandler()(painter, false, QRectF(0, 0, size, size));
    return image;
}

} // namespace

TEST_F(CalendarItems, KindsAndAccessNameTheCategoryTheActionAndWhatReturnDoes)
{
    // A null openAction means that the name is left unchecked, not that it must be empty.
    struct Case
    {
        quint64 type;
        bool writable;
        const char *category;
        const char *openAction;
        QVZRActionResponse response;
    };
    // Return on a writable item asks for text. A read-only list can still show its reminders,
    // while a read-only calendar has no children to show and fails. The completed reminders are
    // not writable either, yet their category carries no "(read-only)".
    const Case cases[] = {
        {QVZRCalendarItem::CalendarOfEvents, true, "Calendar", "New Event", QVZRActionResponseEnterText},
        {QVZRCalendarItem::CalendarOfEvents, false, "Calendar (read-only)", nullptr, QVZRActionResponseFailed},
        {QVZRCalendarItem::ReminderList, true, "Reminder List", "New Reminder", QVZRActionResponseEnterText},
        {QVZRCalendarItem::ReminderList, false, "Reminder List (read-only)", nullptr, QVZRActionResponseBrowseChildren},
        {QVZRCalendarItem::CompletedReminders, false, "Reminder List", nullptr, QVZRActionResponseBrowseChildren},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category);
        auto item = QVZRCalendarItem::calendarItem(nullptr, folder(), "Home", c.writable, Qt::blue, c.type);
        EXPECT_EQ(item->categoryName(), c.category);
        EXPECT_EQ(item->isReminderList(), c.type != QVZRCalendarItem::CalendarOfEvents);
        EXPECT_EQ(item->isPotentialSendToTargetItem(), c.writable);
        EXPECT_EQ(item->defaultTextInputHandlerClass(),
                  c.writable ? QString(QVZRStoredClassNames::CalendarTextInputHandler) : QString());
        if (c.openAction) {
            EXPECT_EQ(item->openActionName(), c.openAction);
        }
        EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), c.response);
        EXPECT_EQ(item->showChildrenActionName().isEmpty(), !item->isReminderList());
    }
}

// The completed task sits between the open ones by name, so plain name order would give a
// different result from the expected one.
TEST_F(CalendarItems, BrowsingAListShowsOpenRemindersThenTheCompletedOnes)
{
    writeTask("a-open", "");
    writeTask("b-done", "STATUS:COMPLETED\r\n");
    writeTask("c-open", "");
    const QVZRItemList children = list()->children();
    EXPECT_EQ(names(children), QStringList({"a-open", "c-open", "Completed"}));
    // The sublist must come last, after the open reminders, and is itself a calendar item of
    // another type.
    auto completed = std::dynamic_pointer_cast<QVZRCalendarItem>(children.last());
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->calendarItemType(), quint64(QVZRCalendarItem::CompletedReminders));
    // The sublist points at the same folder as its parent; the type is what makes it show the
    // completed tasks.
    EXPECT_EQ(completed->resourceLocator(), folder());
    EXPECT_TRUE(completed->subtitleForDisplayContext(nullptr).isEmpty());
    EXPECT_EQ(names(completed->children()), QStringList{"b-done"});
    // With 0x40 the completed reminder appears directly in the list, still after the open ones,
    // and there is no sublist.
    EXPECT_EQ(names(list()->children(0x40)), QStringList({"a-open", "c-open", "b-done"}));
    // A calendar has no children; a list that is gone has no reminders.
    EXPECT_TRUE(QVZRCalendarItem::calendarItem(nullptr, folder(), "C", true, Qt::red, 0)->children().isEmpty());
    EXPECT_TRUE(QVZRCalendarItem::calendarItem(nullptr, folder() + "-gone", "L", true, Qt::red, 3)->children().isEmpty());
}

TEST_F(CalendarItems, TheBadgeHasTheCalendarsColourAndItsSizeFollowsTheIcon)
{
    auto writable = list();
    auto completed = QVZRCalendarItem::calendarItem(nullptr, folder(), "Completed", false, Qt::red,
                                                    QVZRCalendarItem::CompletedReminders);
    // Bounds instead of exact values leave room for blending and smoothed edges.
    const auto isRed = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; };
    // 16 by 16: a badge of 10 by 10 at the bottom right.
    const QImage small = render(*writable, 16);
    // A badge of 10 in an icon of 16 begins at 6, so column 11 lies inside it and column 4 to its
    // left.
    EXPECT_TRUE(isRed(small.pixel(11, 10)));
    EXPECT_FALSE(isRed(small.pixel(4, 10)));
    // 32 by 32: half the icon.
    const QImage large = render(*writable, 32);
    EXPECT_TRUE(isRed(large.pixel(24, 23)));
    EXPECT_TRUE(isRed(large.pixel(19, 23)));
    // Half of 32 begins at column 16, so 24 and 19 are inside. A badge that kept the small icon's
    // proportion would be 20 wide, begin at column 12 and colour this pixel.
    EXPECT_FALSE(isRed(large.pixel(12, 23)));
    // The completed list was given the same red, yet it draws no badge.
    const QImage none = render(*completed, 32);
    EXPECT_FALSE(isRed(none.pixel(24, 23)));
}

TEST_F(CalendarItems, PrioritiesShowTheirLevel)
{
    // The rows take both ends of the high range, 1 and 4, then 5 for medium and 9 for low. A
    // priority of 0 gives the same empty label as a task without the property.
    const std::pair<QByteArray, QString> cases[] = {
        {"PRIORITY:1\r\n", "high"}, {"PRIORITY:4\r\n", "high"}, {"PRIORITY:5\r\n", "medium"},
        {"PRIORITY:9\r\n", "low"},  {"PRIORITY:0\r\n", ""},     {"", ""},
    };
    int index = 0;
    for (const auto &[line, label] : cases) {
        // A fresh identifier for each row, p0, p1 and so on, because the files of earlier rows are
        // still in the folder.
        const QByteArray uid = "p" + QByteArray::number(index++);
        writeTask(uid, line);
        auto item = reminder(uid);
        ASSERT_TRUE(item) << uid.constData();
        // Starts from a value that no label produces, so a range left untouched is noticed. For
        // "high" it must become 0 and 4.
        QVRange range{-1, -1};
        EXPECT_EQ(item->itemListLabeledExtraDetailsForDisplayContext(nullptr, &range), label) << line.constData();
        if (!label.isEmpty()) {
            EXPECT_EQ(range, (QVRange{0, label.size()}));
        }
    }
    EXPECT_EQ(QVZRReminderPriorityFromEventKit(6), 1);
}

TEST_F(CalendarItems, TheDetailLineTellsDueDateRecurrenceAndLocationAlarm)
{
    // Counted from the current day in local time, so the relative wording is the same whenever the
    // test runs.
    const QDateTime tomorrow(QDate::currentDate().addDays(1), QTime(9, 0));
    writeTask("weekly", "DUE:" + utc(tomorrow) + "\r\nRRULE:FREQ=WEEKLY\r\n");
    writeTask("daily", "DUE:" + utc(tomorrow) + "\r\nRRULE:FREQ=DAILY;INTERVAL=3\r\n");
    // This task has no due date, so its detail consists of the location part alone.
    writeTask("leave", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nPROXIMITY:DEPART\r\nLOCATION:Office\r\n"
                       "END:VALARM\r\n");
    writeTask("both", "DUE:" + utc(tomorrow) + "\r\nBEGIN:VALARM\r\nTRIGGER:PT0S\r\nPROXIMITY:ARRIVE\r\n"
                      "LOCATION:Home\r\nEND:VALARM\r\n");
    // The doubled backslash puts a backslash and an n into the file, the iCalendar escape for a
    // line break. The detail shows the break as a space.
    writeTask("notes", "DESCRIPTION:first line\\nsecond line\r\n");
    writeTask("done", "STATUS:COMPLETED\r\nDUE:" + utc(tomorrow) + "\r\n");

    const QString weekly = reminder("weekly")->primaryDetail();
    // Leaves out the first letter so that either capitalization matches.
    EXPECT_TRUE(weekly.contains(QStringLiteral("omorrow"))) << weekly.toStdString();
    EXPECT_TRUE(weekly.endsWith(QStringLiteral(", repeats every week"))) << weekly.toStdString();
    // An interval of 3 is spelled out with its number, while the weekly rule above has no interval
    // and reads "every week".
    EXPECT_TRUE(reminder("daily")->primaryDetail().endsWith(QStringLiteral(", repeats every 3 days")));
    EXPECT_EQ(reminder("leave")->primaryDetail(), QStringLiteral("➤ Leaving: Office"));
    EXPECT_TRUE(reminder("both")->primaryDetail().endsWith(QStringLiteral("  |  ➤ Arriving: Home")));
    EXPECT_EQ(reminder("notes")->primaryDetail(), QStringLiteral("first line second line"));
    auto done = reminder("done");
    // A completed reminder hides its due date, although the file has one.
    EXPECT_TRUE(done->primaryDetail().isEmpty());
    EXPECT_EQ(done->iconName(false), QStringLiteral("ReminderChecked"));
    EXPECT_EQ(reminder("weekly")->iconName(false), QStringLiteral("ReminderUnchecked"));
}

TEST_F(CalendarItems, AnOverdueReminderEmphasizesItsDueDate)
{
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    writeTask("late", "DUE:" + utc(yesterday) + "\r\nRRULE:FREQ=DAILY\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                      "TRIGGER;VALUE=DATE-TIME:" + utc(yesterday) + "\r\nEND:VALARM\r\n");
    // No due date here, just an alarm that lies a day ahead, which must not count as overdue.
    writeTask("soon", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:"
                      + utc(QDateTime::currentDateTime().addDays(1)) + "\r\nEND:VALARM\r\n");
    auto late = reminder("late");
    EXPECT_TRUE(late->isOverdue());
    EXPECT_EQ(late->iconName(false), QStringLiteral("ReminderOverdue"));
    QVRange range;
    const QString subtitle = late->itemListSubtitleForDisplayContext(nullptr, &range);
    // The emphasis covers the due date at the start and nothing that follows it in the subtitle.
    EXPECT_EQ(range, (QVRange{0, late->dueDateString().size()}));
    EXPECT_TRUE(subtitle.startsWith(late->dueDateString()));
    // With an empty due date the two checks above would hold as well, so the length must be
    // positive.
    EXPECT_GT(range.length, 0);
    EXPECT_FALSE(reminder("soon")->isOverdue());
}

TEST_F(CalendarItems, ReturnTicksAReminderOffAndOpensItAgain)
{
    // X-OTHER must survive when the item rewrites the file.
    const QString path = writeTask("done", "STATUS:COMPLETED\r\nCOMPLETED:20261201T100000Z\r\nX-OTHER:kept\r\n");
    auto item = reminder("done");
    ASSERT_TRUE(item && item->isCompleted());
    EXPECT_EQ(item->openActionName(), QStringLiteral("Mark as Incomplete"));
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseReloadList);
    // Asks the same item object again: its state changes at once, without reading the list anew.
    EXPECT_FALSE(item->isCompleted());
    EXPECT_EQ(item->openActionName(), QStringLiteral("Mark as Completed"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("STATUS:NEEDS-ACTION"));
    EXPECT_TRUE(written.contains("X-OTHER:kept"));
    // Looks for the completion time with its year. The plain word would say less, since it also
    // occurs in the status value.
    EXPECT_FALSE(written.contains("COMPLETED:2026"));
    // The list shows it among the open ones again.
    EXPECT_EQ(names(list()->children()), QStringList({"done", "Completed"}));
    // Text cannot be sent to a reminder.
    EXPECT_EQ(item->openInDisplayContext(nullptr, item, 0, nullptr), QVZRActionResponseFailed);

    // A reminder that has gone stays as shown.
    QFile::remove(path);
    // With the file present this would mark the reminder as completed. Without it the list is
    // still reloaded, but the state stays incomplete.
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseReloadList);
    EXPECT_FALSE(item->isCompleted());
}

TEST_F(CalendarItems, RevealingStartsTheCalendarProgramUnlessAnotherParserIsChosen)
{
    DesktopFixtures::Recorder program(QStringLiteral("planner"));
    // Kept in the fixture's field so that TearDown removes the entry.
    entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Planner"), DesktopFixtures::execOf(program.path, "%f"),
                                        QStringLiteral("Name=Planner\n"));
    DesktopFixtures::setDefault(QStringLiteral("text/calendar"), QStringLiteral("org.test.Planner"));
    writeTask("a", "");
    auto calendar = list();
    EXPECT_TRUE(calendar->canBeRevealed());
    EXPECT_EQ(calendar->revealActionName(), QStringLiteral("Show in Planner"));
    EXPECT_EQ(reminder("a")->revealActionName(), QStringLiteral("Show in Planner"));
    EXPECT_EQ(calendar->revealWithOptions(0), QVZRActionResponseDone);
    // The entry's command has a %f, but revealing a calendar passes no file, so the program gets
    // no arguments.
    EXPECT_EQ(program.waitForRuns().value(0).arguments, QStringList{});
    // The two other programs do not exist here: their choice reads with the
    // own parser, and the calendar program still shows the calendar.
    for (const qint64 parser : {1, 2}) {
        QVUserDefaults::standardUserDefaults().setInteger(parser, QStringLiteral("CalendarEventParser"));
        EXPECT_TRUE(calendar->canBeRevealed()) << parser;
    }
    // The same item could be revealed a moment ago, so the setting takes effect on existing items.
    QVUserDefaults::standardUserDefaults().setInteger(3, QStringLiteral("CalendarEventParser"));
    EXPECT_FALSE(calendar->canBeRevealed());
    EXPECT_EQ(QVZRReminderItem::reminderURLWithIdentifier("x-1").toString(), QStringLiteral("reminders://reminder/x-1"));
}

TEST_F(CalendarItems, OnlyAWritableListOffersToAddAReminder)
{
    writeTask("a", "");
    // This maker hands back the list it was given, so the comparison below shows that the reminder
    // passed its own list.
    QVZRReminderItem::setAddReminderActionMaker([](const std::shared_ptr<QVZRObject> &list) {
        return std::dynamic_pointer_cast<QVZRItem>(list);
    });
    // The maker is shared by all reminders and must be reset even when an assertion leaves the
    // test early.
    const auto restore = qScopeGuard([] { QVZRReminderItem::setAddReminderActionMaker(nullptr); });
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        const auto owner = list(writable);
        const QVZRItemList children = owner->children(0x40);
        ASSERT_FALSE(children.isEmpty());
        const auto action = children.first()->createNewContentAction();
        if (writable)
            EXPECT_EQ(action, owner);
        else
            EXPECT_EQ(action, nullptr);
    }
}

} // namespace zinnor
