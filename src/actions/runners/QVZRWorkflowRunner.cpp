/*
 * Answers each run of a workflow with a fixed error from a global queue, and turns workflow output
 * values into result items. m_runCount hands out run numbers and m_currentRun holds the one that
 * may report, so a newer run or cleanUp() silences an older one without a lock. For output,
 * addResultItemPropertiesOfOutput() first flattens the value into dictionaries, which
 * resultItemsWithProperties() then turns into items.
 */
#include "QVZRWorkflowRunner.h"

#include "QVDispatchQueue.h"
#include "QVZRActionsLogging.h"
#include "QVZRScriptAction.h"

#include <QFileInfo>
#include <QUrl>

namespace zinnor {

bool QVZRWorkflowRunner::canInitWithPath(const QString &path)
{
    // Looks at the text after the last dot and minds case: "Sort.workflow" fits, "Sort.WORKFLOW"
    // does not. The file need not exist.
    return QFileInfo(path).suffix() == QLatin1String("workflow");
}

std::shared_ptr<QVZRScriptRunner> QVZRWorkflowRunner::make(std::shared_ptr<QVZRScriptAction> action,
                                                           QVZRScriptType type, QVError *error)
{
    QVSetError(error, QVError());
    return std::make_shared<QVZRWorkflowRunner>(std::move(action), type);
}

void QVZRWorkflowRunner::runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                                         CompletionHandler completionHandler)
{
    Q_UNUSED(argument)
    Q_UNUSED(options)
    const quint64 run = ++m_runCount;
    // Numbers start at 1, which leaves 0 free to mean that no run may report, as cleanUp() stores
    // it.
    m_currentRun.store(run);
    const std::weak_ptr<QVZRScriptRunner> weakRunner = weak_from_this();
    QVDispatchQueue::performOnGlobalQueueWithPriority(
        QVDispatchQueue::Priority::High, [weakRunner, run, completionHandler] {
            const auto runner = std::static_pointer_cast<QVZRWorkflowRunner>(weakRunner.lock());
            // If run 2 begins while run 1 is still queued, m_currentRun is 2 and the block of run
            // 1 returns here.
            if (!runner || runner->m_currentRun.load() != run)
                return;
            const QVError error
                = QVZRScriptRunnerError::errorWithScriptErrorKey(QStringLiteral("scriptError_WorkflowsNotAvailable"));
            completionHandler(runner.get(), std::nullopt, error);
            quint64 expected = run;
            // Clears the number only if it is still this run's. A plain store of 0 would also
            // erase a newer run started meanwhile, for instance from within the handler, and that
            // run would never report.
            runner->m_currentRun.compare_exchange_strong(expected, 0);
        });
}

void QVZRWorkflowRunner::addResultItemPropertiesOfOutput(const QVariant &output, QVariantList &properties)
{
    switch (output.typeId()) {
    case QMetaType::QVariantMap:
        properties.append(output);
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        // Recursion keeps the order and drops the nesting: the list "/a", ("b", "c") gives a path
        // item followed by two title items.
        for (const QVariant &element : output.toList())
            addResultItemPropertiesOfOutput(element, properties);
        return;
    case QMetaType::QString: {
        const QString text = output.toString();
        const bool isPath = text.startsWith(u'/') || text.startsWith(u'~');
        properties.append(QVariantMap{{isPath ? QStringLiteral("path") : QStringLiteral("title"), text}});
        return;
    }
    case QMetaType::QUrl:
        properties.append(QVariantMap{{QStringLiteral("url"), output.toUrl().toString(QUrl::FullyEncoded)}});
        return;
    default:
        // An invalid value stands for no output and is skipped without a log entry. Other
        // unhandled types, such as a number, are logged.
        if (!output.isValid())
            return;
        qCInfo(lcActions).noquote() << QStringLiteral("Unhandled result type: %1: %2")
                                           .arg(QString::fromLatin1(output.metaType().name()), output.toString());
        return;
    }
}

std::optional<QVZRItemList> QVZRWorkflowRunner::resultItemsForWorkflowOutput(const QVariant &output,
                                                                             QVError *error) const
{
    QVariantList properties;
    addResultItemPropertiesOfOutput(output, properties);
    return resultItemsWithProperties(properties, error);
}

} // namespace zinnor
