// The logging category of the settings windows, the registered defaults and
// the debug options ("zinnor.settings"). Every file of this library logs its
// fixed texts through it.
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

} // namespace zinnor
