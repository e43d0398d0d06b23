// Date arithmetic in the user's calendar and time zone, fixed-format date
// texts, and the time since the user logged in. The index schedule, the
// calendar input, the start-up delay after login and date display use them.
//
// Dates go in and come out as QDateTime; results are in UTC. Days, months and
// years are counted in local time, so month ends and daylight-saving changes
// are handled by the calendar (January 31 plus one month is the last day of
// February).
#pragma once

#include <QDateTime>
#include <QString>

namespace zinnor {

namespace QVDate {

// Whether both dates fall on the same local calendar day; false when either
// is invalid.
bool isOnSameDayAsDate(const QDateTime &date, const QDateTime &other);

QDateTime dateByAddingDays(const QDateTime &date, qint64 days);
QDateTime dateByAddingMonths(const QDateTime &date, int months);
// The date's day at 00:00:00 and 12:00:00 local time.
QDateTime midnight(const QDateTime &date);
QDateTime noon(const QDateTime &date);

// The start of the date's day moved by whole years, months or days.
QDateTime dateWithYears(int years, const QDateTime &sinceMidnightOfDate);
QDateTime dateWithMonths(int months, const QDateTime &sinceMidnightOfDate);
QDateTime dateWithDays(qint64 days, const QDateTime &sinceMidnightOfDate);
// The start of today moved by whole days.
QDateTime dateWithDaysSinceToday(qint64 days);
QDateTime yesterday();
QDateTime today();
QDateTime tomorrow();

// Seconds since the current user's local login: the first login record
// (utmpx) of the user made at a console, virtual terminal or local display.
// 0 when there is none. The records are read from the system's file, or from
// the given file.
double timeIntervalSinceLogin(const QString &recordsFile = QString());

// The date in a pattern of Unicode's date format, current locale and time zone.
QString descriptionWithDateFormat(const QDateTime &date, const QString &format);
// "yyyy-MM-dd".
QString descriptionWithISODateFormat(const QDateTime &date);
// Medium date and short time with relative day names ("Today, 10:00 AM").
QString descriptionWithShortReadableFormat(const QDateTime &date);

// Reads "yyyy-MM-dd HH:mm:ss xx" (for example "2024-03-05 14:30:00 +0100").
// A shorter text is read with the format cut to its length, in the local time
// zone ("2024-03-05" is local midnight). Invalid when the text does not match.
QDateTime dateFromISODateString(const QString &string);

} // namespace QVDate

} // namespace zinnor
