// The ZR_ variables that every action script runs with, from plain facts
// about the run: the executable-script runner and the JavaScript helper
// (which knows no action model) both build them here.
#pragma once

#include <QMap>
#include <QString>

namespace zinnor {

struct QVScriptEnvironmentFacts {
    QString actionPath;
    QString cachePath;
    QString supportPath;
    // Zinnor's resource bundle (share/zinnor of its install tree): both
    // runners hand the same path, and the locale and the install tree are
    // read from it here, so that their scripts see the same values.
    QString zinnorBundlePath;
    // "default", "suggestions", "actionURL" or "unknown".
    QString scriptType;
    bool debugLogEnabled = false;
    // The runner option bits (1 Command, 2 Option, 4 Shift, 8 Control,
    // 16 Space, 32 in the background, 64 live feedback).
    quint64 optionFlags = 0;
};

// The ZR_ variables (and LC_CTYPE) of the run.
QMap<QString, QString> QVScriptEnvironmentVariables(const QVScriptEnvironmentFacts &facts);

// The localization of the bundle's resources that the user prefers, else its
// development localization, else "en" (ZR_CURRENT_LOCALE).
QString QVScriptCurrentLocale(const QString &zinnorBundlePath);
// The install tree that holds the bundle at its share/zinnor; a bundle
// elsewhere stands for itself; "" for none (ZR_ZINNOR_PATH).
QString QVScriptInstallTreePath(const QString &zinnorBundlePath);

} // namespace zinnor
