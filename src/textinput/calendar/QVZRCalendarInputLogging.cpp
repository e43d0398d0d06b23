#include "QVZRCalendarInputLogging.h"

Q_LOGGING_CATEGORY(lcCalendarInput, "zinnor.textinput.calendar")
