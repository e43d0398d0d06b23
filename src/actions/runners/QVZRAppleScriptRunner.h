// The runner of AppleScript actions ("scpt", "scptd", "applescript"
// scripts): it picks the handler the argument asks for (the run handler,
// the open handler with paths, "handle_string", "handle_URL", "handle_item"
// or the handler a result item names) and runs it out of process through
// QVRemoteAppleScript. A script whose handler names are unknown is assumed
// to have every handler. AppleScript does not exist on this system, so runs
// end with its "not available" error, which the action shows.
#pragma once

#include "QVError.h"
#include "QVZRScriptRunner.h"

namespace zinnor {

class QVAppleEventDescriptor;
class QVRemoteAppleScript;

class QVZRAppleScriptRunner : public QVZRScriptRunner
{
public:
    QVZRAppleScriptRunner(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type);
    ~QVZRAppleScriptRunner() override;

    static bool canInitWithPath(const QString &path);
    static std::shared_ptr<QVZRScriptRunner> make(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type,
                                                  QVError *error);
    static QString staticClassName() { return QStringLiteral("QVZRAppleScriptRunner"); }
    QString className() const override { return staticClassName(); }

    void runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                         CompletionHandler completionHandler) override;
    // Releases the script; the runner is not run again.
    void cleanUp() override;

    bool canCallHandlerWithName(const QString &name, QVError *error = nullptr) const;
    // Items of a handler's return value: nothing, a list or record of item
    // dictionaries, or text read like script output; error 7 for others.
    std::optional<QVZRItemList> resultItemsFromPlist(const QVariant &value, QVError *error) const;

private:
    void completed(const QVAppleEventDescriptor &result, const QVError &error,
                   const CompletionHandler &completionHandler);

    std::shared_ptr<QVRemoteAppleScript> m_remoteAppleScript;
};

} // namespace zinnor
