// The logging category of the search and the habits ("zinnor.search").
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcSearch)

} // namespace zinnor
