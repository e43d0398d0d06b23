#include "QVDateParserLogging.h"

Q_LOGGING_CATEGORY(lcDateParser, "zinnor.textinput.dateparser")
