// The calendar input: reading a typed line into an event or a reminder, the
// handler's preview, Tab and the alarm texts.
#include "DateParserTestSupport.h"
#include "QVKeySynthesizer.h"
#include "QVSingleLineTextField.h"
#include "QVUserDefaults.h"
#include "QVCalendarDefaults.h"
#include "QVZRCalendarInputParsing.h"
#include "QVZRCalendarItem.h"
#include "QVZRCalendarTextInputHandler.h"
#include "QVZRItemListManager.h"
#include "QVZRTextInputSuggestionItem.h"

#include <gtest/gtest.h>

namespace zinnor {

using namespace QVDateParserTest;

namespace {

using Parsing = QVZRCalendarTextInputHandlerParsingMethods;

class CalendarInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache of read tokens is static and would otherwise carry readings from one test into
        // the next.
        Parsing::resetParsedTokenCache();
        QVCalendarSetDefaultReminderSecondsForTesting(std::nullopt);
    }
    void TearDown() override
    {
        Parsing::resetParsedTokenCache();
        QVCalendarResetDefaultReminderForTesting();
        QVZRCalendarTextInputHandler::setTodayDateForTesting(QDateTime());
    }

    // Reads the text as an event on the fixed Wednesday. Emptying the cache first makes the result
    // depend on this text alone; a test about the cache itself has to call parseString directly.
    std::optional<QVZRCalendarInputEntry> event(const QString &text, QVError *error = nullptr) const
    {
        Parsing::resetParsedTokenCache();
        return Parsing::parseString(text, false, wednesday, error);
    }
    // Today is a parameter here because the time of day matters for reminders: one due today
    // without a time gets a different hour in the morning than in the afternoon.
    std::optional<QVZRCalendarInputEntry> reminder(const QString &text, const QDateTime &today,
                                                   QVError *error = nullptr) const
    {
        Parsing::resetParsedTokenCache();
        return Parsing::parseString(text, true, today, error);
    }
    // Seconds relative to the start of the event, negative before it, in the order in which the
    // parser lists the alarms.
    static QList<double> offsets(const QVZRCalendarInputEntry &entry)
    {
        QList<double> result;
        for (const QVZRCalendarAlarm &alarm : entry.alarms)
            result.append(alarm.relativeOffset);
        return result;
    }

    // Declared ahead of the date below, so the zone is set up before that date is made and is
    // destroyed after it.
    ScopedZone zone;
    // Wednesday 12 June 2024, 10:00 in Berlin.
    const QDateTime wednesday = berlin(2024, 6, 12, 10, 0);
};

// A list that keeps what the handler shows.
class RecordingList : public QVZRItemListManager
{
public:
    // Each call replaces the rows, and nothing is passed on to the base class, so tests must look
    // at rows and not at items().
    void setTextInputSuggestions(const ItemList &items, bool selectable) override
    {
        rows = items;
        rowsSelectable = selectable;
        ++updates;
    }
    QStringList titles() const
    {
        QStringList result;
        for (const auto &row : rows)
            result.append(row->originalName());
        return result;
    }
    QString label(qsizetype index) const
    {
        const auto row = std::dynamic_pointer_cast<QVZRTextInputSuggestionItem>(rows.value(index));
        return row ? row->label() : QStringLiteral("<none>");
    }
    ItemList rows;
    // Starts as true, so a test that finds false knows the handler passed it.
    bool rowsSelectable = true;
    int updates = 0;
};

} // namespace

