/*
 * Both writers log at info level under one category, so a logging rule that turns off
 * "zinnor.update.info" silences the debug lines too.
 */
#include "QVSULog.h"

#include "QVUserDefaults.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcUpdate, "zinnor.update")

void QVSULog(const QString &text)
{
    // Without noquote() Qt would put the text in quotation marks and escape its special
    // characters.
    qCInfo(lcUpdate).noquote() << QStringLiteral("Software Update: %1").arg(text);
}

bool QVSUDebugLogsEnabled()
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SoftwareUpdateDebugLogsEnabled"));
}

void QVSUDebugLog(const QString &text)
{
    if (QVSUDebugLogsEnabled())
        qCInfo(lcUpdate).noquote() << QStringLiteral("Software Update Debug: %1").arg(text);
}

} // namespace zinnor
