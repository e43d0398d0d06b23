/*
 * Turns what is typed into a calendar or reminder list into a live preview and, on Return, into a
 * saved item. The constructor settles the target calendar and whether events or reminders are
 * read. Every change of the text goes through parseTextInput, and the last entry that could be
 * read is remembered; Return parses once more and falls back on that entry. createEvent then saves
 * the item, or hands a file to the calendar program, and reports the result. didEndTextInput
 * clears the parser's shared token cache, which must not outlive one input.
 */
#include "QVZRCalendarTextInputHandler.h"

#include "QVCalendarDefaults.h"
#include "QVCharacterSet.h"
#include "QVDateFormatter.h"
#include "QVDateHelpers.h"
#include "QVEventStore.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVSingleLineTextField.h"
#include "QVStringFormat.h"
#include "QVStringTransformations.h"
#include "QVWorkspace.h"
#include "QVZRCalendarInputLogging.h"
#include "QVZRCalendarItem.h"
#include "QVZRReminderItem.h"
#include "QVZRTextInputStoredClassNames.h"
#include "QVZRTextInputSuggestionItem.h"
#include "QVZRUserNotificationCenter.h"

#include <QHash>
#include <QIcon>
#include <QUrl>

namespace zinnor {

namespace {

// Shared by all handlers of the process. While it is null, the parser reads the clock.
QDateTime &todayDateForTesting()
{
    static QDateTime date;
    return date;
}

// The row icons: the program's own images, else the icon theme's.
QVImage rowIcon(const QString &name)
{
    QVImage image = QVImage::imageNamed(name);
    if (!image.isNull())
        return image;
    // A name the theme has no icon for ends in a null image, not in an error.
    static const QHash<QString, QString> themeNames{
        {QStringLiteral("CalendarEventTitle"), QStringLiteral("text-x-generic")},
        {QStringLiteral("CalendarEventLocation"), QStringLiteral("mark-location")},
        {QStringLiteral("CalendarEventDate"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("CalendarEventTime"), QStringLiteral("appointment-soon")},
        {QStringLiteral("CalendarEventAlarm"), QStringLiteral("alarm-symbolic")},
        {QStringLiteral("CalendarEventPriority"), QStringLiteral("emblem-important")},
        {QStringLiteral("Caution"), QStringLiteral("dialog-warning")},
    };
    const QIcon icon = QIcon::fromTheme(themeNames.value(name));
    return icon.isNull() ? QVImage() : QVImage(icon.pixmap(32).toImage());
}

void addRow(QVZRItemList &rows, const QString &title, const QString &extraDetail, const QString &icon)
{
    rows.append(QVZRTextInputSuggestionItem::textInputSuggestionItem(title, rowIcon(icon), QString(), extraDetail,
                                                                     false));
}

// A date's text with its relative day name ("tomorrow") when there is one.
QString fullDateText(const QDateTime &date, bool withTime, QString *relative)
{
    const QVDateFormatter formatter(QVDateStyle::Full, withTime ? QVDateStyle::Short : QVDateStyle::None);
    // The result is the plain date in every case; the relative name goes out separately and is
    // emptied when there is none, so callers can pass it on unchecked. Callers that do not want it
    // pass null.
    if (relative) {
        const QVDateFormatter relativeFormatter(QVDateStyle::Full, QVDateStyle::None, true);
        bool isRelative = false;
        const QString text = relativeFormatter.stringFromDate(date, false, &isRelative);
        *relative = isRelative ? text : QString();
    }
    return formatter.stringFromDate(date);
}

QString timeText(const QDateTime &date)
{
    return QVDateFormatter(QVDateStyle::None, QVDateStyle::Short).stringFromDate(date);
}

// Medium date with relative day names, short time or none.
QString localizedStringFromDate(const QDateTime &date, bool includeTime)
{
    return QVDateFormatter(QVDateStyle::Medium, includeTime ? QVDateStyle::Short : QVDateStyle::None, true)
        .stringFromDate(date);
}

// The 'g' format drops trailing zeros: 2.5 stays "2.5" and 90 becomes "90". At most six
// significant digits are kept.
QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

// The parser's three values land one in each group: 9 for one "!" is low, 5 is medium, 1 is high.
// Anything outside 1 to 9 gives an empty text, and the preview then leaves the row out.
QString priorityText(int priority)
{
    // The store's priority: 1 to 4 high, 5 medium, 6 to 9 low.
    if (priority >= 1 && priority <= 4)
        return QStringLiteral("High Priority");
    if (priority == 5)
        return QStringLiteral("Medium Priority");
    if (priority >= 6 && priority <= 9)
        return QStringLiteral("Low Priority");
    return QString();
}

} // namespace

QVZRCalendarTextInputHandler::QVZRCalendarTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRTextInputHandler(std::move(item))
{
    registerNotificationActivationHandler();
    // The qualified call is needed: a bare item would name the constructor's parameter, which is
    // empty since it was moved into the base class.
    const std::shared_ptr<QVZRItem> &target = QVZRTextInputHandler::item();
    if (!target)
        return;
    // A calendar item knows by itself whether it is a reminder list, so it is asked before any
    // class name is looked at.
    if (const auto calendar = std::dynamic_pointer_cast<QVZRCalendarItem>(target)) {
        m_calendarName = calendar->originalName();
        m_calendarUID = calendar->resourceLocator();
        m_isParsingReminderInput = calendar->isReminderList();
        return;
    }
    if (target->className() == QVZRStoredClassNames::AddReminderAction) {
        m_isParsingReminderInput = true;
        m_calendarUID = target->resourceLocator();
        // Not opened from a list: the built-in list, else the first writable one.
        const QVEventStore store;
        // A stored identifier may be empty or name a list that is gone; both lead to the search
        // below.
        std::optional<QVEventStoreCalendar> list
            = m_calendarUID.isEmpty() ? std::nullopt : store.calendarWithIdentifier(m_calendarUID);
        if (!list) {
            const QList<QVEventStoreCalendar> lists = store.calendarsForEntityType(QVEventStoreEntityType::Reminder);
            for (const QVEventStoreCalendar &candidate : lists) {
                // The first writable list is taken and then replaced if the built-in one turns up
                // later: of A, built-in, B the built-in list wins, and B no longer replaces it.
                // Read-only lists are passed over, the built-in one too.
                if (candidate.writable && (!list || candidate.identifier == QStringLiteral("system-task-list")))
                    list = candidate;
            }
        }
        // With no writable list the name and identifier stay as they are; createEvent then finds
        // no calendar and stops.
        if (list) {
            m_calendarUID = list->identifier;
            m_calendarName = list->title;
        }
        return;
    }
    m_calendarName = target->originalName();
    m_calendarUID = target->resourceLocator();
}

// Runs for every handler created, but registers once per process. The callback captures nothing,
// so it stays usable after the handler that registered it is gone.
void QVZRCalendarTextInputHandler::registerNotificationActivationHandler()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QVZRUserNotificationCenter::registerActivationHandler(
        staticClassName(),
        [](QVZRUserNotificationCenter &, const QVUserNotification &) { QVZRRevealCalendarApplication(0); });
}

void QVZRCalendarTextInputHandler::setTodayDateForTesting(const QDateTime &date)
{
    todayDateForTesting() = date;
}

// Both callers ignore the result and call it for the warning. As one of them runs on every change
// of the text, the warning is limited to once per process.
qint64 QVZRCalendarTextInputHandler::calendarEventParser()
{
    const qint64 parser = QVUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("CalendarEventParser"));
    if (parser == 1 || parser == 2) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            qCWarning(lcCalendarInput, "Fantastical and QuickCal are not available on this system");
        }
    }
    // Only the own parser exists here.
    return 0;
}

