#include "QVICalendarReader.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

namespace {

struct ComponentDeleter
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using ComponentPointer = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The library's errors are reported in its error state, never by aborting.
void prepareLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

// The library drops the properties it does not know, among them the
// direction of location alarms; it reads that one under a name of its own.
QByteArray withKnownNames(const QByteArray &text)
{
    static const QRegularExpression proximity(QStringLiteral("^PROXIMITY(?=[;:])"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::MultilineOption);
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
    return ComponentPointer(icalparser_parse_string(known.constData()));
}

QString string(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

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
    const QTime clock(time.hour, time.minute, std::min(time.second, 59));
    if (!date.isValid() || !clock.isValid())
        return QDateTime();
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, Qt::UTC).toLocalTime();
    icalparameter *tzid = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    if (tzid) {
        QString name = string(icalparameter_get_tzid(tzid));
        // Zones of the service's own library carry a prefix before the
        // region and city.
        const qsizetype prefix = name.indexOf(QLatin1String("sourceforge.net/"));
        if (prefix >= 0)
            name = name.mid(prefix + 16);
        const QTimeZone zone(name.toUtf8());
        if (zone.isValid())
            return QDateTime(date, clock, zone).toLocalTime();
        if (time.zone) {
            icaltimetype copy = time;
            const time_t seconds = icaltime_as_timet_with_zone(copy, time.zone);
            return QDateTime::fromSecsSinceEpoch(seconds);
        }
    }
    // A floating time is the same clock time wherever the user is.
    return QDateTime(date, clock);
}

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

void readAlarms(icalcomponent *component, QVCalendarEntry &entry)
{
    for (icalcomponent *alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(component, ICAL_VALARM_COMPONENT)) {
        QVCalendarAlarm read;
        if (icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)) {
            const icaltriggertype value = icalproperty_get_trigger(trigger);
            if (!icaltime_is_null_time(value.time))
                read.absoluteDate = localDateTime(value.time, trigger);
            else
                read.relativeOffset = icaldurationtype_as_int(value.duration);
        }
        // A location alarm names its direction in PROXIMITY and its place in
        // LOCATION (or, without one, the task's own location).
        for (icalproperty *property = icalcomponent_get_first_property(alarm, ICAL_ANY_PROPERTY); property;
             property = icalcomponent_get_next_property(alarm, ICAL_ANY_PROPERTY)) {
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
        read.locationTitle = textProperty(alarm, ICAL_LOCATION_PROPERTY);
        if (read.proximity && read.locationTitle.isEmpty())
            read.locationTitle = entry.location;
        if (!read.proximity)
            read.locationTitle.clear();
        entry.alarms.append(read);
    }
}

void readRecurrences(icalcomponent *component, QVCalendarEntry &entry)
{
    for (icalproperty *property = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(property);
        QVCalendarRecurrence read;
        switch (rule.freq) {
        case ICAL_DAILY_RECURRENCE: read.frequency = 0; break;
        case ICAL_WEEKLY_RECURRENCE: read.frequency = 1; break;
        case ICAL_MONTHLY_RECURRENCE: read.frequency = 2; break;
        case ICAL_YEARLY_RECURRENCE: read.frequency = 3; break;
        default: read.frequency = -1; break;
        }
        read.interval = std::max<int>(1, rule.interval);
        entry.recurrences.append(read);
    }
}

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
    entry.completed = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY)
                          ? icalcomponent_get_status(component) == ICAL_STATUS_COMPLETED
                          : entry.completionDate.isValid();
    readAlarms(component, entry);
    readRecurrences(component, entry);
    return entry;
}

// The components of a parsed text: the calendar's children, or the one
// event or task that a text holds without a calendar around it.
template<class Visitor>
bool forEachEntryComponent(icalcomponent *root, Visitor &&visitor)
{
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

} // namespace

QDateTime QVCalendarEntry::dueDateTime() const
{
    if (!dueDate.isValid())
        return QDateTime();
    return QDateTime(dueDate, dueTime.value_or(QTime(0, 0)));
}

