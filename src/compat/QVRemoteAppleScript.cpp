/*
 * Turns strings, paths, URLs, dictionaries and property-list values into Apple events, then ends
 * each call in one of two executeAppleEvent overloads. The overload that takes a completion
 * handler goes through deliverNotAvailable, which queues the not-available error for the main
 * thread. The overload that takes a QVError pointer writes the same error there and returns a null
 * descriptor at once. Both ignore the event, and neither reads the script URL, so the argument
 * shape chosen by each method does not change the outcome.
 */
#include "QVRemoteAppleScript.h"

#include "QVAppleScriptObject.h"
#include "QVDispatchQueue.h"
#include "QVCompatLogging.h"

namespace zinnor {

namespace {

// Where every call ends: the task would run the event. Without a task the
// handler hears of the missing scripting component on the main thread.
void deliverNotAvailable(const QVRemoteAppleScript::CompletionHandler &handler)
{
    // An empty std::function would throw when called, so nothing is queued for it. The static
    // conveniences rely on this, as their handler defaults to empty.
    if (!handler)
        return;
    const QVError error = QVAppleScriptNotAvailableError();
    // The closure owns copies of the handler and the error and holds no pointer to the script
    // object, which may be gone by the time it runs.
    QVDispatchQueue::performAsyncOnMainQueue([handler, error] { handler(QVAppleEventDescriptor(), error); });
}

} // namespace

QVRemoteAppleScript::QVRemoteAppleScript(const QUrl &scriptURL)
    : m_scriptURL(scriptURL)
{ }

void QVRemoteAppleScript::executeAppleEvent(const QVAppleEventDescriptor &event, CompletionHandler handler)
{
    Q_UNUSED(event)
    deliverNotAvailable(handler);
}

void QVRemoteAppleScript::execute(CompletionHandler handler)
{
    // A null descriptor, as opposed to an event with an empty argument list, stands for the run
    // handler.
    executeAppleEvent(QVAppleEventDescriptor(), std::move(handler));
}

void QVRemoteAppleScript::executeWithString(const QString &string, CompletionHandler handler)
{
    // Null and empty differ here: QString() goes to the run handler, while QString("") calls
    // "handle_string" with one empty argument. Testing isEmpty() instead would merge the two
    // cases.
    if (string.isNull()) {
        execute(std::move(handler));
        return;
    }
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithString(string));
    executeAppleEvent(QVAppleScriptObject::subroutineEvent(QStringLiteral("handle_string"), arguments),
                      std::move(handler));
}

void QVRemoteAppleScript::executeWithStrings(const QStringList &strings, CompletionHandler handler)
{
    executeHandlerNamed(QStringLiteral("handle_strings"), strings, std::move(handler));
}

void QVRemoteAppleScript::executeWithPaths(const QStringList &paths, CompletionHandler handler)
{
    // An empty list still builds an open event here, whereas the synchronous form falls back to
    // the run handler.
    executeAppleEvent(QVAppleScriptObject::openEvent(QVAppleEventDescriptor::descriptorWithAliasesForPaths(paths)),
                      std::move(handler));
}

void QVRemoteAppleScript::executeWithURL(const QUrl &url, CompletionHandler handler)
{
    if (url.isEmpty())
        execute(std::move(handler));
    else if (url.isLocalFile())
        executeWithPaths({url.toLocalFile()}, std::move(handler));
    else
        executeWithString(QString::fromUtf8(url.toEncoded()), std::move(handler));
}

void QVRemoteAppleScript::executeHandlerNamed(const QString &name, const QString &string, CompletionHandler handler)
{
    // The outer list holds the handler's positional arguments, here exactly one. Unlike
    // executeWithString, a null string is not diverted to the run handler.
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithString(string));
    executeAppleEvent(QVAppleScriptObject::subroutineEvent(name, arguments), std::move(handler));
}

void QVRemoteAppleScript::executeHandlerNamed(const QString &name, const QStringList &strings,
                                              CompletionHandler handler)
{
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    // The strings travel as one argument that is itself a list: "a" and "b" give {{"a", "b"}}, not
    // two arguments. An empty list still counts as one argument.
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithStrings(strings));
    executeAppleEvent(QVAppleScriptObject::subroutineEvent(name, arguments), std::move(handler));
}

void QVRemoteAppleScript::executeHandlerNamed(const QString &name, const QVariantMap &dictionary,
                                              CompletionHandler handler)
{
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    // The whole dictionary is a single argument, so the handler takes one parameter however many
    // keys there are.
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithDictionary(dictionary));
    executeAppleEvent(QVAppleScriptObject::subroutineEvent(name, arguments), std::move(handler));
}