QString QVZRCalendarTextInputHandler::textInputTitle() const
{
    // The text is looked up before the name is put in, so the calendar's name is not part of the
    // lookup key.
    return QVStringWithFormat(QVLocalizedString(m_isParsingReminderInput ? QStringLiteral("New Reminder in “%@”")
                                                                          : QStringLiteral("New Event in “%@”")),
                              {m_calendarName});
}

// Events and reminders get separate histories.
QString QVZRCalendarTextInputHandler::textInputHistoryKey() const
{
    return m_isParsingReminderInput ? QStringLiteral("Reminder") : QStringLiteral("Calendar");
}

QVImage QVZRCalendarTextInputHandler::iconWithSize(const QSizeF &size, bool highlighted) const
{
    return item() ? item()->iconWithSize(size, highlighted) : QVImage();
}

std::optional<QVZRCalendarInputEntry> QVZRCalendarTextInputHandler::parseTextInput(const QString &string,
                                                                                    QVError *error) const
{
    // Preview and Return both come through here, so the default alarm shown in the preview is also
    // the one that gets saved.
    std::optional<QVZRCalendarInputEntry> entry = QVZRCalendarTextInputHandlerParsingMethods::parseString(
        string, m_isParsingReminderInput, todayDateForTesting(), error);
    if (!entry)
        return entry;
    // "CalendarAddDefaultAlarm" is on unless turned off.
    const QVariant addDefaultAlarm
        = QVUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("CalendarAddDefaultAlarm"));
    // The default is added only to a timed event without marks of its own. A "!0!" fills the list
    // with a zero offset and so keeps the default out. If the default is 900 seconds, -900 is
    // appended.
    if (!entry->isReminder && !entry->isAllDay && entry->alarms.isEmpty()
        && (!addDefaultAlarm.isValid() || addDefaultAlarm.toBool())) {
        // The calendar program's default reminder, as it gives its own new events.
        if (const std::optional<qint64> seconds = QVCalendarDefaultReminderSeconds())
            entry->alarms.append(QVZRCalendarAlarm{double(-*seconds), QDateTime()});
    }
    // Has to follow the default alarm, or that alarm would have no text.
    entry->alarmDescriptions = alarmDescriptions(entry->alarms, entry->isReminder);
    // An all-day event ending at 0:00 on the 6th is shown as ending at 23:59:59 on the 5th, so the
    // same-day tests see one day. endDate itself is left alone, since saving and durations use it.
    if (entry->endDate.isValid())
        entry->displayEndDate = entry->isAllDay ? entry->endDate.addSecs(-1) : entry->endDate;
    return entry;
}

