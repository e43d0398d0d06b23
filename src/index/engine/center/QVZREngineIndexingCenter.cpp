#include "QVZREngineIndexingCenter.h"

#include "QVCrashRecord.h"
#include "QVDelayedCall.h"
#include "QVFreeMemory.h"
#include "QVLocalization.h"
#include "QVMainLoopStepBudget.h"
#include "QVModalAlert.h"
#include "QVUserDefaults.h"
#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"
#include "QVZRConfigurationManager.h"
#include "QVZRDebugOptions.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRIndexScannerBase.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingProgressLog.h"
#include "QVZRIndexingProgressWindow.h"
#include "QVZRIndexingRule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QToolButton>

namespace zinnor {

namespace {

const QString ShowAutomaticallyKey = QStringLiteral("ShowIndexingProgressAutomatically");
const QString ShowDelayKey = QStringLiteral("ShowIndexingProgressDelay");
const QString WindowLocationKey = QStringLiteral("IndexingProgressWindowLocation");
const QString DebugLogReasonKey = QStringLiteral("DebugLogIndexUpdateReason");
const QString UserRequestReason = QStringLiteral("user requested update");
const QString NoLongerDeferredReason = QStringLiteral("no longer deferred");

// How often the bar follows the scanner, and how often a scanner may send a
// detail line.
constexpr int ProgressUpdateMilliseconds = 200;
// "Indexing done" replaces the title this long after the last scan.
constexpr double DoneTitleDelay = 0.5;
// The window goes this long after the queue ran empty.
constexpr double HideWindowDelay = 1.0;
// A merge this long (seconds), or longer than the scan, is marked in the log.
constexpr double SlowMergeThreshold = 0.1;
// The longest a step of a merge holds the main loop (well within a frame).
constexpr int MergeStepMilliseconds = 8;

// Scanner classes that rules of this build name but whose scanners are not
// built yet: their rules stay empty, which is no fault of the user's
// configuration, so it is not warned about at every start. A scanner that
// is registered is used whether it is listed here or not.
const QSet<QString> &scannersNotInThisBuild()
{
    static const QSet<QString> names(std::begin(QVZRStoredClassNames::ScannersWithoutClass),
                                     std::end(QVZRStoredClassNames::ScannersWithoutClass));
    return names;
}

// A duration as the summary of the first indexing writes it: whole
// milliseconds below a second ("41 ms"), else seconds with one decimal
// ("2.3 s").
QString durationText(double seconds)
{
    if (seconds < 1.0)
        return QStringLiteral("%1 ms").arg(qRound(seconds * 1000));
    return QStringLiteral("%1 s").arg(seconds, 0, 'f', 1);
}

QString engineText(const QString &key)
{
    return QVLocalizedStringFromTable(key, QVZREngineIndexingCenter::localizationTable());
}

QString localizedWithName(const QString &key, const QString &name)
{
    return engineText(key).replace(QLatin1String("%@"), name);
}

bool hasWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Whether the rule's next scan is its first since the start and may be
// answered from a cache file that is there: a read at the speed of the disk,
// where another first scan may walk a whole library.
bool firstScanMayReadCache(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    if (rule->lastIndexingRunTimestamp() || rule->updateIndexEachStartup())
        return false;
    const QString scannerClass = rule->indexScannerClass();
    if (scannerClass.isEmpty())
        return false;
    const QString name = QVZRIndexScanner::scannerClassNamed(scannerClass)->cacheNameForIndexingRule(rule);
    return !name.isEmpty() && QFileInfo::exists(QVZRIndexScannerBase::indexCacheFilePath(name));
}

} // namespace

QVZREngineIndexingCenter::QVZREngineIndexingCenter(QObject *parent)
    : QObject(parent)
    , m_processNextRuleCall(new QVDelayedCall(this))
    , m_doneTitleCall(new QVDelayedCall(this))
    , m_showProgressWindowCall(new QVDelayedCall(this))
    , m_hideProgressWindowCall(new QVDelayedCall(this))
{
    QVUserDefaults::standardUserDefaults().registerDefaults({{ShowAutomaticallyKey, false}, {ShowDelayKey, 3.0}});

    m_progressTimer.setInterval(ProgressUpdateMilliseconds);
    connect(&m_progressTimer, &QTimer::timeout, this, &QVZREngineIndexingCenter::updateProgressIndicator);

    if (hasWidgets()) {
        m_progressWindow = std::make_unique<QVZRIndexingProgressWindow>();
        m_progressWindow->setWindowTitle(QCoreApplication::applicationName());
        const QString location = QVUserDefaults::standardUserDefaults().stringForKey(WindowLocationKey);
        static const QRegularExpression point(QStringLiteral("^\\{\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*\\}$"));
        if (const QRegularExpressionMatch match = point.match(location); match.hasMatch())
            m_progressWindow->move(match.captured(1).toInt(), match.captured(2).toInt());
        m_showDetails = m_progressWindow->detailsDisclosureButton()->isChecked();
        connect(m_progressWindow.get(), &QVZRIndexingProgressWindow::detailsToggled, this,
                &QVZREngineIndexingCenter::toggleDetails);
        connect(m_progressWindow.get(), &QVZRIndexingProgressWindow::abortRequested, this,
                &QVZREngineIndexingCenter::stopIndexing);
        connect(m_progressWindow.get(), &QVZRIndexingProgressWindow::windowDidMove, this,
                &QVZREngineIndexingCenter::saveWindowLocation);
    }

    connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange, this,
            [this](QVZRConfiguration *, const QVZRModelObjectsChange &change) {
                if (change.className == QVZRIndexingRule::staticClassName())
                    indexingRulesDidChange(change);
            });
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QVZREngineIndexingCenter::applicationWillTerminate);
}

