/*
 * Gathers the facts of one script run, the action's folders, the program's bundle, the script type
 * and the option bits, and has them turned into a variable table. The process form calls the table
 * form and lays its result over a copy of the program's own environment.
 */
#include "QVZRScriptEnvironment.h"

#include "QVBundle.h"
#include "QVScriptEnvironment.h"
#include "QVZRScriptActionInfo.h"

namespace zinnor {

QString QVZRScriptTypeName(quint64 scriptType)
{
    switch (scriptType) {
    case QVZRScriptTypeDefault:
        return QStringLiteral("default");
    case QVZRScriptTypeSuggestions:
        return QStringLiteral("suggestions");
    case QVZRScriptTypeActionURL:
        return QStringLiteral("actionURL");
    default:
        return QStringLiteral("unknown");
    }
}

QMap<QString, QString> QVZRScriptEnvironmentVariables(const QVZRScriptActionInfo *action, quint64 scriptType,
                                                      quint64 options)
{
    QVScriptEnvironmentFacts facts;
    // Without an action its paths and debug flag keep their defaults, while the bundle path, type
    // name and options are still filled in.
    if (action) {
        facts.actionPath = action->bundlePath();
        facts.cachePath = action->actionCachePath();
        facts.supportPath = action->actionSupportPath();
        facts.debugLogEnabled = action->isDebugLogEnabled();
    }
    // The bundle the JavaScript helper is told of too (its zinnorBundlePath).
    facts.zinnorBundlePath = QVBundle::resourceBundle()->bundlePath();
    facts.scriptType = QVZRScriptTypeName(scriptType);
    facts.optionFlags = options;
    return QVScriptEnvironmentVariables(facts);
}

QProcessEnvironment QVZRScriptProcessEnvironment(const QVZRScriptActionInfo *action, quint64 scriptType,
                                                 quint64 options)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QMap<QString, QString> variables = QVZRScriptEnvironmentVariables(action, scriptType, options);
    // insert() replaces a variable of the same name, so a value from the table wins over an
    // inherited one.
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

} // namespace zinnor