// For events the result has one text per alarm in the same order; displayLivePreview relies on
// this when it pairs them by index. Alarms of reminders without a valid date are skipped.
QStringList QVZRCalendarTextInputHandler::alarmDescriptions(const QList<QVZRCalendarAlarm> &alarms, bool reminder)
{
    QStringList descriptions;
    for (const QVZRCalendarAlarm &alarm : alarms) {
        if (reminder) {
            if (alarm.absoluteDate.isValid())
                descriptions.append(localizedStringFromDate(alarm.absoluteDate, true));
            continue;
        }
        const double offset = alarm.relativeOffset;
        // From a full day on, the text counts days, weeks included: -604800 gives "7 days before".
        if (offset <= -86400) {
            const int days = int(offset / -86400);
            descriptions.append(QStringLiteral("%1 %2").arg(days).arg(
                QVLocalizedString(days == 1 ? QStringLiteral("day before") : QStringLiteral("days before"))));
        } else if (offset / -60 > 120) {
            // Reached only above 120 minutes: -9000 is 150 minutes and reads "2.5 hours before",
            // while -7200 is exactly 120 and still reads "120 minutes before".
            descriptions.append(QStringLiteral("%1 %2").arg(numberText(offset / -3600),
                                                            QVLocalizedString(QStringLiteral("hours before"))));
        } else if (offset < 0) {
            descriptions.append(QStringLiteral("%1 %2").arg(numberText(offset / -60),
                                                            QVLocalizedString(QStringLiteral("minutes before"))));
        } else {
            // Zero and positive offsets both end up here.
            descriptions.append(QVLocalizedString(QStringLiteral("At time of event")));
        }
    }
    return descriptions;
}

