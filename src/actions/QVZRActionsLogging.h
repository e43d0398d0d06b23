// The logging category of the actions and their script runners
// ("zinnor.actions").
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcActions)

} // namespace zinnor
