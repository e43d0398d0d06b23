// The logging category of the item model ("zinnor.items").
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcItems)

} // namespace zinnor
