/*
 * Turns one parsed reading, a sequence of states with the text range each one matched, into a
 * start and an end instant. resultFromParsingStatus picks a case by result type, reads times,
 * dates and durations out of the matched text as calendar components, completes missing fields
 * from today, and converts the outcome to milliseconds. A reading that makes no sense is dropped
 * by returning nothing, while a failed calendar computation travels on as NaN until it is tested.
 * All conversions share one ICU calendar whose fields even the const methods overwrite, so one
 * builder must not be used by two threads at once.
 */
#include "QVDateParserResultBuilder.h"

#include "QVDateParser.h"
#include "QVICURegularExpression.h"

#include <QTimeZone>
#include <cmath>
#include <limits>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace zinnor {

namespace {

// The leading integer of the text as NSString reads it: white space skipped,
// an optional sign, then digits; 0 when there are none. Saturates instead of
// overflowing.
qint64 integerValue(QStringView text)
{
    qsizetype index = 0;
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    bool negative = false;
    if (index < text.size() && (text.at(index) == u'-' || text.at(index) == u'+'))
        negative = text.at(index++) == u'-';
    qint64 value = 0;
    // The limit leaves room for one more step, since limit * 10 + 9 still fits in qint64. An
    // overlong number therefore ends up very large instead of wrapping around, and the range
    // checks and clamps of the callers deal with it.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10 - 10;
    for (; index < text.size() && text.at(index) >= u'0' && text.at(index) <= u'9'; ++index)
        value = value > limit ? limit : value * 10 + (text.at(index).unicode() - u'0');
    return negative ? -value : value;
}

bool isDigitsOnly(QStringView text)
{
    // The empty test is needed because all_of is true for an empty range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar character) {
        return character >= u'0' && character <= u'9';
    });
}

// Monday-based index (0 Monday … 6 Sunday) ↔ calendar weekday (1 Sunday … 7 Saturday).
int weekdayFromIndex(int index)
{
    return index == 6 ? 1 : index + 2;
}

// The inverse of weekdayFromIndex: weekday 1 gives 6, weekday 2 gives 0 and weekday 7 gives 5.
int indexFromWeekday(int weekday)
{
    return weekday == 1 ? 6 : weekday - 2;
}

bool isWeekdayType(quint32 type)
{
    // Relies on the numbering of the types: whatever value lies between these two is sent to
    // weekdayAsDateComponentsFromString, so a new type with another meaning must not be numbered
    // in between.
    return type >= QVDateParserDateTypeWeekday && type <= QVDateParserDateTypeWeekdayLastWeek;
}

bool isShortDuration(const QVDateParserStateRecord &record)
{
    // Both states count as a short duration. Which of them was recorded does not matter to the
    // builder; the unit in the details decides whether it is a length of time or of days.
    return record.state == QVDateParserStateDateRangeShortFormat
        || record.state == QVDateParserStateTimeRangeShortFormat;
}

bool isTimeDuration(const QVDateParserStateRecord &record)
{
    return isShortDuration(record) && record.details
        && (*record.details == QVDateParserDurationTypeHours || *record.details == QVDateParserDurationTypeMinutes);
}

bool isDayDuration(const QVDateParserStateRecord &record)
{
    return isShortDuration(record) && record.details
        && (*record.details == QVDateParserDurationTypeWeeks || *record.details == QVDateParserDurationTypeDays);
}

QString matchedText(const QVDateParserStateRecord &record, const QString &input)
{
    return record.range ? input.mid(record.range->location, record.range->length) : QString();
}

// Whether the times of a reading speak of one clock: a reading that mixes a
// bare time read on the 24-hour clock with a 12-hour one is no range.
bool clockFamiliesAgree(const QVDateParserParsingStatus &status)
{
    if (status.isTimeSuffixSet())
        return true;
    std::optional<bool> twentyFourHour;
    for (qsizetype index = 0; index < status.numberOfStates(); ++index) {
        const QVDateParserStateRecord &record = status.statusForStateIndex(index);
        if (record.state != QVDateParserStateTime || !record.details)
            continue;
        const quint32 type = *record.details;
        if (!twentyFourHour) {
            // The first time of the reading fixes the side, and the later ones are compared with
            // it. Times without details are skipped and cannot cause a conflict.
            twentyFourHour = (type & 0x20000) != 0;
            continue;
        }
        if ((*twentyFourHour && (type & 0x10000)) || (!*twentyFourHour && (type & 0x20000)))
            return false;
    }
    return true;
}

bool setsAnyField(const QVDateComponents &components)
{
    // Tests whether a field is present, not whether it is nonzero, so a duration of 0 hours still
    // counts as set. The weekday is left out because it is no amount.
    return components.year || components.month || components.day || components.hour || components.minute
        || components.second;
}

// The family of a date type as the range rules test it: day only, day and
// month, with year, or none of them.
enum class Family { DayOnly, DayMonth, WithYear, Other };

Family familyOf(quint32 type)
{
    // The bits are tested in this order, so the first one that is set decides the family.
    if (type & QVDateParserDateFamilyDayOnly)
        return Family::DayOnly;
    if (type & QVDateParserDateFamilyDayMonth)
        return Family::DayMonth;
    if (type & QVDateParserDateFamilyWithYear)
        return Family::WithYear;
    return Family::Other;
}

// Orders two components by calendar day.
int compareDays(const QVDateComponents &left, const QVDateComponents &right)
{
    const auto key = [](const QVDateComponents &components) {
        // The tuple compares year first, then month, then day; an absent field counts as 0 and the
        // time of day is ignored.
        return std::tuple(components.year.value_or(0), components.month.value_or(0), components.day.value_or(0));
    };
    return key(left) < key(right) ? -1 : key(right) < key(left) ? 1 : 0;
}

} // namespace

