// The logging category of the Foundation utilities ("zinnor.foundation").
// Every file of this library logs its fixed texts through it.
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcFoundation)

} // namespace zinnor
