/*
 * Defines the category that lcGlimsett names, which the header only declares.
 */
#include "QVZRGlimsettLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcGlimsett, "zinnor.glimsett")

} // namespace zinnor