TEST_F(CalendarInput, EventsTakeTitleLocationAndDateFromEitherSide)
{
    struct Case
    {
        const char16_t *text;
        const char *title;
        const char *location;
        // Start and end as describe() writes them, joined by an arrow, so one string covers both.
        const char *dates;
    };
    // The part that reads as a date may stand first, in the middle or last. Of the others the
    // first is the title and the second the location. An @ inside quotes does not separate, and
    // the quotes are not part of the title. Without a typed end the event lasts one hour.
    const Case cases[] = {
        {u"Lunch @ tomorrow 12:00", "Lunch", "", "2024-06-13 12:00 -> 2024-06-13 13:00"},
        {u"tomorrow 12:00 @ Lunch", "Lunch", "", "2024-06-13 12:00 -> 2024-06-13 13:00"},
        {u"Lunch @ Cafe @ tomorrow 12:00", "Lunch", "Cafe", "2024-06-13 12:00 -> 2024-06-13 13:00"},
        {u"Lunch @ tomorrow 12:00 @ Cafe", "Lunch", "Cafe", "2024-06-13 12:00 -> 2024-06-13 13:00"},
        {u"\"Meet @ home\" @ tomorrow 12:00", "Meet @ home", "", "2024-06-13 12:00 -> 2024-06-13 13:00"},
        // A connecting word inside the date, as people type it.
        {u"Lunch @ tomorrow at 5pm", "Lunch", "", "2024-06-13 17:00 -> 2024-06-13 18:00"},
    };
    for (const Case &test : cases) {
        const QString text = QString::fromUtf16(test.text);
        QVError error;
        const auto entry = event(text, &error);
        // An ASSERT, since the lines below dereference the entry; the parser's message is printed
        // to show why a line was refused.
        ASSERT_TRUE(entry) << text.toStdString() << " " << error.localizedDescription().toStdString();
        EXPECT_EQ(entry->title, QString::fromUtf8(test.title)) << text.toStdString();
        EXPECT_EQ(entry->location, QString::fromUtf8(test.location)) << text.toStdString();
        EXPECT_EQ(describe(entry->startOrDueDate) + QStringLiteral(" -> ") + describe(entry->endDate),
                  QString::fromUtf8(test.dates))
            << text.toStdString();
        EXPECT_FALSE(entry->isReminder);
        EXPECT_FALSE(entry->isAllDay);
    }

    // Both sides read as dates: the last one is the date.
    const auto days = event(QStringLiteral("Monday @ Tuesday"));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->title, QStringLiteral("Monday"));
    // The expected day comes from the date parser itself, given the same today, so this test
    // checks which side is chosen and leaves the question of which Tuesday is meant to the parser.
    const QList<QVDateParserResult> tuesday = QVDateParser(QVariantMap{{QVDateParserTodayDateKeys, wednesday}})
                                                  .parseFromString(QStringLiteral("Tuesday"));
    ASSERT_FALSE(tuesday.isEmpty());
    EXPECT_EQ(days->startOrDueDate, tuesday.first().startDate());
    // A day without a time makes an all-day event, unlike the timed lines above.
    EXPECT_TRUE(days->isAllDay);
}

TEST_F(CalendarInput, AlarmMarksAtTheEndOfTheDateBecomeAlarms)
{
    struct Case
    {
        const char *text;
        QList<double> offsets;
    };
    // Offsets are in seconds: 15 minutes are 15 * 60 = 900, and 1,5h, with a decimal comma, is 1.5
    // * 3600 = 5400. Several marks are kept in typed order, and !0! is an alarm at the start, not
    // the absence of one.
    const Case cases[] = {
        {"Lunch @ tomorrow 12:00 !15m!", {-900}},
        {"Lunch @ tomorrow 12:00 !1,5h!", {-5400}},
        {"Lunch @ tomorrow 12:00 !0!", {0}},
        {"Lunch @ tomorrow 12:00 !2d !15 min!", {-172800, -900}},
        // The earliest alarm an event takes: a year of 366 days before it.
        {"Lunch @ tomorrow 12:00 !366d!", {-31622400}},
        {"Lunch @ tomorrow 12:00", {}},
        // A mark with other text after it is dropped but gives no alarm.
        {"Lunch @ !15m! tomorrow 12:00", {}},
    };
    for (const Case &test : cases) {
        const auto entry = event(QString::fromUtf8(test.text));
        ASSERT_TRUE(entry) << test.text;
        // Whatever the marks, the date has to come out the same: they are taken off before the
        // rest is read as a date.
        EXPECT_EQ(describe(entry->startOrDueDate), QStringLiteral("2024-06-13 12:00")) << test.text;
        EXPECT_EQ(offsets(*entry), test.offsets) << test.text;
    }
}

