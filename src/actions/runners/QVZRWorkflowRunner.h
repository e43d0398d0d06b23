// The runner of workflow actions ("workflow" bundles): the workflow gets the
// argument's paths, URLs or text as input, and its output (dictionaries,
// texts, URLs and lists of these) becomes result items. The workflow engine
// does not exist on this system: every run ends with error 4, "Automator
// workflows are not available on this system". A newer run or cleanUp()
// drops the report of a run under way.
#pragma once

#include "QVError.h"
#include "QVZRScriptRunner.h"

#include <atomic>

namespace zinnor {

class QVZRWorkflowRunner : public QVZRScriptRunner
{
public:
    using QVZRScriptRunner::QVZRScriptRunner;

    static bool canInitWithPath(const QString &path);
    static std::shared_ptr<QVZRScriptRunner> make(std::shared_ptr<QVZRScriptAction> action, QVZRScriptType type,
                                                  QVError *error);
    static QString staticClassName() { return QStringLiteral("QVZRWorkflowRunner"); }
    QString className() const override { return staticClassName(); }

    void runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                         CompletionHandler completionHandler) override;
    void cleanUp() override { m_currentRun.store(0); }

    // Adds the item dictionaries of one output value: a dictionary as it is,
    // a list element by element (flattened), a text as {"path": …} when it is
    // an absolute path ("/" or "~" first) else {"title": …}, a URL as
    // {"url": …}; anything else is logged and left out.
    static void addResultItemPropertiesOfOutput(const QVariant &output, QVariantList &properties);
    std::optional<QVZRItemList> resultItemsForWorkflowOutput(const QVariant &output, QVError *error) const;

private:
    std::atomic<quint64> m_currentRun{0};
    std::atomic<quint64> m_runCount{0};
};

} // namespace zinnor