QVDateParserResultBuilder::QVDateParserResultBuilder(
    const QDateTime &today, QHash<QString, std::shared_ptr<const QVDateParserExpressionSet>> expressionSets)
    : m_today(double(today.toMSecsSinceEpoch()))
    , m_expressionSets(std::move(expressionSets))
{
    UErrorCode error = U_ZERO_ERROR;
    // The calendar runs in the system's default time zone, so days begin at local midnight
    // although the results are stored in UTC. It takes ownership of the zone object, and it must
    // exist before today's components are computed, because that goes through it.
    m_calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createDefault(), error);
    // Lenient mode lets fields roll over instead of failing: 31 April becomes 1 May.
    // isValidDateFromComponent recognises impossible dates by that roll, and setDatesInResult
    // hands in month numbers below 1.
    m_calendar->setLenient(true);
    // Today to the minute: "today at 3pm" sets the hour and minute again.
    m_componentsFromToday = componentsFromMilliseconds(m_today);
    m_componentsFromToday.second.reset();
}

QVDateParserResultBuilder::~QVDateParserResultBuilder() = default;

const QVDateParserExpressionSet *QVDateParserResultBuilder::expressionSet(const QString &locale) const
{
    const auto found = m_expressionSets.constFind(locale);
    // Null for a locale without expressions. The pointer is owned by the shared pointer in the
    // table, so it must not be kept beyond the builder's life.
    return found == m_expressionSets.cend() ? nullptr : found->get();
}

QVDateParserResultBuilder::Milliseconds
QVDateParserResultBuilder::millisecondsFromComponents(const QVDateComponents &components) const
{
    // Without clearing, fields from the previous conversion would leak into this one. Fields that
    // are not set fall back to 1 January 1970, 00:00:00, so a missing hour means midnight, while a
    // missing year or month has to be filled in by the caller beforehand. The weekday is not
    // passed on; it is only compared in isValidDateFromComponent.
    m_calendar->clear();
    if (components.year)
        m_calendar->set(UCAL_YEAR, *components.year);
    // ICU counts months from 0 and the components count from 1; componentsFromMilliseconds adds
    // the 1 back.
    if (components.month)
        m_calendar->set(UCAL_MONTH, *components.month - 1);
    if (components.day)
        m_calendar->set(UCAL_DATE, *components.day);
    if (components.hour)
        m_calendar->set(UCAL_HOUR_OF_DAY, *components.hour);
    if (components.minute)
        m_calendar->set(UCAL_MINUTE, *components.minute);
    if (components.second)
        m_calendar->set(UCAL_SECOND, *components.second);
    UErrorCode error = U_ZERO_ERROR;
    const UDate date = m_calendar->getTime(error);
    // NaN marks a failed conversion. Ordering comparisons with it are false, and adding passes it
    // through unchanged.
    return U_FAILURE(error) ? std::numeric_limits<double>::quiet_NaN() : date;
}

QVDateComponents QVDateParserResultBuilder::componentsFromMilliseconds(Milliseconds date) const
{
    QVDateComponents components;
    // A failed instant gives components without a single field, which a caller can recognise by
    // the missing year.
    if (std::isnan(date))
        return components;
    UErrorCode error = U_ZERO_ERROR;
    m_calendar->setTime(date, error);
    const auto field = [this, &error](UCalendarDateFields name) { return m_calendar->get(name, error); };
    // ICU numbers years per era, counting 1, 2, 3 backwards before the common era. Folding them
    // into one scale (1 BC is 0, 2 BC is -1) makes a year that was set as 0 read back as 0.
    const int era = field(UCAL_ERA);
    components.year = era == icu::GregorianCalendar::AD ? field(UCAL_YEAR) : 1 - field(UCAL_YEAR);
    components.month = field(UCAL_MONTH) + 1;
    components.day = field(UCAL_DATE);
    components.hour = field(UCAL_HOUR_OF_DAY);
    components.minute = field(UCAL_MINUTE);
    components.second = field(UCAL_SECOND);
    components.weekday = field(UCAL_DAY_OF_WEEK);
    return U_FAILURE(error) ? QVDateComponents() : components;
}

QDateTime QVDateParserResultBuilder::dateFromComponents(const QVDateComponents &components) const
{
    const Milliseconds date = millisecondsFromComponents(components);
    // NaN has to be caught before the cast, because converting it to an integer is undefined.
    return std::isnan(date) ? QDateTime() : QDateTime::fromMSecsSinceEpoch(qint64(date), Qt::UTC);
}

QVDateParserResultBuilder::Milliseconds QVDateParserResultBuilder::adding(Milliseconds date, int field,
                                                                          int amount) const
{
    if (std::isnan(date))
        return date;
    UErrorCode error = U_ZERO_ERROR;
    m_calendar->setTime(date, error);
    // Calendar arithmetic rather than a fixed number of milliseconds: a day added across a
    // daylight-saving change keeps the wall-clock time, and a month added to 31 January ends on
    // the last day of February. Hours and minutes are added as elapsed time.
    m_calendar->add(UCalendarDateFields(field), amount, error);
    const UDate result = m_calendar->getTime(error);
    return U_FAILURE(error) ? std::numeric_limits<double>::quiet_NaN() : result;
}

QVDateParserResultBuilder::Milliseconds
QVDateParserResultBuilder::addingComponents(Milliseconds date, const QVDateComponents &components) const
{
    // The largest unit goes first, and the order changes the outcome. In a common year, 30 January
    // plus one month and one day is 28 February and then 1 March; with the day first it would be
    // 31 January and then 28 February. setDurationAsDateComponents splits decimal hours in the
    // same order.
    const std::pair<std::optional<int>, UCalendarDateFields> amounts[] = {
        {components.year, UCAL_YEAR},        {components.month, UCAL_MONTH},   {components.day, UCAL_DATE},
        {components.hour, UCAL_HOUR_OF_DAY}, {components.minute, UCAL_MINUTE}, {components.second, UCAL_SECOND},
    };
    for (const auto &[amount, field] : amounts)
        if (amount && *amount != 0)
            date = adding(date, field, *amount);
    return date;
}

QVDateParserResultBuilder::Milliseconds QVDateParserResultBuilder::atTime(const QVDateComponents &day, Time time) const
{
    QVDateComponents components = day;
    // Replaces whatever time the day carried, including today's hour and minute, and sets the
    // second to 0. The caller must have checked the time with isValid() if it came from
    // timeForStatus.
    components.setHour(int(time.hour), int(time.minute), 0);
    return millisecondsFromComponents(components);
}

