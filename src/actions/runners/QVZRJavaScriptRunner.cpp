#include "QVZRJavaScriptRunner.h"

#include "QVZRQuenmarkConnection.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptEnvironment.h"
#include "QVZRURLItem.h"

#include <QFileInfo>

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
    QVariantMap environment;
    const QMap<QString, QString> variables = QVZRScriptEnvironmentVariables(info.get(), type, options);
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    return {
        {QStringLiteral("scriptPath"), info && scriptInfo() ? info->confinedScriptPath(*scriptInfo()) : QString()},
        {QStringLiteral("scriptType"), QVZRScriptTypeName(type)},
        {QStringLiteral("resultType"), resultTypes.value(scriptInfo() ? int(scriptInfo()->resultType()) : 0)},
        {QStringLiteral("options"), options},
        {QStringLiteral("environment"), environment},
        {QStringLiteral("actionPath"), info ? info->bundlePath() : QString()},
        {QStringLiteral("cachePath"), info ? info->actionCachePath() : QString()},
        {QStringLiteral("supportPath"), info ? info->actionSupportPath() : QString()},
        {QStringLiteral("debugLogEnabled"), info && info->isDebugLogEnabled()},
    };
}

void QVZRJavaScriptRunner::cleanUp()
{
    ++m_generation;
    if (m_connection)
        m_connection->invalidate();
    m_connection.reset();
}

void QVZRJavaScriptRunner::runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                                           CompletionHandler completionHandler)
{
    cleanUp();
    const quint64 generation = m_generation;
    m_connection = QVZRQuenmarkConnection::connection(std::make_shared<QVZRQuenmarkCallbacks>());

    // The function the argument asks for and its arguments, with the one to
    // fall back on when the script does not define it.
    QString function = QStringLiteral("run");
    QString fallback;
    QVariantList arguments;
    QVariantList fallbackArguments;
    QString actionName;
    QVariant actionArgument;
    bool isArrayOfPaths = false;
    const QVariant value = argumentForItem(argument, &isArrayOfPaths);
    if (getActionName(&actionName, &actionArgument, argument)) {
        function = actionName.isEmpty() ? QStringLiteral("runWithItem") : actionName;
        if (actionName.isEmpty())
            fallback = QStringLiteral("run");
        arguments = {actionArgument};
        fallbackArguments = arguments;
    } else if (std::dynamic_pointer_cast<QVZRURLItem>(argument)) {
        function = QStringLiteral("runWithURL");
        arguments = argumentsForURLString(argument->URL().toString());
        fallback = QStringLiteral("runWithString");
        fallbackArguments = {value};
    } else if (isArrayOfPaths) {
        function = QStringLiteral("runWithPaths");
        arguments = {value};
    } else if (!value.toString().isEmpty()) {
        function = QStringLiteral("runWithString");
        arguments = {value};
    }

    const std::weak_ptr<QVZRScriptRunner> weakRunner = weak_from_this();
    const auto isCurrent = [weakRunner, generation]() -> QVZRJavaScriptRunner * {
        auto *runner = static_cast<QVZRJavaScriptRunner *>(weakRunner.lock().get());
        return runner && runner->m_generation == generation ? runner : nullptr;
    };
    m_connection->prepare(
        prepareDictionary(options),
        [isCurrent, function, arguments, fallback, fallbackArguments, completionHandler](const QVariantMap &info,
                                                                                         const QString &errorText) {
            QVZRJavaScriptRunner *runner = isCurrent();
            if (!runner)
                return;
            if (!errorText.isEmpty()) {
                completionHandler(runner, std::nullopt, QVZRScriptRunnerError::errorWithScriptErrorMessage(errorText));
                return;
            }
            // Where a function is missing, the general one runs instead.
            const QVariantList names = info.value(QStringLiteral("functionNames")).toList();
            const bool useFallback = !fallback.isEmpty() && !names.contains(function);
            runner->m_connection->callFunctionNamed(
                useFallback ? fallback : function, useFallback ? fallbackArguments : arguments,
                [isCurrent, completionHandler](const std::optional<QVariantList> &items, const QString &errorText) {
                    QVZRJavaScriptRunner *current = isCurrent();
                    if (!current)
                        return;
                    if (!errorText.isEmpty()) {
                        completionHandler(current, std::nullopt,
                                          QVZRScriptRunnerError::errorWithScriptErrorMessage(errorText));
                        return;
                    }
                    QVError error;
                    const std::optional<QVZRItemList> result
                        = current->resultItemsWithProperties(items.value_or(QVariantList()), &error);
                    completionHandler(current, result, error);
                });
        });
}