QVZREngineIndexingCenter::~QVZREngineIndexingCenter()
{
    m_stopIndexing = true;
    joinScanThread();
}

// ---------------------------------------------------------------------------
// Scheduling and control.

void QVZREngineIndexingCenter::scheduleIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                       const QString &reason)
{
    if (!rule || isIgnoringIndexingRequests())
        return;
    const bool userRequest = m_scheduledOnUserRequestRules.contains(rule);
    const bool deferredAutomatic = rule == m_deferredRule && !userRequest;
    const bool restarting = rule == m_currentlyProcessedRule || deferredAutomatic;
    if (restarting)
        stopIndexingForRule(rule);
    if (deferredAutomatic) {
        m_deferredRuleNeedsIndexing = true;
        return;
    }
    if (!restarting && m_scheduledRules.contains(rule))
        return;
    if (QVUserDefaults::standardUserDefaults().boolForKey(DebugLogReasonKey))
        qCInfo(lcIndexEngine).noquote()
            << QStringLiteral("scheduling index update of %1 (%2)").arg(rule->name(), reason);
    if (rule == m_deferredRule)
        m_deferredRuleNeedsIndexing = false;
    m_scheduledRules.append(rule);
    // Requests of one pass of the event loop are gathered before the next choice.
    m_processNextRuleCall->schedule(0, [this] { processNextRule(); });
    announceProgress();
}

void QVZREngineIndexingCenter::scheduleIndexingOnUserRequestForRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    if (!rule)
        return;
    if (!m_scheduledOnUserRequestRules.contains(rule))
        m_scheduledOnUserRequestRules.append(rule);
    scheduleIndexingForRule(rule, UserRequestReason);
}

void QVZREngineIndexingCenter::deferIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    if (rule == m_deferredRule)
        return;
    const std::shared_ptr<QVZRIndexingRule> previous = std::exchange(m_deferredRule, rule);
    if (previous && m_deferredRuleNeedsIndexing && previous->isEnabled())
        scheduleIndexingForRule(previous, NoLongerDeferredReason);
    m_deferredRuleNeedsIndexing = false;
}

void QVZREngineIndexingCenter::stopIndexing()
{
    m_stopIndexing = true;
    m_stopAllIndexing = true;
}

void QVZREngineIndexingCenter::stopIndexingForRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    if (m_currentlyProcessedRule && rules.contains(m_currentlyProcessedRule))
        m_stopIndexing = true;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules)
        m_scheduledOnUserRequestRules.removeAll(rule);
    const qsizetype removed = m_scheduledRules.removeIf(
        [&rules](const std::shared_ptr<QVZRIndexingRule> &rule) { return rules.contains(rule); });
    if (removed > 0)
        announceProgress();
}

