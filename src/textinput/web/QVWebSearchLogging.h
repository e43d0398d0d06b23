// The logging category of the web searches with suggestions.
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcWebSearch)

} // namespace zinnor