void QVRemoteAppleScript::executeHandlerNamedWithPlistArguments(const QString &name, const QVariantList &values,
                                                                CompletionHandler handler)
{
    // Each value becomes an argument of its own, in order, so three values mean three parameters.
    // An empty list of values leaves converted true and passes an empty argument list.
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    bool converted = true;
    for (const QVariant &value : values) {
        const QVAppleEventDescriptor descriptor = QVAppleEventDescriptor::descriptorWithPlist(value);
        if (descriptor.isNull()) {
            // Conversion is all or nothing. If the second of three values fails, the loop stops
            // with one argument gathered, and that partial list is dropped below for a null
            // descriptor, so later arguments never shift into the wrong position.
            converted = false;
            break;
        }
        arguments.appendDescriptor(descriptor);
    }
    executeAppleEvent(QVAppleScriptObject::subroutineEvent(name, converted ? arguments : QVAppleEventDescriptor()),
                      std::move(handler));
}

void QVRemoteAppleScript::executeScriptAtURLWithString(const QUrl &url, const QString &string,
                                                       CompletionHandler handler)
{
    // The temporary object dies at the end of this statement, before the handler is called. That
    // works because the queued closure does not refer to it; a delivery that used members would
    // need to keep the object alive.
    QVRemoteAppleScript(url).executeWithString(string, std::move(handler));
}

void QVRemoteAppleScript::executeScriptAtURLWithStrings(const QUrl &url, const QStringList &strings,
                                                        CompletionHandler handler)
{
    QVRemoteAppleScript(url).executeWithStrings(strings, std::move(handler));
}

void QVRemoteAppleScript::executeScriptAtURLWithPaths(const QUrl &url, const QStringList &paths,
                                                      CompletionHandler handler)
{
    QVRemoteAppleScript(url).executeWithPaths(paths, std::move(handler));
}

void QVRemoteAppleScript::executeScriptAtURLWithURL(const QUrl &url, const QUrl &argument, CompletionHandler handler)
{
    QVRemoteAppleScript(url).executeWithURL(argument, std::move(handler));
}

// The type of the last parameter selects this overload. It finishes before returning and queues
// nothing, so the error is set by the time the caller looks at it.
QVAppleEventDescriptor QVRemoteAppleScript::executeAppleEvent(const QVAppleEventDescriptor &event, QVError *error)
{
    Q_UNUSED(event)
    // No task runs, so there is nothing to wait for on the main thread.
    QVSetError(error, QVAppleScriptNotAvailableError());
    return QVAppleEventDescriptor();
}

QVAppleEventDescriptor QVRemoteAppleScript::execute(QVError *error)
{
    return executeAppleEvent(QVAppleEventDescriptor(), error);
}

QVAppleEventDescriptor QVRemoteAppleScript::executeWithString(const QString &string, QVError *error)
{
    // The same null rule as in the asynchronous form; the two have to stay in step.
    if (string.isNull())
        return execute(error);
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithString(string));
    return executeAppleEvent(QVAppleScriptObject::subroutineEvent(QStringLiteral("handle_string"), arguments), error);
}

QVAppleEventDescriptor QVRemoteAppleScript::executeWithPaths(const QStringList &paths, QVError *error)
{
    // With no files there is nothing to open, so the run handler is used instead of an open event
    // with an empty list.
    if (paths.isEmpty())
        return execute(error);
    return executeAppleEvent(
        QVAppleScriptObject::openEvent(QVAppleEventDescriptor::descriptorWithAliasesForPaths(paths)), error);
}

QVAppleEventDescriptor QVRemoteAppleScript::executeWithString(const QString &string)
{
    QVError error;
    // Passing the address of the local error selects the two-argument overload; without it the
    // call would recurse into this method. The caller gets only the null result, and the error
    // survives in the log alone.
    const QVAppleEventDescriptor result = executeWithString(string, &error);
    if (error)
        qCWarning(lcCompat, "QVRemoteAppleScript: %s", qUtf8Printable(error.localizedDescription()));
    return result;
}

QVAppleEventDescriptor QVRemoteAppleScript::executeWithPaths(const QStringList &paths)
{
    QVError error;
    // Here too the error pointer keeps the call from resolving to this same method.
    const QVAppleEventDescriptor result = executeWithPaths(paths, &error);
    if (error)
        qCWarning(lcCompat, "QVRemoteAppleScript: %s", qUtf8Printable(error.localizedDescription()));
    return result;
}

} // namespace zinnor
