// The reader and writer of iCalendar texts (the calendar files of the
// desktop's calendar service, of calendar folders and of its caches), on the
// calendar service's own library.
//
// readEntries() answers the events and tasks of a text with what the
// calendars need of them; a text that cannot be read answers none and the
// reason. settingCompletion() answers a task's text ticked off or opened
// again: every other line of the text is kept as it was, and the task's
// SEQUENCE counts up so that other programs take the change.
//
// Limit (no real calendar file comes near it): a file is read up to
// maximumFileSize.
//
// libical is loaded when the first text is read: its wrapper is the plugin
// "icalendar" (QVICalendarLibrary.cpp). Without it no text has entries.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace zinnor {

struct QVCalendarAlarm
{
    // An alarm at a fixed time (a TRIGGER with a date and time); invalid
    // for one relative to the start or due time.
    QDateTime absoluteDate;
    // Seconds from the start or due time (negative: before), for a relative
    // alarm.
    std::optional<qint64> relativeOffset;
    // A location alarm: its place and 1 (arriving) or 2 (leaving); 0 for
    // an alarm that is no location alarm.
    QString locationTitle;
    int proximity = 0;
};

struct QVCalendarRecurrence
{
    // 0 daily, 1 weekly, 2 monthly, 3 yearly; -1 for any other frequency.
    int frequency = -1;
    int interval = 1;
};

struct QVCalendarEntry
{
    enum class Kind { Event, Task };
    Kind kind = Kind::Event;
    QString uid;
    QString summary;
    QString location;
    QString notes;
    // 0 none, 1 highest ... 9 lowest.
    int priority = 0;
    // The due date (tasks) or the start (events); without time for a date
    // alone. A date-time is in local time.
    QDate dueDate;
    std::optional<QTime> dueTime;
    bool completed = false;
    QDateTime completionDate;
    QList<QVCalendarAlarm> alarms;
    QList<QVCalendarRecurrence> recurrences;

    bool hasDueDate() const { return dueDate.isValid(); }
    // The due date and time as one local date; midnight for a date alone.
    QDateTime dueDateTime() const;
};

// What the plugin implements: readEntries() below, for a text of at most
// maximumFileSize bytes.
class QVICalendarLibrary1
{
public:
    virtual QList<QVCalendarEntry> readEntries(const QByteArray &text, QString *error) const = 0;

protected:
    ~QVICalendarLibrary1() = default;
};

namespace QVICalendarReader {

inline constexpr qint64 maximumFileSize = qint64(16) << 20;

// The events and tasks of the text, in its order; none, and the reason in
// error, when it is no calendar text.
QList<QVCalendarEntry> readEntries(const QByteArray &text, QString *error = nullptr);
// Whether the text holds a task (and no event comes first), read quickly
// for telling calendars from task lists.
bool holdsTasks(const QByteArray &text);
// The text with the task of the uid completed at completionDate (an invalid
// date: not completed); nothing when the text holds no such task.
std::optional<QByteArray> settingCompletion(const QByteArray &text, const QString &uid,
                                            const QDateTime &completionDate);
// The one task or event of the uid as a text of its own (a VTODO or VEVENT
// without its calendar around it), as the calendar service takes it.
std::optional<QByteArray> componentText(const QByteArray &text, const QString &uid);

} // namespace QVICalendarReader

} // namespace zinnor
