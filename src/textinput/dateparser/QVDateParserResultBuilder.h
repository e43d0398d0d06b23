// Turns a reading of the date parser that consumed the whole input into a
// result: reads the hour and minute of its time parts, the day, month, year
// or weekday of its date parts and the amount of its duration parts,
// completes what the text left open (the year, the month, the day after a
// range start), checks that the dates exist, and sets start, end and the
// all-day flag by the reading's result type.
//
// One builder serves one parse: it holds that parse's today and its own
// calendar (Gregorian, in ICU's default time zone), so parses running at the
// same time on one parser share nothing that changes. The parser makes it;
// tests call its steps directly.
#pragma once

#include "QVDateComponents.h"
#include "QVDateParserExpressionSet.h"
#include "QVDateParserParsingStatus.h"
#include "QVDateParserResult.h"

#include <QDateTime>
#include <QHash>
#include <memory>
#include <optional>
#include <unicode/calendar.h>

namespace zinnor {

class QVDateParserResultBuilder
{
public:
    // An hour and minute; invalid when either is out of range.
    struct Time
    {
        quint32 hour = invalid;
        quint32 minute = invalid;
        static constexpr quint32 invalid = 0xffffffff;
        bool isValid() const { return hour != invalid && minute != invalid; }
    };

    // today: the present moment of the parse. expressionSets: the readings'
    // locales, by identifier.
    QVDateParserResultBuilder(const QDateTime &today,
                              QHash<QString, std::shared_ptr<const QVDateParserExpressionSet>> expressionSets);
    ~QVDateParserResultBuilder();
    QVDateParserResultBuilder(const QVDateParserResultBuilder &) = delete;
    QVDateParserResultBuilder &operator=(const QVDateParserResultBuilder &) = delete;

    // The result of a finished reading, or nothing when it gives no valid
    // dates or when what it read as a time continues its date
    // (timeContinuesDate). May lower the probability multiplier (1.0 on
    // entry) to 0.25 when what was read as a time after a date with its own
    // year is this year or the next.
    std::optional<QVDateParserResult> resultFromParsingStatus(const QVDateParserParsingStatus &status,
                                                              const QString &input, float &probability) const;

    Time timeForStatus(const QVDateParserParsingStatus &status, qsizetype index, const QString &input) const;
    std::optional<QVDateComponents> dateComponentsForStatus(const QVDateParserParsingStatus &status, qsizetype index,
                                                            const QString &input) const;
    std::optional<QVDateComponents> weekdayAsDateComponentsFromString(const QString &text, const QString &locale,
                                                                      const QVDateParserExpression *expression,
                                                                      quint32 format) const;
    // Year and month completed from today; nothing when the date does not exist.
    std::optional<QVDateComponents> fillMissingDateComponentsInDateComponents(QVDateComponents components) const;
    // Whether the fields name a real day (and the weekday, when given, fits it).
    bool isValidDateFromComponent(const QVDateComponents &components) const;
    // Start and end of a date range from its two ends and their date types;
    // nothing when the range is not valid.
    std::optional<QVDateParserResult> setDatesInResult(QVDateParserResult result, QVDateComponents start,
                                                       quint32 startFormat, QVDateComponents end,
                                                       quint32 endFormat) const;
    // Fills the components with the duration the text names. False when the
    // amount is beyond kMaximumDurationAmount (the components then stay empty).
    bool setDurationAsDateComponents(QVDateComponents &components, const QString &text, quint32 durationType) const;
    // The month number of a month name in the locale's table; 0 when absent.
    int integerForMonthName(const QString &name, const QString &locale) const;
    // Whether the time part right after the date part at the index is really
    // more of that date, so that the reading gives no result: digits glued to
    // the date's digits or delimiter ("1.6.25" is no 1st at 6:25), or four
    // bare digits within kYearWindow of today's year after a day and month
    // without a year ("3rd june 2025" is no 20:25).
    bool timeContinuesDate(const QVDateParserParsingStatus &status, qsizetype dateIndex, const QString &input) const;

    // Four bare digits after a day and month are their year, not a time, when
    // they lie this many years or fewer from today's year: a calendar entry is
    // rarely further away, and the times the window takes ("2030" for 20:30)
    // are written with a delimiter or a suffix far more often.
    static constexpr int kYearWindow = 20;

    const QVDateComponents &componentsFromToday() const { return m_componentsFromToday; }
    // The date of the components in the parse's calendar (lenient: day 32 is
    // the first of the next month); undefined fields count from 1 January
    // 1970, 00:00:00.
    QDateTime dateFromComponents(const QVDateComponents &components) const;

    // Amounts of a duration above this give no result: no calendar entry is
    // a hundred thousand weeks, days, hours or minutes away, and larger
    // numbers would overflow the calendar's arithmetic.
    static constexpr qint64 kMaximumDurationAmount = 100'000;

private:
    using Milliseconds = double;
    Milliseconds millisecondsFromComponents(const QVDateComponents &components) const;
    // Year, month, day, hour, minute, second and weekday of the instant.
    QVDateComponents componentsFromMilliseconds(Milliseconds date) const;
    Milliseconds adding(Milliseconds date, int field, int amount) const;
    Milliseconds addingComponents(Milliseconds date, const QVDateComponents &components) const;
    Milliseconds atTime(const QVDateComponents &day, Time time) const;
    QVDateComponents shiftedByMonths(const QVDateComponents &components, int months) const;
    const QVDateParserExpressionSet *expressionSet(const QString &locale) const;
    // The year for a day and month without one, by today and the instant
    // three months back.
    int chosenYear(const QVDateComponents &components, Milliseconds threeMonthsAgo) const;

    std::unique_ptr<icu::Calendar> m_calendar;
    Milliseconds m_today = 0;
    QVDateComponents m_componentsFromToday;
    QHash<QString, std::shared_ptr<const QVDateParserExpressionSet>> m_expressionSets;
};

} // namespace zinnor