void QVZREngineIndexingCenter::stopIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    stopIndexingForRules({rule});
}

bool QVZREngineIndexingCenter::ruleIsIndexing(const std::shared_ptr<QVZRIndexingRule> &rule) const
{
    return rule && (rule == m_currentlyProcessedRule || m_scheduledRules.contains(rule));
}

bool QVZREngineIndexingCenter::isIndexingAnyRule() const
{
    return m_currentlyProcessedRule || !m_scheduledRules.isEmpty();
}

// ---------------------------------------------------------------------------
// Scans.

void QVZREngineIndexingCenter::processNextRule()
{
    if (!m_currentlyProcessedRule && !m_applicationIsTerminating) {
        // The highest priority first, in the order queued; among rules of
        // one priority, those whose cache answers their first scan go ahead
        // of the others, so that the cached index is whole and searchable
        // soon after a start while libraries without a cache are read.
        std::shared_ptr<QVZRIndexingRule> chosen;
        qint64 bestPriority = -1;
        bool chosenReadsCache = false;
        for (const std::shared_ptr<QVZRIndexingRule> &rule : std::as_const(m_scheduledRules)) {
            const qint64 priority = rule->indexingPriority();
            if (priority > bestPriority) {
                bestPriority = priority;
                chosen = rule;
                chosenReadsCache = firstScanMayReadCache(rule);
            } else if (priority == bestPriority && !chosenReadsCache && firstScanMayReadCache(rule)) {
                chosen = rule;
                chosenReadsCache = true;
            }
        }
        if (chosen) {
            m_currentlyProcessedRule = chosen;
            m_scheduledRules.removeAll(chosen);
            m_scheduledOnUserRequestRules.removeAll(chosen);
            performIndexingForRule(chosen);
        }
    }
    if (progressWindowIsVisible())
        updateWindowFrame(true);
}

void QVZREngineIndexingCenter::performIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    const bool updating = std::dynamic_pointer_cast<QVZRCategoriesRule>(rule) != nullptr;
    setProgressTitle(
        localizedWithName(updating ? QStringLiteral("Updating %@") : QStringLiteral("Indexing %@"), rule->name()));
    setProgressDetails(QString());
    setAbortEnabled(true);
    showProgressWindowAfterDelay();
    m_stopIndexing = false;
    m_stopAllIndexing = false;

    std::shared_ptr<QVZRIndexScannerBase> scanner;
    const QString scannerClass = rule->indexScannerClass();
    if (!scannerClass.isEmpty() && rule->checkIndexUpdatePrecondition()) {
        scanner = QVZRIndexScannerFactory::create(scannerClass, rule);
        if (!scanner)
            reportMissingScanner(scannerClass, rule->name());
    }
    if (!scanner) {
        QVZRIndexingProgressLog::writeForRule(*rule);
        rule->takeItemsFromScanner(nullptr);
        done(nullptr);
        return;
    }
    joinScanThread();
    if (!m_firstIndexingReported && !m_firstIndexingTimer.isValid())
        m_firstIndexingTimer.start();
    m_currentScanner = scanner;
    // The crash guard is written on the scan's thread, before the scan: the
    // file write (and its sync) does not hold the main loop. The result is
    // handled, and the file removed, only after the thread has written it.
    m_scanThread = std::thread([this, scanner, logPath = QVZRIndexingProgressLog::path(),
                                log = QVZRIndexingProgressLog::dictionaryForRule(*rule)] {
        QVZRIndexingProgressLog::write(logPath, log);
        scan(scanner);
    });
    setProgressValue(0);
    m_progressTimer.start();
}