TEST_F(CalendarInput, IncompleteOrUnreadableLinesGiveNothing)
{
    struct Case
    {
        const char *text;
        bool reminder;
        qint64 errorCode; // -1: no error
    };
    const QDateTime morning = berlin(2024, 6, 12, 7, 30);
    // Code -1 marks a line that is merely incomplete or has the wrong number of parts, so it gives
    // no entry but no error either. The limit for alarms is 366 days: 9000 hours are 375 days and
    // fail like 367 days. Reminders have no location, so a second @ is one too many, and they
    // refuse alarm marks.
    const Case cases[] = {
        {"a @ b @ c @ d", false, -1},
        {"Lunch", false, -1},
        {"@ tomorrow 12:00", false, -1},
        {"Lunch @ blue", false, 3},
        // Alarms beyond a year, up to a number too large for any float.
        {"Lunch @ tomorrow 12:00 !367d!", false, 4},
        {"Lunch @ tomorrow 12:00 !9000h!", false, 4},
        {"Lunch @ tomorrow 12:00 !999999999999999999999999999999999999999999999999999999999999h!", false, 4},
        {"Call the plumber @ Home @ tomorrow", true, -1},
        {"!!! @ tomorrow", true, -1},
        {"Call the plumber @ yesterday", true, 3},
        {"Call the plumber @ tomorrow !15m!", true, 1},
        {"Call the plumber @ blue", true, 2},
    };
    for (const Case &test : cases) {
        QVError error;
        // The cache is emptied by hand because this loop calls parseString itself, with the kind
        // taken from the table.
        Parsing::resetParsedTokenCache();
        const auto entry = Parsing::parseString(QString::fromUtf8(test.text), test.reminder, morning, &error);
        EXPECT_FALSE(entry) << test.text;
        // A missing entry alone does not tell the two outcomes apart. Callers have to look at the
        // error too, which stays null while the line is just unfinished.
        if (test.errorCode < 0) {
            EXPECT_TRUE(error.isNull()) << test.text;
        } else {
            EXPECT_EQ(error.domain(), QVZRCalendarInputParsingErrorDomain) << test.text;
            EXPECT_EQ(error.code(), test.errorCode) << test.text;
            EXPECT_FALSE(error.localizedDescription().isEmpty()) << test.text;
        }
    }
}

TEST_F(CalendarInput, RemindersTakePriorityMarksAndADueDate)
{
    const auto milk = reminder(QStringLiteral("Buy milk !!"), wednesday);
    ASSERT_TRUE(milk);
    EXPECT_EQ(milk->title, QStringLiteral("Buy milk"));
    // Marks map to iCalendar priorities, where a lower number is more urgent: ! is 9, !! is 5 and
    // !!! is 1. They are cut from the title.
    EXPECT_EQ(milk->reminderPriority, 5);
    // A reminder may do without a date, whereas an event line such as "Lunch" alone gives no
    // entry.
    EXPECT_FALSE(milk->startOrDueDate.isValid());
    EXPECT_TRUE(milk->isReminder);

    const auto plumber = reminder(QStringLiteral("Call the plumber !!! @ tomorrow 9:00"), wednesday);
    ASSERT_TRUE(plumber);
    EXPECT_EQ(plumber->title, QStringLiteral("Call the plumber"));
    EXPECT_EQ(plumber->reminderPriority, 1);
    EXPECT_EQ(describe(plumber->startOrDueDate), QStringLiteral("2024-06-13 09:00"));
    // The parser adds no alarm for the due time; that happens when the reminder is created.
    EXPECT_TRUE(plumber->alarms.isEmpty());

    const auto one = reminder(QStringLiteral("Water plants ! @ tomorrow"), wednesday);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->reminderPriority, 9);
    // A date without time is due at nine.
    EXPECT_EQ(describe(one->startOrDueDate), QStringLiteral("2024-06-13 09:00"));

    // Due today without a time: at nine, or at the next full hour after nine.
    const struct
    {
        QDateTime now;
        const char *due;
    } today[] = {{berlin(2024, 6, 12, 7, 30), "2024-06-12 09:00"}, {berlin(2024, 6, 12, 14, 20), "2024-06-12 15:00"}};
    for (const auto &test : today) {
        // The same words are read twice with a different time of day: 7:30 gives 9:00, and 14:20
        // gives 15:00, the next full hour. The helper empties the cache between the two, so the
        // second is a reading of its own.
        const auto due = reminder(QStringLiteral("Call the plumber @ today"), test.now);
        ASSERT_TRUE(due) << test.due;
        EXPECT_EQ(describe(due->startOrDueDate), QString::fromUtf8(test.due));
    }
}

TEST_F(CalendarInput, TheDatePositionOfTheLastReadingIsTriedFirst)
{
    // Called directly and not through event(), which would empty the cache this test is about.
    ASSERT_TRUE(Parsing::parseString(QStringLiteral("Lunch @ tomorrow"), false, wednesday));
    // The count is kept as a base, so the test depends on how many tokens are added and not on how
    // many a first reading stores.
    const qsizetype cached = Parsing::parsedTokenCacheCount();
    const auto entry = Parsing::parseString(QStringLiteral("Lunch @ tomorrow @ Cafe"), false, wednesday);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, QStringLiteral("Lunch"));
    EXPECT_EQ(entry->location, QStringLiteral("Cafe"));
    // The date has moved from the last part to the middle one and is still found. Without a time
    // the start is midnight.
    EXPECT_EQ(describe(entry->startOrDueDate), QStringLiteral("2024-06-13 00:00"));
    // Only the tokens not seen before were read: " tomorrow " and " Cafe".
    EXPECT_LE(Parsing::parsedTokenCacheCount(), cached + 2);
    Parsing::resetParsedTokenCache();
    EXPECT_EQ(Parsing::parsedTokenCacheCount(), 0);
}