QVDateComponents QVDateParserResultBuilder::shiftedByMonths(const QVDateComponents &components, int months) const
{
    const QVDateComponents shifted
        = componentsFromMilliseconds(adding(millisecondsFromComponents(components), UCAL_MONTH, months));
    // Only the calendar day is taken over; hour, minute and second stay as given. The weekday
    // moves along, because a stale one would make isValidDateFromComponent reject the date. One
    // month after 28 December is 28 January of the next year.
    QVDateComponents result = components;
    result.year = shifted.year;
    result.month = shifted.month;
    result.day = shifted.day;
    result.weekday = shifted.weekday;
    return result;
}

// ---------------------------------------------------------------------------
// Parts of a reading.

QVDateParserResultBuilder::Time QVDateParserResultBuilder::timeForStatus(const QVDateParserParsingStatus &status,
                                                                         qsizetype index, const QString &input) const
{
    const QVDateParserStateRecord &record = status.statusForStateIndex(index);
    // Each failure in this method returns a default Time, which the callers detect with isValid().
    if (!record.range || !record.expression || !record.details)
        return {};
    const std::optional<QStringList> captures = QVICURegularExpression::captureComponents(
        matchedText(record, input), record.expression->capturePattern.get());
    // Entry 0 is not used, entry 1 is the hour and entry 2 the minute, so two entries mean a
    // pattern without minutes, and the minute becomes 0.
    if (!captures || (captures->size() != 2 && captures->size() != 3))
        return {};
    qint64 hour = integerValue(captures->at(1));
    const qint64 minute = captures->size() == 3 ? integerValue(captures->at(2)) : 0;
    if (minute < 0 || minute > 59 || hour < 0)
        return {};
    switch (*record.details) {
    case QVDateParserTimeSuffixType12HPM:
        // Hours from 13 to 23 are accepted with the afternoon suffix and stay as they are. Smaller
        // ones move by twelve, so 3 becomes 15, while 12 remains noon.
        if (hour > 23)
            return {};
        if (hour < 12)
            hour += 12;
        break;
    case QVDateParserTimeSuffixType12HAM:
        // In the morning half 12 means midnight, so it becomes 0; 13 and above contradict the
        // suffix and make the time invalid.
        if (hour > 12)
            return {};
        if (hour == 12)
            hour = 0;
        break;
    default:
        if (hour > 24)
            return {};
        // Hour 24 becomes 0 of the same day. In a range from 20 to 24 the end then sorts before
        // the start, and the range code moves it to the next day, which gives the intended
        // midnight.
        if (hour == 24)
            hour = 0;
        break;
    }
    return {quint32(hour), quint32(minute)};
}

int QVDateParserResultBuilder::integerForMonthName(const QString &name, const QString &locale) const
{
    const QVDateParserExpressionSet *set = expressionSet(locale);
    // An unknown name gives 0. That is no month, so a date built from it fails
    // isValidDateFromComponent instead of landing in a wrong month.
    return set ? set->monthNames.value(name, 0) : 0;
}

int QVDateParserResultBuilder::chosenYear(const QVDateComponents &components, Milliseconds threeMonthsAgo) const
{
    // A date in the last three months is read as past, any other one as the
    // next one to come.
    const int todayYear = *m_componentsFromToday.year;
    // Last year is tried as well because the window can reach back over New Year: on 10 February
    // 2024, "20 december" falls after 10 November 2023 and is read as 2023. Today's own date lies
    // at midnight, before the current time, and so gets this year.
    for (const int year : {todayYear - 1, todayYear}) {
        QVDateComponents candidate = components;
        candidate.year = year;
        const Milliseconds date = millisecondsFromComponents(candidate);
        if (date > threeMonthsAgo && date < m_today)
            return year;
    }
    // Comparing months is enough here, since earlier days of the current month were already caught
    // by the window. On 10 August, "5 january" goes to next year and "5 october" stays in this
    // one.
    return components.month.value_or(0) >= *m_componentsFromToday.month ? todayYear : todayYear + 1;
}

