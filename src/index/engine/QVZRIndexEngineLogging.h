// The logging categories of the indexing engine: "zinnor.index.engine", and
// "zinnor.index.engine.scanners" for the rules whose scanners this build does
// not have yet, whose debug lines are off unless switched on (for example
// QT_LOGGING_RULES="zinnor.index.engine.scanners.debug=true").
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcIndexEngine)
Q_DECLARE_LOGGING_CATEGORY(lcIndexEngineScanners)

} // namespace zinnor
