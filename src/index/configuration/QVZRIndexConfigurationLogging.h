// The logging category of the index configuration ("zinnor.index.configuration").
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcIndexConfiguration)

} // namespace zinnor
