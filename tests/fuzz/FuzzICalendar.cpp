// iCalendar files of the calendars and task lists (the calendar service's
// files and caches, calendar folders).
#include "FuzzSupport.h"
#include "QVICalendarReader.h"

namespace zinnor {

int fuzzICalendar(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QList<QVCalendarEntry> entries = QVICalendarReader::readEntries(input);
    for (const QVCalendarEntry &entry : entries) {
        QVFuzz::check(entry.priority >= 0 && entry.priority <= 9, "priorities are those of the lists");
        QVFuzz::check(!entry.dueTime || entry.dueDate.isValid(), "a due time comes with its date");
        for (const QVCalendarRecurrence &rule : entry.recurrences)
            QVFuzz::check(rule.interval >= 1 && rule.frequency >= -1 && rule.frequency <= 3, "rules are readable");
        for (const QVCalendarAlarm &alarm : entry.alarms)
            QVFuzz::check(alarm.proximity >= 0 && alarm.proximity <= 2, "directions are arriving or leaving");
        if (entry.kind == QVCalendarEntry::Kind::Task && !entry.uid.isEmpty()) {
            const std::optional<QByteArray> done
                = QVICalendarReader::settingCompletion(input, entry.uid, QDateTime::fromSecsSinceEpoch(1700000000));
            // Only the task's completion lines change: a few lines at most.
            if (done) {
                QVFuzz::check(done->size() <= input.size() + 256, "ticking off adds a few lines");
                QVICalendarReader::readEntries(*done);
            }
        }
    }
    QVICalendarReader::holdsTasks(input);
    return 0;
}

} // namespace zinnor
