// A date broken into calendar fields, each of which may be left undefined: the
// date parser's result building fills these from what the text says and
// completes the rest from today. Months count from 1; weekdays run 1 = Sunday
// to 7 = Saturday.
#pragma once

#include <optional>

namespace zinnor {

// The calendar-unit bits that select fields to copy.
enum QVCalendarUnit : unsigned {
    QVCalendarUnitYear = 4,
    QVCalendarUnitMonth = 8,
    QVCalendarUnitDay = 16,
    QVCalendarUnitHour = 32,
    QVCalendarUnitMinute = 64,
    QVCalendarUnitSecond = 128,
    QVCalendarUnitWeekday = 512,
};

struct QVDateComponents
{
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> weekday;

    // Copies the fields whose unit bits are set (undefined ones too), in the
    // order year, month, day, weekday, hour, minute, second.
    void setComponentsFromDateComponents(const QVDateComponents &components, unsigned componentsToSet);
    void setHour(int hour, int minute, int second);
    // A new day: the weekday no longer fits, so it becomes undefined.
    void setYear(int year, int month, int day);

    bool operator==(const QVDateComponents &) const = default;
};

} // namespace zinnor
