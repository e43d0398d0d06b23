#include "QVZRCloudDocumentsScanner.h"

#include "QVFileEnumerator.h"
#include "QVZRCloudDocumentsRule.h"
#include "QVZRPathItem.h"

QVZRCloudDocumentsScanner::QVZRCloudDocumentsScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    for (const QVZRCloudDocumentsRule::Folder &folder : QVZRCloudDocumentsRule::applicationSpecificDocumentsFolders())
        m_folders.append(folder.path);
}

bool QVZRCloudDocumentsScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                          std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    enterBackgroundPriority();
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    QVZRPathItem::WalkContext context;
    for (const QString &folder : std::as_const(m_folders)) {
        QVFileEnumerator enumerator(folder, QVFileEnumerator::UnlimitedDepth, 0);
        while (const std::optional<std::shared_ptr<QVFile>> entry = enumerator.nextObject()) {
            // A cloud folder can hold a great many files: a stopped scan
            // is not taken anyway.
            if (stop && stop->load(std::memory_order_relaxed))
                return true;
            addItem(QVZRPathItem::pathItemWithFile(rule, **entry, context));
        }
    }
    return true;
}
