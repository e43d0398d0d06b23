#include "QVZRScriptEnvironment.h"

#include "QVLocalization.h"
#include "QVScriptEnvironment.h"
#include "QVZRScriptActionInfo.h"

#include <QCoreApplication>
#include <QDir>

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

QString QVZRInstallTreePath()
{
    const QString bin = QCoreApplication::applicationDirPath();
    return bin.isEmpty() ? QString() : QDir::cleanPath(bin + QStringLiteral("/.."));
}

QMap<QString, QString> QVZRScriptEnvironmentVariables(const QVZRScriptActionInfo *action, quint64 scriptType,
                                                      quint64 options)
{
    QVScriptEnvironmentFacts facts;
    if (action) {
        facts.actionPath = action->bundlePath();
        facts.cachePath = action->actionCachePath();
        facts.supportPath = action->actionSupportPath();
        facts.debugLogEnabled = action->isDebugLogEnabled();
    }
    facts.currentLocale = QVPreferredLocalization();
    facts.zinnorPath = QVZRInstallTreePath();
    facts.scriptType = QVZRScriptTypeName(scriptType);
    facts.optionFlags = options;
    return QVScriptEnvironmentVariables(facts);
}

QProcessEnvironment QVZRScriptProcessEnvironment(const QVZRScriptActionInfo *action, quint64 scriptType,
                                                 quint64 options)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QMap<QString, QString> variables = QVZRScriptEnvironmentVariables(action, scriptType, options);
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}
