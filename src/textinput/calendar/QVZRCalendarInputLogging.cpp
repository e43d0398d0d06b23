/*
 * Defines the logging category that the calendar input writes its messages to.
 */
#include "QVZRCalendarInputLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcCalendarInput, "zinnor.textinput.calendar")

} // namespace zinnor