void QVZREngineIndexingCenter::scan(const std::shared_ptr<QVZRIndexScannerBase> &scanner)
{
    // A launcher must not slow the user's work: scans yield to it. A first
    // scan that its cache may answer is what the user waits for after a
    // start, though; it reads at the launcher's own priority and yields only
    // if it has to walk after all.
    if (scanner->mayAnswerFromCache())
        scanner->setLowersPriorityBeforeWalking(true);
    else
        QVZRIndexScannerBase::lowerCurrentThreadPriority();
    m_showDetailsOnce = m_showDetails.load();
    if (QVZRDebugOptions::isOn())
        qCInfo(lcIndexEngine).noquote() << QStringLiteral("indexing %1...").arg(scanner->ruleName());
    scanner->timedScanItems(this, &m_showDetailsOnce, &m_stopIndexing);
    if (scanner->status() == QVZRIndexScannerBase::Failed)
        m_stopIndexing = true;
    QMetaObject::invokeMethod(
        this, [this, scanner] { done(scanner); }, Qt::QueuedConnection);
}

void QVZREngineIndexingCenter::updateProgressIndicator()
{
    if (m_currentScanner)
        setProgressValue(m_currentScanner->progress());
    m_showDetailsOnce = m_showDetails.load();
}

void QVZREngineIndexingCenter::done(const std::shared_ptr<QVZRIndexScannerBase> &scanner)
{
    joinScanThread();
    const std::shared_ptr<QVZRIndexingRule> rule = scanner ? scanner->indexingRule() : m_currentlyProcessedRule;
    QElapsedTimer mergeTimer;
    mergeTimer.start();
    if (m_stopAllIndexing) {
        m_scheduledRules.clear();
        m_scheduledOnUserRequestRules.clear();
    } else if (scanner && !m_stopIndexing && scanner->status() != QVZRIndexScannerBase::Interrupted) {
        // Observers that start after this scan set their watches by what it
        // read; observers that run already have theirs.
        if (!rule->isObserved())
            rule->setFolderListings(scanner->folderListings());
        if (std::unique_ptr<QVZRIndexingRule::SteppedMerge> merge = rule->takeItemsFromScannerInSteps(scanner.get())) {
            m_merge = std::move(merge);
            m_mergeScanner = scanner;
            m_mergeTime = double(mergeTimer.nsecsElapsed()) / 1e9;
            continueMerge();
            return;
        }
        rule->takeItemsFromScanner(scanner.get());
        rule->setLastIndexingDuration(scanner->indexingDuration());
    } else if (scanner && scanner->status() == QVZRIndexScannerBase::Failed) {
        // The rule keeps its items; what the scan could not read shows
        // beside them.
        if (const QVZRItemList alerts = scanner->alertItems(); !alerts.isEmpty())
            rule->showAlertItemsOfFailedScan(alerts);
    }
    finishScan(scanner, rule, double(mergeTimer.nsecsElapsed()) / 1e9);
}

void QVZREngineIndexingCenter::continueMerge()
{
    QElapsedTimer stepTimer;
    stepTimer.start();
    bool merged = false;
    if (m_stopAllIndexing) {
        m_scheduledRules.clear();
        m_scheduledOnUserRequestRules.clear();
    } else if (!m_stopIndexing) {
        // Other steps of this pass of the loop may have used its time.
        const QDeadlineTimer deadline = QVMainLoopStepBudget::beginStep(MergeStepMilliseconds);
        merged = !deadline.hasExpired() && m_merge->step(deadline);
        if (!merged) {
            m_mergeTime += double(stepTimer.nsecsElapsed()) / 1e9;
            QTimer::singleShot(0, this, [this] {
                if (m_merge)
                    continueMerge();
            });
            return;
        }
    }
    // Merged, or stopped meanwhile: the stop drops the result.
    const std::shared_ptr<QVZRIndexScannerBase> scanner = std::exchange(m_mergeScanner, nullptr);
    const std::shared_ptr<QVZRIndexingRule> rule = scanner->indexingRule();
    if (merged)
        rule->setLastIndexingDuration(scanner->indexingDuration());
    // What the merge kept for its lookups goes in a pass of its own.
    QTimer::singleShot(0, this, [merge = std::shared_ptr<QVZRIndexingRule::SteppedMerge>(std::move(m_merge))] {});
    m_mergeTime += double(stepTimer.nsecsElapsed()) / 1e9;
    // The rule's observers, the listeners of its completion and the next
    // scan's start follow in a pass of their own, not in the merge's last.
    QTimer::singleShot(0, this, [this, scanner, rule, mergeTime = m_mergeTime] { finishScan(scanner, rule, mergeTime); });
}