QString QVZRCalendarTextInputHandler::displayDateInterval(const QDateTime &from, const QDateTime &to)
{
    // Seconds below a full minute are dropped; an interval under one minute or running backwards
    // gives an empty text.
    qint64 minutes = from.secsTo(to) / 60;
    if (minutes <= 0)
        return QString();
    // Each step takes out the largest unit and leaves the remainder to the next. For 1530 minutes
    // that is 0 weeks, 1 day (1440 gone, 90 left), 1 hour and 30 minutes.
    const qint64 weeks = minutes / (7 * 24 * 60);
    minutes -= weeks * 7 * 24 * 60;
    const qint64 days = minutes / (24 * 60);
    minutes -= days * 24 * 60;
    const qint64 hours = minutes / 60;
    minutes -= hours * 60;
    QStringList parts;
    // Units of zero are left out, so the example above reads "1 day, 1 hour, 30 minutes".
    const auto add = [&parts](qint64 value, const char *singular, const char *plural) {
        if (value > 0)
            parts.append(QStringLiteral("%1 %2").arg(value).arg(
                QVLocalizedString(QString::fromLatin1(value == 1 ? singular : plural))));
    };
    add(weeks, "week", "weeks");
    add(days, "day", "days");
    add(hours, "hour", "hours");
    add(minutes, "minute", "minutes");
    return parts.join(QStringLiteral(", "));
}

// Expects the end as shown, not the real one: the real end of a one-day all-day event lies on the
// next day and would print a range of two dates.
QString QVZRCalendarTextInputHandler::eventDateDescription(const QDateTime &start, const QDateTime &displayEnd,
                                                           bool allDay)
{
    const QString startText = localizedStringFromDate(start, !allDay);
    if (!displayEnd.isValid())
        return startText;
    // On the same day the date is not repeated: a timed event adds only "-" and the end time.
    if (QVDate::isOnSameDayAsDate(start, displayEnd))
        return allDay ? startText : startText + QStringLiteral("-") + timeText(displayEnd);
    return QStringLiteral("%1 - %2").arg(startText, localizedStringFromDate(displayEnd, !allDay));
}

// ---------------------------------------------------------------------------
// The preview.

void QVZRCalendarTextInputHandler::textInputDidChange(const QString &string)
{
    calendarEventParser();
    const QString trimmed = string.trimmed();
    // An emptied field also forgets the remembered entry, so Return cannot create something from a
    // line that was deleted.
    if (trimmed.isEmpty()) {
        m_lastSuccessfulEntry.reset();
        m_lastSuccessfulString.clear();
        displayLivePreview(std::nullopt);
        return;
    }
    QVError error;
    const std::optional<QVZRCalendarInputEntry> entry = parseTextInput(trimmed, &error);
    // Entry and text are stored together; the length of the text decides below whether a later
    // failure counts as further typing.
    if (entry && error.isNull()) {
        m_lastSuccessfulEntry = entry;
        m_lastSuccessfulString = trimmed;
        displayLivePreview(entry);
        return;
    }
    // A letter that spoils the reading at the end keeps the last reading.
    if (m_lastSuccessfulEntry && cursorIsAtEndOfLine() && trimmed.size() > m_lastSuccessfulString.size()) {
        // The remembered entry and text stay unchanged, so several unreadable letters in a row
        // still show the same preview, and Return creates that entry.
        displayLivePreview(m_lastSuccessfulEntry);
        return;
    }
    // An edit in the middle or a shortened text means the old entry no longer fits the line, so it
    // is dropped along with the preview.
    m_lastSuccessfulEntry.reset();
    m_lastSuccessfulString.clear();
    displayLivePreview(std::nullopt);
}

