/*
 * Finds calendars and task lists on disk, reads their items, marks tasks as completed and adds new
 * items. Lookups scan the disk again, service sources first and then the store's folders, so an
 * answer is as fresh as the call. Reading goes straight to the .ics files and cache databases;
 * changes go to the calendar service over D-Bus for its lists, and into an .ics file for a folder.
 * Errors carry a code: 2 for the service, 3 for something not found, 4 for read-only, 5 for an
 * unreadable reminder, 6 for a failed write.
 */
#include "QVEventStore.h"

#include "QVIniFile.h"
#include "QVRegularFile.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVSystemLogging.h"
#include "QVXDGBaseFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QTimeZone>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

bool isServiceTaskList(QVEventStoreEntityType type)
{
    return type == QVEventStoreEntityType::Reminder;
}

// A file that cannot be read and a blank one give the same empty text, which the callers take as
// "no title" or "no colour".
QString trimmedFileText(const QString &path)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, 4096);
    return data ? QString::fromUtf8(*data).trimmed() : QString();
}

std::optional<QByteArray> readCalendarFile(const QString &path)
{
    QVError error;
    std::optional<QByteArray> data = QVReadRegularFile(path, QVICalendarReader::maximumFileSize, &error);
    if (!data)
        qCWarning(lcSystem) << "Skipping calendar file" << path << ":" << error.localizedDescription();
    return data;
}

// Looks at the folder itself, not below it. A folder that does not exist gives an empty list.
QStringList icsFiles(const QString &folder)
{
    QStringList files;
    QDirIterator iterator(folder, {QStringLiteral("*.ics")}, QDir::Files);
    while (iterator.hasNext())
        files.append(iterator.next());
    // The iterator promises no order. Sorting makes the results repeatable, and folderEntityType()
    // depends on it, because the first telling file decides the type.
    files.sort();
    return files;
}

bool isCollection(const QString &folder)
{
    // The displayname file alone is enough, so a new collection without items is still offered as
    // a calendar that can be written to.
    return QFileInfo(folder + QStringLiteral("/displayname")).isFile() || !icsFiles(folder).isEmpty();
}

// A folder of tasks is a task list; one of events, or an empty one, a
// calendar. The first file that holds anything decides.
QVEventStoreEntityType folderEntityType(const QString &folder)
{
    // A folder gets one type even when it mixes both kinds: if a.ics holds an event and b.ics a
    // task, the folder is an event calendar, and reminders() returns nothing for it. Files that
    // cannot be read are passed over.
    for (const QString &file : icsFiles(folder)) {
        const std::optional<QByteArray> data = QVReadRegularFile(file, QVICalendarReader::maximumFileSize);
        if (!data)
            continue;
        if (QVICalendarReader::holdsTasks(*data))
            return QVEventStoreEntityType::Reminder;
        if (data->contains("BEGIN:VEVENT"))
            return QVEventStoreEntityType::Event;
    }
    return QVEventStoreEntityType::Event;
}

void addFolderCalendar(const QString &folder, QList<QVEventStoreCalendar> &calendars)
{
    QVEventStoreCalendar calendar;
    // The cleaned absolute path is the identifier, so the same folder spelled "/a/work" and
    // "/a/x/../work" is listed once. Links are not resolved: a folder reached through a link under
    // another path counts as another calendar.
    calendar.identifier = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QVEventStoreCalendar &known : std::as_const(calendars)) {
        if (known.identifier == calendar.identifier)
            return;
    }
    calendar.source = QVEventStoreCalendar::Source::Folder;
    calendar.path = calendar.identifier;
    calendar.title = trimmedFileText(folder + QStringLiteral("/displayname"));
    if (calendar.title.isEmpty())
        calendar.title = QFileInfo(folder).fileName();
    const QString color = trimmedFileText(folder + QStringLiteral("/color"));
    if (QColor::isValidColorName(color))
        calendar.color = QColor::fromString(color);
    // A folder that the user marked read-only stays so, whoever runs this.
    const QFileInfo info(folder);
    // Adding a file to a folder takes both write and search permission. access() grants root
    // nearly everything, so the permission bits are asked too: a folder with mode 0555 stays
    // read-only even for root.
    calendar.writable = ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0
                        && (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    calendar.entityType = folderEntityType(folder);
    calendars.append(calendar);
}

// A calendar folder is a collection itself or holds collections, one or two
// levels down (an account folder with its collections).
void addFolderCalendars(const QString &folder, QList<QVEventStoreCalendar> &calendars, int depth = 0)
{
    if (!QFileInfo(folder).isDir())
        return;
    // A collection ends the descent: folders inside it are not looked at.
    if (isCollection(folder)) {
        addFolderCalendar(folder, calendars);
        return;
    }
    // With the configured folder at depth 0, "folder/account/work" is reached at depth 2 and
    // anything deeper is ignored. The limit also ends the walk when a linked folder leads back up.
    if (depth >= 2)
        return;
    QStringList children = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &child : std::as_const(children))
        addFolderCalendars(folder + u'/' + child, calendars, depth + 1);
}