void QVZREngineIndexingCenter::finishScan(const std::shared_ptr<QVZRIndexScannerBase> &scanner,
                                          const std::shared_ptr<QVZRIndexingRule> &rule, double mergeTime)
{
    if (scanner && rule) {
        QString outcome;
        if (scanner->status() == QVZRIndexScannerBase::Failed)
            outcome = QStringLiteral("failed");
        else if (m_stopIndexing || scanner->status() == QVZRIndexScannerBase::Interrupted)
            outcome = QStringLiteral("stopped");
        noteFirstIndexing(rule->name(), scanner->items().size(), mergeTime + scanner->indexingDuration(), outcome);
    }

    if (QVZRDebugOptions::isOn() && rule) {
        const quint64 status = scanner ? scanner->status() : QVZRIndexScannerBase::Completed;
        const QString statusWord = status == QVZRIndexScannerBase::Completed
            ? QStringLiteral("completed")
            : (status == QVZRIndexScannerBase::Interrupted ? QStringLiteral("interrupted") : QStringLiteral("failed"));
        const double scanTime = scanner ? scanner->indexingDuration() : 0;
        QString line = QStringLiteral("indexing %1 %2 (%3 items, %4ms)")
                           .arg(rule->name(), statusWord)
                           .arg(scanner ? scanner->items().size() : 0)
                           .arg((mergeTime + scanTime) * 1000, 0, 'f', 1);
        if (mergeTime > SlowMergeThreshold || mergeTime > scanTime)
            line += QStringLiteral(" <<< %1ms + %2ms").arg(scanTime * 1000, 0, 'f', 1).arg(mergeTime * 1000, 0, 'f', 1);
        qCInfo(lcIndexEngine).noquote() << line;
    }

    QVZRIndexingProgressLog::remove();
    m_currentlyProcessedRule.reset();
    m_currentScanner.reset();
    m_progressTimer.stop();
    setProgressValue(m_stopIndexing ? 0.0 : 100.0);

    processNextRule();

    if (!m_currentlyProcessedRule) {
        setAbortEnabled(false);
        setProgressDetails(QString());
        m_doneTitleCall->cancel();
        if (m_stopIndexing)
            setProgressTitle(engineText(QStringLiteral("Indexing stopped")));
        else
            m_doneTitleCall->schedule(DoneTitleDelay,
                                      [this] { setProgressTitle(engineText(QStringLiteral("Indexing done"))); });
        hideProgressWindowAfterDelay();
        reportFirstIndexing();
        // What the scans made and dropped on their way (file objects, paths,
        // lists) is free now: the launcher waits in the background without it.
        QVReleaseFreeMemory();
    }

    announceProgress();
    if (scanner && rule)
        emit announcements().indexingCompleted(rule);
    if (scanner) {
        // The scanner's items that the rule did not keep (its own equal
        // ones stay) go away from the main thread.
        QThreadPool::globalInstance()->start([items = scanner->takeItems()]() mutable { items.clear(); });
    }
}

void QVZREngineIndexingCenter::reportMissingScanner(const QString &scannerClass, const QString &ruleName)
{
    const QString line = QStringLiteral("No scanner class %1 for %2").arg(scannerClass, ruleName);
    if (!scannersNotInThisBuild().contains(scannerClass)) {
        qCWarning(lcIndexEngine).noquote() << line;
        return;
    }
    if (!m_reportedMissingScanners.contains(scannerClass)) {
        m_reportedMissingScanners.insert(scannerClass);
        qCDebug(lcIndexEngineScanners).noquote() << line << QStringLiteral("(not in this build yet)");
    }
}

void QVZREngineIndexingCenter::noteFirstIndexing(const QString &ruleName, qsizetype itemCount, double seconds,
                                                 const QString &outcome)
{
    if (m_firstIndexingReported)
        return;
    QString entry = QStringLiteral("%1: %2 %3 in %4")
                        .arg(ruleName)
                        .arg(itemCount)
                        .arg(itemCount == 1 ? QStringLiteral("item") : QStringLiteral("items"), durationText(seconds));
    if (!outcome.isEmpty())
        entry += QStringLiteral(" (%1)").arg(outcome);
    m_firstIndexingRules.append(entry);
}

