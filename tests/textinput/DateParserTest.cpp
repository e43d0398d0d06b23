/*
 * Feeds QVDateParser short texts against a fixed current moment and compares what comes back,
 * mostly as Berlin wall-clock strings. The fixture switches the process to one time zone while a
 * test runs, and its helpers build a new parser per call, so one text cannot influence the next.
 * What a text means depends on three inputs together: the text, the moment taken as today, and the
 * locales in their order. Later tests build parsers themselves to check settings, length limits,
 * asynchronous parsing, the recognizer cache and parsing from several threads. The asynchronous
 * ones have handlers write to locals and wait for the answer before they compare.
 */
#include "DateParserTestSupport.h"
#include "QVDateParser.h"
#include "QVDispatchQueue.h"
#include "QVICURegularExpression.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <thread>

namespace zinnor {

using namespace QVDateParserTest;

namespace {

// gtest makes a new fixture object for each test, so the zone is set before the test body and
// restored after it, also when an ASSERT leaves the body early.
class DateParserTest : public ::testing::Test
{
protected:
    // Builds a parser, uses it once and drops it. Tests that need state to persist, such as
    // settings or changed locales, hold a parser of their own instead.
    static QList<QVDateParserResult> parse(const QString &text, const QDateTime &today,
                                           const QStringList &locales = standardLocales())
    {
        return QVDateParser(locales, today).parseFromString(text);
    }

    // The first result, described; "none" when there is none.
    static std::string first(const QString &text, const QDateTime &today,
                             const QStringList &locales = standardLocales())
    {
        // Turning "no result" into a word lets one table hold readable and unreadable texts side
        // by side, and a mismatch prints both dates.
        const QList<QVDateParserResult> results = parse(text, today, locales);
        return results.isEmpty() ? "none" : describe(results.constFirst()).toStdString();
    }

    // The first all-day result, described; "none" when there is none.
    static std::string firstAllDay(const QString &text, const QDateTime &today,
                                   const QStringList &locales = standardLocales())
    {
        // Skips timed readings that rank ahead of the day. The text "3", for example, gives 03:00
        // to 04:00 first and the whole day 3 July further down.
        for (const QVDateParserResult &result : parse(text, today, locales))
            if (result.isAllDayEvent())
                return describe(result).toStdString();
        // Here "none" does not mean that the text was unreadable: timed results may still exist
        // and were passed over.
        return "none";
    }