// Returns the fields the text states, without checking them against the calendar: "31.2." comes
// back as day 31 and month 2. The caller passes them to fillMissingDateComponentsInDateComponents
// or setDatesInResult, which complete and validate them. Relative days and weekdays are the
// exception, as they are resolved from today and come back with a full date.
std::optional<QVDateComponents>
QVDateParserResultBuilder::dateComponentsForStatus(const QVDateParserParsingStatus &status, qsizetype index,
                                                   const QString &input) const
{
    const QVDateParserStateRecord &record = status.statusForStateIndex(index);
    if (!record.range || !record.details)
        return std::nullopt;
    const quint32 type = *record.details;
    const QString text = matchedText(record, input);
    if (isWeekdayType(type))
        return weekdayAsDateComponentsFromString(text, status.locale(), record.expression, type);

    if (type == QVDateParserDateTypeToday || type == QVDateParserDateTypeTomorrow
        || type == QVDateParserDateTypeYesterday) {
        const int days = type == QVDateParserDateTypeTomorrow ? 1 : type == QVDateParserDateTypeYesterday ? -1 : 0;
        // The shift goes through the calendar, so "tomorrow" on 31 December gives 1 January of the
        // next year.
        const QVDateComponents day = componentsFromMilliseconds(adding(m_today, UCAL_DATE, days));
        QVDateComponents components;
        components.setYear(*day.year, *day.month, *day.day);
        components.weekday = day.weekday;
        components.setHour(0, 0, 0);
        return components;
    }

    // Capture numbers of weekday, day, month and year; 0 = not taken.
    struct Layout
    {
        int weekday, day, month, year;
    };
    Layout layout{};
    // The numbers are capture groups, not positions in the text: {1, 3, 2, 4} takes the weekday
    // from group 1, the month from 2, the day from 3 and the year from 4. They must match the
    // group order of the patterns stored under the type. A type that is not listed gives no date.
    switch (type) {
    case QVDateParserDateTypeD:
        layout = {0, 1, 0, 0};
        break;
    case QVDateParserDateTypeDM:
        layout = {0, 1, 2, 0};
        break;
    case QVDateParserDateTypeMD:
        layout = {0, 2, 1, 0};
        break;
    case QVDateParserDateTypeYDM:
    case QVDateParserDateTypeXDM:
        layout = {0, 2, 3, 1};
        break;
    case QVDateParserDateTypeDMY:
    case QVDateParserDateTypeDMX:
        layout = {0, 1, 2, 3};
        break;
    case QVDateParserDateTypeYMD:
    case QVDateParserDateTypeXMD:
        layout = {0, 3, 2, 1};
        break;
    case QVDateParserDateTypeMDY:
    case QVDateParserDateTypeMDX:
        layout = {0, 2, 1, 3};
        break;
    case QVDateParserDateTypeWDMY:
        layout = {1, 2, 3, 4};
        break;
    case QVDateParserDateTypeWMDY:
        layout = {1, 3, 2, 4};
        break;
    case QVDateParserDateTypeYMDW:
        layout = {4, 3, 2, 1};
        break;
    default:
        return std::nullopt;
    }
    if (!record.expression)
        return std::nullopt;
    const std::optional<QStringList> captures
        = QVICURegularExpression::captureComponents(text, record.expression->capturePattern.get());
    if (!captures)
        return std::nullopt;
    // QList::value returns an empty string for a group beyond the end, so a missing optional group
    // reads as empty text instead of failing.
    const auto capture = [&captures](int number) { return captures->value(number); };

    QVDateComponents components;
    // A weekday that is found later has to match the computed date. One that is not in the table
    // stays unset and is not checked. The modulo folds an index of 7 or more back into the week,
    // so 8 is treated like 1, a Tuesday.
    if (layout.weekday) {
        const QVDateParserExpressionSet *set = expressionSet(status.locale());
        const auto found
            = set ? set->weekdayNames.constFind(capture(layout.weekday)) : QHash<QString, int>::const_iterator();
        if (set && found != set->weekdayNames.cend())
            components.weekday = weekdayFromIndex(*found % 7);
    }
    if (layout.day) {
        QStringView day = capture(layout.day);
        // Drops letters attached to the number, as in "3rd". Those in front must go, because
        // integerValue stops at the first character that is not a digit and would return 0.
        while (!day.isEmpty() && day.front().isLetter())
            day = day.mid(1);
        while (!day.isEmpty() && day.back().isLetter())
            day.chop(1);
        // The clamp keeps the cast to int within range. A huge number becomes 1000, which is no
        // day of a month and is rejected by the later validation.
        components.day = int(qBound<qint64>(qint64(0), integerValue(day), qint64(1000)));
    }
    if (layout.month) {
        const QString month = capture(layout.month);
        // 0 is stored instead of leaving the month unset. With an unset month the date would count
        // as a day alone and get a guessed month; with 0 it is rejected.
        if (month.isEmpty())
            components.month = 0;
        else if (isDigitsOnly(month))
            components.month = int(qBound<qint64>(qint64(0), integerValue(month), qint64(1000)));
        else
            components.month = integerForMonthName(month, status.locale());
    }
    if (layout.year) {
        // A pattern whose year is optional and absent leaves the year to be
        // completed from today, as a date written without one.
        const QString year = capture(layout.year);
        // Only a year of exactly two characters is expanded; other lengths are taken as written.
        if (!year.isEmpty()) {
            int value = int(qBound<qint64>(qint64(0), integerValue(year), qint64(1'000'000)));
            if (year.size() == 2) {
                // The century that puts the year closest to today's.
                const int todayYear = *m_componentsFromToday.year;
                const int century = (todayYear / 100) * 100;
                // With today in 2024, 30 compares 1930, 2030 and 2130 and gives 2030, while 99
                // gives 1999. On a tie the earlier year stays, because the comparison is strict:
                // 74 gives 1974, not 2074.
                int best = century + value - 100;
                for (const int candidate : {century + value, century + value + 100})
                    if (std::abs(candidate - todayYear) < std::abs(best - todayYear))
                        best = candidate;
                value = best;
            }
            components.year = value;
        }
    }
    return components;
}

std::optional<QVDateComponents> QVDateParserResultBuilder::weekdayAsDateComponentsFromString(
    const QString &text, const QString &locale, const QVDateParserExpression *expression, quint32 format) const
{
    if (!expression)
        return std::nullopt;
    const std::optional<QStringList> captures
        = QVICURegularExpression::captureComponents(text, expression->capturePattern.get());
    if (!captures || captures->size() < 2)
        return std::nullopt;
    const QVDateParserExpressionSet *set = expressionSet(locale);
    if (!set)
        return std::nullopt;
    const auto found = set->weekdayNames.constFind(captures->at(1));
    if (found == set->weekdayNames.cend())
        return std::nullopt;
    const int target = *found % 7;
    // Both sides use the Monday-based index, so a difference of the two is a number of days within
    // one week that begins on Monday.
    const int today = indexFromWeekday(*m_componentsFromToday.weekday);
    int offset = 0;
    switch (format) {
    case QVDateParserDateTypeWeekday:
    case QVDateParserDateTypeNextWeekday:
        // A plain or "next" weekday lies 1 to 7 days ahead and never means today. On a Wednesday
        // (2), Friday (4) gives 2, Monday (0) gives 5 and Wednesday gives 7.
        offset = target > today ? target - today : target - today + 7;
        break;
    case QVDateParserDateTypeLastWeekday:
        // The mirror image, 1 to 7 days back: on a Wednesday, Monday gives -2, and Friday gives
        // -5.
        offset = target < today ? target - today : target - today - 7;
        break;
    case QVDateParserDateTypeThisWeekday:
        // Stays within the current Monday-to-Sunday week, so the day may already be past: Monday
        // on a Wednesday is -2.
        offset = target - today;
        break;
    case QVDateParserDateTypeWeekdayNextWeek:
        // Counts from the next calendar week, not from the next occurrence: on a Wednesday, Friday
        // of next week is 4 - 2 + 7 = 9 days away.
        offset = target - today + 7;
        break;
    case QVDateParserDateTypeWeekdayLastWeek:
        offset = target - today - 7;
        break;
    default:
        return std::nullopt;
    }
    // Calendar days, not multiples of 86 400 seconds: a day across a
    // daylight-saving change is 23 or 25 hours long.
    const QVDateComponents day
        = componentsFromMilliseconds(adding(millisecondsFromComponents(m_componentsFromToday), UCAL_DATE, offset));
    if (!day.year)
        return std::nullopt;
    // Only the day is copied. Today's hour and minute served the calculation and must not end up
    // in the date, which is later read as midnight.
    QVDateComponents components;
    components.setYear(*day.year, *day.month, *day.day);
    components.weekday = day.weekday;
    return components;
}