// Without a text field the answer is no, and a failed reading then clears the preview.
bool QVZRCalendarTextInputHandler::cursorIsAtEndOfLine() const
{
    const QVSingleLineTextField *field = textInputTextField();
    if (!field)
        return false;
    const QVRange selection = field->selectedRange();
    return selection.length == 0 && selection.location == field->text().size();
}

void QVZRCalendarTextInputHandler::showSuggestions(const QVZRItemList &rows, bool selectable)
{
    if (itemListManager())
        itemListManager()->setTextInputSuggestions(rows, selectable);
}

// No entry means no rows, which clears the list. An entry of the other kind than this input also
// leaves the rows empty.
void QVZRCalendarTextInputHandler::displayLivePreview(const std::optional<QVZRCalendarInputEntry> &entry)
{
    if (!entry) {
        showSuggestions({}, false);
        return;
    }
    QVZRItemList rows;
    if (m_isParsingReminderInput && entry->isReminder) {
        if (!entry->title.isEmpty())
            addRow(rows, entry->title, QString(), QStringLiteral("CalendarEventTitle"));
        const QString priority = priorityText(entry->reminderPriority);
        if (!priority.isEmpty())
            addRow(rows, priority, QString(), QStringLiteral("CalendarEventPriority"));
        if (entry->startOrDueDate.isValid()) {
            QString relative;
            // Formatted without the time, which gets a row of its own below.
            const QString date = fullDateText(entry->startOrDueDate, false, &relative);
            addRow(rows, date, relative, QStringLiteral("CalendarEventDate"));
            addRow(rows, timeText(entry->startOrDueDate), QString(), QStringLiteral("CalendarEventTime"));
        }
    } else if (!m_isParsingReminderInput && !entry->isReminder) {
        if (!entry->title.isEmpty())
            addRow(rows, entry->title, QString(), QStringLiteral("CalendarEventTitle"));
        if (!entry->location.isEmpty())
            addRow(rows, entry->location, QString(), QStringLiteral("CalendarEventLocation"));
        const QDateTime &start = entry->startOrDueDate;
        const QDateTime &end = entry->displayEndDate;
        QString relative;
        // Compares with the shown end, so a one-day all-day event gets a single date row and no
        // time row.
        if (start.isValid() && end.isValid() && QVDate::isOnSameDayAsDate(start, end)) {
            addRow(rows, fullDateText(start, false, &relative), relative, QStringLiteral("CalendarEventDate"));
            if (!entry->isAllDay)
                addRow(rows, QStringLiteral("%1 - %2").arg(timeText(start), timeText(end)),
                       displayDateInterval(start, entry->endDate), QStringLiteral("CalendarEventTime"));
        } else if (start.isValid() && end.isValid()) {
            // Over several days each end has its own row, with the time included unless the event
            // is all-day.
            addRow(rows, fullDateText(start, !entry->isAllDay, &relative), relative,
                   QStringLiteral("CalendarEventDate"));
            // The duration is taken from the real end: a two-day all-day event gives "2 days",
            // whereas the shown end, one second earlier, would give "1 day, 23 hours, 59 minutes".
            addRow(rows, fullDateText(end, !entry->isAllDay, nullptr), displayDateInterval(start, entry->endDate),
                   QStringLiteral("CalendarEventDate"));
        } else if (start.isValid()) {
            addRow(rows, fullDateText(start, !entry->isAllDay, nullptr), QString(),
                   QStringLiteral("CalendarEventDate"));
        }
        for (qsizetype i = 0; i < entry->alarmDescriptions.size(); ++i) {
            // The clock time at which the alarm goes off: a start at 12:00 with an offset of -900
            // shows 11:45. Without a matching alarm or a valid start the text stays empty.
            const QString time = i < entry->alarms.size() && start.isValid()
                                     ? timeText(start.addSecs(qint64(entry->alarms.at(i).relativeOffset)))
                                     : QString();
            addRow(rows, entry->alarmDescriptions.at(i), time, QStringLiteral("CalendarEventAlarm"));
        }
    }
    showSuggestions(rows, false);
}