QList<QVCalendarEntry> QVICalendarReader::readEntries(const QByteArray &text, QString *error)
{
    QList<QVCalendarEntry> entries;
    if (text.size() > maximumFileSize) {
        if (error)
            *error = QStringLiteral("larger than %1 bytes").arg(maximumFileSize);
        return entries;
    }
    const ComponentPointer root = parse(text);
    if (!root) {
        if (error)
            *error = QStringLiteral("no calendar data");
        return entries;
    }
    forEachEntryComponent(root.get(), [&](icalcomponent *component, icalcomponent_kind kind) {
        entries.append(readEntry(component, kind == ICAL_VTODO_COMPONENT ? QVCalendarEntry::Kind::Task
                                                                          : QVCalendarEntry::Kind::Event));
        return true;
    });
    if (entries.isEmpty() && error && icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        *error = QStringLiteral("no calendar data");
    return entries;
}

bool QVICalendarReader::holdsTasks(const QByteArray &text)
{
    const qsizetype task = text.indexOf("BEGIN:VTODO");
    const qsizetype event = text.indexOf("BEGIN:VEVENT");
    return task >= 0 && (event < 0 || task < event);
}

namespace {

// One property line of a text with its folded continuation lines, as written.
struct RawLine
{
    QByteArray text;
    // The unfolded name in upper case and the value after the first colon.
    QByteArray name;
    QByteArray value;
};

QList<RawLine> rawLines(const QByteArray &text)
{
    QList<RawLine> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        const QByteArray piece = text.mid(start, end - start);
        if (!lines.isEmpty() && (piece.startsWith(' ') || piece.startsWith('\t')))
            lines.last().text += piece;
        else
            lines.append({piece, {}, {}});
        start = end;
    }
    for (RawLine &line : lines) {
        QByteArray unfolded = line.text;
        unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
        unfolded = unfolded.trimmed();
        const qsizetype colon = unfolded.indexOf(':');
        const QByteArray head = colon < 0 ? unfolded : unfolded.left(colon);
        const qsizetype semicolon = head.indexOf(';');
        line.name = (semicolon < 0 ? head : head.left(semicolon)).trimmed().toUpper();
        line.value = colon < 0 ? QByteArray() : unfolded.mid(colon + 1);
    }
    return lines;
}

// A text value as the library reads it: escapes resolved, blanks trimmed.
QString unescapedText(const QByteArray &value)
{
    QByteArray text;
    text.reserve(value.size());
    for (qsizetype index = 0; index < value.size(); ++index) {
        const char c = value[index];
        if (c == '\\' && index + 1 < value.size()) {
            const char next = value[++index];
            text += next == 'n' || next == 'N' ? '\n' : next;
        } else {
            text += c;
        }
    }
    return QString::fromUtf8(text).trimmed();
}

// The first and the one past the last line of the task or event of the uid,
// from its BEGIN to its END line; nothing when the text holds none.
std::optional<std::pair<qsizetype, qsizetype>> componentLines(const QList<RawLine> &lines, const QString &uid,
                                                              const QByteArray &kind)
{
    for (qsizetype begin = 0; begin < lines.size(); ++begin) {
        if (lines[begin].name != "BEGIN")
            continue;
        const QByteArray beginKind = lines[begin].value.trimmed().toUpper();
        if (beginKind != "VTODO" && beginKind != "VEVENT")
            continue;
        if (!kind.isEmpty() && beginKind != kind)
            continue;
        int depth = 0;
        bool matches = false;
        for (qsizetype index = begin + 1; index < lines.size(); ++index) {
            const RawLine &line = lines[index];
            if (line.name == "BEGIN")
                ++depth;
            else if (line.name == "END" && depth > 0)
                --depth;
            else if (line.name == "END") {
                if (matches)
                    return std::make_pair(begin, index + 1);
                begin = index;
                break;
            } else if (depth == 0 && line.name == "UID" && unescapedText(line.value) == uid)
                matches = true;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> QVICalendarReader::settingCompletion(const QByteArray &input, const QString &uid,
                                                               const QDateTime &completionDate)
{
    if (input.size() > maximumFileSize)
        return std::nullopt;
    // Only a text that reads as a calendar with the task is changed.
    bool known = false;
    for (const QVCalendarEntry &entry : readEntries(input))
        known = known || (entry.kind == QVCalendarEntry::Kind::Task && entry.uid == uid);
    if (!known)
        return std::nullopt;
    QList<RawLine> lines = rawLines(input);
    const std::optional<std::pair<qsizetype, qsizetype>> range = componentLines(lines, uid, "VTODO");
    if (!range)
        return std::nullopt;
    const QByteArray lineEnd = input.contains("\r\n") ? "\r\n" : "\n";
    // The task's own lines that tell completion and its sequence are
    // replaced; every other line stays as it was written.
    QList<QByteArray> added;
    qint64 sequence = 0;
    qsizetype insertAt = range->first + 1;
    QList<RawLine> kept;
    int depth = 0;
    for (qsizetype index = range->first; index < range->second; ++index) {
        const RawLine &line = lines[index];
        const bool own = index > range->first && index + 1 < range->second && depth == 0;
        if (line.name == "BEGIN" && index > range->first)
            ++depth;
        else if (line.name == "END" && depth > 0)
            --depth;
        if (own && (line.name == "STATUS" || line.name == "COMPLETED" || line.name == "PERCENT-COMPLETE"))
            continue;
        if (own && line.name == "SEQUENCE") {
            sequence = std::clamp<qint64>(line.value.trimmed().toLongLong(), 0, std::numeric_limits<int>::max() - 1);
            continue;
        }
        kept.append(line);
        if (own && line.name == "UID")
            insertAt = range->first + kept.size();
    }
    if (completionDate.isValid()) {
        added.append("COMPLETED:" + completionDate.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1());
        added.append("PERCENT-COMPLETE:100");
        added.append("STATUS:COMPLETED");
    } else {
        added.append("STATUS:NEEDS-ACTION");
    }
    added.append("SEQUENCE:" + QByteArray::number(sequence + 1));
    QByteArray output;
    for (qsizetype index = 0; index < range->first; ++index)
        output += lines[index].text;
    for (qsizetype index = 0; index < kept.size(); ++index) {
        if (range->first + index == insertAt) {
            for (const QByteArray &line : std::as_const(added))
                output += line + lineEnd;
        }
        output += kept[index].text;
        if (!kept[index].text.endsWith('\n'))
            output += lineEnd;
    }
    for (qsizetype index = range->second; index < lines.size(); ++index)
        output += lines[index].text;
    return output;
}

std::optional<QByteArray> QVICalendarReader::componentText(const QByteArray &input, const QString &uid)
{
    if (input.size() > maximumFileSize)
        return std::nullopt;
    const QList<RawLine> lines = rawLines(input);
    const std::optional<std::pair<qsizetype, qsizetype>> range = componentLines(lines, uid, QByteArray());
    if (!range)
        return std::nullopt;
    QByteArray output;
    for (qsizetype index = range->first; index < range->second; ++index)
        output += lines[index].text;
    return output;
}
