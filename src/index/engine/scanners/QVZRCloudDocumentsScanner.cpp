#include "QVZRCloudDocumentsScanner.h"

#include "QVFileEnumerator.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRAlertItem.h"
#include "QVZRCloudDocumentsRule.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRPathItem.h"

#include <QMutex>

namespace zinnor {

namespace {

QMutex &sourceMutex()
{
    static QMutex mutex;
    return mutex;
}

QVZRCloudDocumentsScanner::OnlineDriveSource &installedSource()
{
    static QVZRCloudDocumentsScanner::OnlineDriveSource source;
    return source;
}

QVZRCloudDocumentsScanner::OnlineDriveSource currentSource()
{
    QVZRCloudDocumentsScanner::OnlineDriveSource source;
    {
        QMutexLocker lock(&sourceMutex());
        source = installedSource();
    }
    if (!source.drives)
        source.drives = &QVOnlineAccountDrives::mountedDrives;
    if (!source.lister)
        source.lister = QVZROnlineDriveWalk::folderLister();
    if (source.timeoutMs <= 0)
        source.timeoutMs = QVZRCloudDocumentsScanner::OnlineDriveTimeoutMs;
    return source;
}

QString ruleText(const QString &key)
{
    return QVLocalizedStringFromTable(key, QVZRIndexingRule::localizationTable());
}

} // namespace

QVZRCloudDocumentsScanner::QVZRCloudDocumentsScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    for (const QVZRCloudDocumentsRule::Folder &folder : QVZRCloudDocumentsRule::applicationSpecificDocumentsFolders())
        m_folders.append(folder.path);
    const auto cloudRule = std::dynamic_pointer_cast<QVZRCloudDocumentsRule>(rule);
    m_onlineDriveLevels = quint64(cloudRule ? cloudRule->onlineDriveSubfolderLevels()
                                            : QVZRCloudDocumentsRule::DefaultOnlineDriveSubfolderLevels);
}

void QVZRCloudDocumentsScanner::setOnlineDriveSource(OnlineDriveSource source)
{
    QMutexLocker lock(&sourceMutex());
    installedSource() = std::move(source);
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
    const OnlineDriveSource source = currentSource();
    for (const QVOnlineAccountDrive &drive : source.drives()) {
        if (stop && stop->load(std::memory_order_relaxed))
            return true;
        // A drive that is also a sync client's folder is indexed already.
        if (m_folders.contains(drive.path))
            continue;
        scanOnlineDrive(drive, source, stop);
    }
    return true;
}

void QVZRCloudDocumentsScanner::scanOnlineDrive(const QVOnlineAccountDrive &drive, const OnlineDriveSource &source,
                                                const std::atomic<bool> *stop)
{
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    const QVZROnlineDriveWalk::Result walked
        = QVZROnlineDriveWalk::walk(drive.path, m_onlineDriveLevels, source.lister, source.timeoutMs, stop);
    if (walked.outcome == QVZROnlineDriveWalk::Outcome::stopped)
        return;
    QVZRPathItem::WalkContext context;
    for (const std::shared_ptr<QVFile> &entry : walked.entries)
        addItem(QVZRPathItem::pathItemWithFile(rule, *entry, context));
    if (walked.outcome == QVZROnlineDriveWalk::Outcome::complete)
        return;
    const bool timedOut = walked.outcome == QVZROnlineDriveWalk::Outcome::timedOut;
    const QString name = drive.name.isEmpty() ? drive.uri : drive.name;
    qCWarning(lcIndexEngine, "The online drive %s %s", qUtf8Printable(drive.uri),
              timedOut ? "did not answer in time" : "could not be listed");
    const QString title = QVStringWithFormat(
        ruleText(timedOut ? QStringLiteral("OnlineDriveTimedOutFormat %@") : QStringLiteral("OnlineDriveFailedFormat %@")),
        {name});
    const QString information
        = timedOut ? QVStringWithFormat(ruleText(QStringLiteral("OnlineDriveTimedOutInfoFormat %@ %ld")),
                                        {drive.uri, qint64((source.timeoutMs + 999) / 1000)})
                   : QVStringWithFormat(ruleText(QStringLiteral("OnlineDriveFailedInfoFormat %@")), {drive.uri});
    addItem(QVZRAlertItem::alertItemWithParent(rule, title, ruleText(QStringLiteral("OnlineDriveAlertSubtitle")), title,
                                               information));
}

} // namespace zinnor
