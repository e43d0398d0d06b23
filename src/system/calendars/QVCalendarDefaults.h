// The calendar program's default reminder for new events: its GSettings
// schema "org.gnome.evolution.calendar" ("use-default-reminder",
// "default-reminder-interval", "default-reminder-units"). Without the schema
// (the program is not installed) there is none.
#pragma once

#include <QtGlobal>

#include <optional>

namespace zinnor {

// Seconds before the start (positive), or nothing when new events get no
// default reminder.
std::optional<qint64> QVCalendarDefaultReminderSeconds();

// Tests fix the answer; reset puts the settings back.
void QVCalendarSetDefaultReminderSecondsForTesting(std::optional<qint64> seconds);
void QVCalendarResetDefaultReminderForTesting();

} // namespace zinnor
