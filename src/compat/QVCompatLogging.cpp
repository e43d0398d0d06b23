/*
 * Defines the category object that the header's macro only declares.
 */
#include "QVCompatLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcCompat, "zinnor.system")

} // namespace zinnor
