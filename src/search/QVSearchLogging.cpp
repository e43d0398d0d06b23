/*
 * Defines the category that the store's warnings and statistics messages are logged under.
 */
#include "QVSearchLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcSearch, "zinnor.search")

} // namespace zinnor
