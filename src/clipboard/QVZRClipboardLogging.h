// The log category of the clipboard history and snippets.
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcClipboard)

// Whether "DebugLogClipboardHistory" is on, read afresh at each message.
bool QVZRClipboardDebugLogging();

} // namespace zinnor
