#include "QVZRJavaScriptRunner.h"

#include "QVBundle.h"
#include "QVZRQuenmarkCallbackHandler.h"
#include "QVZRQuenmarkConnection.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptEnvironment.h"
#include "QVZRURLItem.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>

namespace zinnor {

QVZRJavaScriptRunner::~QVZRJavaScriptRunner()
{
    cleanUp();
}

bool QVZRJavaScriptRunner::canInitWithPath(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    return extension == QLatin1String("js") || extension == QLatin1String("zrjs");
}

std::shared_ptr<QVZRScriptRunner> QVZRJavaScriptRunner::make(std::shared_ptr<QVZRScriptAction> action,
                                                             QVZRScriptType type, QVError *error)
{
    QVSetError(error, QVError());
    return std::make_shared<QVZRJavaScriptRunner>(std::move(action), type);
}

QVariantMap QVZRJavaScriptRunner::prepareDictionary(quint64 options) const
{
    const std::shared_ptr<QVZRScriptActionInfo> info = scriptActionInfo();
    const quint64 type = scriptInfo() ? quint64(scriptInfo()->type()) : 0;
    static const QStringList resultTypes{QStringLiteral("unknown"), QStringLiteral("string"), QStringLiteral("path"),
                                         QStringLiteral("paths")};
    const int resultType = scriptInfo() ? int(scriptInfo()->resultType()) : 0;
    return {
        {QStringLiteral("actionBundlePath"), info ? info->bundlePath() : QString()},
        {QStringLiteral("actionCachePath"), info ? info->actionCachePath() : QString()},
        {QStringLiteral("actionSupportPath"), info ? info->actionSupportPath() : QString()},
        {QStringLiteral("zinnorBundlePath"), QVBundle::resourceBundle()->bundlePath()},
        {QStringLiteral("scriptPath"), info && scriptInfo() ? info->confinedScriptPath(*scriptInfo()) : QString()},
        {QStringLiteral("scriptType"), QVZRScriptTypeName(type)},
        {QStringLiteral("resultType"), resultTypes.value(resultType, resultTypes.first())},
        {QStringLiteral("optionFlags"), qint64(options)},
        {QStringLiteral("debugLogEnabled"), info && info->isDebugLogEnabled()},
    };
}

void QVZRJavaScriptRunner::getFunctionName(QString *name, QVariantList *arguments,
                                           const std::shared_ptr<QVZRItem> &argument,
                                           const QVariantList &functionNames) const
{
    const auto defined = [&functionNames](const QString &function) {
        return functionNames.contains(QVariant(function));
    };
    QString actionName;
    QVariant actionArgument;
    if (getActionName(&actionName, &actionArgument, argument)) {
        // A result item of this action names its function: called as it is.
        if (!actionName.isEmpty())
            *name = actionName;
        else
            *name = defined(QStringLiteral("runWithItem")) ? QStringLiteral("runWithItem") : QStringLiteral("run");
        *arguments = actionArgument.isValid() ? QVariantList{actionArgument} : QVariantList();
        return;
    }
    if (std::dynamic_pointer_cast<QVZRURLItem>(argument) && defined(QStringLiteral("runWithURL"))) {
        *name = QStringLiteral("runWithURL");
        *arguments = argumentsForURLString(argument->URL().toString());
        return;
    }
    bool isArrayOfPaths = false;
    const QVariant value = argumentForItem(argument, &isArrayOfPaths);
    if (!value.isValid() || value.isNull()) {
        *name = QStringLiteral("run");
        *arguments = {};
        return;
    }
    const QString wanted = isArrayOfPaths ? QStringLiteral("runWithPaths") : QStringLiteral("runWithString");
    *name = defined(wanted) ? wanted : QStringLiteral("run");
    *arguments = {value};
}

double QVZRJavaScriptRunner::timeLimit() const
{
    const std::optional<double> given = scriptInfo() ? scriptInfo()->timeLimit() : std::nullopt;
    return given ? std::min(*given, MaximumTimeLimit) : DefaultTimeLimit;
}

void QVZRJavaScriptRunner::cleanUp()
{
    ++m_generation;
    if (m_timeLimit) {
        m_timeLimit->stop();
        m_timeLimit->disconnect();
    }
    if (m_connection)
        m_connection->invalidate();
    m_connection.reset();
    if (m_callbacks)
        m_callbacks->endRun();
    m_callbacks.reset();
}

void QVZRJavaScriptRunner::runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                                           CompletionHandler completionHandler)
{
    cleanUp();
    const quint64 generation = m_generation;
    const std::weak_ptr<QVZRScriptRunner> weakRunner = weak_from_this();
    const auto isCurrent = [weakRunner, generation]() -> QVZRJavaScriptRunner * {
        auto *runner = static_cast<QVZRJavaScriptRunner *>(weakRunner.lock().get());
        return runner && runner->m_generation == generation ? runner : nullptr;
    };

    QVError folderError;
    if (!prepareCacheAndSupportDirectory(&folderError)) {
        completionHandler(this, std::nullopt, folderError);
        return;
    }

    m_callbacks = std::make_shared<QVZRQuenmarkCallbackHandler>(weakRunner);
    m_connection = QVZRQuenmarkConnection::connection(m_callbacks);
    // The run is over: the connection goes, and the run reports once.
    const auto finish = [isCurrent, completionHandler](const std::optional<QVZRItemList> &items, const QVError &error) {
        QVZRJavaScriptRunner *runner = isCurrent();
        if (!runner)
            return;
        runner->cleanUp();
        completionHandler(runner, items, error);
    };
    // The script and what it started (programs, transfers) end with the
    // connection.
    if (!m_timeLimit) {
        m_timeLimit = std::make_unique<QTimer>();
        m_timeLimit->setSingleShot(true);
    }
    const double seconds = timeLimit();
    QObject::connect(m_timeLimit.get(), &QTimer::timeout, [finish, seconds] {
        finish(std::nullopt,
               QVZRScriptRunnerError::errorWithScriptErrorKey(QStringLiteral("scriptError_TimeLimitExceeded %@"),
                                                              QString::number(seconds)));
    });
    m_timeLimit->start(std::chrono::milliseconds(qint64(seconds * 1000)));
    m_connection->setInterruptionHandler([finish] {
        finish(std::nullopt, QVZRScriptRunnerError::errorWithCode(QVZRScriptRunnerErrorXPCConnectionInterrupted));
    });
    m_connection->prepare(prepareDictionary(options), [isCurrent, argument, finish](const QVariantMap &info,
                                                                                     const QString &errorText) {
        QVZRJavaScriptRunner *runner = isCurrent();
        if (!runner)
            return;
        if (!errorText.isEmpty()) {
            finish(std::nullopt, QVZRScriptRunnerError::errorWithScriptErrorMessage(errorText));
            return;
        }
        QString function;
        QVariantList arguments;
        runner->getFunctionName(&function, &arguments, argument,
                                info.value(QStringLiteral("functionNames")).toList());
        runner->m_connection->callFunctionNamed(
            function, arguments, [isCurrent, finish](const std::optional<QVariantList> &items, const QString &errorText) {
                QVZRJavaScriptRunner *current = isCurrent();
                if (!current)
                    return;
                if (!errorText.isEmpty()) {
                    finish(std::nullopt, QVZRScriptRunnerError::errorWithScriptErrorMessage(errorText));
                    return;
                }
                if (!current->scriptInfo() || !current->scriptInfo()->returnsResult()) {
                    finish(std::nullopt, QVError());
                    return;
                }
                QVError error;
                const std::optional<QVZRItemList> result
                    = current->resultItemsWithProperties(items.value_or(QVariantList()), &error);
                finish(result, error);
            });
    });
}

} // namespace zinnor
