// The application's own AppleScripts, addressed by name: the scripts that
// drive other applications live as resources in the "Scripts" folder of the
// resource bundle ("<name>.scpt" compiled, "<name>.applescript" source). The file
// browser, terminal and mail services, the contacts reveal and the items of
// other subsystems ask for them; each object runs one script once, in
// process or in the background with a completion handler.
//
// AppleScript is not available on this system and no such resources ship:
// appleScriptNamed() finds nothing (logged "Couldn't find script named '%1'"
// or, for a resource that exists, "Couldn't create script named '%1' (%2)"),
// in-process runs answer a null result with the not-available error, and
// background runs call their handler on the main thread with a null result
// and that error. Callers treat a null result as a run that did not happen.
#pragma once

#include "QVAppleEventDescriptor.h"
#include "QVAppleScriptObject.h"
#include "QVError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zinnor {

class QVAppleScript : public std::enable_shared_from_this<QVAppleScript>
{
public:
    using CompletionHandler = std::function<void(const QVAppleEventDescriptor &result, const QVError &error)>;

    // A script that runs in process.
    static std::shared_ptr<QVAppleScript> scriptNamed(const QString &name);
    // A script that runs in the background and reports to the handler (may be empty).
    static std::shared_ptr<QVAppleScript> backgroundScriptNamed(const QString &name,
                                                                CompletionHandler completionHandler = {});

    // The compiled script of that name, kept for reuse; null when it cannot
    // be found, loaded or compiled (always here), logged when asked.
    static std::shared_ptr<QVAppleScriptObject> appleScriptNamed(const QString &name, bool logIfNotFound = true);
    // The resource file of the script, or a null string.
    static QString pathForScriptNamed(const QString &name);

    const QString &scriptName() const { return m_scriptName; }
    bool runsInBackground() const { return m_runsInBackground; }
    // Text replacements applied to the source before it is compiled.
    const QHash<QString, QString> &replacements() const { return m_replacements; }
    void setReplacements(const QHash<QString, QString> &replacements) { m_replacements = replacements; }

    // The run handler, "handle_string", "handle_strings" and the open
    // handler. In process they answer the result (null here, with the error
    // when asked for); in the background they answer null at once and report
    // to the completion handler.
    QVAppleEventDescriptor run(QVError *error = nullptr);
    QVAppleEventDescriptor runWithString(const QString &string, QVError *error = nullptr);
    QVAppleEventDescriptor runWithStrings(const QStringList &strings, QVError *error = nullptr);
    QVAppleEventDescriptor runWithPaths(const QStringList &paths, QVError *error = nullptr);

private:
    QVAppleScript(QString scriptName, bool runsInBackground, CompletionHandler completionHandler);
    QVAppleEventDescriptor runScript(QVError *error);

    QString m_scriptName;
    bool m_runsInBackground = false;
    CompletionHandler m_completionHandler;
    QHash<QString, QString> m_replacements;
};

} // namespace zinnor
