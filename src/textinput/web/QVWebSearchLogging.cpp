/*
 * Holds the single definition behind the header's declaration of lcWebSearch.
 */
#include "QVWebSearchLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcWebSearch, "zinnor.textinput.web")

} // namespace zinnor
