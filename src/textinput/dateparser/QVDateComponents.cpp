/*
 * Copies selected calendar fields between date components, or overwrites the time or the day as a
 * group; no value is checked for range, nor a day against its month.
 */
#include "QVDateComponents.h"

namespace zinnor {

void QVDateComponents::setComponentsFromDateComponents(const QVDateComponents &components, unsigned componentsToSet)
{
    // Fields whose bit is not set keep their value: with Hour | Minute (32 + 64 = 96) the day and
    // the seconds stay.
    if (componentsToSet & QVCalendarUnitYear)
        year = components.year;
    if (componentsToSet & QVCalendarUnitMonth)
        month = components.month;
    if (componentsToSet & QVCalendarUnitDay)
        day = components.day;
    if (componentsToSet & QVCalendarUnitWeekday)
        weekday = components.weekday;
    if (componentsToSet & QVCalendarUnitHour)
        hour = components.hour;
    if (componentsToSet & QVCalendarUnitMinute)
        minute = components.minute;
    if (componentsToSet & QVCalendarUnitSecond)
        second = components.second;
}

void QVDateComponents::setHour(int newHour, int newMinute, int newSecond)
{
    hour = newHour;
    minute = newMinute;
    second = newSecond;
}

void QVDateComponents::setYear(int newYear, int newMonth, int newDay)
{
    year = newYear;
    month = newMonth;
    day = newDay;
    weekday.reset();
}

} // namespace zinnor