    // Changes ICU's default zone and the TZ variable for the whole process, so the guard has to
    // cover the entire test and not a single parse. berlin() and describe() name their zone
    // themselves and do not depend on it.
    ScopedZone zone;
    // Wednesday 12 June 2024, 10:00 in Berlin.
    const QDateTime wednesday = berlin(2024, 6, 12, 10, 0);
};

// One row of a table: the text to parse and the description expected for the first result, or
// "none".
struct Case
{
    // UTF-16, so that umlauts and Japanese can stand in the table. QString::fromUtf16() gets no
    // length and reads up to the terminating zero.
    const char16_t *text;
    const char *expected;
};

} // namespace

// A text counts when a reading consumes all of it; a readable beginning is not enough.
TEST_F(DateParserTest, TextThatNoReadingConsumesGivesNoResult)
{
    // In order: nothing, separators alone, a time followed by an unknown word, an unknown word
    // that contains the known "morgen", an hour that does not fit "am", and a day that April does
    // not have. "13 pm", in contrast, is accepted as 13:00 in the time tests below.
    for (const char16_t *text : {u"", u" .,", u"3pm foo", u"übermorgen", u"13 am", u"31.4."})
        EXPECT_TRUE(parse(QString::fromUtf16(text), wednesday).isEmpty()) << QString::fromUtf16(text).toStdString();
}

// The yes-or-no question follows the same rule as a full parse, despite the "begins with" in the
// method's name.
TEST_F(DateParserTest, TellsWhetherTextIsADateOrTime)
{
    QVDateParser parser(standardLocales(), wednesday);
    EXPECT_TRUE(parser.stringBeginsWithValidDateOrTimeSequence(QStringLiteral("fri 10")));
    // Letter case plays no part, neither in the word nor in the "PM".
    EXPECT_TRUE(parser.stringBeginsWithValidDateOrTimeSequence(QStringLiteral("Tomorrow 3PM")));
    // "fri" alone would be a date, but the unreadable rest turns the answer to false.
    EXPECT_FALSE(parser.stringBeginsWithValidDateOrTimeSequence(QStringLiteral("fri foo")));
    // A null string must be answered with false as well.
    EXPECT_FALSE(parser.stringBeginsWithValidDateOrTimeSequence(QString()));
}

// A time without an end or a duration lasts one hour, so 14:30 ends at 15:30; a range or a
// duration replaces that hour.
TEST_F(DateParserTest, ReadsTimesAndTimeRanges)
{
    // The edge cases are in the suffixes. In "3-5pm" the "pm" covers both ends, giving 15:00 to
    // 17:00, while plain "3-5" starts with the morning. "11pm-1am" ends on the next day. "24h" is
    // 00:00 of today, not of tomorrow, and "12 am" is the same midnight. In "3pm 2h" the second
    // part is a duration, so the end is 17:00.
    const Case cases[] = {
        {u"14:30", "2024-06-12 14:30 -> 2024-06-12 15:30"},     {u"3-5", "2024-06-12 03:00 -> 2024-06-12 05:00"},
        {u"3-5pm", "2024-06-12 15:00 -> 2024-06-12 17:00"},     {u"12 am", "2024-06-12 00:00 -> 2024-06-12 01:00"},
        {u"12 pm", "2024-06-12 12:00 -> 2024-06-12 13:00"},     {u"13 pm", "2024-06-12 13:00 -> 2024-06-12 14:00"},
        {u"1430hrs", "2024-06-12 14:30 -> 2024-06-12 15:30"},   {u"11pm-1am", "2024-06-12 23:00 -> 2024-06-13 01:00"},
        {u"24h", "2024-06-12 00:00 -> 2024-06-12 01:00"},       {u"3pm 2h", "2024-06-12 15:00 -> 2024-06-12 17:00"},
        {u"14.30 uhr", "2024-06-12 14:30 -> 2024-06-12 15:30"},
    };
    // The text is streamed into the message because the expected string alone does not tell which
    // row failed.
    for (const Case &test : cases)
        EXPECT_EQ(first(QString::fromUtf16(test.text), wednesday), std::string(test.expected))
            << QString::fromUtf16(test.text).toStdString();
}

// An ambiguous text must offer all its readings; the morning time comes first.
TEST_F(DateParserTest, ABareNumberIsATimeOnEitherClockOrADay)
{
    // value(0) gives an empty string for an empty list, so a parse without results fails the
    // comparison below instead of reading past the end.
    const QStringList results = describe(parse(QStringLiteral("3"), wednesday));
    EXPECT_EQ(results.value(0), "2024-06-12 03:00 -> 2024-06-12 04:00");
    // For the two other readings presence counts, not rank. The day is 3 July because 3 June has
    // already passed on 12 June.
    EXPECT_TRUE(results.contains(QStringLiteral("2024-06-12 15:00 -> 2024-06-12 16:00")));
    EXPECT_TRUE(results.contains(QStringLiteral("2024-07-03 00:00 -> 2024-07-04 00:00 all-day")));
}

// The result list is free of duplicates even though several ways through the text arrive at the
// same start and end.
TEST_F(DateParserTest, ListsAResultReachedByManyReadingsOnce)
{
    const QList<QVDateParserResult> results = parse(QStringLiteral("14:30"), wednesday);
    const QVDateParserResult expected = result(berlin(2024, 6, 12, 14, 30), berlin(2024, 6, 12, 15, 30), false);
    // Exactly one: the check fails when the result is missing as well as when it is repeated.
    EXPECT_EQ(results.count(expected), 1);
}

TEST_F(DateParserTest, TwoEqualTimesAreNoRange)
{
    // 10:00-10:00 on one clock is no range; on the 12-hour clock 10 am to
    // 10 pm and back are, and so is the 10th to the 10th of next month.
    const QList<QVDateParserResult> results = parse(QStringLiteral("10-10"), wednesday);
    // Compares the complete list, so order and absence count too: a 10:00 to 10:00 entry would
    // fail here. The all-day end is exclusive, so the last day, 10 July, is stored as midnight of
    // 11 July.
    EXPECT_EQ(describe(results),
              QStringList({QStringLiteral("2024-06-10 00:00 -> 2024-07-11 00:00 all-day"),
                           QStringLiteral("2024-06-12 22:00 -> 2024-06-13 10:00"),
                           QStringLiteral("2024-06-12 10:00 -> 2024-06-12 22:00")}));
}

// A day number without a month takes the nearest such day that is not before today.
TEST_F(DateParserTest, CompletesADayAloneFromToday)
{
    // Seen from 10 June the 5th is past, so the month moves on to July. On 5 June the number means
    // today itself, and on 3 June it is two days ahead in the same month.
    EXPECT_EQ(firstAllDay(QStringLiteral("5"), berlin(2024, 6, 10, 9)), "2024-07-05 00:00 -> 2024-07-06 00:00 all-day");
    EXPECT_EQ(firstAllDay(QStringLiteral("5"), berlin(2024, 6, 5, 9)), "2024-06-05 00:00 -> 2024-06-06 00:00 all-day");
    EXPECT_EQ(firstAllDay(QStringLiteral("5"), berlin(2024, 6, 3, 9)), "2024-06-05 00:00 -> 2024-06-06 00:00 all-day");
    // Moving on from December must also carry the year: 5 January 2025.
    EXPECT_EQ(firstAllDay(QStringLiteral("5"), berlin(2024, 12, 10, 9)),
              "2025-01-05 00:00 -> 2025-01-06 00:00 all-day");
}

// Without a year, a day and month stays in the current year when it lies ahead or only a little
// back, and moves to the next year when it lies far back. An explicit year is taken as given.
TEST_F(DateParserTest, ReadsADayAndMonthAsRecentPastOrNextToCome)
{
    const QDateTime june10 = berlin(2024, 6, 10, 9);
    // Seen from 10 June 2024, 1 May is 40 days back and stays in 2024, while 1 February is 130
    // days back and becomes 2025. The two-digit year 99 becomes 1999. 29 February is accepted with
    // the leap year 2024 written out, and 31 April is refused.
    const Case cases[] = {
        {u"1.5.", "2024-05-01 00:00 -> 2024-05-02 00:00 all-day"},
        {u"1.2.", "2025-02-01 00:00 -> 2025-02-02 00:00 all-day"},
        {u"1.8.", "2024-08-01 00:00 -> 2024-08-02 00:00 all-day"},
        {u"1.6.2024", "2024-06-01 00:00 -> 2024-06-02 00:00 all-day"},
        {u"1 juni 2024", "2024-06-01 00:00 -> 2024-06-02 00:00 all-day"},
        {u"1.6.99", "1999-06-01 00:00 -> 1999-06-02 00:00 all-day"},
        {u"2024-06-01", "2024-06-01 00:00 -> 2024-06-02 00:00 all-day"},
        {u"31.4.", "none"},
        {u"29.2.2024", "2024-02-29 00:00 -> 2024-03-01 00:00 all-day"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(first(QString::fromUtf16(test.text), june10), std::string(test.expected))
            << QString::fromUtf16(test.text).toStdString();
    // February 2025 has 28 days ("29.2" still reads as the 29th at 2:00).
    EXPECT_EQ(firstAllDay(QStringLiteral("29.2."), june10), "none");
}

// Every result, best first, of texts that hold a year, read by a parser of
// each locale alone on Wednesday 12 June 2024: the digits after a day and
// month are the year, never a time of day, and the digits of one number are
// never split between month and day.
TEST_F(DateParserTest, ReadsDayMonthAndYearInEachLocale)
{
    // Unlike Case, a row names its locale and holds the complete result list; an empty list means
    // that the text must not be readable at all. The refusals matter most: "1.6. 2025" gives
    // nothing, neither a year after the blank nor the time 20:25, whereas "1.6. 1430" does become
    // 14:30. In en_GB the day comes first, so "1/6/25" is 1 June 2025.
    const struct
    {
        const char *locale;
        const char16_t *text;
        QStringList expected;
    } cases[] = {
        {"en_GB", u"3rd june 2025", {"2025-06-03 00:00 -> 2025-06-04 00:00 all-day"}},
        {"en_GB", u"3 june 2025", {"2025-06-03 00:00 -> 2025-06-04 00:00 all-day"}},
        {"en_GB", u"3rd june", {"2024-06-03 00:00 -> 2024-06-04 00:00 all-day"}},
        {"en_GB", u"3rd june 14:30", {"2024-06-03 14:30 -> 2024-06-03 15:30"}},
        {"en_GB", u"1/6/25", {"2025-06-01 00:00 -> 2025-06-02 00:00 all-day"}},
        {"de_DE", u"1.6.25", {"2025-06-01 00:00 -> 2025-06-02 00:00 all-day"}},
        {"de_DE", u"1.6.2025", {"2025-06-01 00:00 -> 2025-06-02 00:00 all-day"}},
        {"de_DE", u"3. juni 2025", {"2025-06-03 00:00 -> 2025-06-04 00:00 all-day"}},
        {"de_DE", u"1.6. 2025", {}},
        {"de_DE", u"1.6. 14:30", {"2024-06-01 14:30 -> 2024-06-01 15:30"}},
        // Far from any year near today: a time of day on the 24-hour clock.
        {"de_DE", u"1.6. 1430", {"2024-06-01 14:30 -> 2024-06-01 15:30"}},
        {"ja_JP", u"15日", {"2024-06-15 00:00 -> 2024-06-16 00:00 all-day"}},
        {"ja_JP", u"1月5日", {"2025-01-05 00:00 -> 2025-01-06 00:00 all-day"}},
        {"ja_JP", u"2025年6月15日", {"2025-06-15 00:00 -> 2025-06-16 00:00 all-day"}},
        {"ja_JP", u"6月15日 2025", {}},
        {"ja_JP", u"明日 午後3時", {"2024-06-13 15:00 -> 2024-06-13 16:00"}},
    };
    // Each row is parsed with its locale alone, so no other language can supply a reading that
    // hides a gap.
    for (const auto &test : cases) {
        const QString text = QString::fromUtf16(test.text);
        // Joining the descriptions compares number, order and content in one step and prints both
        // lists on a mismatch.
        EXPECT_EQ(describe(parse(text, wednesday, {QString::fromLatin1(test.locale)})).join(u'\n').toStdString(),
                  test.expected.join(u'\n').toStdString())
            << test.locale << " " << text.toStdString();
    }
}

// The end of a range is completed from its start, not from today: after 15 December the "5." is 5
// January 2025, although 5 July 2024 would be nearer to 10 June.
TEST_F(DateParserTest, ReadsADateRangeAcrossTheYear)
{
    const QList<QVDateParserResult> results = parse(QStringLiteral("15.12. - 5."), berlin(2024, 6, 10, 9));
    // The exclusive end of a range whose last day is the 5th is the 6th. Other readings may exist,
    // so the list is searched and not compared.
    EXPECT_TRUE(results.contains(result(berlin(2024, 12, 15), berlin(2025, 1, 6), true)))
        << describe(results).join(u'\n').toStdString();
}

// Relative days are counted from Wednesday 12 June 2024.
TEST_F(DateParserTest, ReadsWeekdaysAndRelativeDays)
{
    // "next friday" is the coming one, the 14th, and it takes "next week" to reach the 21st. "this
    // monday" may lie in the past: it is the 10th, in the current week. "last week tue" is the
    // Tuesday of the week before, the 4th. A weekday combined with times, as in "fri 10-12", takes
    // its date from the weekday and both ends from the range.
    const Case cases[] = {
        {u"next friday", "2024-06-14 00:00 -> 2024-06-15 00:00 all-day"},
        {u"friday next week", "2024-06-21 00:00 -> 2024-06-22 00:00 all-day"},
        {u"this monday", "2024-06-10 00:00 -> 2024-06-11 00:00 all-day"},
        {u"last week tue", "2024-06-04 00:00 -> 2024-06-05 00:00 all-day"},
        {u"morgen", "2024-06-13 00:00 -> 2024-06-14 00:00 all-day"},
        {u"yesterday", "2024-06-11 00:00 -> 2024-06-12 00:00 all-day"},
        {u"nächsten freitag", "2024-06-14 00:00 -> 2024-06-15 00:00 all-day"},
        {u"Mittwoch, 19. Juni 2024", "2024-06-19 00:00 -> 2024-06-20 00:00 all-day"},
        {u"tomorrow 3pm", "2024-06-13 15:00 -> 2024-06-13 16:00"},
        {u"fri 10-12", "2024-06-14 10:00 -> 2024-06-14 12:00"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(first(QString::fromUtf16(test.text), wednesday), std::string(test.expected))
            << QString::fromUtf16(test.text).toStdString();
    // Read by en_US alone, with the day after the month name. 3 September lies ahead of 12 June,
    // so the year stays 2024.
    EXPECT_EQ(first(QStringLiteral("sept 3"), wednesday, {QStringLiteral("en_US")}),
              "2024-09-03 00:00 -> 2024-09-04 00:00 all-day");
}

// Words such as "at", "um" or the Japanese particles may join two parts without changing the
// meaning, but they do not count as a part themselves.
TEST_F(DateParserTest, ConnectingWordsBetweenPartsReadAsWithoutThem)
{
    // Pairs a phrase with the same content written without connecting words; both are parsed and
    // must agree in their first result.
    const struct
    {
        const char16_t *phrase;
        const char16_t *plain;
    } cases[] = {
        {u"tomorrow at 5pm", u"tomorrow 5pm"},
        {u"noon", u"12:00"},
        {u"tomorrow noon", u"tomorrow 12:00"},
        {u"next friday at 10:30", u"next friday 10:30"},
        {u"am Montag um 14 Uhr", u"montag 14 uhr"},
        {u"morgen um 9", u"morgen 9"},
        {u"明日の午後3時", u"明日 午後3時"},
        {u"明日 10時から12時", u"明日 10時-12時"},
    };
    for (const auto &test : cases) {
        const QString phrase = QString::fromUtf16(test.phrase);
        const std::string expected = first(QString::fromUtf16(test.plain), wednesday);
        // If neither text were readable, both sides would be "none" and the comparison below would
        // pass without showing anything.
        EXPECT_NE(expected, "none") << phrase.toStdString();
        EXPECT_EQ(first(phrase, wednesday), expected) << phrase.toStdString();
    }
    // Two pairs are also tied to fixed dates, which catches a mistake that both spellings share.
    EXPECT_EQ(first(QStringLiteral("tomorrow at 5pm"), wednesday), "2024-06-13 17:00 -> 2024-06-13 18:00");
    EXPECT_EQ(first(QString::fromUtf16(u"明日 10時から12時"), wednesday), "2024-06-13 10:00 -> 2024-06-13 12:00");
    // A duration alone is read where the paths take one, as reminders do.
    const QVDateParser durations(QVariantMap{{QVDateParserTodayDateKeys, wednesday},
                                             {QVDateParserResultPaths, QVariantMap{{QStringLiteral("drs"), 1}}}});
    const QStringList inThreeDays = describe(durations.parseFromString(QStringLiteral("in 3 days")));
    // The lists are compared next, and two empty lists would be equal.
    EXPECT_FALSE(inThreeDays.isEmpty());
    EXPECT_EQ(inThreeDays, describe(durations.parseFromString(QStringLiteral("3 days"))));
    // A connecting word is no part of its own.
    for (const char16_t *text : {u"at", u"tomorrow at", u"um", u"の", u"afternoon"})
        EXPECT_EQ(first(QString::fromUtf16(text), wednesday), "none") << QString::fromUtf16(text).toStdString();
}

// A weekday name that matches today does not mean today.
TEST_F(DateParserTest, TodaysOwnWeekdayIsAWeekAwayEitherWay)
{
    // 14 June 2024 is itself a Friday. "next friday" and plain "friday" both step to the 21st,
    // "last friday" back to the 7th.
    const QDateTime friday = berlin(2024, 6, 14, 10);
    EXPECT_EQ(first(QStringLiteral("next friday"), friday), "2024-06-21 00:00 -> 2024-06-22 00:00 all-day");
    EXPECT_EQ(first(QStringLiteral("last friday"), friday), "2024-06-07 00:00 -> 2024-06-08 00:00 all-day");
    EXPECT_EQ(first(QStringLiteral("friday"), friday), "2024-06-21 00:00 -> 2024-06-22 00:00 all-day");
}

// With Japanese at the head of the list, its day, afternoon and half-hour notations must still be
// read as a whole.
TEST_F(DateParserTest, JapaneseFirstReadsJapaneseTimes)
{
    const QStringList japaneseFirst{QStringLiteral("ja_JP"), QStringLiteral("de_DE"), QStringLiteral("en_US")};
    EXPECT_EQ(first(QString::fromUtf16(u"明日 午後3時"), wednesday, japaneseFirst),
              "2024-06-13 15:00 -> 2024-06-13 16:00");
    EXPECT_EQ(first(QString::fromUtf16(u"2024年6月20日"), wednesday, japaneseFirst),
              "2024-06-20 00:00 -> 2024-06-21 00:00 all-day");
    // The suffix adds thirty minutes to the hour, so the time is 3:30 and the default hour ends it
    // at 4:30.
    EXPECT_EQ(first(QString::fromUtf16(u"3時半"), wednesday, japaneseFirst), "2024-06-12 03:30 -> 2024-06-12 04:30");
}

// Days have to be counted on the calendar and not as blocks of 24 hours, because the Sunday in
// between has 25 hours.
TEST_F(DateParserTest, NextWeekdayAcrossTheEndOfSummerTimeKeepsItsDay)
{
    // Saturday 25 October 2025, 00:30; summer time ends on Sunday the 26th.
    const QDateTime saturday = berlin(2025, 10, 25, 0, 30);
    // The coming Friday is six days away. Six times 24 hours after Saturday 00:30 would be
    // Thursday 30 October, 23:30 in winter time, and the result would show the wrong day.
    EXPECT_EQ(first(QStringLiteral("next friday"), saturday), "2025-10-31 00:00 -> 2025-11-01 00:00 all-day");
    // The same holds with a time of day: 9:00 means the clock on that Friday, after the change.
    EXPECT_EQ(first(QStringLiteral("friday 9:00"), saturday), "2025-10-31 09:00 -> 2025-10-31 10:00");
}

// A weekday at the end of a range is moved on by weeks until it no longer lies before the start.
TEST_F(DateParserTest, RangeEndingOnAWeekdayStepsWholeCalendarWeeks)
{
    // Wednesday 22 October 2025: "fr" is Friday the 24th, before the start,
    // so the range ends a week later, on the 31st, after the change to winter
    // time on the 26th.
    const QList<QVDateParserResult> results = parse(QStringLiteral("30.10.2025 - fr"), berlin(2025, 10, 22, 10));
    // Adding 168 hours to midnight of the 24th would give 23:00 on the 30th. A calendar week gives
    // the 31st, whose exclusive end is midnight of 1 November.
    EXPECT_TRUE(results.contains(result(berlin(2025, 10, 30), berlin(2025, 11, 1), true)))
        << describe(results).join(u'\n').toStdString();
}

// An empty list resets the parser to its defaults instead of leaving it without a locale; given
// lists lose their duplicates.
TEST_F(DateParserTest, EmptyLocaleListMeansTheDefaultList)
{
    QVDateParser parser(standardLocales(), wednesday);
    // The parser starts with the three standard locales, so the call has something to replace.
    parser.setLocales({});
    // The expected list is built by the same rule the parser follows: a locale named twice stays
    // at its first place.
    QStringList defaults;
    for (const QString &locale : QVDateParser::defaultLocales())
        if (!defaults.contains(locale))
            defaults.append(locale);
    EXPECT_EQ(parser.locales(), defaults);
    // After the reset the system's own locale is the current one.
    EXPECT_EQ(parser.currentLocale(), QLocale::system().name());
    // Expressions for Japanese are there although no locale was named.
    EXPECT_TRUE(parser.expressionSetForLocale(QStringLiteral("ja_JP")));
    // The second en_US is dropped and the order of the rest is kept.
    parser.setLocales({QStringLiteral("en_US"), QStringLiteral("de_DE"), QStringLiteral("en_US")});
    EXPECT_EQ(parser.locales(), QStringList({QStringLiteral("en_US"), QStringLiteral("de_DE")}));
}

// Constructed from a settings map, the parser takes today, the permitted kinds of result and the
// locales from it.
TEST_F(DateParserTest, SettingsChooseTodayAndResultPaths)
{
    // The reminder input's paths: a short duration alone counts from now.
    const QVariantMap settings{
        {QVDateParserTodayDateKeys, wednesday},
        {QVDateParserResultPaths,
         QVariantMap{{QStringLiteral("t"), 2},
                     {QStringLiteral("trs"), 0},
                     {QStringLiteral("drs"), 1},
                     {QStringLiteral("d"), 5},
                     {QStringLiteral("d t"), 6}}},
        {QStringLiteral("QVDateParserLocalesKeys"), standardLocales()},
    };
    // Today is Wednesday 12 June, 10:00, which the durations below are added to.
    QVDateParser parser(settings);
    // One and a half hours after 10:00 is 11:30; the decimal comma is accepted. Such a result has
    // no end, which describe() shows as "-".
    EXPECT_EQ(describe(parser.parseFromString(QStringLiteral("1,5h")).value(0)), "2024-06-12 11:30 -> -");
    // A duration in days lands on 08:00 of the target day and does not keep the 10:00 of today.
    EXPECT_EQ(describe(parser.parseFromString(QStringLiteral("2 tage")).value(0)), "2024-06-14 08:00 -> -");
    EXPECT_TRUE(parser.parseFromString(QStringLiteral("3-5")).isEmpty()); // no range paths
}

// An invalid date passed as today makes the parser take the current time.
TEST_F(DateParserTest, WithoutFixedTodayReadsTheClock)
{
    QVDateParser parser(standardLocales(), QDateTime());
    const QList<QVDateParserResult> results = parser.parseFromString(QStringLiteral("today"));
    ASSERT_FALSE(results.isEmpty());
    // Read after the parse, so the start of the day that was found cannot lie later than this
    // value. The date depends on the run, which is why the two checks below are bounds and not
    // fixed strings.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_LE(results.constFirst().startDate(), now);
    EXPECT_GT(results.constFirst().endDate(), now);
}

// Text of excessive length is answered with "nothing", by the parse as well as by the yes-or-no
// question.
TEST_F(DateParserTest, OverlongInputGivesNoResult)
{
    QVDateParser parser(standardLocales(), wednesday);
    // Eight letters and kMaximumInputLength blanks, already more characters than the constant
    // allows.
    const QString padded = QStringLiteral("tomorrow") + QString(QVDateParser::kMaximumInputLength, u' ');
    EXPECT_FALSE(parser.parseFromString(padded.trimmed()).isEmpty());
    EXPECT_TRUE(parser.parseFromString(padded + QStringLiteral("x")).isEmpty());
    EXPECT_FALSE(parser.stringBeginsWithValidDateOrTimeSequence(padded + QStringLiteral("x")));
}

// Runs of blanks, line breaks and dots are discounted before the length is judged, wherever they
// stand in the text.
TEST_F(DateParserTest, PaddingDoesNotCountTowardsTheLengthLimit)
{
    QVDateParser parser(standardLocales(), wednesday);
    const QList<QVDateParserResult> expected = parser.parseFromString(QStringLiteral("tomorrow 3pm"));
    // The padded texts are compared with this list, and an empty one would prove nothing.
    ASSERT_FALSE(expected.isEmpty());
    // The second text below is padded on both sides and has 4 * kMaximumInputLength + 14
    // characters. The limit for raw text must not lie below that, or the test fails.
    const qsizetype beyond = 2 * QVDateParser::kMaximumInputLength;
    const QString padded[] = {
        QStringLiteral("tomorrow") + QString(beyond, u' ') + QStringLiteral("3pm"),
        QString(beyond, u'\n') + QStringLiteral("tomorrow\t\n 3pm") + QString(beyond, u' '),
        QStringLiteral("tomorrow 3pm") + QString(beyond, u'.'),
    };
    for (const QString &text : padded) {
        EXPECT_EQ(parser.parseFromString(text), expected) << text.size();
        EXPECT_TRUE(parser.stringBeginsWithValidDateOrTimeSequence(text)) << text.size();
    }
    // Beyond the limit for raw text nothing is looked at.
    const QString huge = QStringLiteral("tomorrow") + QString(QVDateParser::kMaximumRawInputLength, u' ');
    // The same kind of padding that was accepted above is refused once the raw text is longer than
    // kMaximumRawInputLength, here by eight characters.
    EXPECT_TRUE(parser.parseFromString(huge).isEmpty());
}

// The asynchronous form must give the same list as the synchronous one and deliver it on the
// application's thread.
TEST_F(DateParserTest, AsynchronousParseAnswersOnTheMainThread)
{
    QVDateParser parser(standardLocales(), wednesday);
    const QList<QVDateParserResult> expected = parser.parseFromString(QStringLiteral("tomorrow 3pm"));
    bool called = false;
    bool onMainThread = false;
    QList<QVDateParserResult> answered;
    // Starts as a set error, so that isNull() at the end can come only from the value handed to
    // the handler.
    QVError answeredError(QStringLiteral("unset"), 1, QString());
    parser.parseFromString(QStringLiteral("tomorrow 3pm"),
                           [&](const QList<QVDateParserResult> &results, const QVError &error) {
                               called = true;
                               onMainThread = QThread::currentThread() == qApp->thread();
                               answered = results;
                               answeredError = error;
                           });
    // The handler runs on the thread that waits here. ASSERT, because the values below mean
    // nothing before the handler has run.
    ASSERT_TRUE(QVTest::waitUntil([&] { return called; }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(answered, expected);
    EXPECT_TRUE(answeredError.isNull());
}

// Work handed to the global queue would keep its own reference to the text.
// With every thread of that queue held, such work could not even start, so a
// text still referenced only here shows that nothing was handed over.
TEST_F(DateParserTest, AsynchronousParseWithoutHandlerDoesNothing)
{
    QVDateParser parser(standardLocales(), wednesday);
    // One blocking job is queued per thread, on the basis that the global queue runs this many
    // jobs at a time.
    const int threads = QThread::idealThreadCount();
    // Shared with the blocking jobs, which may still be inside acquire()
    // when the test has ended.
    auto started = std::make_shared<QSemaphore>();
    // The jobs hold the semaphores by shared pointer copies and not by reference to this
    // function's locals.
    auto release = std::make_shared<QSemaphore>();
    for (int thread = 0; thread < threads; ++thread)
        QVDispatchQueue::performOnGlobalQueueWithPriority(QVDispatchQueue::Priority::Default, [started, release] {
            // Reports that this job occupies a thread, then blocks until the test gives the
            // permits back.
            started->release();
            release->acquire();
        });
    // Waits up to ten seconds for all blockers to be running. Before that a thread could still be
    // free to take up a parse.
    ASSERT_TRUE(started->tryAcquire(threads, 10000));

    QString text = QStringLiteral("tomorrow");
    // A literal's data is static and does not count as detached. This makes a private copy with a
    // single reference, which isDetached() can then watch.
    text.detach();
    ASSERT_TRUE(text.isDetached());
    parser.parseFromString(text, QVDateParser::CompletionHandler());
    // Stored in a variable while the threads are still held, because the state of the text may
    // change once they run.
    const bool untouched = text.isDetached();
    bool answered = false;
    // The counter-check: with a handler, the waiting job has to hold a second reference to the
    // text.
    parser.parseFromString(text, [&answered](const QList<QVDateParserResult> &, const QVError &) { answered = true; });
    const bool handedOver = !text.isDetached();
    // Lets all blockers finish. Only now can the second parse start.
    release->release(threads);

    EXPECT_TRUE(untouched);
    EXPECT_TRUE(handedOver); // the observation itself works
    // The handed-over parse must end before the test does: one still running
    // on a pool thread while the process exits crashes it.
    EXPECT_TRUE(QVTest::waitUntil([&] { return answered; }));
}

// The caller may drop the parser straight after starting a parse; the work must not depend on the
// object.
TEST_F(DateParserTest, AsynchronousParseOutlivesItsParser)
{
    bool called = false;
    QList<QVDateParserResult> answered;
    {
        // Lives in the inner block alone and is destroyed while the answer may still be
        // outstanding. The variables the handler writes to are declared outside for that reason.
        QVDateParser parser(standardLocales(), wednesday);
        parser.parseFromString(QStringLiteral("morgen"),
                               [&](const QList<QVDateParserResult> &results, const QVError &) {
                                   called = true;
                                   answered = results;
                               });
    }
    ASSERT_TRUE(QVTest::waitUntil([&] { return called; }));
    EXPECT_EQ(describe(answered.value(0)), "2024-06-13 00:00 -> 2024-06-14 00:00 all-day");
}

// Patterns are compiled while the parser is constructed; parsing itself must reuse them.
TEST_F(DateParserTest, ParsingCompilesNoPattern)
{
    QVDateParser parser(QVDateParser::defaultLocales(), wednesday);
    // Read after the construction, which may compile. From here on the count has to stand still.
    const quint64 before = QVICURegularExpression::compilationCount();
    // Mixes times, ranges, Japanese, a decimal duration and an unreadable word, so that many
    // different expressions get used.
    for (const char16_t *text : {u"tomorrow 3pm", u"fri 10-12", u"15.12. - 5.", u"明日 午後3時", u"1,5h", u"foo"}) {
        parser.parseFromString(QString::fromUtf16(text));
        parser.stringBeginsWithValidDateOrTimeSequence(QString::fromUtf16(text));
    }
    EXPECT_EQ(QVICURegularExpression::compilationCount(), before);
}

// Asking each recognizer once per position must give exactly what asking it
// at every reading gives.
TEST_F(DateParserTest, RecognizerCacheGivesThePlainWalksResults)
{
    QVDateParser cached(standardLocales(), wednesday);
    QVDateParser plain(standardLocales(), wednesday);
    // The single difference between the two parsers; any deviation below comes from the cache.
    plain.setRecognizerCacheEnabledForTesting(false);

    const QStringList pieces{
        QStringLiteral("3"),     QStringLiteral("10"),   QStringLiteral("12"),        QStringLiteral("14:30"),
        QStringLiteral("3pm"),   QStringLiteral("1430"), QStringLiteral("-"),         QStringLiteral("to"),
        QStringLiteral("bis"),   QStringLiteral("fri"),  QStringLiteral("morgen"),    QStringLiteral("next"),
        QStringLiteral("week"),  QStringLiteral("1.6."), QStringLiteral("5."),        QStringLiteral("2024"),
        QStringLiteral("juni"),  QStringLiteral("2h"),   QStringLiteral("3 days"),    QStringLiteral("tomorrow"),
        QStringLiteral("12/24"), QStringLiteral("am"),   QString::fromUtf16(u"明日"), QString::fromUtf16(u"午後3時"),
        QStringLiteral("1,5h"),  QStringLiteral("sept"), QStringLiteral("15.12."),    QStringLiteral(","),
    };
    // The fixed seed repeats the same texts on every run with the same library, so a failure can
    // be reproduced.
    std::mt19937 random(35);
    std::uniform_int_distribution<int> count(1, 5);
    // Both bounds are inclusive, hence the size minus one.
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    int withResults = 0;
    for (int round = 0; round < 400; ++round) {
        QStringList words;
        // The number of words is drawn once, at the start of the loop, and then counted down.
        for (int index = count(random); index > 0; --index)
            words.append(pieces.at(pick(random)));
        // Joined at random, many texts are nonsense. That is intended: dead ends must agree as
        // well.
        const QString text = words.join(u' ');
        const QList<QVDateParserResult> expected = plain.parseFromString(text);
        ASSERT_EQ(describe(cached.parseFromString(text)), describe(expected)) << text.toStdString();
        ASSERT_EQ(cached.stringBeginsWithValidDateOrTimeSequence(text),
                  plain.stringBeginsWithValidDateOrTimeSequence(text))
            << text.toStdString();
        // Counts the rounds in which the plain parser found something, because rounds with two
        // empty lists say little.
        withResults += expected.isEmpty() ? 0 : 1;
    }
    // More than one round in ten of the 400 has to give results.
    EXPECT_GT(withResults, 40); // the inputs exercise real readings
}

// Parses running at the same time on one parser share nothing that changes:
// each answers as if it ran alone.
TEST_F(DateParserTest, ParsesAtTheSameTimeOnOneParserDoNotDisturbEachOther)
{
    // Const, so the threads can call const methods alone; the parser is shared and not copied.
    const QVDateParser parser(standardLocales(), wednesday);
    const QStringList texts{QStringLiteral("tomorrow 3pm"), QStringLiteral("fri 10-12"), QStringLiteral("15.12. - 5."),
                            QString::fromUtf16(u"明日 午後3時"), QStringLiteral("next friday 9:00 - 11:30")};
    // Filled before any thread starts and merely read afterwards, so it needs no lock.
    QList<QStringList> expected;
    for (const QString &text : texts)
        expected.append(describe(parser.parseFromString(text)));

    // The threads just count their mismatches; the one expectation is checked on the test's own
    // thread.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        // The loop variable is captured by value, since it changes while the thread runs. The rest
        // is captured by reference and outlives the threads because they are joined below.
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 40; ++round) {
                // Shifts the starting text per thread: thread 0 begins with text 0 and thread 3
                // with text 3, which wraps round to text 0 two rounds later. So different texts
                // tend to be parsed at the same moment.
                const qsizetype index = (thread + round) % texts.size();
                if (describe(parser.parseFromString(texts.at(index))) != expected.at(index))
                    ++mismatches;
            }
        });
    }
    // Joining comes before the counter is read and before the captured locals go out of scope.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace zinnor
