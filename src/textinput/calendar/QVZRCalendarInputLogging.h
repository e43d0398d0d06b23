// The logging category of the calendar input.
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcCalendarInput)

} // namespace zinnor
