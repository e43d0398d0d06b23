/*
 * Compares two parser results by value and renders one as text, with both paths going through
 * small date helpers so that an absent start and an absent end are treated alike.
 */
#include "QVDateParserResult.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace zinnor {

namespace {

// Null dates are equal to each other and differ from any valid date.
bool sameDate(const QDateTime &date, const QDateTime &other)
{
    if (date.isValid() != other.isValid())
        return false;
    return !date.isValid() || date == other;
}

QString describeDate(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("(null)");
    // The stored instants are in UTC, so they are converted before the default locale formats
    // them.
    return QLocale().toString(date.toLocalTime(), QLocale::LongFormat);
}

} // namespace

bool QVDateParserResult::operator==(const QVDateParserResult &other) const
{
    return m_allDayEvent == other.m_allDayEvent && sameDate(m_startDate, other.m_startDate)
        && sameDate(m_endDate, other.m_endDate) && m_warnings == other.m_warnings;
}

QString QVDateParserResult::description() const
{
    QString warnings = QStringLiteral("(null)");
    if (m_warnings) {
        // A QSet has no fixed iteration order; sorting makes equal sets of warnings print the same
        // text.
        QStringList sorted(m_warnings->cbegin(), m_warnings->cend());
        std::sort(sorted.begin(), sorted.end());
        warnings = QStringLiteral("{(") + sorted.join(QStringLiteral(", ")) + QStringLiteral(")}");
    }
    return QStringLiteral("QVDateParserResult={allDay[%1] startDate[%2] endDate[%3] warnings[%4]")
        .arg(m_allDayEvent ? 1 : 0)
        .arg(describeDate(m_startDate), describeDate(m_endDate), warnings);
}

} // namespace zinnor
