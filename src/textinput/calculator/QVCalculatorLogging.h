// The logging category of the calculator.
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcCalculator)

} // namespace zinnor
