#include "QVZREventStoreScanner.h"

#include "QVEventStore.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRCalendarItem.h"
#include "QVZREventStoreRule.h"

namespace zinnor {

bool QVZREventStoreScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                      std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    const auto rule = std::dynamic_pointer_cast<QVZREventStoreRule>(indexingRule());
    if (!rule)
        return true;
    const QVEventStoreEntityType entityType = rule->entityType();
    const bool includeReadOnly = rule->includeReadOnlyCalendars();

    QVError error;
    const std::shared_ptr<QVEventStore> store = QVEventStoreWithAccessToEntityType(entityType, &error);
    if (!error.isNull())
        qCWarning(lcIndexEngineScanners).noquote() << "Failed to access EKEventStore:" << error.localizedDescription();
    if (!store)
        return true;
    QList<QVEventStoreCalendar> listed;
    for (const QVEventStoreCalendar &calendar : store->calendarsForEntityType(entityType)) {
        if (calendar.title.isEmpty() || (!includeReadOnly && !calendar.writable))
            continue;
        listed.append(calendar);
        addItem(QVZRCalendarItem::calendarItem(rule, calendar.identifier, calendar.title, calendar.writable,
                                               calendar.color, rule->calendarItemType()));
    }
    // A calendar whose file cannot be read is still listed (its name and
    // colour are elsewhere), but its events or tasks are out of reach: an
    // alert item beside it says which file and why.
    for (const QString &path : QVEventStore::unreadableFiles(listed))
        addAlertItemForUnreadableFile(path);
    return true;
}

} // namespace zinnor
