// One answer of the date parser: a start, an end and whether the range covers
// whole days. The calendar and reminder input read these to fill in a new
// event or reminder. Dates are instants in UTC; a null QDateTime is "absent".
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

namespace zinnor {

class QVDateParserResult
{
public:
    bool isAllDayEvent() const { return m_allDayEvent; }
    void setAllDayEvent(bool allDayEvent) { m_allDayEvent = allDayEvent; }

    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime &date) { m_startDate = date; }

    // Exclusive for all-day results: midnight after the last day.
    QDateTime endDate() const { return m_endDate; }
    void setEndDate(const QDateTime &date) { m_endDate = date; }

    // Never filled by the parser; part of equality and the description.
    const std::optional<QSet<QString>> &warnings() const { return m_warnings; }
    void setWarnings(std::optional<QSet<QString>> warnings) { m_warnings = std::move(warnings); }

    // The same flag, and the same start, end and warnings: two absent values
    // are equal, an absent one differs from a present one, dates compare as
    // instants. The parser drops a result equal to one it already has.
    bool operator==(const QVDateParserResult &other) const;

    // "QVDateParserResult={allDay[0] startDate[...] endDate[...] warnings[...]",
    // the dates in the user's locale.
    QString description() const;

private:
    bool m_allDayEvent = false;
    QDateTime m_startDate;
    QDateTime m_endDate;
    std::optional<QSet<QString>> m_warnings;
};

} // namespace zinnor
