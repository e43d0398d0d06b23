// The logging category of the AppKit utilities ("zinnor.appkit").
// Every file of this library logs its fixed texts through it.
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcAppKit)

} // namespace zinnor
