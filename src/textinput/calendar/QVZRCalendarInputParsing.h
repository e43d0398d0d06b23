// Reading one line typed into a calendar or a reminder list: "Lunch @ Cafe @
// tomorrow 12:00 !15m!" or "Call the plumber !!! @ tomorrow 9:00".
//
// The text is cut at "@" (not inside double quotes) into one to three
// tokens; one is the date (read by the date parser), the others are the
// title and, for events, the location. Alarm marks ("!15m!", "!1,5h!",
// "!0!") end an event's date; one to three "!" end a reminder's title and
// give its priority. Which token is the date is found by trying the
// position that was the date last time, then the last, the first and the
// middle one; each token's date results are cached for the whole text input
// (the text is read on every key), so only the token being typed is parsed
// again; the date parsers themselves are kept for the process. Main thread
// only: the cache has no lock.
#pragma once

#include "QVDateParserResult.h"
#include "QVError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zinnor {

inline const QString QVZRCalendarInputParsingErrorDomain = QStringLiteral("QVZRCalendarInputParsingErrorDomain");

// An alarm of a new event (relative to its start, in seconds; negative:
// before) or of a new reminder (at an absolute date).
struct QVZRCalendarAlarm
{
    double relativeOffset = 0;
    QDateTime absoluteDate;
    bool operator==(const QVZRCalendarAlarm &) const = default;
};

// What a line describes.
struct QVZRCalendarInputEntry
{
    QString title;
    // Events only; empty when none.
    QString location;
    QDateTime startOrDueDate;
    // Events only: invalid when the date has no end.
    QDateTime endDate;
    // The end as shown: a second before the end of an all-day event.
    QDateTime displayEndDate;
    bool isAllDay = false;
    bool isReminder = false;
    // In the order of the marks in the text.
    QList<QVZRCalendarAlarm> alarms;
    QStringList alarmDescriptions;
    // Reminders: 0 none, 9 one "!", 5 two, 1 three.
    int reminderPriority = 0;
};

class QVZRCalendarTextInputHandlerParsingMethods
{
public:
    QVZRCalendarTextInputHandlerParsingMethods() = delete;

    // The entry the text describes, or nothing. Nothing without error: the
    // text is no complete entry yet (no date part for an event, an empty
    // title, more than three parts, a location for a reminder). Nothing with
    // error (domain above): the date part cannot be read (code 3 for
    // events, 2 for reminders), a reminder's date part carries alarm marks
    // (1), a reminder would be due in the past (3), or an event's alarm lies
    // beyond maximumAlarmOffset (4). A null todayDate
    // reads the clock.
    static std::optional<QVZRCalendarInputEntry> parseString(const QString &string, bool isReminderInput,
                                                             const QDateTime &todayDate = QDateTime(),
                                                             QVError *error = nullptr);

    // Forgets every token's results and the last date position: called when
    // a text input ends.
    static void resetParsedTokenCache();
    // How many tokens are cached (for tests and the bench).
    static qsizetype parsedTokenCacheCount();

    static QString localizationTable() { return QStringLiteral("DateParser"); }

    // The alarm offsets (seconds, negative: before) of the marks at the end
    // of a date part, in the order of the text. A number too large to read
    // gives an infinite offset.
    static QList<double> alarmOffsetsOfDateToken(const QString &token);
    // The earliest alarm an event takes: a year (of 366 days) before its
    // start. An event with a mark beyond it is refused (code 4), so no
    // absurd number reaches the calendar file or the alarm texts.
    static constexpr double maximumAlarmOffset = 366.0 * 86400;
    // The date part without its alarm marks, as the date parser reads it.
    static QString stringByRemovingAlarmMarks(const QString &token);
};

// Trimmed; a text in double quotes loses them (and the spaces inside them).
QString QVZRCalendarInputUnquotedString(const QString &string);

} // namespace zinnor
