// The user's calendars and task lists, and their events and tasks.
//
// Sources: the calendar service's source descriptions
// ($XDG_CONFIG_HOME/evolution/sources/*.source with a [Calendar] or
// [Task List] group, and the built-in "system-calendar" and
// "system-task-list"), and calendar folders (one folder of .ics files per
// collection, with "displayname" and "color" files, as calendar synchronisers
// keep them: ~/.calendars and the folders the rules add). A folder that holds
// tasks is a task list, any other a calendar.
//
// Reading: the service's local files
// ($XDG_DATA_HOME/evolution/{calendar,tasks}/<uid>/{calendar,tasks}.ics,
// "system" for the built-ins), the caches of its other backends
// ($XDG_CACHE_HOME/evolution/{calendar,tasks}/<uid>/cache.db) and the
// folders' .ics files, each read through the regular-file reader up to
// QVICalendarReader::maximumFileSize; a file that is larger or cannot be
// read is skipped and its path logged (unreadableFiles() names them). A
// service calendar is listed whatever lies where its file belongs, so that
// one that cannot be read shows as such.
//
// Writing: a task of a folder is rewritten in place (atomically, all other
// lines kept); a task of the service goes through the service's session-bus
// interface (QVCalendarService), which fails when the service is not there.
// Read-only calendars take nothing: a folder the user cannot write, and the
// service's sources whose backend only reads (subscribed web calendars,
// the address books' birthdays, the weather) or whose file is marked
// "Writable=false".
// The store is read afresh on every call: any thread.
#pragma once

#include "QVError.h"
#include "QVICalendarReader.h"
#include "QVSystemFacts.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;

namespace zinnor {

struct QVEventStoreCalendar
{
    enum class Source { Service, Folder };
    // The service's source uid ("system-task-list"), or the folder's path.
    QString identifier;
    QString title;
    QColor color;
    bool writable = false;
    QVEventStoreEntityType entityType = QVEventStoreEntityType::Event;
    Source source = Source::Folder;
    // The folder, or the service's file (.ics) or cache (cache.db).
    QString path;
};

struct QVEventStoreItem
{
    // The calendar's identifier, "/" and the item's uid with "/" and "%"
    // escaped: unique in the store.
    QString identifier;
    QString calendarIdentifier;
    // The uid of the event or task, the same on every device.
    QString externalIdentifier;
    // The file that holds it (a folder's .ics, the service's file or cache).
    QString path;
    QVCalendarEntry entry;
};

// A new event or task, as the calendar input describes it. Times are
// written in UTC, an all-day event's days as dates.
struct QVEventStoreNewItem
{
    QVEventStoreEntityType type = QVEventStoreEntityType::Event;
    // Made for the item when empty.
    QString uid;
    QString title;
    QString location;
    // Events.
    QDateTime startDate;
    QDateTime endDate;
    bool allDay = false;
    // Seconds from the start (negative: before), one alarm each.
    QList<qint64> relativeAlarms;
    // Tasks: the due date (invalid: none), the priority (0 none, 1 high to 9
    // low) and alarms at fixed moments.
    QDateTime dueDate;
    int priority = 0;
    QList<QDateTime> absoluteAlarms;
};

// The calendar service's session-bus interface, for what a file cannot do:
// writing into the service's calendars. The default reaches the service on
// the session bus; tests install their own.
class QVCalendarService
{
public:
    // On the session bus.
    QVCalendarService();
    // On another bus (tests).
    explicit QVCalendarService(const QDBusConnection &bus);
    virtual ~QVCalendarService();
    // Whether the service runs or can be started.
    virtual bool isAvailable() const;
    // Replaces the object of the source (a VTODO or VEVENT text).
    virtual bool modifyObject(const QString &sourceUid, QVEventStoreEntityType type, const QByteArray &object,
                              QVError *error);
    // Adds the object to the source.
    virtual bool createObject(const QString &sourceUid, QVEventStoreEntityType type, const QByteArray &object,
                              QVError *error);

    static QVCalendarService &shared();
    // Null puts the default back.
    static void setShared(std::shared_ptr<QVCalendarService> service);

private:
    QDBusConnection bus() const;

    std::unique_ptr<QDBusConnection> m_bus;
};

class QVEventStore
{
public:
    enum class ReminderFilter { Incomplete, All, Completed };

    // Calendar folders besides ~/.calendars: the configured ones.
    QVEventStore();
    explicit QVEventStore(const QStringList &additionalFolders);

    // The folders the rules add ("calendarFolders", "~" expanded), for every
    // store made afterwards.
    static void setConfiguredFolders(const QStringList &folders);
    static QStringList configuredFolders();
    // What to watch for changes of the calendars (or the task lists): the
    // service's sources, its files and caches of the kind, and the folders.
    static QStringList observedPaths(QVEventStoreEntityType type);

    static QString serviceSourcesFolder();
    static QString serviceDataFolder();
    static QString serviceCacheFolder();
    static QStringList defaultCalendarFolders();

    QList<QVEventStoreCalendar> calendars() const;
    QList<QVEventStoreCalendar> calendarsForEntityType(QVEventStoreEntityType type) const;
    std::optional<QVEventStoreCalendar> calendarWithIdentifier(const QString &identifier) const;
    // The files of the calendars that are there and cannot be read: a
    // calendar file that cannot be opened or holds text but no calendar, a
    // cache that does not open or answer. Reads every file of the calendars.
    static QStringList unreadableFiles(const QList<QVEventStoreCalendar> &calendars);

    // The tasks of a list in the order of its files.
    QList<QVEventStoreItem> reminders(const QString &calendarIdentifier, ReminderFilter filter) const;
    std::optional<QVEventStoreItem> reminderWithIdentifier(const QString &identifier) const;

    // Completes the task at completionDate, or opens it again with an invalid
    // date. False and the reason when it cannot be written.
    bool saveReminderCompletion(const QString &identifier, const QDateTime &completionDate, QVError *error) const;

    static QString itemIdentifier(const QString &calendarIdentifier, const QString &uid);

    // The VEVENT or VTODO of a new item (its uid filled in when empty).
    static QByteArray componentText(QVEventStoreNewItem &item);
    // Adds the item to the calendar: a new file in a folder, or through the
    // calendar service. Without the service the item is written into a
    // private file (in the runtime folder, readable by the user alone) and
    // handOverFile names it, for the calendar program to import; the store
    // itself is unchanged then. False and the reason when the calendar is
    // gone, read-only or the write fails.
    bool saveNewItem(const QString &calendarIdentifier, QVEventStoreNewItem item, QString *handOverFile,
                     QVError *error) const;
    // Where items go that the service cannot take.
    static QString handOverFolder();

private:
    QStringList m_folders;
};

} // namespace zinnor
