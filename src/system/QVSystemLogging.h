// The logging category of the system integration services ("zinnor.system").
// Every file of this library logs its fixed texts through it.
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcSystem)

} // namespace zinnor
