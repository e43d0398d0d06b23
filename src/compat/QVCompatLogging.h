// The logging category of the stand-ins for what this system lacks. They log
// under "zinnor.system", as the desktop services they stand beside, so that
// one logging rule still covers both.
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcCompat)

} // namespace zinnor
