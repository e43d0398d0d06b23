// The text input of a writable calendar or task list, and of the Add
// Reminder action: one typed line ("Lunch @ tomorrow 12:00", "Call the
// plumber !!! @ tomorrow 9:00") becomes a new event or reminder.
//
// While the user types, what the line says so far shows as rows that cannot
// be selected (title, location, date, times, alarms, priority); a letter
// that spoils the reading at the end of the text keeps the last reading.
// Return creates the event or reminder in the calendar (QVEventStore) and
// confirms it with a desktop notification, or, with Command held, starts the
// calendar program instead. Command, Option and Control together only log
// what would be created. Tab completes the separator " @ ".
//
// The handler of a list or calendar writes into it; the Add Reminder action
// (not opened from a list) writes into the built-in task list, else the
// first writable one. Main thread only.
#pragma once

#include "QVError.h"
#include "QVZRCalendarInputParsing.h"
#include "QVZRTextInputHandler.h"

#include <optional>

namespace zinnor {

class QVZRCalendarTextInputHandler : public QVZRTextInputHandler
{
public:
    explicit QVZRCalendarTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRCalendarTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    QString textInputTitle() const override;
    QString textInputHistoryKey() const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    void textInputDidChange(const QString &string) override;
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

    const QString &calendarName() const { return m_calendarName; }
    const QString &calendarUID() const { return m_calendarUID; }
    bool isParsingReminderInput() const { return m_isParsingReminderInput; }

    // The reading of the handler: the parser's, with the default alarm of
    // new timed events, the alarms' descriptions and the end as shown.
    std::optional<QVZRCalendarInputEntry> parseTextInput(const QString &string, QVError *error) const;

    // "15 minutes before", "2.5 hours before", "2 days before", "At time of
    // event"; a reminder's alarms by their date.
    static QStringList alarmDescriptions(const QList<QVZRCalendarAlarm> &alarms, bool reminder);
    // "1 week, 2 days, 1 hour, 5 minutes"; empty when the dates are equal.
    static QString displayDateInterval(const QDateTime &from, const QDateTime &to);
    // The subtitle of a new event's notification: "Dec 17, 2026, 10:00-11:00".
    static QString eventDateDescription(const QDateTime &start, const QDateTime &displayEnd, bool allDay);

    // Every parse reads this time instead of the clock (tests, the bench);
    // invalid: the clock.
    static void setTodayDateForTesting(const QDateTime &date);
    // Registers what a click on a confirmation does: the calendar program
    // starts. Done when the first handler is made.
    static void registerNotificationActivationHandler();

protected:
    void didEndTextInput() override;

private:
    void displayLivePreview(const std::optional<QVZRCalendarInputEntry> &entry);
    void showSuggestions(const QVZRItemList &rows, bool selectable);
    quint64 parseWithZinnor(const QString &trimmed, QVZRLaunchOptions options);
    void createEvent(const QVZRCalendarInputEntry &entry, bool reveal, bool debug);
    void deliverUserNotification(const QVZRCalendarInputEntry &entry);
    bool cursorIsAtEndOfLine() const;
    static qint64 calendarEventParser();

    QString m_calendarName;
    QString m_calendarUID;
    bool m_isParsingReminderInput = false;
    std::optional<QVZRCalendarInputEntry> m_lastSuccessfulEntry;
    QString m_lastSuccessfulString;
};

} // namespace zinnor
