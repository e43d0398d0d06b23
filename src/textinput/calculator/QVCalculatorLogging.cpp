/*
 * Defines, in one place, the logging category that the header declares.
 */
#include "QVCalculatorLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcCalculator, "zinnor.textinput.calculator")

} // namespace zinnor
