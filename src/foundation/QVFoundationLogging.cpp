#include "QVFoundationLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcFoundation, "zinnor.foundation")

} // namespace zinnor