std::optional<QVDateComponents>
QVDateParserResultBuilder::fillMissingDateComponentsInDateComponents(QVDateComponents components) const
{
    const QVDateComponents &today = m_componentsFromToday;
    // A day alone means its next occurrence, today included. On the 20th, 25 and 20 stay in this
    // month and 5 moves to the next, which after December is January of the following year. If
    // that month is too short for the day, the validation below rejects the date instead of trying
    // a later month.
    if (!components.year && !components.month) {
        if (components.day.value_or(0) >= *today.day) {
            components.year = today.year;
            components.month = today.month;
        } else if (*today.month == 12) {
            components.year = *today.year + 1;
            components.month = 1;
        } else {
            components.year = today.year;
            components.month = *today.month + 1;
        }
    } else if (components.month && !components.year) {
        components.year = chosenYear(components, adding(m_today, UCAL_MONTH, -3));
    }
    // A year without a month is not completed above and fails here, as do days that do not exist.
    if (!isValidDateFromComponent(components))
        return std::nullopt;
    return components;
}

bool QVDateParserResultBuilder::isValidDateFromComponent(const QVDateComponents &components) const
{
    if (!components.year || !components.month || !components.day)
        return false;
    // Converts to an instant and back. The lenient calendar turns 31 April into 1 May, so a
    // changed field reveals an impossible date. A failed conversion comes back without fields and
    // differs as well.
    const QVDateComponents split = componentsFromMilliseconds(millisecondsFromComponents(components));
    if (split.year != components.year || split.month != components.month || split.day != components.day)
        return false;
    // A weekday written next to the date must be the right one: "monday, 6 may 2024" passes and
    // "tuesday, 6 may 2024" is rejected.
    return !components.weekday || split.weekday == components.weekday;
}

// Completes the two ends of a date range from each other, then validates both. It expects the
// components as dateComponentsForStatus gives them, because filling each end from today on its own
// could put them in different months or years. The end comes back as 23:59:59 of the last day, and
// the callers use only its day.
std::optional<QVDateParserResult> QVDateParserResultBuilder::setDatesInResult(QVDateParserResult result,
                                                                              QVDateComponents start,
                                                                              quint32 startFormat, QVDateComponents end,
                                                                              quint32 endFormat) const
{
    const QVDateComponents &today = m_componentsFromToday;
    if (endFormat == QVDateParserDateTypeWeekday) {
        // A weekday ends the range on its first occurrence after the start:
        // whole weeks of calendar days, so a daylight-saving change between
        // them cannot move the end to another day.
        const Milliseconds startDate = millisecondsFromComponents(start);
        Milliseconds endDate = millisecondsFromComponents(end);
        if (!(startDate < endDate) && !std::isnan(startDate) && !std::isnan(endDate)) {
            UErrorCode error = U_ZERO_ERROR;
            m_calendar->setTime(endDate, error);
            // Counts whole days from the weekday to the start, then adds enough weeks to pass it.
            // If the start is 20 days ahead and the weekday 2, the difference is 18, and 18 / 7 +
            // 1 = 3 weeks put the end 23 days ahead. On the same day the difference is 0 and the
            // end moves one week.
            const int days = m_calendar->fieldDifference(startDate, UCAL_DATE, error);
            endDate = adding(endDate, UCAL_DATE, (days / 7 + 1) * 7);
            while (!std::isnan(endDate) && !(startDate < endDate))
                endDate = adding(endDate, UCAL_DATE, 7);
        }
        const QVDateComponents day = componentsFromMilliseconds(endDate);
        end.year = day.year;
        end.month = day.month;
        end.day = day.day;
        end.weekday = day.weekday;
    } else {
        // Each pair of families fills its gaps differently. Two dates with years, and pairs that
        // contain Other, match no branch below and go to the validation unchanged.
        const Family startFamily = familyOf(startFormat);
        const Family endFamily = familyOf(endFormat);
        if (startFamily == Family::DayOnly && endFamily == Family::DayOnly) {
            start.year = end.year = today.year;
            start.month = end.month = today.month;
            // "3 to 5" stays in this month. In "28 to 3" the end belongs to the next month, and in
            // December also to the next year. The start keeps the current month even when its day
            // has passed.
            if (start.day.value_or(0) >= end.day.value_or(0)) {
                end.month = *end.month + 1;
                if (*end.month > 12) {
                    end.month = 1;
                    end.year = *end.year + 1;
                }
            }
        } else if (startFamily == Family::DayOnly && endFamily == Family::DayMonth) {
            // In "3 to 5 may" the only month given applies to both ends, in today's year.
            start.year = end.year = today.year;
            start.month = end.month;
        } else if (startFamily == Family::DayOnly && endFamily == Family::WithYear) {
            start.year = end.year;
            start.month = end.month;
        } else if (startFamily == Family::DayMonth && endFamily == Family::DayOnly) {
            start.year = today.year;
            const QVDateComponents threeMonthsAgo = componentsFromMilliseconds(adding(m_today, UCAL_MONTH, -3));
            // Today's year is kept unless it puts the start more than three months back: on 10
            // June, "1 may to 5" stays in this year, while "1 february to 5" moves to the next.
            if (compareDays(threeMonthsAgo, start) > 0)
                start.year = *today.year + 1;
            end.year = start.year;
            end.month = start.month;
            // An end day that is not after the start belongs to the following month. "28 december
            // to 3" ends on 3 January, and shiftedByMonths carries the year along.
            if (compareDays(start, end) >= 0)
                end = shiftedByMonths(end, 1);
        } else if (startFamily == Family::DayMonth && endFamily == Family::DayMonth) {
            QVDateComponents threeMonthsAgo = today;
            // The month can drop to 0 or below from January to March; the lenient calendar
            // resolves that. On 10 February it becomes -1, which is 10 November of the previous
            // year.
            threeMonthsAgo.month = *today.month - 3;
            const int year = chosenYear(start, millisecondsFromComponents(threeMonthsAgo));
            start.year = end.year = year;
            const Milliseconds startDate = millisecondsFromComponents(start);
            const Milliseconds endDate = millisecondsFromComponents(end);
            // The year was chosen for the start alone, so in "20 december to 5 january" the end
            // falls before it and moves to the following year.
            if (startDate != endDate && startDate > endDate)
                end.year = year + 1;
        } else if (startFamily == Family::DayMonth && endFamily == Family::WithYear) {
            start.year = end.year;
            // Here the end's year is the fixed one, so the start gives way: "20 december to 5
            // january 2025" starts in 2024.
            if (!(millisecondsFromComponents(start) < millisecondsFromComponents(end)))
                start.year = start.year.value_or(0) - 1;
        } else if (startFamily == Family::WithYear && endFamily == Family::DayOnly) {
            // An end day before the start day is not moved to the next month here; the order check
            // at the end rejects such a range.
            end.year = start.year;
            end.month = start.month;
        } else if (startFamily == Family::WithYear && endFamily == Family::DayMonth) {
            end.year = start.year;
            const Milliseconds startDate = millisecondsFromComponents(start);
            const Milliseconds endDate = millisecondsFromComponents(end);
            if (startDate != endDate && startDate > endDate) {
                // Crossing New Year is assumed only when the start month is at least two after the
                // end month. "20 december 2024 to 5 january" has a gap of 11 and ends in 2025,
                // whereas "5 may 2024 to 20 april" has a gap of 1 and is rejected.
                if (start.month.value_or(0) - end.month.value_or(0) < 2)
                    return std::nullopt;
                end.year = start.year.value_or(0) + 1;
            }
        }
    }

    if (!isValidDateFromComponent(start) || !isValidDateFromComponent(end))
        return std::nullopt;
    const Milliseconds startDate = millisecondsFromComponents(start);
    // The last second of the day lets a range whose ends fall on the same day pass the order
    // check.
    end.setHour(23, 59, 59);
    const Milliseconds endDate = millisecondsFromComponents(end);
    if (std::isnan(startDate) || std::isnan(endDate) || endDate < startDate)
        return std::nullopt;
    result.setStartDate(QDateTime::fromMSecsSinceEpoch(qint64(startDate), Qt::UTC));
    result.setEndDate(QDateTime::fromMSecsSinceEpoch(qint64(endDate), Qt::UTC));
    return result;
}