void addServiceCalendars(QList<QVEventStoreCalendar> &calendars)
{
    struct Source
    {
        QString uid;
        QString title;
        QColor color;
        QVEventStoreEntityType type;
        bool writable = true;
    };
    // Backends that only read: subscribed published calendars, the
    // birthdays of the address books and the weather forecast.
    static const QStringList readOnlyBackends{QStringLiteral("contacts"), QStringLiteral("weather"),
                                              QStringLiteral("webcal")};
    // The service's two built-in lists are known before any source file is read. A source file
    // with the same uid replaces or removes them below; without such a file they stand as they
    // are.
    QList<Source> sources{{QStringLiteral("system-calendar"), QStringLiteral("Personal"), QColor(),
                           QVEventStoreEntityType::Event},
                          {QStringLiteral("system-task-list"), QStringLiteral("Personal"), QColor(),
                           QVEventStoreEntityType::Reminder}};
    QDirIterator iterator(QVEventStore::serviceSourcesFolder(), {QStringLiteral("*.source")}, QDir::Files);
    QStringList files;
    while (iterator.hasNext())
        files.append(iterator.next());
    // Sorted by path, so that calendars without a built-in entry come out in the same order each
    // time.
    files.sort();
    for (const QString &file : std::as_const(files)) {
        const std::optional<QVariantMap> ini = dictionaryWithContentsOfIniFile(file);
        if (!ini)
            continue;
        const bool calendar = ini->contains(QStringLiteral("Calendar"));
        if (!calendar && !ini->contains(QStringLiteral("Task List")))
            continue;
        // The uid is the file name without its last extension only, since a uid may contain dots:
        // "a.b.source" gives "a.b".
        const QString uid = QFileInfo(file).completeBaseName();
        const QVariantMap data = ini->value(QStringLiteral("Data Source")).toMap();
        const QVariantMap group = ini->value(calendar ? QStringLiteral("Calendar") : QStringLiteral("Task List")).toMap();
        // Only the word "false" disables a source; a missing "Enabled" key leaves it on.
        const bool disabled
            = data.value(QStringLiteral("Enabled")).toString().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
        auto known = std::find_if(sources.begin(), sources.end(), [&](const Source &source) { return source.uid == uid; });
        // A disabled source must also take out the built-in entry of its uid, or the personal
        // calendar would still be listed after the user turned it off.
        if (disabled) {
            if (known != sources.end())
                sources.erase(known);
            continue;
        }
        Source source{uid, data.value(QStringLiteral("DisplayName")).toString(), QColor(),
                      calendar ? QVEventStoreEntityType::Event : QVEventStoreEntityType::Reminder};
        // A file the user added as a calendar may be marked to be opened
        // for reading only.
        const QString fileWritable
            = ini->value(QStringLiteral("Local Backend")).toMap().value(QStringLiteral("Writable")).toString().trimmed();
        source.writable = !readOnlyBackends.contains(group.value(QStringLiteral("BackendName")).toString().trimmed(),
                                                     Qt::CaseInsensitive)
                          && fileWritable.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
        const QString color = group.value(QStringLiteral("Color")).toString().trimmed();
        if (QColor::isValidColorName(color))
            source.color = QColor::fromString(color);
        // An unnamed source keeps the title of the entry it replaces, so a built-in list remains
        // "Personal"; any other shows its uid.
        if (source.title.isEmpty())
            source.title = known != sources.end() ? known->title : uid;
        // Replacing in place keeps the built-in lists at the head of the result.
        if (known != sources.end())
            *known = source;
        else
            sources.append(source);
    }
    for (const Source &source : std::as_const(sources)) {
        const bool tasks = isServiceTaskList(source.type);
        const QString kind = tasks ? QStringLiteral("tasks") : QStringLiteral("calendar");
        // The built-in sources share the folder name "system" for their local file, so
        // "system-task-list" is looked for at "tasks/system/tasks.ics". The cache path below uses
        // the uid unchanged.
        const QString folder = source.uid.startsWith(QLatin1String("system-")) ? QStringLiteral("system") : source.uid;
        const QString local = QVEventStore::serviceDataFolder() + u'/' + kind + u'/' + folder + u'/' + kind
                              + QStringLiteral(".ics");
        const QString cache = QVEventStore::serviceCacheFolder() + u'/' + kind + u'/' + source.uid
                              + QStringLiteral("/cache.db");
        QVEventStoreCalendar calendar;
        calendar.identifier = source.uid;
        calendar.title = source.title;
        calendar.color = source.color;
        calendar.entityType = source.type;
        calendar.source = QVEventStoreCalendar::Source::Service;
        calendar.writable = source.writable;
        // The local file is preferred to the cache. A source with neither is left out, because
        // there is nothing to read its items from; this holds for a new remote calendar until its
        // cache exists.
        if (QFileInfo::exists(local))
            calendar.path = local;
        else if (QFileInfo::exists(cache))
            calendar.path = cache;
        else
            continue;
        calendars.append(calendar);
    }
}

