// The runner of JavaScript actions ("js" and "zrjs" scripts, whatever their
// permissions: such a file is never executed as a program). Each run opens
// one connection to Quenmark (QVZRQuenmarkConnection), prepares the script
// and calls the function the argument asks for. Until the helper exists,
// every run ends with error 4 and the connection's "not available" text.
#pragma once

#include "QVZRScriptRunner.h"

class QVZRQuenmarkConnection;

class QVZRJavaScriptRunner : public QVZRScriptRunner
{
public:
    using QVZRScriptRunner::QVZRScriptRunner;
    ~QVZRJavaScriptRunner() override;

    static bool canInitWithPath(const QString &path);
    static std::shared_ptr<QVZRScriptRunner> make(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type,
                                                  QVError *error);
    static QString staticClassName() { return QStringLiteral("QVZRJavaScriptRunner"); }
    QString className() const override { return staticClassName(); }

    // The run's dictionary for the helper: "scriptPath", "scriptType",
    // "resultType", "options", "environment", "actionPath", "cachePath",
    // "supportPath", "debugLogEnabled".
    QVariantMap prepareDictionary(quint64 options) const;

    void runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                         CompletionHandler completionHandler) override;
    void cleanUp() override;

private:
    std::shared_ptr<QVZRQuenmarkConnection> m_connection;
    quint64 m_generation = 0;
};
