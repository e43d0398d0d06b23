// Helpers of the date parser tests: a fixed time zone for ICU and the C
// library while a test runs, local dates of that zone, and readable results.
#pragma once

#include "QVDateParser.h"
#include "QVDateParserResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>

namespace zinnor {

namespace QVDateParserTest {

// Puts ICU's default zone and TZ at the zone while it lives.
class ScopedZone
{
public:
    explicit ScopedZone(const char *zone = "Europe/Berlin")
        : m_previous(icu::TimeZone::createDefault())
        , m_hadTZ(qEnvironmentVariableIsSet("TZ"))
        , m_previousTZ(qgetenv("TZ"))
    {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedZone()
    {
        icu::TimeZone::adoptDefault(m_previous.release());
        if (m_hadTZ)
            qputenv("TZ", m_previousTZ);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedZone(const ScopedZone &) = delete;
    ScopedZone &operator=(const ScopedZone &) = delete;

private:
    std::unique_ptr<icu::TimeZone> m_previous;
    bool m_hadTZ;
    QByteArray m_previousTZ;
};

// A wall-clock time in Berlin, as an instant in UTC.
inline QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin")).toUTC();
}

inline QString describe(const QDateTime &date)
{
    return date.isValid() ? date.toTimeZone(QTimeZone("Europe/Berlin")).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                          : QStringLiteral("-");
}

// "2024-06-13 15:00 -> 2024-06-13 16:00" with " all-day" for all-day results.
inline QString describe(const QVDateParserResult &result)
{
    return describe(result.startDate()) + QStringLiteral(" -> ") + describe(result.endDate())
        + (result.isAllDayEvent() ? QStringLiteral(" all-day") : QString());
}

inline QStringList describe(const QList<QVDateParserResult> &results)
{
    QStringList lines;
    for (const QVDateParserResult &result : results)
        lines.append(describe(result));
    return lines;
}

inline QVDateParserResult result(const QDateTime &start, const QDateTime &end, bool allDay)
{
    QVDateParserResult made;
    made.setStartDate(start);
    made.setEndDate(end);
    made.setAllDayEvent(allDay);
    return made;
}

// The reviewer's locales unless a test names others.
inline QStringList standardLocales()
{
    return {QStringLiteral("de_DE"), QStringLiteral("en_US"), QStringLiteral("ja_JP")};
}

} // namespace QVDateParserTest

} // namespace zinnor
