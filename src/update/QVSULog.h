// The update log: the one log category of the software update and its two
// writers, used by every class of this library. QVSULog always writes;
// QVSUDebugLog only while the user default "SoftwareUpdateDebugLogsEnabled"
// is on, read afresh at each call so that turning it on needs no restart.
#pragma once

#include <QLoggingCategory>
#include <QString>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

// "Software Update: <text>".
void QVSULog(const QString &text);
// "Software Update Debug: <text>", when debug logging is on.
void QVSUDebugLog(const QString &text);
bool QVSUDebugLogsEnabled();

} // namespace zinnor
