#include "QVZRIndexConfigurationLogging.h"

Q_LOGGING_CATEGORY(lcIndexConfiguration, "zinnor.index.configuration")