void QVZREngineIndexingCenter::reportFirstIndexing()
{
    // Rules without a scanner gave nothing; the first scan of the run counts.
    if (m_firstIndexingReported || m_firstIndexingRules.isEmpty())
        return;
    m_firstIndexingReported = true;
    const double elapsed = double(m_firstIndexingTimer.nsecsElapsed()) / 1e9;
    qCInfo(lcIndexEngine).noquote() << QStringLiteral("First indexing done in %1: %2")
                                           .arg(durationText(elapsed), m_firstIndexingRules.join(QStringLiteral("; ")));
    m_firstIndexingRules.clear();
}

void QVZREngineIndexingCenter::joinScanThread()
{
    if (m_scanThread.joinable())
        m_scanThread.join();
}

void QVZREngineIndexingCenter::announceProgress()
{
    emit announcements().progressDidChange();
}

void QVZREngineIndexingCenter::setDetailsString(const QString &details)
{
    m_showDetailsOnce = false;
    QMetaObject::invokeMethod(
        this, [this, details] { setProgressDetails(m_showDetails ? details : QString()); }, Qt::QueuedConnection);
}

void QVZREngineIndexingCenter::applicationWillTerminate()
{
    m_applicationIsTerminating = true;
    m_stopIndexing = true;
    // After the scan's thread, which writes the crash guard as it begins.
    joinScanThread();
    QVZRIndexingProgressLog::remove();
    // Windows go before the application object does.
    m_progressWindow.reset();
}

void QVZREngineIndexingCenter::indexingRulesDidChange(const QVZRModelObjectsChange &change)
{
    const QList<std::shared_ptr<QVZRIndexingRule>> deleted = QVZRIndexingRulesInObjectSet(change.deletedObjects);
    if (!deleted.isEmpty())
        stopIndexingForRules(deleted);
    if (change.updatedKeys.contains(QStringLiteral("enabled"))) {
        for (const std::shared_ptr<QVZRIndexingRule> &rule : QVZRIndexingRulesInObjectSet(change.updatedObjects)) {
            if (!rule->isEnabled())
                stopIndexingForRule(rule);
        }
    }
}

// ---------------------------------------------------------------------------
// The crash check.

void QVZREngineIndexingCenter::detectRecentCrashWithIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    const QVariantMap log = QVZRIndexingProgressLog::read();
    QVZRIndexingProgressLog::remove();
    // The log names the rule whose scan ran when the last run ended; only a
    // crash of the program's own blames it. A run that was killed (kill -9,
    // a logout, the out-of-memory killer) or lost its power blames nothing.
    std::shared_ptr<QVZRIndexingRule> crashed;
    if (!log.isEmpty()) {
        for (const std::shared_ptr<QVZRIndexingRule> &rule : rules) {
            if (rule && QVZRIndexingProgressLog::matches(log, *rule)) {
                crashed = rule;
                break;
            }
        }
    }
    if (crashed && !QVCrashRecord::previousRunCrashed()) {
        qCInfo(lcIndexEngine, "The last run ended during the scan of %s, not by a crash", qUtf8Printable(crashed->name()));
        crashed.reset();
    }
    if (!crashed) {
        QVZRIndexingProgressLog::removeCrashLog();
        return;
    }
    // One crash may have come from anywhere; the user is asked only when
    // the run before ended in a crash during the same rule's scan too.
    if (!QVZRIndexingProgressLog::matches(QVZRIndexingProgressLog::readCrashLog(), *crashed)) {
        qCWarning(lcIndexEngine, "The last run crashed during the scan of %s", qUtf8Printable(crashed->name()));
        QVZRIndexingProgressLog::writeCrashLog(log);
        return;
    }
    QVZRIndexingProgressLog::removeCrashLog();
    askAboutCrashedRule(crashed);
}