bool QVDateParserResultBuilder::setDurationAsDateComponents(QVDateComponents &components, const QString &text,
                                                            quint32 durationType) const
{
    // Old amounts must go first, as only the fields of the given unit are written below.
    components.year.reset();
    components.month.reset();
    components.day.reset();
    components.hour.reset();
    components.minute.reset();
    components.second.reset();

    QStringView trimmed = text;
    const auto isTrimmed = [](QChar character) { return character == u'.' || character == u','; };
    // Punctuation at the edges goes first, because each remaining dot or comma splits the number.
    // The dot in "2 std." would otherwise leave "2." and count as a decimal.
    while (!trimmed.isEmpty() && isTrimmed(trimmed.front()))
        trimmed = trimmed.mid(1);
    while (!trimmed.isEmpty() && isTrimmed(trimmed.back()))
        trimmed.chop(1);
    QString kept;
    for (const QChar character : trimmed)
        if ((character >= u'0' && character <= u'9') || isTrimmed(character))
            kept += character;
    QStringList numbers;
    QString current;
    for (const QChar character : kept) {
        if (isTrimmed(character)) {
            numbers.append(current);
            current.clear();
        } else {
            current += character;
        }
    }
    numbers.append(current);

    if (numbers.size() == 1) {
        const qint64 amount = integerValue(numbers.constFirst());
        // The upper bound is tested before the casts below, which also multiply weeks by 7. Two
        // weeks become 14 days.
        if (amount > kMaximumDurationAmount)
            return false;
        switch (durationType) {
        case QVDateParserDurationTypeWeeks:
            components.day = int(7 * amount);
            break;
        case QVDateParserDurationTypeDays:
            components.day = int(amount);
            break;
        case QVDateParserDurationTypeHours:
            components.hour = int(amount);
            break;
        case QVDateParserDurationTypeMinutes:
            components.minute = int(amount);
            break;
        default:
            break;
        }
    } else if (numbers.size() == 2 && durationType == QVDateParserDurationTypeHours) {
        // A decimal number of hours (1,5 or 1.5): the calendar difference
        // between now and that many hours later, 1.5 giving 1 hour 30.
        bool ok = false;
        const double hours = QString(kept).replace(u',', u'.').toDouble(&ok);
        if (!ok || hours > double(kMaximumDurationAmount))
            return false;
        const Milliseconds later = m_today + hours * 3'600'000.0;
        UErrorCode error = U_ZERO_ERROR;
        m_calendar->setTime(m_today, error);
        // Each fieldDifference call moves the calendar forward by what it returns, so the next one
        // sees only the remainder. 26.5 hours give 1 day, 2 hours and 30 minutes when no
        // daylight-saving change lies between. Asking for minutes first would leave nothing for
        // the larger fields.
        components.year = m_calendar->fieldDifference(later, UCAL_YEAR, error);
        components.month = m_calendar->fieldDifference(later, UCAL_MONTH, error);
        components.day = m_calendar->fieldDifference(later, UCAL_DATE, error);
        components.hour = m_calendar->fieldDifference(later, UCAL_HOUR_OF_DAY, error);
        components.minute = m_calendar->fieldDifference(later, UCAL_MINUTE, error);
        components.second = 0;
        if (U_FAILURE(error))
            return false;
    }
    // True does not promise that a field was set: three or more numbers, or a decimal with a unit
    // other than hours, leave all amounts empty. Cases that build a range from a start and a
    // duration test for this.
    return true;
}

