/*
 * Defines the category that the header declares, once for the program.
 */
#include "QVZRItemsLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcItems, "zinnor.items")

} // namespace zinnor
