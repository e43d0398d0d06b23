/*
 * Builds the environment of a script run as a sorted map of strings, from the facts handed in and
 * the localizations of the resource bundle. One function fills the map and calls the other two for
 * the locale and the install tree, both derived from the same bundle path. Facts that are empty
 * still get their variable, with an empty value.
 */
#include "QVScriptEnvironment.h"

#include "QVBundle.h"

#include <QDir>

namespace zinnor {

QMap<QString, QString> QVScriptEnvironmentVariables(const QVScriptEnvironmentFacts &facts)
{
    // With optionFlags 5, the bits 1 and 4 give "1" for the Command and Shift variables and "0"
    // for the others, while ZR_OPTION_FLAGS holds "5".
    const auto flag = [&facts](quint64 bit) {
        return facts.optionFlags & bit ? QStringLiteral("1") : QStringLiteral("0");
    };
    QMap<QString, QString> variables;
    // The C library here knows no bare "UTF-8" locale; this one is always there.
    variables.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
    variables.insert(QStringLiteral("ZR_ACTION_PATH"), facts.actionPath);
    variables.insert(QStringLiteral("ZR_CACHE_PATH"), facts.cachePath);
    variables.insert(QStringLiteral("ZR_SUPPORT_PATH"), facts.supportPath);
    variables.insert(QStringLiteral("ZR_CURRENT_LOCALE"), QVScriptCurrentLocale(facts.zinnorBundlePath));
    variables.insert(QStringLiteral("ZR_DEBUG_LOG_ENABLED"),
                     facts.debugLogEnabled ? QStringLiteral("1") : QStringLiteral("0"));
    variables.insert(QStringLiteral("ZR_ZINNOR_PATH"), QVScriptInstallTreePath(facts.zinnorBundlePath));
    variables.insert(QStringLiteral("ZR_OPTION_FLAGS"), QString::number(facts.optionFlags));
    variables.insert(QStringLiteral("ZR_OPTION_COMMAND_KEY"), flag(1));
    // This variable and the next are two names for one key, so both must test the same bit.
    variables.insert(QStringLiteral("ZR_OPTION_ALTERNATE_KEY"), flag(2));
    variables.insert(QStringLiteral("ZR_OPTION_OPTION_KEY"), flag(2));
    variables.insert(QStringLiteral("ZR_OPTION_SHIFT_KEY"), flag(4));
    variables.insert(QStringLiteral("ZR_OPTION_CONTROL_KEY"), flag(8));
    variables.insert(QStringLiteral("ZR_OPTION_SPACE_KEY"), flag(16));
    variables.insert(QStringLiteral("ZR_OPTION_RUN_IN_BACKGROUND"), flag(32));
    variables.insert(QStringLiteral("ZR_OPTION_LIVE_FEEDBACK"), flag(64));
    variables.insert(QStringLiteral("ZR_SCRIPT_TYPE"), facts.scriptType);
    return variables;
}

QString QVScriptCurrentLocale(const QString &zinnorBundlePath)
{
    if (!zinnorBundlePath.isEmpty()) {
        const QVBundle bundle(zinnorBundlePath, true);
        const QStringList preferred
            = QVBundle::preferredLocalizationsFromArray(bundle.localizations(), QVBundle::preferredLanguages());
        if (!preferred.isEmpty())
            return preferred.first();
        if (!bundle.developmentLocalization().isEmpty())
            return bundle.developmentLocalization();
    }
    return QStringLiteral("en");
}

QString QVScriptInstallTreePath(const QString &zinnorBundlePath)
{
    if (zinnorBundlePath.isEmpty())
        return QString();
    // Cleaning drops a trailing slash, without which the suffix test would miss
    // "/usr/share/zinnor/"; that path gives "/usr".
    const QString bundle = QDir::cleanPath(zinnorBundlePath);
    const QString resources = QStringLiteral("/share/zinnor");
    // The size test keeps a bundle at exactly "/share/zinnor" from giving an empty path; it is
    // returned whole.
    if (bundle.endsWith(resources) && bundle.size() > resources.size())
        return bundle.chopped(resources.size());
    return bundle;
}

} // namespace zinnor
