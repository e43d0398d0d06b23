// The clock that items read "today" from (the birthday category lists the
// coming birthdays from today on, for example). It is the system clock
// unless a test sets its own. Safe on any thread.
#pragma once

#include <QDateTime>
#include <functional>

namespace zinnor {

// The current local date and time.
QDateTime QVZRItemCurrentDate();
// Replaces the clock; a null function goes back to the system clock.
void QVZRItemSetCurrentDateFunction(std::function<QDateTime()> function);

} // namespace zinnor