TEST_F(CalendarInput, AlarmsAreDescribedInTheirLargestUnit)
{
    const struct
    {
        double offset;
        const char *text;
    } cases[] = {
        {-900, "15 minutes before"},   {-7200, "120 minutes before"}, {-9000, "2.5 hours before"},
        {-172800, "2 days before"},    {-86400, "1 day before"},      {0, "At time of event"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(QVZRCalendarTextInputHandler::alarmDescriptions({QVZRCalendarAlarm{test.offset, QDateTime()}}, false),
                  QStringList{QString::fromUtf8(test.text)})
            << test.offset;
    // Eight days, one hour and five minutes: the days split into one week and one day. Below, an
    // interval of no length gives an empty text, not "0 minutes".
    EXPECT_EQ(QVZRCalendarTextInputHandler::displayDateInterval(berlin(2024, 6, 12, 10, 0), berlin(2024, 6, 20, 11, 5)),
              QStringLiteral("1 week, 1 day, 1 hour, 5 minutes"));
    EXPECT_EQ(QVZRCalendarTextInputHandler::displayDateInterval(berlin(2024, 6, 12, 10, 0), berlin(2024, 6, 12, 10, 0)),
              QString());
}

TEST_F(CalendarInput, TheHandlerPreviewsWhatItReadAndKeepsItWhileALetterSpoilsTheEnd)
{
    // Relative day names are those of the real day.
    QVZRCalendarTextInputHandler::setTodayDateForTesting(QDateTime::currentDateTime());
    // The path need not exist: this test previews and never commits, so nothing is written there.
    auto calendar = QVZRCalendarItem::calendarItem(nullptr, QStringLiteral("/cal/work"), QStringLiteral("Work"), true,
                                                   QColor(), QVZRCalendarItem::CalendarOfEvents);
    QVZRCalendarTextInputHandler handler(calendar);
    EXPECT_FALSE(handler.isParsingReminderInput());
    EXPECT_EQ(handler.textInputTitle(), QStringLiteral("New Event in “Work”"));
    EXPECT_EQ(handler.textInputHistoryKey(), QStringLiteral("Calendar"));
    auto list = std::make_shared<RecordingList>();
    handler.setItemListManager(list);
    QVSingleLineTextField field;
    handler.beginTextInputInTextField(&field);

    // The handler is told last, when the field already holds the new text and caret, as the
    // position of the caret decides between keeping and clearing a reading.
    const auto type = [&](const QString &text, qsizetype caret) {
        field.setText(text);
        field.setSelectedRange({caret, 0});
        handler.textInputDidChange(text);
    };
    const QString lunch = QStringLiteral("Lunch @ tomorrow 12:00");
    type(lunch, lunch.size());
    // One row each for title, date and duration. The count is an ASSERT because at(0) below would
    // fail on an empty list.
    ASSERT_EQ(list->rows.size(), 3) << list->titles().join(u'|').toStdString();
    EXPECT_FALSE(list->rowsSelectable);
    EXPECT_EQ(list->titles().at(0), QStringLiteral("Lunch"));
    EXPECT_EQ(list->label(1), QStringLiteral("tomorrow"));
    EXPECT_EQ(list->label(2), QStringLiteral("1 hour"));
    // A copy, since the next call of the handler replaces the rows.
    const QStringList shown = list->titles();

    // A spoiling letter at the end keeps the reading.
    type(lunch + u'x', lunch.size() + 1);
    EXPECT_EQ(list->titles(), shown);
    // Typed in the middle, it clears it.
    type(QStringLiteral("Lunch @ tomxorrow 12:00"), 11);
    // The caret was at 11 of 23 characters, so the change was not at the end and the earlier
    // reading no longer describes the line.
    EXPECT_TRUE(list->rows.isEmpty());
    handler.endTextInput();
    // Ending the input empties the token cache, so the next input does not start from tokens of
    // this one.
    EXPECT_EQ(Parsing::parsedTokenCacheCount(), 0);
}

TEST_F(CalendarInput, TheDefaultReminderOfTheCalendarProgramJoinsTimedEvents)
{
    QVZRCalendarTextInputHandler::setTodayDateForTesting(wednesday);
    // 900 seconds are 15 minutes. The default is joined by parseTextInput of the handler, which
    // also fills in the texts of the alarms.
    QVCalendarSetDefaultReminderSecondsForTesting(900);
    auto calendar = QVZRCalendarItem::calendarItem(nullptr, QStringLiteral("/cal/work"), QStringLiteral("Work"), true,
                                                   QColor(), QVZRCalendarItem::CalendarOfEvents);
    QVZRCalendarTextInputHandler handler(calendar);
    const auto timed = handler.parseTextInput(QStringLiteral("Lunch @ tomorrow 12:00"), nullptr);
    ASSERT_TRUE(timed);
    EXPECT_EQ(offsets(*timed), QList<double>{-900});
    EXPECT_EQ(timed->alarmDescriptions, QStringList{QStringLiteral("15 minutes before")});
    // Its own marks replace it; all-day events get none.
    const auto marked = handler.parseTextInput(QStringLiteral("Lunch @ tomorrow 12:00 !0!"), nullptr);
    ASSERT_TRUE(marked);
    // The typed mark replaces the default: joined, the two would give two alarms.
    EXPECT_EQ(offsets(*marked), QList<double>{0});
    const auto allDay = handler.parseTextInput(QStringLiteral("Holiday @ tomorrow"), nullptr);
    ASSERT_TRUE(allDay);
    EXPECT_TRUE(allDay->alarms.isEmpty());
    // An all-day event ends, as shown, on its last day.
    EXPECT_EQ(describe(allDay->displayEndDate), QStringLiteral("2024-06-13 23:59"));
}

TEST_F(CalendarInput, TabCompletesTheSeparator)
{
    struct Case
    {
        bool reminder;
        const char *text;
        const char *after; // null: a beep, the text unchanged
    };
    // Tab adds what is missing of " @ ", closing an open quote first. An event takes two
    // separators, so with both present just a space follows, and after that a beep. A reminder
    // takes one, so its second part already beeps.
    const Case cases[] = {
        {false, "Lunch", "Lunch @ "},
        {false, "Lunch @", "Lunch @ "},
        {false, "\"Meet @ home", "\"Meet @ home\" @ "},
        {false, "Lunch @ Cafe @ tomorrow", "Lunch @ Cafe @ tomorrow "},
        {false, "Lunch @ Cafe @ tomorrow ", nullptr},
        {false, "   ", nullptr},
        {true, "Call the plumber", "Call the plumber @ "},
        {true, "Call the plumber @ tomorrow", nullptr},
    };
    int beeps = 0;
    // The handler refers to a local counter, so the previous one has to be back in place before
    // this function returns. The loop holds no ASSERT that could leave early and skip that.
    const auto previousBeep = QVSetBeepHandler([&beeps] { ++beeps; });
    for (const Case &test : cases) {
        auto calendar = QVZRCalendarItem::calendarItem(
            nullptr, QStringLiteral("/cal/x"), QStringLiteral("X"), true, QColor(),
            test.reminder ? QVZRCalendarItem::ReminderList : QVZRCalendarItem::CalendarOfEvents);
        QVZRCalendarTextInputHandler handler(calendar);
        QVSingleLineTextField field;
        handler.beginTextInputInTextField(&field);
        const QString text = QString::fromUtf8(test.text);
        field.setText(text);
        field.setSelectedRange({text.size(), 0});
        // The counter runs on through all cases, so each compares with its value just before the
        // key.
        const int beepsBefore = beeps;
        // The result is false whether the text was completed or refused; the difference shows in
        // the field and the beep.
        EXPECT_FALSE(handler.handleTabKeyEvent());
        if (test.after) {
            EXPECT_EQ(field.text(), QString::fromUtf8(test.after)) << test.text;
            // The caret ends up behind the added text with nothing selected, so typing goes
            // straight on with the next part.
            EXPECT_EQ(field.selectedRange(), (QVRange{field.text().size(), 0})) << test.text;
            EXPECT_EQ(beeps, beepsBefore) << test.text;
        } else {
            EXPECT_EQ(field.text(), text) << test.text;
            EXPECT_EQ(beeps, beepsBefore + 1) << test.text;
        }
        // The field is declared after the handler and destroyed before it. Ending the input here,
        // while the field still exists, keeps that order harmless.
        handler.endTextInput();
    }
    QVSetBeepHandler(previousBeep);
}

} // namespace zinnor
