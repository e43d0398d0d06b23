#include "QVZRClipboardLogging.h"

#include "QVUserDefaults.h"

Q_LOGGING_CATEGORY(lcClipboard, "zinnor.clipboard")

bool QVZRClipboardDebugLogging()
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogClipboardHistory"));
}
