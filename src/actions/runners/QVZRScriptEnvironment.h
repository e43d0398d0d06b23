// The environment every action script runs in: the program's own, plus the
// ZR_ variables that tell the script where its action lives, where it may
// keep caches and data, which keys were held and how it was run. The
// executable-script runner gives them to its processes; the JavaScript
// runner passes the same table on for the processes its scripts start.
#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>

namespace zinnor {

class QVZRScriptActionInfo;

// The ZR_ variables (and LC_CTYPE) of a run of the action's script of the
// type with the runner option bits; the action may be null.
QMap<QString, QString> QVZRScriptEnvironmentVariables(const QVZRScriptActionInfo *action, quint64 scriptType,
                                                      quint64 options);
// The program's environment with those variables set.
QProcessEnvironment QVZRScriptProcessEnvironment(const QVZRScriptActionInfo *action, quint64 scriptType,
                                                 quint64 options);
// "default", "suggestions", "actionURL" or "unknown".
QString QVZRScriptTypeName(quint64 scriptType);

} // namespace zinnor
