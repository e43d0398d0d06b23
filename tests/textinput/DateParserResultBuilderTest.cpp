/*
 * Checks the step from recognised parts to real dates: validating components, filling in a missing
 * year or month, reading durations, completing ranges, and last a whole status with its matched
 * patterns. All of it is counted from one fixed moment, so the expected dates do not depend on the
 * day the tests run. The early tests hand components straight to the fixture's builder. The last
 * one makes its own builder with the German patterns and takes a status through both parts before
 * asking for a result.
 */
#include "DateParserTestSupport.h"
#include "QVDateParserResultBuilder.h"

#include <gtest/gtest.h>

namespace zinnor {

using namespace QVDateParserTest;

namespace {

class DateParserResultBuilderTest : public ::testing::Test
{
protected:
    // Sets only the date; weekday and time stay empty, so a comparison with the result also checks
    // that the builder added none of them.
    QVDateComponents components(int year, int month, int day)
    {
        QVDateComponents made;
        made.setYear(year, month, day);
        return made;
    }

    // Members are constructed in the order of declaration, so the zone has to stand before the
    // builder, whose date is made while the zone is in place.
    ScopedZone zone;
    // Monday 10 June 2024, 09:15 in Berlin.
    QVDateParserResultBuilder builder{berlin(2024, 6, 10, 9, 15), {}};
};

} // namespace

TEST_F(DateParserResultBuilderTest, KnowsTodayInTheCalendar)
{
    const QVDateComponents &today = builder.componentsFromToday();
    EXPECT_EQ(today.year, 2024);
    EXPECT_EQ(today.month, 6);
    EXPECT_EQ(today.day, 10);
    EXPECT_EQ(today.hour, 9);
    EXPECT_EQ(today.minute, 15);
    // Weekdays count from 1 for Sunday here, so Friday is 6.
    EXPECT_EQ(today.weekday, 2); // Monday
    // The current moment is kept to the minute; the seconds stay empty.
    EXPECT_FALSE(today.second.has_value());
}

TEST_F(DateParserResultBuilderTest, ValidDatesExistWithTheirWeekday)
{
    EXPECT_TRUE(builder.isValidDateFromComponent(components(2024, 2, 29)));
    EXPECT_FALSE(builder.isValidDateFromComponent(components(2025, 2, 29)));
    // Dates that do not exist are refused and not rolled over: 31 April does not become 1 May, nor
    // month 13 the next January.
    EXPECT_FALSE(builder.isValidDateFromComponent(components(2024, 4, 31)));
    EXPECT_FALSE(builder.isValidDateFromComponent(components(2024, 13, 1)));
    EXPECT_FALSE(builder.isValidDateFromComponent(components(2024, 0, 1)));
    QVDateComponents friday = components(2024, 6, 14);
    friday.weekday = 6;
    EXPECT_TRUE(builder.isValidDateFromComponent(friday));
    // 14 June 2024 is a Friday, so 5, a Thursday, contradicts the date even though the day itself
    // exists.
    friday.weekday = 5;
    EXPECT_FALSE(builder.isValidDateFromComponent(friday));
    QVDateComponents noYear;
    noYear.month = 6;
    noYear.day = 1;
    // A day and month alone are not a valid date; the year has to be filled in first.
    EXPECT_FALSE(builder.isValidDateFromComponent(noYear));
}

TEST_F(DateParserResultBuilderTest, CompletesYearAndMonth)
{
    QVDateComponents dayOnly;
    dayOnly.day = 5;
    // The 5th has passed on 10 June, so it means 5 July, while the 10th is today and stays in
    // June.
    EXPECT_EQ(builder.fillMissingDateComponentsInDateComponents(dayOnly), components(2024, 7, 5));
    dayOnly.day = 10;
    EXPECT_EQ(builder.fillMissingDateComponentsInDateComponents(dayOnly), components(2024, 6, 10));
    QVDateComponents dayMonth;
    // Three months before 10 June is 10 March. A day and month after that point stays in this year
    // even though it has passed, and one before it moves to the next year.
    dayMonth.day = 11;
    dayMonth.month = 3; // 11 March: within the last three months
    EXPECT_EQ(builder.fillMissingDateComponentsInDateComponents(dayMonth), components(2024, 3, 11));
    dayMonth.day = 9; // 9 March: just before
    EXPECT_EQ(builder.fillMissingDateComponentsInDateComponents(dayMonth), components(2025, 3, 9));
    // A complete date is left as it is, however long ago it was.
    EXPECT_EQ(builder.fillMissingDateComponentsInDateComponents(components(1999, 1, 1)), components(1999, 1, 1));
    dayMonth.day = 31;
    dayMonth.month = 4;
    EXPECT_FALSE(builder.fillMissingDateComponentsInDateComponents(dayMonth).has_value());
}

TEST_F(DateParserResultBuilderTest, ReadsDurationsIntoComponents)
{
    const struct
    {
        const char *text;
        quint32 type;
        // An empty value means the unit is left unset, which is not the same as 0: "1,5h" sets the
        // day to 0, while "4 hours" sets no day. Decimal hours are split into units, so 26.5 hours
        // become 1 day, 2 hours and 30 minutes.
        std::optional<int> day, hour, minute;
    } cases[] = {
        {"2 weeks", QVDateParserDurationTypeWeeks, 14, {}, {}}, {"3d.", QVDateParserDurationTypeDays, 3, {}, {}},
        {" 4 hours", QVDateParserDurationTypeHours, {}, 4, {}}, {"90min", QVDateParserDurationTypeMinutes, {}, {}, 90},
        {"1,5h", QVDateParserDurationTypeHours, 0, 1, 30},      {"26.5 hours", QVDateParserDurationTypeHours, 1, 2, 30},
        {"1,5 days", QVDateParserDurationTypeDays, {}, {}, {}}, // no decimal days
    };
    for (const auto &test : cases) {
        QVDateComponents duration;
        // Puts a 1 into the day beforehand, so the rows that expect no day also show that the call
        // clears an old value.
        duration.setYear(1, 1, 1);
        // The answer is true even for "1,5 days", which sets nothing; false is kept for amounts
        // beyond the limit, as in the case after the loop.
        EXPECT_TRUE(builder.setDurationAsDateComponents(duration, QString::fromLatin1(test.text), test.type));
        EXPECT_EQ(duration.day, test.day) << test.text;
        EXPECT_EQ(duration.hour, test.hour) << test.text;
        EXPECT_EQ(duration.minute, test.minute) << test.text;
    }
    QVDateComponents huge;
    EXPECT_FALSE(
        builder.setDurationAsDateComponents(huge, QStringLiteral("100001 days"), QVDateParserDurationTypeDays));
    EXPECT_FALSE(huge.day.has_value());
}

TEST_F(DateParserResultBuilderTest, RangesCompleteTheirEnds)
{
    // The components come in by value, so whatever is completed during one call cannot leak into
    // the next one that uses the same day. The types tell the builder which units the text really
    // gave.
    const auto range = [this](QVDateComponents start, quint32 startType, QVDateComponents end, quint32 endType) {
        const std::optional<QVDateParserResult> made
            = builder.setDatesInResult(QVDateParserResult(), start, startType, end, endType);
        return made ? describe(made->startDate()) + QStringLiteral(" -> ") + describe(made->endDate())
                    : QStringLiteral("none");
    };
    // Only the day is known. From the 20th to the 5th starts on 20 June and ends on 5 July, and
    // the end is set to 23:59 so that the last day belongs to the range.
    QVDateComponents day20;
    day20.day = 20;
    QVDateComponents day5;
    day5.day = 5;
    QVDateComponents march1;
    march1.day = 1;
    march1.month = 3;
    QVDateComponents december20;
    december20.day = 20;
    december20.month = 12;
    // Day to day: the end in the next month when it is not after the start.
    EXPECT_EQ(range(day20, QVDateParserDateTypeD, day5, QVDateParserDateTypeD), "2024-06-20 00:00 -> 2024-07-05 23:59");
    // Day and month to day and month across the year.
    EXPECT_EQ(range(december20, QVDateParserDateTypeDM, march1, QVDateParserDateTypeDM),
              "2024-12-20 00:00 -> 2025-03-01 23:59");
    // A day and month before a full date takes its year, or the one before.
    EXPECT_EQ(range(december20, QVDateParserDateTypeDM, components(2025, 1, 6), QVDateParserDateTypeDMX),
              "2024-12-20 00:00 -> 2025-01-06 23:59");
    // A full date before a day and month only one month earlier: no range.
    QVDateComponents may1;
    may1.day = 1;
    may1.month = 5;
    EXPECT_EQ(range(components(2024, 6, 10), QVDateParserDateTypeDMX, may1, QVDateParserDateTypeDM), "none");
    // 1 March lies more than three months before the start and is taken as next year's, unlike 1
    // May above.
    EXPECT_EQ(range(components(2024, 6, 10), QVDateParserDateTypeDMX, march1, QVDateParserDateTypeDM),
              "2024-06-10 00:00 -> 2025-03-01 23:59");
}

// "1 juni " swallows the space, so four digits stand alone where a time is
// expected. Near today's year they are the date's year: that reading gives no
// result. Further away they are a time; after a date that has its own year
// (here a weekday), this year or the next is still more likely a year.
TEST_F(DateParserResultBuilderTest, FourDigitsNearTodaysYearAfterADayAndMonthAreNoTime)
{
    const auto german = QVDateParserExpressionSet::parserExpressionsForLocale(QStringLiteral("de_DE"));
    // The set is passed under the same locale name that the status below carries.
    const QVDateParserResultBuilder dated(berlin(2024, 6, 10, 9, 15), {{QStringLiteral("de_DE"), german}});
    // These point into the vectors of the German set, so german has to outlive every use of them.
    const QVDateParserExpression *monthNameDate = nullptr;
    const QVDateParserExpression *weekdayDate = nullptr;
    const QVDateParserExpression *fourDigitTime = nullptr;
    for (const QVDateParserExpression &expression : german->dateExpressions) {
        // Other entries can have this type too, such as the one for "1.6"; the month name in the
        // pattern picks the one that reads "1 juni ". The loop does not stop at a hit, so the last
        // fitting entry is used.
        if (expression.type == QVDateParserDateTypeDM && expression.pattern.contains(u"juni"))
            monthNameDate = &expression;
        if (expression.type == QVDateParserDateTypeWeekday)
            weekdayDate = &expression;
    }
    for (const QVDateParserExpression &expression : german->timeExpressions)
        if (expression.type == QVDateParserTimeSuffixType24HOrMilitary)
            fourDigitTime = &expression;
    // The status is given these pointers as its matches, so going on without one of them would
    // test something else.
    ASSERT_TRUE(monthNameDate && weekdayDate && fourDigitTime);

    const auto read = [&](const QString &date, quint32 dateType, const QVDateParserExpression *dateExpression,
                          const char *digits, float &probability) {
        const QString input = date + QString::fromLatin1(digits);
        QVDateParserParsingStatus status(QVDateResultType_DateTime, {QVDateParserStateDate, QVDateParserStateTime},
                                         QStringLiteral("de_DE"), QVDateParserDateTypeDMY, QStringLiteral("."));
        // The two ranges join without a gap: "1 juni " has 7 characters, so the date is {0, 7} and
        // four digits after it are {7, 4}. Each part has to be closed before the next is recorded,
        // and both before a result is asked for.
        status.updateCurrentStateWithDetails(dateType, {0, date.size()}, 0.5f, dateExpression);
        status.incrementProgressStatus();
        status.updateCurrentStateWithDetails(QVDateParserTimeSuffixType24H, {date.size(), input.size() - date.size()},
                                             0.75f, fourDigitTime);
        status.incrementProgressStatus();
        // Reset on every call, so that a factor lowered by one reading is not carried into the
        // next.
        probability = 1.0f;
        const std::optional<QVDateParserResult> found = dated.resultFromParsingStatus(status, input, probability);
        return found ? describe(*found).toStdString() : std::string("none");
    };

    // 2004 and 2044 lie exactly 20 years from 2024 and still count as years, although both could
    // be clock times; 2045 is 21 years away and becomes 20:45. A time without an end gets one an
    // hour later. The probability stays at 1 in every row, because a reading is either refused or
    // left untouched.
    const struct
    {
        const char *digits;
        const char *expected;
        float probability;
    } cases[] = {
        {"2024", "none", 1.0f},
        {"2025", "none", 1.0f},
        {"2044", "none", 1.0f},
        {"2004", "none", 1.0f},
        {"2045", "2024-06-01 20:45 -> 2024-06-01 21:45", 1.0f},
        {"1430", "2024-06-01 14:30 -> 2024-06-01 15:30", 1.0f},
    };
    for (const auto &test : cases) {
        float probability = 1.0f;
        EXPECT_EQ(read(QStringLiteral("1 juni "), QVDateParserDateTypeDM, monthNameDate, test.digits, probability),
                  test.expected)
            << test.digits;
        EXPECT_EQ(probability, test.probability) << test.digits;
    }

    // Friday 14 June 2024; the time's match holds the space before it.
    float probability = 1.0f;
    EXPECT_EQ(read(QStringLiteral("freitag"), QVDateParserDateTypeWeekday, weekdayDate, " 2025", probability),
              "2024-06-14 20:25 -> 2024-06-14 21:25");
    // After a weekday the digits stay a time, but next year's number costs the reading three
    // quarters of its probability. Last year's, checked below, costs nothing.
    EXPECT_EQ(probability, 0.25f);
    EXPECT_EQ(read(QStringLiteral("freitag"), QVDateParserDateTypeWeekday, weekdayDate, " 2023", probability),
              "2024-06-14 20:23 -> 2024-06-14 21:23");
    EXPECT_EQ(probability, 1.0f);
}

} // namespace zinnor