// ---------------------------------------------------------------------------
// Tab.

std::shared_ptr<QVZRItem> QVZRCalendarTextInputHandler::handleTabKeyEvent()
{
    // Tab moves the line on to its next part by rewriting the field; the method returns null on
    // every path.
    QVSingleLineTextField *field = textInputTextField();
    if (!field)
        return nullptr;
    const QString text = field->text();
    QString trimmed = text.trimmed();
    const QVCharacterSet at = QVCharacterSet::fromCharacters(u"@");
    // Counts separators through the helper and not by a plain count, because an "@" that does not
    // act as a separator must not use up one of the places.
    qsizetype separators = numberOfNonEscapedCharactersInSet(text, at);
    qsizetype quotes = text.count(u'"');
    if (trimmed.isEmpty()) {
        QVBeep();
        return nullptr;
    }
    // An open quote closed at the end: the whole text is the quoted title.
    if (cursorIsAtEndOfLine() && trimmed.endsWith(u'"') && quotes % 2 == 1) {
        trimmed.prepend(u'"');
        separators = numberOfNonEscapedCharactersInSet(trimmed, at);
        ++quotes;
    }
    const QString separator = QStringLiteral(" @ ");
    // A quote that is still open is closed before the separator, so "\"Lunch" becomes "\"Lunch\" @
    // " and the new "@" stands outside the quotes.
    const QString quote = quotes % 2 == 1 ? QStringLiteral("\"") : QString();
    QString suffix;
    if (m_isParsingReminderInput) {
        // A reminder has a title and a date only, so a second separator is refused with a beep.
        if (separators != 0) {
            QVBeep();
            return nullptr;
        }
        suffix = quote + separator;
    } else if (trimmed.endsWith(QStringLiteral(" @")) && separators == 1) {
        // A lone "@" typed at the end is replaced, not doubled: "Lunch @" loses two characters and
        // becomes "Lunch @ ".
        trimmed.chop(2);
        suffix = separator;
    } else if (separators <= 1 && !trimmed.contains(u'>')) {
        // Up to two separators can be added this way: "Lunch" becomes "Lunch @ ", and "Lunch @
        // Cafe" becomes "Lunch @ Cafe @ ".
        suffix = quote + separator;
    } else if (text.endsWith(u' ')) {
        // All parts are there and a blank already follows, so there is nothing left to add.
        QVBeep();
        return nullptr;
    } else {
        suffix = QStringLiteral(" ");
    }
    const QString result = trimmed + suffix;
    // Replaces the whole text, which also drops blanks around it, and puts the cursor behind the
    // suffix so that typing goes on there.
    field->replaceCharactersInRange(QVRange{0, text.size()}, result, QVRange{result.size(), 0});
    return nullptr;
}

// ---------------------------------------------------------------------------
// Return.

quint64 QVZRCalendarTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                               QVZRItemList *items)
{
    Q_UNUSED(items)
    // The next calendar input starts empty.
    registerTextInputHistoryString(QString());
    const QString trimmed = string.trimmed();
    if (trimmed.isEmpty()) {
        // A blank line ends the input without creating anything.
        QVBeep();
        return QVZRTextInputCommitEndTextInput;
    }
    calendarEventParser();
    return parseWithZinnor(trimmed, options);
}

