/*
 * Turns a stored task into row texts, an icon and actions. The texts are worked out on demand from
 * m_entry, the copy taken at construction: primaryDetail joins the due date, recurrence and alarm
 * strings, and the subtitle adds the emphasis for an overdue task. Opening a row runs
 * toggleCompleted, which writes to the event store first and changes m_entry only afterwards, so
 * that the copy follows the store. Adding another reminder depends on a maker function shared by
 * all items, which has to be set beforehand.
 */
#include "QVZRReminderItem.h"

#include "QVDateFormatter.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVZRCalendarItem.h"
#include "QVZRItemsLogging.h"

#include <QMutex>
#include <QUrl>

namespace zinnor {

namespace {

QVZRReminderItem::ActionMaker &actionMaker()
{
    // Being local to the function, the maker is constructed on the first call, whichever code
    // makes it. It stays empty until setAddReminderActionMaker fills it.
    static QVZRReminderItem::ActionMaker maker;
    return maker;
}

} // namespace

int QVZRReminderPriorityFromEventKit(quint64 priority)
{
    // Zero has to be caught before the next test, which would otherwise rate a task without
    // priority as high.
    if (priority == 0)
        return 0;
    if (priority <= 4)
        return 3;
    if (priority == 5)
        return 2;
    // Smaller numbers are more urgent, so whatever exceeds 5 lands here: 6 gives low, and so would
    // 12.
    return 1;
}

QVZRReminderItem::QVZRReminderItem(const QString &title, const QVEventStoreItem &reminder)
    : QVZRNamedItem(title)
    , m_externalIdentifier(reminder.externalIdentifier)
    , m_path(reminder.path)
    , m_entry(reminder.entry)
{
}

std::shared_ptr<QVZRReminderItem> QVZRReminderItem::reminderItem(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QVEventStoreItem &reminder)
{
    return QVZRItem::create<QVZRReminderItem>(parent, reminder.identifier, reminder.entry.summary, reminder);
}

QUrl QVZRReminderItem::reminderURLWithIdentifier(const QString &identifier)
{
    return QUrl(QStringLiteral("reminders://reminder/") + identifier);
}

bool QVZRReminderItem::isOverdue() const
{
    // Only the first alarm counts, and one without a valid fixed time never makes the task
    // overdue. Completion is not looked at, so callers test that themselves.
    if (m_entry.alarms.isEmpty())
        return false;
    const QDateTime date = m_entry.alarms.first().absoluteDate;
    return date.isValid() && date < QDateTime::currentDateTime();
}

QString QVZRReminderItem::itemListTitleForDisplayContext(const QVZRDisplayContext *, quint64) const
{
    return storedName();
}

QString QVZRReminderItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *,
                                                                       QVRange *deemphasizedRange) const
{
    // A task without priority returns an empty text and leaves the caller's range untouched;
    // otherwise the whole label is de-emphasized.
    QString label;
    switch (QVZRReminderPriorityFromEventKit(priority())) {
    case 3: label = QVLocalizedString(QStringLiteral("high")); break;
    case 2: label = QVLocalizedString(QStringLiteral("medium")); break;
    case 1: label = QVLocalizedString(QStringLiteral("low")); break;
    default: return QString();
    }
    if (deemphasizedRange)
        *deemphasizedRange = QVRange{0, label.size()};
    return label;
}

QString QVZRReminderItem::dueDateString() const
{
    if (!m_entry.hasDueDate())
        return QString();
    // The time of day appears only if the task has one; a task due on a day gets the date alone.
    const QVDateFormatter formatter(QVDateStyle::Short, m_entry.dueTime ? QVDateStyle::Short : QVDateStyle::None, true);
    return formatter.stringFromDate(m_entry.dueDateTime());
}

QString QVZRReminderItem::recurrenceString() const
{
    if (m_entry.recurrences.isEmpty())
        return QString();
    const QVCalendarRecurrence &rule = m_entry.recurrences.first();
    // Only the first rule is told. Frequency 1 with interval 2 gives "repeats every 2 weeks"; an
    // interval of 0 or 1 takes the singular, "repeats every week".
    const bool plural = rule.interval >= 2;
    static const char *const singular[] = {"day", "week", "month", "year"};
    static const char *const plurals[] = {"days", "weeks", "months", "years"};
    // The range test guards the array access; a frequency outside 0 to 3 leaves the unit empty.
    const QString unit = rule.frequency >= 0 && rule.frequency <= 3
                             ? QVLocalizedString(QLatin1String(plural ? plurals[rule.frequency] : singular[rule.frequency]))
                             : QString();
    if (!plural)
        return QStringLiteral("%1 %2").arg(QVLocalizedString(QStringLiteral("repeats every")), unit);
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("repeats every %@")),
                              {QStringLiteral("%1 %2").arg(rule.interval).arg(unit)});
}

