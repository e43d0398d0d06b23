#include "QVTimestamp.h"

namespace zinnor {

QVTimestamp QVTimestamp::now()
{
    return fromDateTime(QDateTime::currentDateTimeUtc());
}

QVTimestamp QVTimestamp::fromDateTime(const QDateTime &date)
{
    return QVTimestamp(referenceDate().msecsTo(date) / 1000.0);
}

QDateTime QVTimestamp::toDateTime() const
{
    return referenceDate().addMSecs(qRound64(m_seconds * 1000.0));
}

const QDateTime &QVTimestamp::referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

} // namespace zinnor
