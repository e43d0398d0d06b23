#include "QVWebSearchLogging.h"

Q_LOGGING_CATEGORY(lcWebSearch, "zinnor.textinput.web")
