/*
 * Keeps one number, the time of the last visit, and derives the date, the sort order and the extra
 * info row from it. The URL, the name and the remaining behaviour stay with the URL item, whose
 * methods are called first where both contribute.
 */
#include "QVZRHistoryItem.h"

#include "QVLocalization.h"
#include "QVZRInfoItem.h"

#include <QDateTime>
#include <QTimeZone>

namespace zinnor {

QVZRHistoryItem::QVZRHistoryItem(const QString &name, double lastVisitedTimeInterval)
    : QVZRURLItem(name)
    , m_lastVisitedTimeInterval(lastVisitedTimeInterval)
{ }

QStringList QVZRHistoryItem::categoryNames(qsizetype maxCount) const
{
    QStringList names = QVZRURLItem::categoryNames(maxCount);
    if (names.size() < maxCount && !names.contains(QVZRURLItem::categoryName()))
        names.append(QVZRURLItem::categoryName());
    return names;
}

QString QVZRHistoryItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("HistoryURL");
}

QDateTime QVZRHistoryItem::lastVisitedDate() const
{
    static const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // Milliseconds keep part of the fraction, and the cast drops the rest: 86400.5 becomes
    // 86400500 ms, which is 2 January 2001, 00:00:00.500 UTC.
    return referenceDate.addMSecs(qint64(m_lastVisitedTimeInterval * 1000.0));
}

int QVZRHistoryItem::compareLastVisitedTimeInterval(const QVZRHistoryItem &other) const
{
    // The signs are reversed so that an ascending sort puts later visits first: 200 against 100
    // gives -1.
    if (m_lastVisitedTimeInterval > other.m_lastVisitedTimeInterval)
        return -1;
    if (m_lastVisitedTimeInterval < other.m_lastVisitedTimeInterval)
        return 1;
    return 0;
}

void QVZRHistoryItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRURLItem::mergeWithItem(item, registeredObjects);
    // An item that is not a history item leaves the visit time alone.
    if (const auto twin = std::dynamic_pointer_cast<QVZRHistoryItem>(item))
        m_lastVisitedTimeInterval = twin->m_lastVisitedTimeInterval;
}

QVZRItemList QVZRHistoryItem::additionalInfoItems() const
{
    QVZRItemList items = QVZRURLItem::additionalInfoItems();
    items.append(QVZRInfoItem::infoItemWithDate(lastVisitedDate(), QVLocalizedString(QStringLiteral("Last Visited"))));
    return items;
}

} // namespace zinnor
