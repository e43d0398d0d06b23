// Runs an AppleScript file outside the application's process, for the
// AppleScript actions, script files opened as items and the background runs
// of the application's own scripts. It speaks the handler conventions of
// QVAppleScriptObject ("handle_string", "handle_strings", the open handler,
// the run handler, named handlers) and delivers results on the main thread.
//
// AppleScript is not available on this system: no task can be made for a
// script, its handler names are unknown, every asynchronous call reports a
// null result and the not-available error (QVAppleScriptNotAvailableError())
// to its handler on the main thread, later, and every synchronous call
// answers a null result with that error. Calls refused before running (no
// handler given, an argument that cannot be converted) still answer nothing.
#pragma once

#include "QVAppleEventDescriptor.h"
#include "QVError.h"

#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace zinnor {

class QVRemoteAppleScript
{
public:
    using CompletionHandler = std::function<void(const QVAppleEventDescriptor &result, const QVError &error)>;

    explicit QVRemoteAppleScript(const QUrl &scriptURL);

    const QUrl &scriptURL() const { return m_scriptURL; }
    // Whether the system made a task for the script (never here).
    bool hasAppleScriptTask() const { return false; }
    // The handler names read when the object was made (none here).
    const QStringList &handlerNames() const { return m_handlerNames; }
    bool implementsHandlerWithName(const QString &name) const { return m_handlerNames.contains(name); }
    bool hasRunHandler() const { return implementsHandlerWithName(QStringLiteral("aevtoapp")); }
    bool acceptsFileArgument() const { return implementsHandlerWithName(QStringLiteral("aevtodoc")); }
    bool acceptsStringArgument() const { return implementsHandlerWithName(QStringLiteral("handle_string")); }

    // Asynchronous calls; the handler, required, is called once on the main thread.
    void executeAppleEvent(const QVAppleEventDescriptor &event, CompletionHandler handler); // null event: run handler
    void execute(CompletionHandler handler);
    void executeWithString(const QString &string, CompletionHandler handler);
    void executeWithStrings(const QStringList &strings, CompletionHandler handler);
    void executeWithPaths(const QStringList &paths, CompletionHandler handler);
    void executeWithURL(const QUrl &url, CompletionHandler handler);
    void executeHandlerNamed(const QString &name, const QString &string, CompletionHandler handler);
    void executeHandlerNamed(const QString &name, const QStringList &strings, CompletionHandler handler);
    void executeHandlerNamed(const QString &name, const QVariantMap &dictionary, CompletionHandler handler);
    // A value that cannot be converted sends the handler without arguments.
    void executeHandlerNamedWithPlistArguments(const QString &name, const QVariantList &arguments,
                                               CompletionHandler handler);

    // Class conveniences: a new object for the URL; the handler may be empty.
    static void executeScriptAtURLWithString(const QUrl &url, const QString &string, CompletionHandler handler = {});
    static void executeScriptAtURLWithStrings(const QUrl &url, const QStringList &strings,
                                              CompletionHandler handler = {});
    static void executeScriptAtURLWithPaths(const QUrl &url, const QStringList &paths, CompletionHandler handler = {});
    static void executeScriptAtURLWithURL(const QUrl &url, const QUrl &argument, CompletionHandler handler = {});

    // Synchronous calls: the result, and the error in the out-parameter.
    // Never on the main thread: they wait for the main thread's delivery.
    QVAppleEventDescriptor executeAppleEvent(const QVAppleEventDescriptor &event, QVError *error);
    QVAppleEventDescriptor execute(QVError *error);
    QVAppleEventDescriptor executeWithString(const QString &string, QVError *error);
    QVAppleEventDescriptor executeWithPaths(const QStringList &paths, QVError *error);
    // The same with the error logged ("QVRemoteAppleScript: %1").
    QVAppleEventDescriptor executeWithString(const QString &string);
    QVAppleEventDescriptor executeWithPaths(const QStringList &paths);

    // A running script cannot be stopped: does nothing.
    void cancelExecution() { }

private:
    QUrl m_scriptURL;
    QStringList m_handlerNames;
};

} // namespace zinnor