// The objects of a cache database of the service, one iCalendar text each,
// in the order the cache keeps them, until the visitor answers false.
void readCacheObjects(const QString &path, const std::function<bool(const QByteArray &)> &visitor)
{
    const std::shared_ptr<QVSQLiteLegacyDatabase> database = QVSQLiteLegacyDatabase::databaseWithFile(path);
    const std::shared_ptr<QVSQLiteResult> result
        = database ? database->executeSQLCommand(QStringLiteral("SELECT ECacheOBJ FROM ECacheObjects ORDER BY rowid"))
                   : nullptr;
    // No database and a failed query end alike: a warning and no objects. The caller cannot tell
    // this from an empty cache; isReadableCalendarPath() is what tells them apart.
    if (!result) {
        qCWarning(lcSystem) << "Skipping calendar cache" << path;
        return;
    }
    QVSQLiteRowEnumerator rows = result->rowEnumerator();
    while (std::optional<QVSQLiteRow> row = rows.nextObject()) {
        if (!visitor(row->stringForColumnAtIndex(0).toUtf8()))
            return;
    }
}

// Whether the file of a calendar reads: a cache answers, an .ics file opens
// and holds a calendar (or nothing but white space).
bool isReadableCalendarPath(const QString &path)
{
    if (path.endsWith(QLatin1String(".db"))) {
        const std::shared_ptr<QVSQLiteLegacyDatabase> database = QVSQLiteLegacyDatabase::databaseWithFile(path);
        // The count itself is not used. The query only has to succeed, which it does not when the
        // table is missing or the file is no database.
        return database && database->executeSQLCommand(QStringLiteral("SELECT count(*) FROM ECacheObjects"));
    }
    const std::optional<QByteArray> data = QVReadRegularFile(path, QVICalendarReader::maximumFileSize);
    if (!data)
        return false;
    QString error;
    // One entry is enough to count as readable, even if the reader also reports an error. Without
    // entries, the file passes if the reader had no complaint or if the file is blank.
    return !QVICalendarReader::readEntries(*data, &error).isEmpty() || error.isEmpty() || data->trimmed().isEmpty();
}

// The cached object that holds the task of the uid, or nothing.
std::optional<QByteArray> cachedTaskObject(const QString &path, const QString &uid)
{
    std::optional<QByteArray> found;
    // Each object is parsed until one holds a task with this uid. Answering false then stops the
    // walk, so the rest of the cache is not read, and the first match wins.
    readCacheObjects(path, [&](const QByteArray &object) {
        for (const QVCalendarEntry &entry : QVICalendarReader::readEntries(object)) {
            if (entry.kind == QVCalendarEntry::Kind::Task && entry.uid == uid) {
                found = object;
                return false;
            }
        }
        return true;
    });
    return found;
}

// The events and tasks of one file: an .ics file, or a cache database whose
// objects are one iCalendar text each.
void readCalendarPath(const QString &path, const std::function<void(QVCalendarEntry &&)> &visitor)
{
    if (path.endsWith(QLatin1String(".db"))) {
        readCacheObjects(path, [&](const QByteArray &object) {
            for (QVCalendarEntry &entry : QVICalendarReader::readEntries(object))
                visitor(std::move(entry));
            return true;
        });
        return;
    }
    const std::optional<QByteArray> data = readCalendarFile(path);
    if (!data)
        return;
    QString error;
    QList<QVCalendarEntry> entries = QVICalendarReader::readEntries(*data, &error);
    // An error is logged only when nothing could be read. A file that yields some entries passes
    // them on without a warning.
    if (entries.isEmpty() && !error.isEmpty())
        qCWarning(lcSystem) << "Skipping calendar file" << path << ":" << error;
    for (QVCalendarEntry &entry : entries)
        visitor(std::move(entry));
}

void forEachItem(const QVEventStoreCalendar &calendar, const std::function<void(QVEventStoreItem &&)> &visitor)
{
    // A folder calendar has one file per item or a few, a service calendar exactly one path, which
    // is either its .ics file or its cache database.
    const QStringList paths
        = calendar.source == QVEventStoreCalendar::Source::Folder ? icsFiles(calendar.path) : QStringList{calendar.path};
    for (const QString &path : paths) {
        readCalendarPath(path, [&](QVCalendarEntry &&entry) {
            // Without a uid an item could not be found again for a change, so it is not reported
            // at all.
            if (entry.uid.isEmpty())
                return;
            QVEventStoreItem item;
            // The uid is used here and for externalIdentifier before the entry is moved into the
            // item; after the move it must not be read from the entry.
            item.identifier = QVEventStore::itemIdentifier(calendar.identifier, entry.uid);
            item.calendarIdentifier = calendar.identifier;
            item.externalIdentifier = entry.uid;
            // Kept because a folder holds many files: saveReminderCompletion() rewrites exactly
            // the file the item came from.
            item.path = path;
            item.entry = std::move(entry);
            visitor(std::move(item));
        });
    }
}