QString QVZRReminderItem::alarmString() const
{
    if (m_entry.alarms.isEmpty())
        return QString();
    const QVCalendarAlarm &alarm = m_entry.alarms.first();
    // An alarm with neither proximity nor place is a plain timed one and adds nothing to the
    // subtitle.
    if (!alarm.proximity && alarm.locationTitle.isEmpty())
        return QString();
    QString text = alarm.locationTitle;
    // Proximity 1 with the place "Home" gives "➤ Arriving: Home"; a place with proximity 0 is
    // shown by its title alone.
    if (alarm.proximity == 1 || alarm.proximity == 2)
        text = QStringLiteral("%1: %2").arg(
            QVLocalizedString(alarm.proximity == 1 ? QStringLiteral("Arriving") : QStringLiteral("Leaving")), text);
    return text.isEmpty() ? QString() : QStringLiteral("➤ ") + text;
}

QString QVZRReminderItem::primaryDetail() const
{
    if (m_entry.completed)
        return QString();
    const QString due = dueDateString();
    const QString recurrence = recurrenceString();
    const QString alarm = alarmString();
    if (due.isEmpty() && !recurrence.isEmpty())
        qCInfo(lcItems, "Reminder has recurrence rule without due date");
    QString text;
    // The due date comes first, which the emphasis in the subtitle relies on. A recurrence is
    // shown only behind a due date.
    if (!due.isEmpty())
        text = recurrence.isEmpty() ? due : QStringLiteral("%1, %2").arg(due, recurrence);
    if (!alarm.isEmpty())
        text = text.isEmpty() ? alarm : text + QStringLiteral("  |  ") + alarm;
    if (text.isEmpty() && due.isEmpty() && recurrence.isEmpty() && !m_entry.notes.isEmpty()) {
        text = m_entry.notes;
        // The pair "\r\n" goes first, so that a Windows line end becomes one space and not two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    }
    return text;
}

QString QVZRReminderItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *emphasizedRange) const
{
    const QString detail = primaryDetail();
    // The range starts at 0 because primaryDetail begins with the due date, so recurrence and
    // alarm stay plain. Completed tasks have no detail and never get here.
    if (emphasizedRange && !detail.isEmpty() && isOverdue())
        *emphasizedRange = QVRange{0, dueDateString().size()};
    return detail;
}

// Completion is tested before the alarm, since a ticked task whose alarm has passed would
// otherwise show the overdue box.
QString QVZRReminderItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    if (m_entry.completed)
        return QStringLiteral("ReminderChecked");
    return isOverdue() ? QStringLiteral("ReminderOverdue") : QStringLiteral("ReminderUnchecked");
}

QVZRActionResponse QVZRReminderItem::openInDisplayContext(const QVZRDisplayContext *,
                                                          const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions,
                                                          QVZRItemList *)
{
    // A reminder takes no argument; failing here keeps the task from being toggled by mistake.
    if (argument)
        return QVZRActionResponseFailed;
    toggleCompleted();
    return QVZRActionResponseReloadList;
}

QString QVZRReminderItem::openActionName() const
{
    return QVLocalizedString(m_entry.completed ? QStringLiteral("Mark as Incomplete")
                                               : QStringLiteral("Mark as Completed"));
}

void QVZRReminderItem::toggleCompleted()
{
    // An invalid date stands for "not completed", so one save call serves both directions.
    const QDateTime completion = m_entry.completed ? QDateTime() : QDateTime::currentDateTime();
    const std::shared_ptr<QVEventStore> store = QVEventStoreWithAccessToEntityType(QVEventStoreEntityType::Reminder);
    // The task may have been deleted since the list was built, so it is looked up before the save.
    if (!store || !store->reminderWithIdentifier(resourceLocator())) {
        qCWarning(lcItems) << "EKReminder not found for identifier:" << resourceLocator();
        return;
    }
    QVError error;
    if (!store->saveReminderCompletion(resourceLocator(), completion, &error)) {
        qCWarning(lcItems).noquote() << "EKEventStore saveReminder error:" << error.localizedDescription();
        return;
    }
    // Reached only after a successful save; icon and action name read this flag.
    m_entry.completed = !m_entry.completed;
    m_entry.completionDate = completion;
}

std::shared_ptr<QVZRItem> QVZRReminderItem::createNewContentAction() const
{
    const ActionMaker &maker = actionMaker();
    const std::shared_ptr<QVZRItem> list = parentItem();
    // A read-only list takes no new reminder.
    if (const auto calendar = std::dynamic_pointer_cast<QVZRCalendarItem>(list); calendar && !calendar->isWritable())
        return nullptr;
    // Without a maker or a parent list there is no action. A parent that is not a calendar item
    // passes the check above and is handed to the maker.
    return maker && list ? maker(list) : nullptr;
}

QVZRActionResponse QVZRReminderItem::revealWithOptions(QVZRLaunchOptions options)
{
    // Starts the calendar program as a whole; this reminder is not passed along.
    return QVZRRevealCalendarApplication(options);
}

QString QVZRReminderItem::revealActionName() const
{
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Show in %@")), {QVZRCalendarApplicationName()});
}

void QVZRReminderItem::setAddReminderActionMaker(ActionMaker maker)
{
    // A later call replaces the earlier maker, and an empty function turns the action off.
    actionMaker() = std::move(maker);
}

} // namespace zinnor
