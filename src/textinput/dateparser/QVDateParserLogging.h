// The logging category of the date parser ("zinnor.textinput.dateparser").
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcDateParser)

} // namespace zinnor