// The slot starts with a default service and setShared() puts a new default in place of null, so
// it is never empty and shared() may dereference it without a test.
std::shared_ptr<QVCalendarService> &sharedServiceSlot()
{
    static std::shared_ptr<QVCalendarService> service = std::make_shared<QVCalendarService>();
    return service;
}

QMutex &sharedServiceLock()
{
    static QMutex lock;
    return lock;
}

const QString serviceName = QStringLiteral("org.gnome.evolution.dataserver.Calendar8");
// In milliseconds, for each call. callService() makes up to three blocking calls (get the
// calendar, open it, run the method), so a service that answers just in time can hold the caller
// for about 15 seconds.
constexpr int serviceTimeout = 5000;

QVError serviceError(const QString &description)
{
    return QVError(QVEventStoreErrorDomain, 2, description);
}

// Opens the source in the service: the object path and bus name of its
// calendar, which is then opened.
bool openServiceCalendar(QDBusConnection bus, const QString &sourceUid, QVEventStoreEntityType type, QString *path,
                         QString *name, QVError *error)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName, QStringLiteral("/org/gnome/evolution/dataserver/CalendarFactory"),
        QStringLiteral("org.gnome.evolution.dataserver.CalendarFactory"),
        isServiceTaskList(type) ? QStringLiteral("OpenTaskList") : QStringLiteral("OpenCalendar"));
    call << sourceUid;
    const QDBusMessage reply = bus.call(call, QDBus::Block, serviceTimeout);
    // Both results are needed: the object path of the calendar and the bus name that owns it. A
    // reply with fewer is treated like an error reply, with a text of its own, since it carries no
    // error message.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        QVSetError(error, serviceError(reply.errorMessage().isEmpty() ? QStringLiteral("The calendar could not be opened")
                                                                      : reply.errorMessage()));
        return false;
    }
    // The path is taken whether it arrives as a D-Bus object path or as a plain string.
    const QVariant first = reply.arguments().at(0);
    *path = first.canConvert<QDBusObjectPath>() ? first.value<QDBusObjectPath>().path() : first.toString();
    *name = reply.arguments().at(1).toString();
    // Sent to the name from the reply and not to serviceName, because the calendar may live in
    // another process than the factory.
    QDBusMessage open = QDBusMessage::createMethodCall(*name, *path, QStringLiteral("org.gnome.evolution.dataserver.Calendar"),
                                                       QStringLiteral("Open"));
    const QDBusMessage opened = bus.call(open, QDBus::Block, serviceTimeout);
    if (opened.type() != QDBusMessage::ReplyMessage) {
        QVSetError(error, serviceError(opened.errorMessage()));
        return false;
    }
    return true;
}