// Returns 0 when there is nothing to create, with a caution row in place of the preview; otherwise
// it asks for the application to be hidden. That answer does not depend on the saving, whose
// failures createEvent handles itself.
quint64 QVZRCalendarTextInputHandler::parseWithZinnor(const QString &trimmed, QVZRLaunchOptions options)
{
    QVError error;
    std::optional<QVZRCalendarInputEntry> entry = parseTextInput(trimmed, &error);
    // Return after a reading that fails creates what the preview last showed.
    if (!entry && m_lastSuccessfulEntry) {
        entry = m_lastSuccessfulEntry;
        // The error belongs to the text that failed, not to the entry used in its place.
        error = QVError();
    }
    const QString table = QVZRCalendarTextInputHandlerParsingMethods::localizationTable();
    // An incomplete line, such as an event without a date, fails without an error of its own and
    // gets the generic one.
    if (!entry && error.isNull()) {
        QVariantMap userInfo;
        userInfo.insert(QStringLiteral("NSLocalizedRecoverySuggestion"),
                        QVStringWithFormat(QVLocalizedStringFromTable(QStringLiteral("_genericAlertInfoFormat %@"), table),
                                           {trimmed}));
        error = QVError(QVZRCalendarInputParsingErrorDomain, 0,
                        QVLocalizedStringFromTable(QStringLiteral("_genericAlertMessage"), table), userInfo);
    }
    if (!entry) {
        QVZRItemList rows;
        addRow(rows, QVLocalizedStringFromTable(QStringLiteral("_genericAlertMessage"), table), QString(),
               QStringLiteral("Caution"));
        showSuggestions(rows, false);
        return 0;
    }
    const QVZRLaunchOptions debugMask = QVZRLaunchOptionCommand | QVZRLaunchOptionOption | QVZRLaunchOptionControl;
    // Debugging needs Command, Option and Control together; one or two of them do not match the
    // full mask.
    createEvent(*entry, options & QVZRLaunchOptionReveal, (options & debugMask) == debugMask);
    return QVZRTextInputCommitHideApplication;
}

void QVZRCalendarTextInputHandler::createEvent(const QVZRCalendarInputEntry &entry, bool reveal, bool debug)
{
    // The user default only adds the log text and the item is still saved; the debug keys log and
    // then stop.
    if (debug || QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugCalendarInput"))) {
        const auto dateText = [](const QDateTime &date) {
            return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("(null)");
        };
        // All values go into one arg call, so a "%1" typed in a title is not taken for a
        // placeholder.
        qCInfo(lcCalendarInput).noquote()
            << QStringLiteral("Creating calendar event:\n calendar: %1 (UID: %2)\n title: %3\n location: %4\n start "
                              "date: %5\n end date: %6\n due date: %7\n all-day: %8\n alarms: %9")
                   .arg(m_calendarName, m_calendarUID, entry.title, entry.location, dateText(entry.startOrDueDate),
                        dateText(entry.endDate), dateText(entry.startOrDueDate),
                        entry.isAllDay ? QStringLiteral("yes") : QStringLiteral("no"),
                        entry.alarmDescriptions.isEmpty() ? QStringLiteral("<no alarms>")
                                                          : entry.alarmDescriptions.join(QStringLiteral(", ")));
    }
    // Leaves before the store is opened, so nothing is written.
    if (debug)
        return;
    const QVEventStoreEntityType type
        = entry.isReminder ? QVEventStoreEntityType::Reminder : QVEventStoreEntityType::Event;
    const std::shared_ptr<QVEventStore> store = QVEventStoreWithAccessToEntityType(type);
    // The calendar may have gone since the handler was made, so its identifier is looked up again
    // before anything is saved.
    if (!store || !store->calendarWithIdentifier(m_calendarUID)) {
        qCWarning(lcCalendarInput).noquote() << "Unable to retrieve calendar with identifier:" << m_calendarUID;
        return;
    }
    QVEventStoreNewItem item;
    item.type = type;
    item.title = entry.title;
    if (entry.isReminder) {
        item.priority = entry.reminderPriority;
        // A reminder with a due date also gets an alarm at that very moment; one without a date
        // gets neither.
        if (entry.startOrDueDate.isValid()) {
            item.dueDate = entry.startOrDueDate;
            item.absoluteAlarms.append(entry.startOrDueDate);
        }
    } else {
        item.location = entry.location;
        item.startDate = entry.startOrDueDate;
        // The real end is saved, not the one shown; it is invalid when the typed date had no end.
        item.endDate = entry.endDate;
        item.allDay = entry.isAllDay;
        // The conversion to whole seconds relies on parseString having refused infinite and
        // far-off offsets.
        for (const QVZRCalendarAlarm &alarm : entry.alarms)
            item.relativeAlarms.append(qint64(alarm.relativeOffset));
    }
    QString handOverFile;
    QVError error;
    // A failed save ends here with an alert, so no success notification follows.
    if (!store->saveNewItem(m_calendarUID, item, &handOverFile, &error)) {
        qCWarning(lcCalendarInput).noquote() << "Unable to save calendar item:" << error.localizedDescription();
        QVRunModalAlert({QVAlertRequest::Style::warning, error.localizedDescription(), QString(),
                         {QVLocalizedString(QStringLiteral("OK"))}});
        return;
    }
    // A file name means the item still has to be imported, so neither the reveal nor the
    // notification below is reached.
    if (!handOverFile.isEmpty()) {
        // The service is not running: the calendar program imports the item.
        const QString program = QVZRCalendarApplicationPath();
        if (program.isEmpty())
            qCWarning(lcCalendarInput, "No application opens calendars");
        else
            QVWorkspace::sharedWorkspace().openURL(QUrl::fromLocalFile(handOverFile), program);
        return;
    }
    // Showing the calendar takes the place of the notification.
    if (reveal) {
        QVZRRevealCalendarApplication(0);
        return;
    }
    deliverUserNotification(entry);
}

