/*
 * Runs an action's AppleScript by choosing a handler from the kind of argument and turning the
 * reply into items. The constructor binds the script file to a remote script object;
 * runWithArgument() checks that the handler can be called, then starts it. The reply arrives in
 * completed(), which sorts out errors and cancelling before resultItemsFromPlist() converts the
 * value. The remote script may be null, and canCallHandlerWithName() is the guard in front of each
 * execution.
 */
#include "QVZRAppleScriptRunner.h"

#include "QVFile.h"
#include "QVFileType.h"
#include "QVRemoteAppleScript.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptInterpreter.h"
#include "QVZRURLItem.h"

namespace zinnor {

QVZRAppleScriptRunner::QVZRAppleScriptRunner(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type)
    : QVZRScriptRunner(std::move(action), type)
{
    // Without action info, script info or a confined path the remote script stays null.
    // Construction still succeeds, and each run then reports a missing handler.
    const std::shared_ptr<QVZRScriptActionInfo> info = scriptActionInfo();
    if (const QString path = info && scriptInfo() ? info->confinedScriptPath(*scriptInfo()) : QString();
        !path.isEmpty())
        m_remoteAppleScript = std::make_shared<QVRemoteAppleScript>(QUrl::fromLocalFile(path));
}

QVZRAppleScriptRunner::~QVZRAppleScriptRunner() = default;

bool QVZRAppleScriptRunner::canInitWithPath(const QString &path)
{
    return QVFileTypeIsAppleScript(QVZRScriptInterpreter::scriptFileTypeAtPath(path));
}

std::shared_ptr<QVZRScriptRunner> QVZRAppleScriptRunner::make(std::shared_ptr<QVZRScriptAction> action,
                                                              QVZRScriptType type, QVError *error)
{
    QVSetError(error, QVError());
    return std::make_shared<QVZRAppleScriptRunner>(std::move(action), type);
}

// Later runs end in the missing-handler error, since the remote script is gone.
void QVZRAppleScriptRunner::cleanUp()
{
    m_remoteAppleScript.reset();
}

// The error is written just when the answer is false. A null remote script answers false for every
// name.
bool QVZRAppleScriptRunner::canCallHandlerWithName(const QString &name, QVError *error) const
{
    // Handler names that cannot be read count as every handler.
    const bool can = m_remoteAppleScript
        && (m_remoteAppleScript->handlerNames().isEmpty() || m_remoteAppleScript->implementsHandlerWithName(name));
    if (!can)
        QVSetError(error,
                   QVZRScriptRunnerError::errorWithScriptErrorKey(
                       QStringLiteral("scriptError_NoAppleScriptHandlerNamed %@"), name));
    return can;
}

// Cancels an execution still under way, then tries in order: a named action, a URL, paths, text,
// and last a plain run. The completion handler is called at once when no handler fits, otherwise
// after the reply.
void QVZRAppleScriptRunner::runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                                            CompletionHandler completionHandler)
{
    Q_UNUSED(options)
    if (m_remoteAppleScript)
        m_remoteAppleScript->cancelExecution();
    // The reply must not use a runner that is already gone. If it was released meanwhile, the
    // completion handler is not called, so the caller has to hold the runner until then.
    const std::weak_ptr<QVZRScriptRunner> weakRunner = weak_from_this();
    const auto handler = [weakRunner, completionHandler](const QVAppleEventDescriptor &result, const QVError &error) {
        if (const auto runner = std::static_pointer_cast<QVZRAppleScriptRunner>(weakRunner.lock()))
            runner->completed(result, error, completionHandler);
    };
    // Asks canCallHandlerWithName() again to obtain its error. The completion handler is captured
    // by reference, so this lambda must not outlive the call.
    const auto fail = [this, &completionHandler](const QString &handlerName) {
        QVError error;
        canCallHandlerWithName(handlerName, &error);
        completionHandler(this, std::nullopt, error);
    };

    QString actionName;
    QVariant actionArgument;
    if (getActionName(&actionName, &actionArgument, argument)) {
        // The argument's type selects both the default handler and the form sent: text goes to
        // "handle_string", anything else to "handle_item" as a map, which is empty for an invalid
        // value.
        if (actionArgument.typeId() == QMetaType::QString) {
            const QString name = actionName.isEmpty() ? QStringLiteral("handle_string") : actionName;
            if (!canCallHandlerWithName(name))
                return fail(name);
            m_remoteAppleScript->executeHandlerNamed(name, actionArgument.toString(), handler);
        } else {
            const QString name = actionName.isEmpty() ? QStringLiteral("handle_item") : actionName;
            if (!canCallHandlerWithName(name))
                return fail(name);
            m_remoteAppleScript->executeHandlerNamed(name, actionArgument.toMap(), handler);
        }
        return;
    }
    // A script without "handle_URL" does not fail here; the URL item goes on to the general
    // treatment below.
    if (std::dynamic_pointer_cast<QVZRURLItem>(argument) && canCallHandlerWithName(QStringLiteral("handle_URL"))) {
        m_remoteAppleScript->executeHandlerNamedWithPlistArguments(
            QStringLiteral("handle_URL"), argumentsForURLString(argument->URL().toString()), handler);
        return;
    }
    bool isArrayOfPaths = false;
    const QVariant value = argumentForItem(argument, &isArrayOfPaths);
    if (isArrayOfPaths) {
        // "aevtodoc" joins class and ID of the Apple event for opening documents, which a script
        // writes as its open handler; "aevtoapp" below is the one for run.
        if (!canCallHandlerWithName(QStringLiteral("aevtodoc")))
            return fail(QStringLiteral("open"));
        m_remoteAppleScript->executeWithPaths(value.toStringList(), handler);
    } else if (value.typeId() == QMetaType::QString) {
        if (!canCallHandlerWithName(QStringLiteral("handle_string")))
            return fail(QStringLiteral("handle_string"));
        m_remoteAppleScript->executeWithString(value.toString(), handler);
    } else {
        // Neither paths nor text: the script runs without any argument.
        if (!canCallHandlerWithName(QStringLiteral("aevtoapp")))
            return fail(QStringLiteral("run"));
        m_remoteAppleScript->execute(handler);
    }
}