bool callService(QDBusConnection bus, const QString &sourceUid, QVEventStoreEntityType type, const QString &method,
                 const QVariantList &arguments, QVError *error)
{
    QString path;
    QString name;
    // The calendar is opened afresh for each method call, so no object path is kept that a restart
    // of the service would make stale.
    if (!openServiceCalendar(bus, sourceUid, type, &path, &name, error))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(name, path, QStringLiteral("org.gnome.evolution.dataserver.Calendar"),
                                                       method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, serviceTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        QVSetError(error, serviceError(reply.errorMessage()));
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The calendar service.

QVCalendarService::QVCalendarService() = default;

QVCalendarService::QVCalendarService(const QDBusConnection &bus)
    : m_bus(std::make_unique<QDBusConnection>(bus))
{ }

QVCalendarService::~QVCalendarService() = default;

QDBusConnection QVCalendarService::bus() const
{
    // Without a connection given to the constructor, the session bus is fetched at each use and
    // not stored.
    return m_bus ? *m_bus : QDBusConnection::sessionBus();
}

bool QVCalendarService::isAvailable() const
{
    QDBusConnection bus = this->bus();
    // The interface pointer is null without a connection, so it is tested before the calls below
    // use it.
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(serviceName).value())
        return true;
    // A service that is not running but can be activated counts as available: the bus starts it on
    // the first call to its name.
    return bus.interface()->activatableServiceNames().value().contains(serviceName);
}

bool QVCalendarService::modifyObject(const QString &sourceUid, QVEventStoreEntityType type, const QByteArray &object,
                                     QVError *error)
{
    // The variants' types fix what goes over the bus: the QStringList travels as an array of
    // strings and 0u as an unsigned 32-bit number. A plain 0 would travel as a signed one and no
    // longer match the method.
    return callService(bus(), sourceUid, type, QStringLiteral("ModifyObjects"),
                       {QStringList{QString::fromUtf8(object)}, QStringLiteral("this"), 0u}, error);
}

bool QVCalendarService::createObject(const QString &sourceUid, QVEventStoreEntityType type, const QByteArray &object,
                                     QVError *error)
{
    return callService(bus(), sourceUid, type, QStringLiteral("CreateObjects"), {QStringList{QString::fromUtf8(object)}, 0u},
                       error);
}

QVCalendarService &QVCalendarService::shared()
{
    // The lock covers the slot, not the service. The reference lasts only while this service stays
    // installed, which is why the callers here fetch it for each operation and do not keep it.
    QMutexLocker locker(&sharedServiceLock());
    return *sharedServiceSlot();
}

void QVCalendarService::setShared(std::shared_ptr<QVCalendarService> service)
{
    QMutexLocker locker(&sharedServiceLock());
    sharedServiceSlot() = service ? std::move(service) : std::make_shared<QVCalendarService>();
}

// ---------------------------------------------------------------------------
// The store.

namespace {

QMutex configuredFoldersLock;
// Touched only with configuredFoldersLock held; the accessors below copy the list in and out under
// it.
QStringList &configuredFolderList()
{
    static QStringList folders;
    return folders;
}

} // namespace

// Takes a copy of the configured folders as they are now. A later setConfiguredFolders() reaches
// stores made after it, not this one.
QVEventStore::QVEventStore()
    : QVEventStore(configuredFolders())
{
}

QVEventStore::QVEventStore(const QStringList &additionalFolders)
    : m_folders(defaultCalendarFolders() + additionalFolders)
{
    // Drops folders spelled exactly alike. Two spellings of one folder pass here and are caught by
    // the identifier in addFolderCalendar().
    m_folders.removeDuplicates();
}

void QVEventStore::setConfiguredFolders(const QStringList &folders)
{
    QMutexLocker locker(&configuredFoldersLock);
    configuredFolderList() = folders;
}

QStringList QVEventStore::configuredFolders()
{
    QMutexLocker locker(&configuredFoldersLock);
    return configuredFolderList();
}

QStringList QVEventStore::observedPaths(QVEventStoreEntityType type)
{
    const QString kind = isServiceTaskList(type) ? QStringLiteral("/tasks") : QStringLiteral("/calendar");
    QStringList paths{serviceSourcesFolder(), serviceDataFolder() + kind, serviceCacheFolder() + kind};
    // The folders are included for either type, because whether a folder holds tasks or events is
    // known only from its files. The folders configured at the moment of the call are used, not
    // those of a particular store.
    paths += defaultCalendarFolders() + configuredFolders();
    paths.removeDuplicates();
    return paths;
}

QString QVEventStore::serviceSourcesFolder()
{
    return QVXDGBaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/evolution/sources");
}

QString QVEventStore::serviceDataFolder()
{
    return QVXDGBaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/evolution");
}

QString QVEventStore::serviceCacheFolder()
{
    return QVXDGBaseFolder("XDG_CACHE_HOME", QStringLiteral(".cache")) + QStringLiteral("/evolution");
}

QStringList QVEventStore::defaultCalendarFolders()
{
    return {QDir::homePath() + QStringLiteral("/.calendars")};
}

QString QVEventStore::itemIdentifier(const QString &calendarIdentifier, const QString &uid)
{
    QString escaped = uid;
    // The percent sign has to be escaped first, or the one in "%2F" would be escaped again. The
    // uid "a/b%" becomes "a%2Fb%25", so the last slash of an identifier is always the one put in
    // between calendar and uid.
    escaped.replace(u'%', QLatin1String("%25")).replace(u'/', QLatin1String("%2F"));
    return calendarIdentifier + u'/' + escaped;
}

QList<QVEventStoreCalendar> QVEventStore::calendars() const
{
    QList<QVEventStoreCalendar> found;
    // Service calendars go in first, and folder calendars are checked against everything found so
    // far, so of two equal identifiers the first stays.
    addServiceCalendars(found);
    for (const QString &folder : m_folders)
        addFolderCalendars(folder, found);
    return found;
}

QStringList QVEventStore::unreadableFiles(const QList<QVEventStoreCalendar> &calendars)
{
    QStringList unreadable;
    for (const QVEventStoreCalendar &calendar : calendars) {
        const QStringList paths = calendar.source == QVEventStoreCalendar::Source::Folder ? icsFiles(calendar.path)
                                                                                           : QStringList{calendar.path};
        for (const QString &path : paths) {
            // A path is tested for each calendar that names it but reported once.
            if (!isReadableCalendarPath(path) && !unreadable.contains(path))
                unreadable.append(path);
        }
    }
    return unreadable;
}

QList<QVEventStoreCalendar> QVEventStore::calendarsForEntityType(QVEventStoreEntityType type) const
{
    QList<QVEventStoreCalendar> found = calendars();
    found.removeIf([type](const QVEventStoreCalendar &calendar) { return calendar.entityType != type; });
    return found;
}

std::optional<QVEventStoreCalendar> QVEventStore::calendarWithIdentifier(const QString &identifier) const
{
    // Scans all sources again, so a calendar removed since the caller saw it is no longer found.
    for (const QVEventStoreCalendar &calendar : calendars()) {
        if (calendar.identifier == identifier)
            return calendar;
    }
    return std::nullopt;
}

QList<QVEventStoreItem> QVEventStore::reminders(const QString &calendarIdentifier, ReminderFilter filter) const
{
    QList<QVEventStoreItem> found;
    const std::optional<QVEventStoreCalendar> calendar = calendarWithIdentifier(calendarIdentifier);
    // An unknown identifier and an event calendar both give an empty list, not an error.
    if (!calendar || calendar->entityType != QVEventStoreEntityType::Reminder)
        return found;
    forEachItem(*calendar, [&](QVEventStoreItem &&item) {
        if (item.entry.kind != QVCalendarEntry::Kind::Task)
            return;
        if ((filter == ReminderFilter::Incomplete && item.entry.completed)
            || (filter == ReminderFilter::Completed && !item.entry.completed))
            return;
        found.append(std::move(item));
    });
    return found;
}

std::optional<QVEventStoreItem> QVEventStore::reminderWithIdentifier(const QString &identifier) const
{
    // Calendar identifiers of folders are paths full of slashes, while the uid part has none left
    // after itemIdentifier(). Splitting at the last slash therefore separates the two. A slash at
    // the very start would leave no calendar and is refused.
    const qsizetype slash = identifier.lastIndexOf(u'/');
    if (slash <= 0)
        return std::nullopt;
    // Completed tasks are searched too, so that a completed one can be changed again. Entries that
    // share a uid share the identifier, and the first one in reading order is returned.
    for (const QVEventStoreItem &item : reminders(identifier.left(slash), ReminderFilter::All)) {
        if (item.identifier == identifier)
            return item;
    }
    return std::nullopt;
}

bool QVEventStore::saveReminderCompletion(const QString &identifier, const QDateTime &completionDate,
                                          QVError *error) const
{
    const std::optional<QVEventStoreItem> item = reminderWithIdentifier(identifier);
    const std::optional<QVEventStoreCalendar> calendar
        = item ? calendarWithIdentifier(item->calendarIdentifier) : std::nullopt;
    // The identifier may come from an older scan. Both the task and its list are looked up now, so
    // one deleted in the meantime ends here with code 3.
    if (!item || !calendar) {
        QVSetError(error, QVError(QVEventStoreErrorDomain, 3, QStringLiteral("The reminder no longer exists")));
        return false;
    }
    if (!calendar->writable) {
        QVSetError(error, QVError(QVEventStoreErrorDomain, 4,
                                  QStringLiteral("The reminder list “%1” is read-only").arg(calendar->title)));
        return false;
    }
    // The service's files are only read here. The change is sent to the service, which owns them.
    if (calendar->source == QVEventStoreCalendar::Source::Service) {
        QVCalendarService &service = QVCalendarService::shared();
        if (!service.isAvailable()) {
            QVSetError(error, serviceError(QStringLiteral("Evolution Data Server is not running")));
            return false;
        }
        // A task of a remote list is held only in the service's cache: its
        // cached object is the text the service gets back, changed.
        const std::optional<QByteArray> data = item->path.endsWith(QLatin1String(".db"))
            ? cachedTaskObject(item->path, item->externalIdentifier)
            : readCalendarFile(item->path);
        std::optional<QByteArray> object;
        if (data) {
            // The completion is set in the whole text first and the one task is then cut out,
            // since the service is given the component alone, without the calendar around it.
            const std::optional<QByteArray> changed
                = QVICalendarReader::settingCompletion(*data, item->externalIdentifier, completionDate);
            object = changed ? QVICalendarReader::componentText(*changed, item->externalIdentifier) : std::nullopt;
        }
        if (!object) {
            QVSetError(error, serviceError(QStringLiteral("The reminder could not be read")));
            return false;
        }
        return service.modifyObject(calendar->identifier, calendar->entityType, *object, error);
    }
    // The list may be writable while this one file is not. Testing it here reports code 4 with the
    // list's title instead of a failed write.
    if (!QFileInfo(item->path).isWritable()) {
        QVSetError(error, QVError(QVEventStoreErrorDomain, 4,
                                  QStringLiteral("The reminder list “%1” is read-only").arg(calendar->title)));
        return false;
    }
    // The file is read again right before the change, and its whole text is written back, so other
    // items in the same file are kept.
    const std::optional<QByteArray> data = readCalendarFile(item->path);
    const std::optional<QByteArray> changed
        = data ? QVICalendarReader::settingCompletion(*data, item->externalIdentifier, completionDate) : std::nullopt;
    if (!changed) {
        QVSetError(error, QVError(QVEventStoreErrorDomain, 5, QStringLiteral("The reminder could not be read")));
        return false;
    }
    // Written beside the file and renamed over it: a reader never sees half.
    QSaveFile file(item->path);
    // Nothing replaces the old file until commit(). When a step before it fails, the new text is
    // dropped as the QSaveFile goes out of scope and the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(*changed) != changed->size() || !file.commit()) {
        QVSetError(error, QVError(QVEventStoreErrorDomain, 6, file.errorString()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// New items.

namespace {

// A text value with the characters iCalendar reserves escaped, on one line.
QByteArray escapedText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The title "Tea; milk" is written as "Tea\; milk". A line break becomes the two
        // characters \n, and a carriage return is dropped, so a Windows line end turns into a
        // single break. Other control characters vanish, except the tab.
        if (c == u'\\' || c == u';' || c == u',')
            escaped.append(u'\\').append(c);
        else if (c == u'\n')
            escaped.append(QStringLiteral("\\n"));
        else if (c == u'\r' || (c.unicode() < 0x20 && c != u'\t'))
            continue;
        else
            escaped.append(c);
    }
    return escaped.toUtf8();
}

QByteArray utcText(const QDateTime &date)
{
    // The trailing Z marks the time as UTC, so no time zone definition has to be written along
    // with the item.
    return date.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

QByteArray dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// A duration of iCalendar: "-PT15M", "PT0S", "-P2D".
QByteArray durationText(qint64 seconds)
{
    QByteArray text = seconds < 0 ? "-P" : "P";
    qint64 rest = seconds < 0 ? -seconds : seconds;
    if (rest == 0)
        return "PT0S";
    // Whole days need no time part. Other values are split from the largest unit down: 93600
    // seconds become P1DT2H and 90 become PT1M30S. Units that are zero are left out.
    if (rest % 86400 == 0)
        return text + QByteArray::number(rest / 86400) + 'D';
    if (rest >= 86400) {
        text += QByteArray::number(rest / 86400) + 'D';
        rest %= 86400;
    }
    // The T has to stand before hours, minutes and seconds. A rest is certain here, as whole days
    // have returned already, so the T is never left without a unit after it.
    text += 'T';
    if (rest >= 3600) {
        text += QByteArray::number(rest / 3600) + 'H';
        rest %= 3600;
    }
    if (rest >= 60) {
        text += QByteArray::number(rest / 60) + 'M';
        rest %= 60;
    }
    if (rest > 0)
        text += QByteArray::number(rest) + 'S';
    return text;
}

// Lines longer than 75 octets are folded, never inside a UTF-8 sequence.
void appendLine(QByteArray &text, const QByteArray &line)
{
    qsizetype start = 0;
    bool first = true;
    while (start < line.size()) {
        // Later pieces take 74 octets because the space that marks a continuation counts too. A
        // line of 160 ASCII characters is cut into 75, 74 and 11.
        qsizetype length = std::min<qsizetype>(first ? 75 : 74, line.size() - start);
        // An octet of the form 10xxxxxx continues a character. While the next piece would start
        // with one, the cut moves back, so the whole character goes to the next line.
        while (start + length < line.size() && (uchar(line.at(start + length)) & 0xC0) == 0x80)
            --length;
        if (!first)
            text += ' ';
        text += line.mid(start, length) + "\r\n";
        start += length;
        first = false;
    }
}

QByteArray wrappedInCalendar(const QByteArray &component)
{
    // The component must end with its own line break, as appendLine() leaves it; none is added
    // before END:VCALENDAR.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zinnor//Calendar Input//EN\r\n" + component
           + "END:VCALENDAR\r\n";
}

// Written beside its place and renamed into it once the whole of it is on the
// disk: a write cut short (a kill, a full disk) never leaves a cut item the
// calendar program would read. Never over an existing file; the names are
// fresh identifiers, so none is there.
bool writeNewFile(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions,
                  QVError *error)
{
    // exists() follows links and is false for one whose target is gone, so the link itself is
    // asked about as well.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        QVSetError(error, QVError(QVEventStoreErrorDomain, 6, QStringLiteral("“%1” exists already").arg(path)));
        return false;
    }
    // Unbuffered, so that a failed write shows at once and is never
    // followed by the rename.
    QSaveFile file(path);
    // The permissions are set on the temporary file before any data goes in, so the item never
    // appears under its final name with other ones.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !file.setPermissions(permissions)
        || file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        // Fetched before cancelWriting(), so that the text reported is that of the step that
        // failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        QVSetError(error, QVError(QVEventStoreErrorDomain, 6, reason));
        return false;
    }
    if (!file.commit()) {
        QVSetError(error, QVError(QVEventStoreErrorDomain, 6, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

QByteArray QVEventStore::componentText(QVEventStoreNewItem &item)
{
    // The new uid is stored in the caller's item and not only in the text, because saveNewItem()
    // names the file after it.
    if (item.uid.isEmpty())
        item.uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const bool task = item.type == QVEventStoreEntityType::Reminder;
    const QByteArray kind = task ? "VTODO" : "VEVENT";
    QByteArray text;
    appendLine(text, "BEGIN:" + kind);
    appendLine(text, "UID:" + escapedText(item.uid));
    appendLine(text, "DTSTAMP:" + utcText(QDateTime::currentDateTimeUtc()));
    appendLine(text, "CREATED:" + utcText(QDateTime::currentDateTimeUtc()));
    appendLine(text, "SUMMARY:" + escapedText(item.title));
    if (task) {
        appendLine(text, "STATUS:NEEDS-ACTION");
        // Zero means no priority in iCalendar and is left out. Larger values are limited to its
        // range, so 12 is written as 9.
        if (item.priority > 0)
            appendLine(text, "PRIORITY:" + QByteArray::number(std::clamp(item.priority, 1, 9)));
        if (item.dueDate.isValid())
            appendLine(text, "DUE:" + utcText(item.dueDate));
    } else {
        if (!item.location.isEmpty())
            appendLine(text, "LOCATION:" + escapedText(item.location));
        if (item.allDay) {
            const QDate first = item.startDate.toLocalTime().date();
            // The end date of an all-day event is the first day after it. An event that starts and
            // ends on 3 May therefore gets 4 May as its end, as does one with no end or with an
            // end before its start.
            QDate end = item.endDate.isValid() ? item.endDate.toLocalTime().date() : first.addDays(1);
            if (end <= first)
                end = first.addDays(1);
            appendLine(text, "DTSTART;VALUE=DATE:" + dateText(first));
            appendLine(text, "DTEND;VALUE=DATE:" + dateText(end));
        } else {
            appendLine(text, "DTSTART:" + utcText(item.startDate));
            if (item.endDate.isValid())
                appendLine(text, "DTEND:" + utcText(item.endDate));
        }
    }
    // Adds one alarm inside the component, so it has to run before the END line is written. A
    // display alarm must have a description, and the title serves as one.
    const auto appendAlarm = [&](const QByteArray &trigger) {
        appendLine(text, "BEGIN:VALARM");
        appendLine(text, "ACTION:DISPLAY");
        appendLine(text, "DESCRIPTION:" + escapedText(item.title));
        appendLine(text, trigger);
        appendLine(text, "END:VALARM");
    };
    // A negative offset lies before the start: -900 gives "-PT15M".
    for (const qint64 offset : item.relativeAlarms)
        appendAlarm("TRIGGER:" + durationText(offset));
    for (const QDateTime &date : item.absoluteAlarms)
        appendAlarm("TRIGGER;VALUE=DATE-TIME:" + utcText(date));
    appendLine(text, "END:" + kind);
    return text;
}

QString QVEventStore::handOverFolder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset variable gives an empty string, which is not an absolute path, so it leads to the
    // temporary folder just as a relative value does.
    if (!QDir::isAbsolutePath(runtime))
        runtime = QDir::tempPath();
    return runtime + QStringLiteral("/zinnor-calendar");
}

bool QVEventStore::saveNewItem(const QString &calendarIdentifier, QVEventStoreNewItem item, QString *handOverFile,
                               QVError *error) const
{
    // Cleared before anything can fail, so a path is there after the call only if a file was
    // handed over. After success, an empty one means the item went to the service or into a
    // folder.
    if (handOverFile)
        handOverFile->clear();
    const std::optional<QVEventStoreCalendar> calendar = calendarWithIdentifier(calendarIdentifier);
    if (!calendar) {
        QVSetError(error, QVError(QVEventStoreErrorDomain, 3,
                                  QStringLiteral("Unable to retrieve calendar with identifier: %1").arg(calendarIdentifier)));
        return false;
    }
    if (!calendar->writable) {
        QVSetError(error,
                   QVError(QVEventStoreErrorDomain, 4,
                           QStringLiteral("“%1” is read-only: new events and reminders cannot be added to it")
                               .arg(calendar->title)));
        return false;
    }
    // The calendar decides between event and task; whatever type the caller set is replaced. This
    // has to happen before the text is made.
    item.type = calendar->entityType;
    const QByteArray component = componentText(item);
    if (calendar->source == QVEventStoreCalendar::Source::Service) {
        QVCalendarService &service = QVCalendarService::shared();
        if (service.isAvailable())
            return service.createObject(calendar->identifier, calendar->entityType, component, error);
        // Without the service the calendar program imports the item.
        const QString folder = handOverFolder();
        // Only a folder of the user's own, never one someone else put there.
        struct stat status;
        // mkpath() also succeeds for a folder that is already there, so its owner and kind are
        // checked each time. lstat() looks at the entry itself, so a link to a folder fails the
        // test. The last step closes the folder to other users.
        if (!QDir().mkpath(folder) || ::lstat(QFile::encodeName(folder).constData(), &status) != 0
            || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()
            || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            QVSetError(error, QVError(QVEventStoreErrorDomain, 6, QStringLiteral("%1 cannot be made").arg(folder)));
            return false;
        }
        // The file gets a fresh name of its own, not the item's uid, so handing over an item with
        // the same uid twice does not collide.
        const QString path = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ics");
        if (!writeNewFile(path, wrappedInCalendar(component), QFile::ReadOwner | QFile::WriteOwner, error))
            return false;
        if (handOverFile)
            *handOverFile = path;
        return true;
    }
    // A folder: one file per item, named by its uid.
    QString name = item.uid;
    // A slash would make part of the uid a folder name. Only the file name changes; the uid inside
    // the file keeps its slash, and reading goes by that. A second item whose name comes out the
    // same is refused by writeNewFile().
    name.replace(u'/', u'_');
    return writeNewFile(calendar->path + u'/' + name + QStringLiteral(".ics"), wrappedInCalendar(component),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther, error);
}

} // namespace zinnor