void QVZRCalendarTextInputHandler::deliverUserNotification(const QVZRCalendarInputEntry &entry)
{
    QVUserNotification notification;
    if (entry.isReminder) {
        notification.title
            = QVStringWithFormat(QVLocalizedString(QStringLiteral("New Reminder “%@”")), {entry.title});
        // A reminder without a due date gets no subtitle.
        if (entry.startOrDueDate.isValid())
            notification.subtitle = QVStringWithFormat(QVLocalizedString(QStringLiteral("Due: %@")),
                                                       {localizedStringFromDate(entry.startOrDueDate, true)});
        notification.informativeText = entry.alarmDescriptions.join(QStringLiteral(", "));
    } else {
        // The location becomes part of the title only when there is one.
        notification.title
            = entry.location.isEmpty()
                  ? QVStringWithFormat(QVLocalizedString(QStringLiteral("New Event “%@”")), {entry.title})
                  : QVStringWithFormat(QVLocalizedString(QStringLiteral("“%@” at %@")), {entry.title, entry.location});
        // Takes the shown end, so a one-day all-day event reads as a single date.
        notification.subtitle = eventDateDescription(entry.startOrDueDate, entry.displayEndDate, entry.isAllDay);
        if (!entry.alarmDescriptions.isEmpty())
            notification.informativeText
                = QStringLiteral("\U0001F514 ") + entry.alarmDescriptions.join(QStringLiteral(", "));
    }
    // The class name is the same key the activation handler was registered under; this is how
    // activating the notification opens the calendar.
    QVZRUserNotificationCenter::defaultUserNotificationCenter().deliverNotification(notification, staticClassName());
}

// Results for words such as "tomorrow" depend on the day and on the kind of input, so the next
// input must not find them.
void QVZRCalendarTextInputHandler::didEndTextInput()
{
    QVZRCalendarTextInputHandlerParsingMethods::resetParsedTokenCache();
}

} // namespace zinnor