// Tells whether the supposed time is really the rest of the date before it, in which case the
// callers drop the reading. dateIndex must have a following state.
bool QVDateParserResultBuilder::timeContinuesDate(const QVDateParserParsingStatus &status, qsizetype dateIndex,
                                                  const QString &input) const
{
    const QVDateParserStateRecord &date = status.statusForStateIndex(dateIndex);
    const QVDateParserStateRecord &time = status.statusForStateIndex(dateIndex + 1);
    if (date.state != QVDateParserStateDate || time.state != QVDateParserStateTime || !time.range)
        return false;
    const qsizetype at = time.range->location;
    const auto isDigit = [](QChar character) { return character >= u'0' && character <= u'9'; };
    // A digit or date delimiter directly before the time's first digit means that the number was
    // cut in two. With the dot among the delimiters, "3.5.14" is not taken as 3 May at 14:00.
    if (at > 0 && at < input.size() && isDigit(input.at(at))) {
        const QChar before = input.at(at - 1);
        if (isDigit(before) || QVDateParser::defaultDateComponentDelimiters().contains(before))
            return true;
    }
    const bool withoutYear = date.details
        && (*date.details == QVDateParserDateTypeD || *date.details == QVDateParserDateTypeDM
            || *date.details == QVDateParserDateTypeMD);
    // Four bare digits near today's year after a date without one are taken as its year: in 2024,
    // "5 may 2024" is not 20:24 on that day. "20:24" contains a colon and remains a time.
    const QString digits = matchedText(time, input).trimmed();
    return withoutYear && digits.size() == 4 && isDigitsOnly(digits)
        && std::abs(integerValue(digits) - *m_componentsFromToday.year) <= kYearWindow;
}

// ---------------------------------------------------------------------------
// Results by result type.

