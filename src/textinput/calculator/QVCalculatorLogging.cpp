#include "QVCalculatorLogging.h"

Q_LOGGING_CATEGORY(lcCalculator, "zinnor.textinput.calculator")
