// The base of the script runners. A script action never runs a script
// itself: for each run it asks scriptRunnerWithScriptAction() for the runner
// that fits the script file (JavaScript, workflow, AppleScript, executable,
// tried in that order), hands it an argument item and option bits, and gets
// the items the script produced, or an error, through the completion
// handler. The base turns argument items into the forms scripts receive,
// script output into result items, prepares the action's cache and support
// folders and writes the action's log lines.
//
// Option bits: 1 Command, 2 Option, 4 Shift, 8 Control, 16 Space, 32 run in
// the background, 64 live feedback.
//
// A runner runs one script at a time: a new run stops the previous one, and
// cleanUp() ends what a run still holds; a run that was stopped never
// reports. Completion handlers are called on the thread where the run ends
// (a worker thread for executables and workflows, the main thread for the
// others); the script action moves results to the main thread.
#pragma once

#include "QVError.h"
#include "QVZRItem.h"
#include "QVZRScriptInfo.h"
#include "QVZRScriptRunnerError.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

class QVZRScriptAction;
class QVZRScriptActionInfo;

enum QVZRScriptRunnerOption : quint64 {
    QVZRScriptRunnerOptionCommand = 1,
    QVZRScriptRunnerOptionAlternate = 2,
    QVZRScriptRunnerOptionShift = 4,
    QVZRScriptRunnerOptionControl = 8,
    QVZRScriptRunnerOptionSpace = 16,
    QVZRScriptRunnerOptionRunInBackground = 32,
    QVZRScriptRunnerOptionLiveFeedback = 64,
};

class QVZRScriptRunner : public std::enable_shared_from_this<QVZRScriptRunner>
{
public:
    // The runner, the items (nothing when none) and the error (null for none).
    using CompletionHandler
        = std::function<void(QVZRScriptRunner *runner, const std::optional<QVZRItemList> &items, const QVError &error)>;

    QVZRScriptRunner(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type);
    virtual ~QVZRScriptRunner();

    virtual QString className() const = 0;

    // The runner for the action's entry of the type: error 5 when the entry's
    // script is missing or, links resolved, lies outside the bundle's own
    // "Contents/Scripts", 6 when no runner
    // takes it.
    static std::shared_ptr<QVZRScriptRunner>
    scriptRunnerWithScriptAction(const std::shared_ptr<QVZRScriptAction> &action, QVZRScriptType type, QVError *error);
    // The name of the runner class that takes the script file, null for none.
    static QString scriptRunnerClassForPath(const QString &path);
    static bool canInitWithPath(const QString &path) { return !scriptRunnerClassForPath(path).isNull(); }
    // A result item of a script action that names an action of its own.
    static bool isUsableActionResultItem(const std::shared_ptr<QVZRItem> &item);

    virtual void runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                                 CompletionHandler completionHandler)
        = 0;
    virtual void cleanUp() { }

    const std::shared_ptr<QVZRScriptInfo> &scriptInfo() const { return m_scriptInfo; }
    const std::shared_ptr<QVZRScriptAction> &scriptAction() const { return m_scriptAction; }
    std::shared_ptr<QVZRScriptActionInfo> scriptActionInfo() const;

    // Creates the action's cache folder, then its support folder.
    bool prepareCacheAndSupportDirectory(QVError *error) const;
    // For a result item of a script action: its action name (only when it is
    // this runner's action's, else null) and its argument (its
    // "actionArgument", else its properties); true. False for other items.
    bool getActionName(QString *name, QVariant *argument, const std::shared_ptr<QVZRItem> &item) const;
    // The item's paths (flag set) when it has any, else its text; null for no
    // item.
    static QVariant argumentForItem(const std::shared_ptr<QVZRItem> &item, bool *isArrayOfPaths = nullptr);
    // [the URL's absolute string, its parts]: "scheme", "user", "password",
    // "host", "port", "path", "query", "fragment", "parameterString",
    // "queryParameters" and "fragmentParameters" (name=value pieces as
    // written, pieces of another shape left out), each only when present.
    static QVariantList argumentsForURLString(const QString &URLString);

    // Result items of script output text (property list, XML, JSON or lines).
    std::optional<QVZRItemList> resultItemsForScriptOutput(const QString &text, QVError *error) const;
    // Result items of property-list values, validated first.
    std::optional<QVZRItemList> resultItemsWithProperties(const QVariantList &properties, QVError *error) const;

    // "<name> (<identifier>): <message>" in the log; the debug form only with
    // the action's debug log on.
    void log(const QString &message) const;
    void debugLog(const QString &message) const;

protected:
    std::optional<QVZRItemList> resultItemsWithProperties(const QVariantList &properties, bool performValidation,
                                                          QVError *error) const;
    QVZRItemList resultItemsWithPropertiesUnchecked(const QVariantList &properties) const;

private:
    std::shared_ptr<QVZRScriptAction> m_scriptAction;
    std::shared_ptr<QVZRScriptInfo> m_scriptInfo;
};

} // namespace zinnor