void QVZREngineIndexingCenter::askAboutCrashedRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    // The question blocks nothing: the window, the hot key and every other
    // rule go on. The rule's own scans wait for the answer, held back as a
    // deferred rule's are.
    deferIndexingForRule(rule);
    QVAlertRequest alert;
    alert.style = QVAlertRequest::Style::warning;
    alert.messageText = localizedWithName(QStringLiteral("_indexingProblemDetectedMessage %@"), rule->name());
    alert.informativeText = engineText(QStringLiteral("_indexingProblemDetectedInfo"));
    alert.buttonTitles = {engineText(QStringLiteral("Try Again")), engineText(QStringLiteral("Disable Rule"))};
    QVShowAlert(alert, [center = QPointer<QVZREngineIndexingCenter>(this), rule](int answer) {
        if (answer == 1) {
            rule->setEnabled(false);
            if (const std::shared_ptr<QVZRConfiguration> configuration = rule->modelConfiguration())
                configuration->save();
            QTimer::singleShot(0, [rule] { QVZRConfigurationManager::sharedInstance().revealIndexOfRule(rule); });
        }
        // "Try Again" (or no answer) scans it as usual: a request held back
        // meanwhile is queued now.
        if (center && center->m_deferredRule == rule)
            center->deferIndexingForRule(nullptr);
    });
}

// ---------------------------------------------------------------------------
// The progress window.

void QVZREngineIndexingCenter::showProgressWindow(bool show)
{
    if (!m_progressWindow)
        return;
    if (show) {
        updateWindowFrame(false);
        m_progressWindow->show();
        m_progressWindow->raise();
    } else {
        m_progressWindow->hide();
    }
}

bool QVZREngineIndexingCenter::progressWindowIsVisible() const
{
    return m_progressWindow && m_progressWindow->isVisible();
}

void QVZREngineIndexingCenter::toggleDetails(bool open)
{
    m_showDetails = open;
    if (!open) {
        m_showDetailsOnce = false;
        setProgressDetails(QString());
    }
    QTimer::singleShot(0, this, [this] { updateWindowFrame(true); });
}

void QVZREngineIndexingCenter::setProgressTitle(const QString &title)
{
    m_progressTitle = title;
    if (m_progressWindow)
        m_progressWindow->progressTitleTextField()->setText(title);
}

void QVZREngineIndexingCenter::setProgressDetails(const QString &details)
{
    m_progressDetails = details;
    if (m_progressWindow)
        m_progressWindow->progressDetailsTextField()->setText(details);
}

void QVZREngineIndexingCenter::setProgressValue(double value)
{
    m_progressValue = value;
    if (m_progressWindow)
        m_progressWindow->setProgress(value);
}

void QVZREngineIndexingCenter::setAbortEnabled(bool enabled)
{
    m_abortEnabled = enabled;
    if (m_progressWindow)
        m_progressWindow->abortButton()->setEnabled(enabled);
}

void QVZREngineIndexingCenter::showProgressWindowAfterDelay()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    if (!defaults.boolForKey(ShowAutomaticallyKey))
        return;
    m_hideProgressWindowCall->cancel();
    if (!m_showProgressWindowCall->isPending())
        m_showProgressWindowCall->schedule(defaults.doubleForKey(ShowDelayKey), [this] { showProgressWindow(true); });
}

void QVZREngineIndexingCenter::hideProgressWindowAfterDelay()
{
    if (!QVUserDefaults::standardUserDefaults().boolForKey(ShowAutomaticallyKey))
        return;
    m_showProgressWindowCall->cancel();
    if (!m_hideProgressWindowCall->isPending())
        m_hideProgressWindowCall->schedule(HideWindowDelay, [this] { showProgressWindow(false); });
}

void QVZREngineIndexingCenter::updateWindowFrame(bool animate)
{
    if (!m_progressWindow)
        return;
    const int height = m_progressWindow->height();
    const int collapsed = m_progressWindow->collapsedHeight();
    if (m_showDetails && m_currentlyProcessedRule) {
        if (height <= collapsed)
            m_progressWindow->setHeight(m_progressWindow->expandedHeight(), animate);
    } else if (height > collapsed) {
        m_progressWindow->setHeight(collapsed, animate);
    }
}

void QVZREngineIndexingCenter::saveWindowLocation()
{
    if (!m_progressWindow)
        return;
    const QPoint topLeft = m_progressWindow->pos();
    QVUserDefaults::standardUserDefaults().setString(QStringLiteral("{%1, %2}").arg(topLeft.x()).arg(topLeft.y()),
                                                     WindowLocationKey);
}

} // namespace zinnor

#include "moc_QVZREngineIndexingCenter.cpp"
