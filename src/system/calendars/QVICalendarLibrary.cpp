// The plugin "icalendar": the calendar texts' events and tasks through libical.
#include "QVICalendarReader.h"

#include "QVPlugin.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

namespace zinnor {

namespace {

// Frees a whole component tree. The component, property and string pointers handed around below
// belong to that tree, so they must not be used once the root's ComponentPointer is gone.
struct ComponentDeleter
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using ComponentPointer = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The library's errors are reported in its error state, never by aborting.
void prepareLibrary()
{
    // The setting is global to libical, so call_once makes it a single time even when several
    // threads read texts at once. parse() calls this before it hands the library any text.
    static std::once_flag once;
    std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

// The library drops the properties it does not know, among them the
// direction of location alarms; it reads that one under a name of its own.
QByteArray withKnownNames(const QByteArray &text)
{
    // Multiline mode lets ^ match after each line break, and the lookahead wants a ; or : next, so
    // only a property name at the start of a line is renamed: "PROXIMITY:ARRIVE" becomes
    // "X-PROXIMITY:ARRIVE", while the word inside a summary stays.
    static const QRegularExpression proximity(QStringLiteral("^PROXIMITY(?=[;:])"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::MultilineOption);
    // A text with none of these spellings comes back as it is, which spares it the conversion to
    // QString and back.
    if (!text.contains("PROXIMITY") && !text.contains("proximity") && !text.contains("Proximity"))
        return text;
    return QString::fromUtf8(text).replace(proximity, QStringLiteral("X-PROXIMITY")).toUtf8();
}

ComponentPointer parse(const QByteArray &text)
{
    prepareLibrary();
    if (text.size() > QVICalendarReader::maximumFileSize)
        return nullptr;
    // The parser reads up to a NUL byte; a text with one is cut there.
    const QByteArray known = withKnownNames(text);
    // The parser gets a bare pointer into known, so that array has to be a named variable that
    // lives through the call. A null result gives an empty ComponentPointer, which readEntries()
    // reports as no calendar data.
    return ComponentPointer(icalparser_parse_string(known.constData()));
}

QString string(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Reads the first property of the kind. A missing property gives a null string, which callers
// treat like an empty one. The call moves the component's own property cursor, so it must not run
// inside a loop over the properties of the same component.
QString textProperty(icalcomponent *component, icalproperty_kind kind)
{
    icalproperty *property = icalcomponent_get_first_property(component, kind);
    if (!property)
        return QString();
    return string(icalvalue_get_text(icalproperty_get_value(property))).trimmed();
}

// A time of the text as a local date, with the zone that it names (its
// TZID, when this system knows the zone, or the zone the text defines).
QDateTime localDateTime(icaltimetype time, icalproperty *property)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return QDateTime();
    const QDate date(time.year, time.month, time.day);
    // A leap second (second 60) is no valid QTime, so 23:59:60 is read as 23:59:59 instead of
    // losing the whole date.
    const QTime clock(time.hour, time.minute, std::min(time.second, 59));
    if (!date.isValid() || !clock.isValid())
        return QDateTime();
    // UTC is settled before any TZID is looked at; such a time needs no zone name.
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, Qt::UTC).toLocalTime();
    icalparameter *tzid = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    if (tzid) {
        QString name = string(icalparameter_get_tzid(tzid));
        // Zones of the service's own library carry a prefix before the
        // region and city.
        const qsizetype prefix = name.indexOf(QLatin1String("sourceforge.net/"));
        // The marker is 16 characters long, so the name continues right behind it:
        // "/freeassociation.sourceforge.net/Europe/Berlin" becomes "Europe/Berlin", which
        // QTimeZone can look up.
        if (prefix >= 0)
            name = name.mid(prefix + 16);
        const QTimeZone zone(name.toUtf8());
        if (zone.isValid())
            return QDateTime(date, clock, zone).toLocalTime();
        // QTimeZone does not know the name, so the zone that libical attached to the time does the
        // conversion, by way of seconds since the epoch. With neither zone the time falls through
        // and counts as floating.
        if (time.zone) {
            icaltimetype copy = time;
            const time_t seconds = icaltime_as_timet_with_zone(copy, time.zone);
            return QDateTime::fromSecsSinceEpoch(seconds);
        }
    }
    // A floating time is the same clock time wherever the user is.
    return QDateTime(date, clock);
}

// Fills dueDate and dueTime from DUE for a task and from DTSTART for an event, so entry.kind must
// be set before. A missing or invalid time leaves both unset.
void readDue(icalcomponent *component, QVCalendarEntry &entry)
{
    const bool task = entry.kind == QVCalendarEntry::Kind::Task;
    icalproperty *property
        = icalcomponent_get_first_property(component, task ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY);
    if (!property)
        return;
    const icaltimetype time = task ? icalproperty_get_due(property) : icalproperty_get_dtstart(property);
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return;
    // A date alone takes no zone conversion, which could move it to a neighbouring day. dueTime
    // stays empty, which tells it from a time at midnight.
    if (icaltime_is_date(time)) {
        entry.dueDate = QDate(time.year, time.month, time.day);
        return;
    }
    const QDateTime local = localDateTime(time, property);
    if (!local.isValid())
        return;
    entry.dueDate = local.date();
    entry.dueTime = local.time();
}

// Appends one alarm for each VALARM, even when it has no trigger that could be read. It uses
// entry.location as a fallback, so readEntry() must have filled that before.
void readAlarms(icalcomponent *component, QVCalendarEntry &entry)
{
    for (icalcomponent *alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(component, ICAL_VALARM_COMPONENT)) {
        QVCalendarAlarm read;
        if (icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)) {
            const icaltriggertype value = icalproperty_get_trigger(trigger);
            // A trigger holds either a time or a duration, and a null time means the duration
            // counts: -PT15M gives a relativeOffset of -900 seconds.
            if (!icaltime_is_null_time(value.time))
                read.absoluteDate = localDateTime(value.time, trigger);
            else
                read.relativeOffset = icaldurationtype_as_int(value.duration);
        }
        // A location alarm names its direction in PROXIMITY and its place in
        // LOCATION (or, without one, the task's own location).
        for (icalproperty *property = icalcomponent_get_first_property(alarm, ICAL_ANY_PROPERTY); property;
             property = icalcomponent_get_next_property(alarm, ICAL_ANY_PROPERTY)) {
            // Both names are accepted because withKnownNames() has normally put X- before the name
            // by now.
            const QLatin1String name(icalproperty_get_property_name(property));
            if (name.compare(QLatin1String("X-PROXIMITY"), Qt::CaseInsensitive) != 0
                && name.compare(QLatin1String("PROXIMITY"), Qt::CaseInsensitive) != 0)
                continue;
            const QString direction = string(icalproperty_get_value_as_string(property)).trimmed().toUpper();
            if (direction == QLatin1String("ARRIVE"))
                read.proximity = 1;
            else if (direction == QLatin1String("DEPART"))
                read.proximity = 2;
        }
        // Read only after the loop above has ended, since textProperty() resets the property
        // cursor which that loop moves along.
        read.locationTitle = textProperty(alarm, ICAL_LOCATION_PROPERTY);
        if (read.proximity && read.locationTitle.isEmpty())
            read.locationTitle = entry.location;
        // A LOCATION in an alarm without a direction is dropped, so a filled locationTitle always
        // comes with a proximity of 1 or 2.
        if (!read.proximity)
            read.locationTitle.clear();
        entry.alarms.append(read);
    }
}

// Keeps just the frequency and interval of each RRULE: "FREQ=WEEKLY;INTERVAL=2" becomes frequency
// 1 and interval 2. Other parts of the rule, such as its end or weekdays, are not carried over.
void readRecurrences(icalcomponent *component, QVCalendarEntry &entry)
{
    for (icalproperty *property = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(property);
        QVCalendarRecurrence read;
        switch (rule.freq) {
        case ICAL_DAILY_RECURRENCE:
            read.frequency = 0;
            break;
        case ICAL_WEEKLY_RECURRENCE:
            read.frequency = 1;
            break;
        case ICAL_MONTHLY_RECURRENCE:
            read.frequency = 2;
            break;
        case ICAL_YEARLY_RECURRENCE:
            read.frequency = 3;
            break;
        default:
            read.frequency = -1;
            break;
        }
        // The interval is at least 1, so code that steps by it always moves forward.
        read.interval = std::max<int>(1, rule.interval);
        entry.recurrences.append(read);
    }
}

// Builds one entry from a component. The order matters: kind comes before readDue(), location
// before readAlarms(), and completionDate before the completed flag that may be derived from it.
QVCalendarEntry readEntry(icalcomponent *component, QVCalendarEntry::Kind kind)
{
    QVCalendarEntry entry;
    entry.kind = kind;
    entry.uid = textProperty(component, ICAL_UID_PROPERTY);
    entry.summary = textProperty(component, ICAL_SUMMARY_PROPERTY);
    entry.location = textProperty(component, ICAL_LOCATION_PROPERTY);
    entry.notes = textProperty(component, ICAL_DESCRIPTION_PROPERTY);
    if (icalproperty *priority = icalcomponent_get_first_property(component, ICAL_PRIORITY_PROPERTY))
        entry.priority = std::clamp(icalproperty_get_priority(priority), 0, 9);
    readDue(component, entry);
    if (icalproperty *completed = icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY))
        entry.completionDate = localDateTime(icalproperty_get_completed(completed), completed);
    // A STATUS property decides alone, even against a COMPLETED date: NEEDS-ACTION with such a
    // date is still open. Only without a STATUS does a valid completion date mean completed.
    entry.completed = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY)
        ? icalcomponent_get_status(component) == ICAL_STATUS_COMPLETED
        : entry.completionDate.isValid();
    readAlarms(component, entry);
    readRecurrences(component, entry);
    return entry;
}

