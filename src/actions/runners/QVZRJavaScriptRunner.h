// The runner of JavaScript actions ("js" and "zrjs" scripts, whatever their
// permissions: such a file is never executed as a program). Each run opens
// one connection to Quenmark (QVZRQuenmarkConnection), prepares the script
// and calls the function the argument asks for; the script's callbacks are
// performed by a QVZRQuenmarkCallbackHandler. A new run or cleanUp ends
// the run before it, which then reports nothing; a helper lost mid-run
// reports error 8 once. A run that outlasts its time limit is ended the
// same way (the helper stops the script and the programs it started) and
// reports a script error.
#pragma once

#include "QVError.h"
#include "QVZRScriptRunner.h"

#include <QTimer>

namespace zinnor {

class QVZRQuenmarkCallbackHandler;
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

    // The run's dictionary for the helper: "actionBundlePath",
    // "actionCachePath", "actionSupportPath", "zinnorBundlePath",
    // "scriptPath", "scriptType", "resultType", "optionFlags",
    // "debugLogEnabled".
    QVariantMap prepareDictionary(quint64 options) const;
    // The function to call for the argument and its arguments, from the
    // function names the prepared script defines.
    void getFunctionName(QString *name, QVariantList *arguments, const std::shared_ptr<QVZRItem> &argument,
                         const QVariantList &functionNames) const;

    // The seconds a run may take when the script's entry sets no
    // "ZRTimeLimit": far more than a script that fetches, converts or asks
    // ever needs. An entry may set up to MaximumTimeLimit.
    static constexpr double DefaultTimeLimit = 600;
    static constexpr double MaximumTimeLimit = 24 * 60 * 60;
    // The time limit of this runner's runs, in seconds.
    double timeLimit() const;

    void runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                         CompletionHandler completionHandler) override;
    void cleanUp() override;

private:
    std::unique_ptr<QTimer> m_timeLimit;
    std::shared_ptr<QVZRQuenmarkConnection> m_connection;
    std::shared_ptr<QVZRQuenmarkCallbackHandler> m_callbacks;
    quint64 m_generation = 0;
};

} // namespace zinnor
