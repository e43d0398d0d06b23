/*
 * Holds the single definition of the logging category its header declares.
 */
#include "QVZRIndexConfigurationLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcIndexConfiguration, "zinnor.index.configuration")

} // namespace zinnor