// The components of a parsed text: the calendar's children, or the one
// event or task that a text holds without a calendar around it.
template<class Visitor> bool forEachEntryComponent(icalcomponent *root, Visitor &&visitor)
{
    // The visitor returns false to stop the walk, and that answer is passed up through nested
    // calls. Children of other kinds, such as time zones, are passed over.
    const icalcomponent_kind kind = icalcomponent_isa(root);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
        return visitor(root, kind);
    for (icalcomponent *child = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind childKind = icalcomponent_isa(child);
        // Several calendars in one text come as one root that holds them.
        if (childKind == ICAL_VCALENDAR_COMPONENT && kind == ICAL_XROOT_COMPONENT) {
            if (!forEachEntryComponent(child, visitor))
                return false;
        } else if (childKind == ICAL_VEVENT_COMPONENT || childKind == ICAL_VTODO_COMPONENT) {
            if (!visitor(child, childKind))
                return false;
        }
    }
    return true;
}

class Library final : public QVICalendarLibrary1
{
public:
    QList<QVCalendarEntry> readEntries(const QByteArray &text, QString *error) const override
    {
        QList<QVCalendarEntry> entries;
        const ComponentPointer root = parse(text);
        // error is written only on failure and never cleared, so a caller who reuses the string
        // has to empty it first.
        if (!root) {
            if (error)
                *error = QStringLiteral("no calendar data");
            return entries;
        }
        forEachEntryComponent(root.get(), [&](icalcomponent *component, icalcomponent_kind kind) {
            entries.append(readEntry(
                component, kind == ICAL_VTODO_COMPONENT ? QVCalendarEntry::Kind::Task : QVCalendarEntry::Kind::Event));
            return true;
        });
        // A single calendar without events or tasks is a valid, empty result and sets no error.
        if (entries.isEmpty() && error && icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
            *error = QStringLiteral("no calendar data");
        return entries;
    }
};

} // namespace

// QVICalendarReader::readEntries() asks for this function by its name as a string, so both must be
// renamed together. The static object stays owned by the plugin; callers only borrow the pointer.
ZINNOR_PLUGIN_EXPORT QVICalendarLibrary1 *QVICalendarLibrary1Instance()
{
    static Library library;
    return &library;
}

} // namespace zinnor