void QVZRAppleScriptRunner::completed(const QVAppleEventDescriptor &result, const QVError &error,
                                      const CompletionHandler &completionHandler)
{
    if (!error.isNull()) {
        // -128 is AppleScript's code for a cancel by the user. It is passed on as no result and no
        // error, and is not logged.
        if (error.code() == -128) {
            completionHandler(this, std::nullopt, QVError());
            return;
        }
        log(QStringLiteral("AppleScript error %1").arg(error.toString()));
        completionHandler(this, std::nullopt, error);
        return;
    }
    // A script not declared to return a result has its value ignored, again with no items and no
    // error.
    if (!scriptInfo() || !scriptInfo()->returnsResult()) {
        completionHandler(this, std::nullopt, QVError());
        return;
    }
    QVError conversionError;
    const std::optional<QVZRItemList> items = resultItemsFromPlist(result.propertyList(), &conversionError);
    completionHandler(this, items, conversionError);
}

// An invalid value gives an empty list, meaning the script ran and returned nothing, while nullopt
// means the conversion failed. A single record is wrapped into a list of one, so it takes the same
// way as a list of records. Other types, such as a number, end in the conversion error.
std::optional<QVZRItemList> QVZRAppleScriptRunner::resultItemsFromPlist(const QVariant &value, QVError *error) const
{
    QVSetError(error, QVError());
    if (!value.isValid())
        return QVZRItemList();
    if (value.typeId() == QMetaType::QVariantList)
        return resultItemsWithProperties(value.toList(), error);
    if (value.typeId() == QMetaType::QVariantMap)
        return resultItemsWithProperties(QVariantList{value}, error);
    if (value.typeId() == QMetaType::QString)
        return resultItemsForScriptOutput(value.toString(), error);
    debugLog(QStringLiteral("AppleScript output in unexpected format"));
    QVSetError(error, QVZRScriptRunnerError::errorWithCode(QVZRScriptRunnerErrorScriptResultConversionFailed));
    return std::nullopt;
}

} // namespace zinnor
