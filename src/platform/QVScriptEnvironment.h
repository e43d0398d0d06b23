// The ZR_ variables that every action script runs with, from plain facts
// about the run: the executable-script runner and the JavaScript helper
// (which knows no action model) both build them here.
#pragma once

#include <QMap>
#include <QString>

struct QVScriptEnvironmentFacts {
    QString actionPath;
    QString cachePath;
    QString supportPath;
    QString currentLocale;
    QString zinnorPath;
    // "default", "suggestions", "actionURL" or "unknown".
    QString scriptType;
    bool debugLogEnabled = false;
    // The runner option bits (1 Command, 2 Option, 4 Shift, 8 Control,
    // 16 Space, 32 in the background, 64 live feedback).
    quint64 optionFlags = 0;
};

// The ZR_ variables (and LC_CTYPE) of the run.
QMap<QString, QString> QVScriptEnvironmentVariables(const QVScriptEnvironmentFacts &facts);
