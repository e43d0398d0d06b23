#include "QVZRClipboardLogging.h"

#include "QVUserDefaults.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcClipboard, "zinnor.clipboard")

bool QVZRClipboardDebugLogging()
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogClipboardHistory"));
}

} // namespace zinnor
