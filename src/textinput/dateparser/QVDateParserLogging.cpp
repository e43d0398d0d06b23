/*
 * Defines the logging category that the header only declares.
 */
#include "QVDateParserLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcDateParser, "zinnor.textinput.dateparser")

} // namespace zinnor