std::optional<QVDateParserResult>
QVDateParserResultBuilder::resultFromParsingStatus(const QVDateParserParsingStatus &status, const QString &input,
                                                   float &probability) const
{
    // Each case either sets start, and usually end, or returns nothing to drop the reading. The
    // probability is changed only in the date and time case, so the caller has to give it a value
    // beforehand.
    QVDateParserResult result;
    std::optional<Milliseconds> start;
    std::optional<Milliseconds> end;

    const auto time = [&](qsizetype index) { return timeForStatus(status, index, input); };
    // For readings with a single date. The date ranges call dateComponentsForStatus directly,
    // because their ends have to be completed together in setDatesInResult.
    const auto completedDate = [&](qsizetype index) -> std::optional<QVDateComponents> {
        const std::optional<QVDateComponents> components = dateComponentsForStatus(status, index, input);
        if (!components)
            return std::nullopt;
        return fillMissingDateComponentsInDateComponents(*components);
    };
    const auto durationAt = [&](qsizetype index) -> std::optional<QVDateComponents> {
        const QVDateParserStateRecord &record = status.statusForStateIndex(index);
        QVDateComponents components;
        if (!record.details || !setDurationAsDateComponents(components, matchedText(record, input), *record.details))
            return std::nullopt;
        return components;
    };
    const auto dayOf = [this](Milliseconds date) {
        QVDateComponents day = componentsFromMilliseconds(date);
        day.setHour(0, 0, 0);
        return day;
    };

    // The indices below are positions in the state sequence of each result type. Two times sit at
    // 0 and 2, for example, and two dates with times at 0, 1, 3 and 4. A change to the sequences
    // must be followed here.
    switch (status.resultType()) {
    case QVDateResultType_TimeRangeOnly: {
        if (!isTimeDuration(status.statusForStateIndex(2)))
            return std::nullopt;
        const std::optional<QVDateComponents> duration = durationAt(2);
        if (!duration)
            return std::nullopt;
        // Counts from the current instant and sets no end, so the result is a moment and not a
        // range.
        start = addingComponents(m_today, *duration);
        break;
    }
    case QVDateResultType_DateRangeOnly: {
        if (!isDayDuration(status.statusForStateIndex(2)))
            return std::nullopt;
        const std::optional<QVDateComponents> duration = durationAt(2);
        if (!duration)
            return std::nullopt;
        // A distance in days or weeks says nothing about the hour, so the result is 8:00 on that
        // day, whatever the time is now. No end is set.
        start = atTime(dayOf(addingComponents(m_today, *duration)), {8, 0});
        break;
    }
    case QVDateResultType_TimeOnly: {
        const Time at = time(0);
        if (!at.isValid())
            return std::nullopt;
        // The time is placed on today's date even when it has already passed, and it lasts one
        // hour.
        start = atTime(m_componentsFromToday, at);
        end = adding(*start, UCAL_HOUR_OF_DAY, 1);
        break;
    }
    case QVDateResultType_TimeTime: {
        if (!clockFamiliesAgree(status))
            return std::nullopt;
        const Time from = time(0);
        const Time to = time(2);
        if (!from.isValid() || !to.isValid())
            return std::nullopt;
        if (from.hour == to.hour && from.minute == to.minute)
            return std::nullopt;
        start = atTime(m_componentsFromToday, from);
        end = atTime(m_componentsFromToday, to);
        // An end earlier in the day than the start belongs to the next day: 22 to 2 lasts four
        // hours on ordinary nights. Equal times were rejected above, so the range is not stretched
        // to a full day.
        if (std::pair(from.hour, from.minute) > std::pair(to.hour, to.minute))
            end = adding(*end, UCAL_DATE, 1);
        break;
    }
    case QVDateResultType_TimeTimeRange: {
        const Time from = time(0);
        if (!from.isValid() || !isTimeDuration(status.statusForStateIndex(2)))
            return std::nullopt;
        const std::optional<QVDateComponents> duration = durationAt(2);
        if (!duration || !setsAnyField(*duration))
            return std::nullopt;
        start = atTime(m_componentsFromToday, from);
        // The duration is added to the start instant, so an end past midnight falls on the next
        // day without further handling.
        end = addingComponents(*start, *duration);
        break;
    }
    case QVDateResultType_DateOnly: {
        const std::optional<QVDateComponents> date = completedDate(0);
        if (!date)
            return std::nullopt;
        start = atTime(*date, {0, 0});
        // The end is the following midnight, found by calendar arithmetic so that it is also right
        // on a day of 23 or 25 hours.
        end = adding(*start, UCAL_DATE, 1);
        result.setAllDayEvent(true);
        break;
    }
    case QVDateResultType_DateTime: {
        if (timeContinuesDate(status, 0, input))
            return std::nullopt;
        const std::optional<QVDateComponents> date = completedDate(0);
        const Time at = time(1);
        if (!date || !at.isValid())
            return std::nullopt;
        start = atTime(*date, at);
        end = adding(*start, UCAL_HOUR_OF_DAY, 1);
        // A date followed by this year or the next, read as a time, is most
        // likely a date with its year (the match holds the white space before
        // the digits, which says nothing about them).
        const QString timeText = matchedText(status.statusForStateIndex(1), input).trimmed();
        const int todayYear = *m_componentsFromToday.year;
        // Dates with only a day, or a day and month, were already turned away by timeContinuesDate
        // when the year is near. This covers other date types, such as a weekday followed by 2024,
        // which would read as 20:24; the reading is kept but ranked low.
        if (timeText == QString::number(todayYear) || timeText == QString::number(todayYear + 1))
            probability = 0.25f;
        break;
    }
    case QVDateResultType_DateTimeTime: {
        if (!clockFamiliesAgree(status) || timeContinuesDate(status, 0, input))
            return std::nullopt;
        const std::optional<QVDateComponents> date = completedDate(0);
        const Time from = time(1);
        const Time to = time(3);
        if (!date || !from.isValid() || !to.isValid())
            return std::nullopt;
        start = atTime(*date, from);
        end = atTime(*date, to);
        // Both times were put on the same date, so an end before the start means the range runs
        // past midnight.
        if (*start > *end)
            end = adding(*end, UCAL_DATE, 1);
        break;
    }
    case QVDateResultType_DateTimeTimeRange: {
        if (timeContinuesDate(status, 0, input))
            return std::nullopt;
        const std::optional<QVDateComponents> date = completedDate(0);
        const Time at = time(1);
        if (!date || !at.isValid() || !isTimeDuration(status.statusForStateIndex(2)))
            return std::nullopt;
        const std::optional<QVDateComponents> duration = durationAt(2);
        if (!duration || !setsAnyField(*duration))
            return std::nullopt;
        start = atTime(*date, at);
        end = addingComponents(*start, *duration);
        break;
    }
    case QVDateResultType_DateDate: {
        const std::optional<QVDateComponents> from = dateComponentsForStatus(status, 0, input);
        const std::optional<QVDateComponents> to = dateComponentsForStatus(status, 2, input);
        if (!from || !to)
            return std::nullopt;
        const std::optional<QVDateParserResult> range = setDatesInResult(
            result, *from, *status.statusForStateIndex(0).details, *to, *status.statusForStateIndex(2).details);
        if (!range)
            return std::nullopt;
        start = double(range->startDate().toMSecsSinceEpoch());
        // setDatesInResult returns the last second of the final day. Going back to its midnight
        // and adding a day gives the exclusive end: "3 to 5 may" ends on 6 May at 00:00.
        end = adding(atTime(dayOf(double(range->endDate().toMSecsSinceEpoch())), {0, 0}), UCAL_DATE, 1);
        result.setAllDayEvent(true);
        break;
    }
    case QVDateResultType_DateDateRange: {
        const std::optional<QVDateComponents> date = completedDate(0);
        if (!date || !isDayDuration(status.statusForStateIndex(2)))
            return std::nullopt;
        const std::optional<QVDateComponents> duration = durationAt(2);
        if (!duration || !(duration->year || duration->month || duration->day))
            return std::nullopt;
        start = atTime(*date, {0, 0});
        end = addingComponents(*start, *duration);
        // A duration of 0 days would give an empty all-day range. With 3 days from 5 May the end
        // is 8 May at 00:00, so the 5th, 6th and 7th are covered.
        if (*end == *start)
            return std::nullopt;
        result.setAllDayEvent(true);
        break;
    }
    case QVDateResultType_DateTimeDateTime: {
        if (!clockFamiliesAgree(status) || timeContinuesDate(status, 0, input) || timeContinuesDate(status, 3, input))
            return std::nullopt;
        const std::optional<QVDateComponents> from = dateComponentsForStatus(status, 0, input);
        const std::optional<QVDateComponents> to = dateComponentsForStatus(status, 3, input);
        const Time fromTime = time(1);
        Time toTime = time(4);
        if (!from || !to || !fromTime.isValid() || !toTime.isValid())
            return std::nullopt;
        const std::optional<QVDateParserResult> range = setDatesInResult(
            result, *from, *status.statusForStateIndex(0).details, *to, *status.statusForStateIndex(3).details);
        if (!range)
            return std::nullopt;
        // setDatesInResult settles only the days; the two times are applied to them afterwards.
        const QVDateComponents startDay = dayOf(double(range->startDate().toMSecsSinceEpoch()));
        const QVDateComponents endDay = dayOf(double(range->endDate().toMSecsSinceEpoch()));
        start = atTime(startDay, fromTime);
        end = atTime(endDay, toTime);
        if (*end < *start) {
            // The end day is not before the start day, so this happens when both fall on one day.
            // The end is then read as an afternoon hour: from 10 to 2 becomes 10:00 to 14:00. An
            // hour above 12 has no such second reading.
            if (toTime.hour > 12)
                return std::nullopt;
            toTime.hour += 12;
            end = atTime(endDay, toTime);
        }
        break;
    }
    default:
        return std::nullopt;
    }

    // The single place where failed calendar computations from the cases above are caught; a NaN
    // must not reach the integer casts below. A missing end is allowed.
    if (!start || std::isnan(*start) || (end && std::isnan(*end)))
        return std::nullopt;
    result.setStartDate(QDateTime::fromMSecsSinceEpoch(qint64(*start), Qt::UTC));
    if (end)
        result.setEndDate(QDateTime::fromMSecsSinceEpoch(qint64(*end), Qt::UTC));
    return result;
}

} // namespace zinnor
