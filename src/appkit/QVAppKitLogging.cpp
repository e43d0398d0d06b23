#include "QVAppKitLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcAppKit, "zinnor.appkit")

} // namespace zinnor
