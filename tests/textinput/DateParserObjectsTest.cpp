/*
 * Checks the value objects that carry a reading: a status that steps through a fixed list of
 * expected parts, a result with its dates and flags, and a set of optional calendar units. In the
 * status a part is first recorded with its range and then closed by a separate step that moves on,
 * and the tests watch what each half changes. Ranges and types are handed in directly, so no
 * pattern is run here.
 */
#include "DateParserTestSupport.h"
#include "QVDateComponents.h"
#include "QVDateParserParsingStatus.h"
#include "QVDateParserResult.h"

#include <gtest/gtest.h>

namespace zinnor {

using namespace QVDateParserTest;

namespace {

// Two parts make index 0 the date and index 1 the time; index 2 means complete. Each call returns
// a fresh object, so tests can change theirs freely.
QVDateParserParsingStatus dateTimeReading()
{
    return QVDateParserParsingStatus(QVDateResultType_DateTime, {QVDateParserStateDate, QVDateParserStateTime},
                                     QStringLiteral("de_DE"), QVDateParserDateTypeDMY, QStringLiteral("."));
}

} // namespace

TEST(DateParserParsingStatus, StartsWithOnlyTheStateKinds)
{
    const QVDateParserParsingStatus status = dateTimeReading();
    EXPECT_EQ(status.numberOfStates(), 2);
    EXPECT_FALSE(status.hasCompleted());
    EXPECT_EQ(status.currentLocationInString(), 0);
    EXPECT_EQ(status.currentState().state, QVDateParserStateDate);
    // An empty range marks a part that has not been matched yet, which a range starting at 0 could
    // not express.
    EXPECT_FALSE(status.currentState().range.has_value());
    EXPECT_EQ(status.resultType(), QVDateResultType_DateTime);
    EXPECT_EQ(status.locale(), "de_DE");
    EXPECT_EQ(status.dateFormat(), quint32(QVDateParserDateTypeDMY));
    EXPECT_EQ(status.dateComponentDelimiter(), ".");
}

TEST(DateParserParsingStatus, IndexPastTheEndAnswersTheLastRecord)
{
    const QVDateParserParsingStatus status = dateTimeReading();
    // A complete status stands at index 2, one past its last record, so a question with the
    // current index still gets the time's record.
    EXPECT_EQ(status.statusForStateIndex(2).state, QVDateParserStateTime);
    EXPECT_EQ(status.statusForStateIndex(99).state, QVDateParserStateTime);
    EXPECT_EQ(status.statusForStateIndex(0).state, QVDateParserStateDate);
}

TEST(DateParserParsingStatus, AMatchMovesTheLocationToItsEnd)
{
    QVDateParserParsingStatus status = dateTimeReading();
    // A range is a start and a length, so {3, 5} ends at 8. The new location comes from that end
    // and not from the old location plus the length, which would be 5.
    status.updateCurrentStateWithDetails(QVDateParserDateTypeDM, {3, 5}, 0.5f, nullptr);
    EXPECT_EQ(status.currentLocationInString(), 0); // not advanced yet
    status.incrementProgressStatus();
    EXPECT_EQ(status.currentLocationInString(), 8);
    EXPECT_EQ(status.statusForStateIndex(0).details, quint32(QVDateParserDateTypeDM));
    EXPECT_EQ(status.statusForStateIndex(0).probability, 0.5f);
}

TEST(DateParserParsingStatus, CompleteStatusChangesNoMore)
{
    QVDateParserParsingStatus status = dateTimeReading();
    status.updateCurrentStateWithDetails(QVDateParserDateTypeD, {0, 2}, 0.25f, nullptr);
    status.incrementProgressStatus();
    status.updateCurrentStateWithDetails(QVDateParserTimeSuffixType24H, {2, 3}, 1.0f, nullptr);
    status.updateCurrentStateWithTimeSuffixSet(true);
    status.incrementProgressStatus();
    ASSERT_TRUE(status.hasCompleted());
    EXPECT_EQ(status.currentLocationInString(), 5);

    // Every change is tried again with other values. Index 2 answers with the time's record, so an
    // update that did not check for completion could overwrite a match that is already closed.
    status.incrementProgressStatus();
    status.updateCurrentStateWithDetails(QVDateParserTimeSuffixType12HPM, {9, 9}, 0.1f, nullptr);
    status.updateCurrentStateWithTimeSuffixSet(false);
    EXPECT_EQ(status.currentStateIndex(), 2);
    EXPECT_EQ(status.statusForStateIndex(1).details, quint32(QVDateParserTimeSuffixType24H));
    EXPECT_EQ(status.statusForStateIndex(1).range, QVRange({2, 3}));
    EXPECT_TRUE(status.isTimeSuffixSet());
}

TEST(DateParserParsingStatus, CopySharesNothing)
{
    QVDateParserParsingStatus original = dateTimeReading();
    original.updateCurrentStateWithDetails(QVDateParserDateTypeD, {0, 2}, 0.25f, nullptr);
    QVDateParserParsingStatus copy = original;
    // The copy gets a new match, a step forward and a suffix flag, so a record or index shared
    // with the original would show in the checks below.
    copy.updateCurrentStateWithDetails(QVDateParserDateTypeDM, {0, 4}, 0.5f, nullptr);
    copy.incrementProgressStatus();
    copy.updateCurrentStateWithTimeSuffixSet(false);

    EXPECT_EQ(original.currentStateIndex(), 0);
    EXPECT_EQ(original.statusForStateIndex(0).details, quint32(QVDateParserDateTypeD));
    EXPECT_EQ(original.statusForStateIndex(0).range, QVRange({0, 2}));
    EXPECT_FALSE(original.statusForStateIndex(1).timeSuffixSet.has_value());
    // The flag was never given for the original, and a missing flag counts as set; only an
    // explicit false, as in the copy, turns the answer around.
    EXPECT_TRUE(original.isTimeSuffixSet());
    EXPECT_FALSE(copy.isTimeSuffixSet());
}

TEST(DateParserParsingStatus, DescribesItsRecordsWithTheInput)
{
    QVDateParserParsingStatus status = dateTimeReading();
    status.updateCurrentStateWithDetails(QVDateParserDateTypeDM, {0, 4}, 0.5f, nullptr);
    status.incrementProgressStatus();
    // Start 4 and length 3 cut " 10" out of "1.6. 10", with the space. This part is recorded but
    // not closed, and the description must list it all the same.
    status.updateCurrentStateWithDetails(QVDateParserTimeSuffixTypeNotSet, {4, 3}, 0.75f, nullptr);
    EXPECT_EQ(status.descriptionForInputString(QStringLiteral("1.6. 10")),
              "\n################### start ###################\n"
              "using locale: de_DE\n"
              "QVDateResultType_DateTime\n"
              "QVDateParserStateDate part{1.6.} range{{0, 4}} details{131072}\n"
              "QVDateParserStateTime part{ 10} range{{4, 3}} details{time suffix not set}\n"
              "################### end ###################\n\n");
    EXPECT_TRUE(dateTimeReading().description().contains(u"QVDateParserStateDate no additional information\n"));
}

TEST(DateParserResult, EqualDatesInDistinctObjectsAreEqual)
{
    const QVDateParserResult first = result(berlin(2024, 6, 12, 10), berlin(2024, 6, 12, 11), false);
    // The same instants, made another way and held in another zone.
    const QVDateParserResult second = result(QDateTime::fromSecsSinceEpoch(berlin(2024, 6, 12, 10).toSecsSinceEpoch()),
                                             berlin(2024, 6, 12, 11).toTimeZone(QTimeZone("Asia/Tokyo")), false);
    // QDateTime compares instants and not clock readings: 11:00 in Berlin on this day is 18:00 in
    // Tokyo.
    EXPECT_TRUE(first == second);

    // Each variant below starts from a new copy of first and changes one value, so leaving any one
    // of them out of the comparison fails its own check. A null QDateTime stands for no end.
    QVDateParserResult withoutEnd = first;
    withoutEnd.setEndDate(QDateTime());
    EXPECT_FALSE(first == withoutEnd);
    QVDateParserResult allDay = first;
    allDay.setAllDayEvent(true);
    EXPECT_FALSE(first == allDay);
    QVDateParserResult warned = first;
    warned.setWarnings(QSet<QString>{QStringLiteral("w")});
    EXPECT_FALSE(first == warned);
    EXPECT_TRUE(QVDateParserResult() == QVDateParserResult());
}

TEST(DateParserResult, DescribesItsValues)
{
    EXPECT_EQ(QVDateParserResult().description(),
              "QVDateParserResult={allDay[0] startDate[(null)] endDate[(null)] warnings[(null)]");
    QVDateParserResult allDay;
    allDay.setAllDayEvent(true);
    allDay.setStartDate(berlin(2024, 6, 12));
    // Only the frame of the text is fixed here; how the date itself is written stays open, as long
    // as it is not shown as null.
    EXPECT_TRUE(allDay.description().startsWith(u"QVDateParserResult={allDay[1] startDate["));
    EXPECT_FALSE(allDay.description().contains(u"startDate[(null)]"));
}

// A weekday belongs to the date it was set with: 4 is Wednesday, while 14 June 2024 is a Friday, 6
// in this numbering. Kept after the change, it would contradict the new date.
TEST(DateComponents, SetYearClearsTheWeekday)
{
    QVDateComponents components;
    components.weekday = 4;
    components.setYear(2024, 6, 14);
    EXPECT_EQ(components.year, 2024);
    EXPECT_EQ(components.month, 6);
    EXPECT_EQ(components.day, 14);
    EXPECT_FALSE(components.weekday.has_value());
}

TEST(DateComponents, CopiesOnlyTheChosenUnits)
{
    QVDateComponents source;
    source.setYear(2024, 6, 14);
    source.setHour(9, 30, 15);
    // Must follow setYear, which clears the weekday.
    source.weekday = 6;
    QVDateComponents target;
    target.setHour(1, 2, 3);
    // Units outside the mask keep what the target had, set or not: the hour stays 1 and the second
    // 3, the minute becomes 30, and the month stays empty although the source has one.
    target.setComponentsFromDateComponents(
        source, QVCalendarUnitYear | QVCalendarUnitDay | QVCalendarUnitWeekday | QVCalendarUnitMinute);
    EXPECT_EQ(target.year, 2024);
    EXPECT_FALSE(target.month.has_value());
    EXPECT_EQ(target.day, 14);
    EXPECT_EQ(target.weekday, 6);
    EXPECT_EQ(target.hour, 1);
    EXPECT_EQ(target.minute, 30);
    EXPECT_EQ(target.second, 3);
}

} // namespace zinnor
