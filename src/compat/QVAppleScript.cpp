/*
 * Looks up named scripts in the resource bundle and reports each run as not available, either
 * through the caller's error pointer or through a completion handler queued on the main queue. The
 * run variants all end in runScript(), which does the lookup for its log output, drops the result
 * and then reports the error. Objects are made by the two factory methods, because a background
 * run relies on shared ownership.
 */
#include "QVAppleScript.h"

#include "QVBundle.h"
#include "QVDispatchQueue.h"
#include "QVCompatLogging.h"

namespace zinnor {

namespace {

// The verb completes "Couldn't …", as in "find" or "create". A null error drops the parenthesised
// part, so a script that was not found is logged by name alone.
void logScriptProblem(const char *verb, const QString &name, const QString &error = QString())
{
    const QString detail = error.isNull() ? QString() : QStringLiteral(" (%1)").arg(error);
    qCWarning(lcCompat, "Couldn't %s script named '%s'%s", verb, qUtf8Printable(name), qUtf8Printable(detail));
}

} // namespace

QVAppleScript::QVAppleScript(QString scriptName, bool runsInBackground, CompletionHandler completionHandler)
    : m_scriptName(std::move(scriptName))
    , m_runsInBackground(runsInBackground)
    , m_completionHandler(std::move(completionHandler))
{ }

std::shared_ptr<QVAppleScript> QVAppleScript::scriptNamed(const QString &name)
{
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<QVAppleScript>(new QVAppleScript(name, false, {}));
}

std::shared_ptr<QVAppleScript> QVAppleScript::backgroundScriptNamed(const QString &name,
                                                                    CompletionHandler completionHandler)
{
    return std::shared_ptr<QVAppleScript>(new QVAppleScript(name, true, std::move(completionHandler)));
}

QString QVAppleScript::pathForScriptNamed(const QString &name)
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    if (!bundle)
        return QString();
    // The order sets the preference: a compiled script wins over a source file of the same name.
    for (const char *extension : {"scpt", "applescript"}) {
        const QString path = bundle->pathForResource(name, QLatin1String(extension), QStringLiteral("Scripts"));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

std::shared_ptr<QVAppleScriptObject> QVAppleScript::appleScriptNamed(const QString &name, bool logIfNotFound)
{
    const QString path = pathForScriptNamed(name);
    if (path.isNull()) {
        if (logIfNotFound)
            logScriptProblem("find", name);
        return nullptr;
    }
    QVariantMap errorInfo;
    const std::shared_ptr<QVAppleScriptObject> script = QVAppleScriptObject::scriptAtPath(path, &errorInfo);
    // logIfNotFound governs only the messages written in this method; scriptAtPath() logs its own
    // error either way.
    if (!script && logIfNotFound)
        logScriptProblem("create", name, QVAppleScriptObject::errorStringFromErrorDictionary(errorInfo));
    return script;
}

QVAppleEventDescriptor QVAppleScript::runScript(QVError *error)
{
    // The script itself is looked for as always (its absence is logged), but
    // whatever is found cannot run.
    appleScriptNamed(m_scriptName);
    const QVError notAvailable = QVAppleScriptNotAvailableError();
    if (m_runsInBackground) {
        if (m_completionHandler) {
            // The captured shared pointer keeps this object and its handler alive until the queued
            // call has run, even if the caller has dropped its own. In background mode the error
            // argument is left unwritten.
            QVDispatchQueue::performAsyncOnMainQueue([self = shared_from_this(), notAvailable] {
                self->m_completionHandler(QVAppleEventDescriptor(), notAvailable);
            });
        }
        return QVAppleEventDescriptor();
    }
    QVSetError(error, notAvailable);
    return QVAppleEventDescriptor();
}

QVAppleEventDescriptor QVAppleScript::run(QVError *error)
{
    return runScript(error);
}

QVAppleEventDescriptor QVAppleScript::runWithString(const QString &string, QVError *error)
{
    Q_UNUSED(string)
    return runScript(error);
}

QVAppleEventDescriptor QVAppleScript::runWithStrings(const QStringList &strings, QVError *error)
{
    Q_UNUSED(strings)
    return runScript(error);
}

QVAppleEventDescriptor QVAppleScript::runWithPaths(const QStringList &paths, QVError *error)
{
    Q_UNUSED(paths)
    return runScript(error);
}

} // namespace zinnor
