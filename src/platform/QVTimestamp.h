// A moment in time as the seconds since 1 January 2001 UTC. Stored files keep
// their times in that unit (habits, rules' indexing runs, clipboard entries,
// property-list and archive dates), so code that reads or writes such a field
// names it with this type and converts once, here, instead of passing bare
// doubles whose epoch the reader has to guess.
#pragma once

#include <QDateTime>

namespace zinnor {

class QVTimestamp
{
public:
    constexpr QVTimestamp() = default;
    constexpr explicit QVTimestamp(double secondsSince2001)
        : m_seconds(secondsSince2001)
    {
    }

    static QVTimestamp now();
    // An invalid date gives the moment of the reference date itself.
    static QVTimestamp fromDateTime(const QDateTime &date);
    // In UTC, to the millisecond.
    QDateTime toDateTime() const;

    // The stored form.
    constexpr double secondsSince2001() const { return m_seconds; }

    // The first moment of 1 January 2001 UTC.
    static const QDateTime &referenceDate();

    // Later or earlier by a number of seconds, and the seconds between two.
    friend constexpr QVTimestamp operator+(QVTimestamp moment, double seconds)
    {
        return QVTimestamp(moment.m_seconds + seconds);
    }
    friend constexpr QVTimestamp operator-(QVTimestamp moment, double seconds)
    {
        return QVTimestamp(moment.m_seconds - seconds);
    }
    friend constexpr double operator-(QVTimestamp later, QVTimestamp earlier)
    {
        return later.m_seconds - earlier.m_seconds;
    }

    friend constexpr auto operator<=>(QVTimestamp, QVTimestamp) = default;

private:
    double m_seconds = 0;
};

} // namespace zinnor
