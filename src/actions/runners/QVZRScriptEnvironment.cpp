#include "QVZRScriptEnvironment.h"

#include "QVLocalization.h"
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
    const auto flag = [options](quint64 bit) { return options & bit ? QStringLiteral("1") : QStringLiteral("0"); };
    QMap<QString, QString> variables;
    // The C library here knows no bare "UTF-8" locale; this one is always there.
    variables.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
    variables.insert(QStringLiteral("ZR_ACTION_PATH"), action ? action->bundlePath() : QString());
    variables.insert(QStringLiteral("ZR_CACHE_PATH"), action ? action->actionCachePath() : QString());
    variables.insert(QStringLiteral("ZR_SUPPORT_PATH"), action ? action->actionSupportPath() : QString());
    variables.insert(QStringLiteral("ZR_CURRENT_LOCALE"), QVPreferredLocalization());
    variables.insert(QStringLiteral("ZR_DEBUG_LOG_ENABLED"),
                     action && action->isDebugLogEnabled() ? QStringLiteral("1") : QStringLiteral("0"));
    variables.insert(QStringLiteral("ZR_ZINNOR_PATH"), QVZRInstallTreePath());
    variables.insert(QStringLiteral("ZR_OPTION_FLAGS"), QString::number(options));
    variables.insert(QStringLiteral("ZR_OPTION_COMMAND_KEY"), flag(1));
    variables.insert(QStringLiteral("ZR_OPTION_ALTERNATE_KEY"), flag(2));
    variables.insert(QStringLiteral("ZR_OPTION_OPTION_KEY"), flag(2));
    variables.insert(QStringLiteral("ZR_OPTION_SHIFT_KEY"), flag(4));
    variables.insert(QStringLiteral("ZR_OPTION_CONTROL_KEY"), flag(8));
    variables.insert(QStringLiteral("ZR_OPTION_SPACE_KEY"), flag(16));
    variables.insert(QStringLiteral("ZR_OPTION_RUN_IN_BACKGROUND"), flag(32));
    variables.insert(QStringLiteral("ZR_OPTION_LIVE_FEEDBACK"), flag(64));
    variables.insert(QStringLiteral("ZR_SCRIPT_TYPE"), QVZRScriptTypeName(scriptType));
    return variables;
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
