// The indexing centre: the one queue through which every indexing rule gets
// its items. Rules ask for a scan with a reason; the centre queues them,
// takes the highest priority first (among rules of one priority, a first scan
// since launch that a cache file on disk may answer goes ahead of the others,
// then the order queued), and
// scans one rule at a time on a thread of its own with a fresh scanner of the
// rule's scanner class, hands the result to the rule on the main thread,
// keeps the progress window up to date and announces progress and completion
// (QVZRIndexingCenter::announcements()).
// It also guards against a scanner that brings the program down: the crash
// guard file names the rule while its scan is prepared or runs, and a
// launch's crash check offers to disable that rule when the last two runs
// each ended in a crash of the program's own (QVCrashRecord) during its scan.
// A run killed from outside blames nothing. The question is an alert that
// blocks nothing; the rule's scans wait for the answer.
//
// The first time the queue runs empty in a run, one log line says how many
// items each scanned rule gave and how long the whole took. A rule whose
// scanner this build does not have yet is emptied with one debug line a run;
// any other missing scanner is warned about at each scan.
//
// The indexing daemon, the index observers and the rules ask for scans
// through the installed QVZRIndexingCenter; the index window defers, stops and
// watches scans; start-up ignores requests while it sets up and the
// configuration loader runs the crash check.
//
// Threads: everything runs on the main thread except the scan and
// setDetailsString(). Each scan runs on its own std::thread at nice 19 and the
// lowest best-effort I/O priority, but for a rule's first scan since launch
// that its cache may answer: that one reads the cache at the launcher's own
// priority and yields before it walks; the scanner reads only what it copied of
// the rule when it was made. The stop flag and the show-details flag are
// atomics shared with the scan thread. The finished scan comes back by a
// queued call, which joins the thread; a scan still running when the
// application quits is stopped and joined. Its result is merged into the
// rule in steps of a few milliseconds, one per pass of the main loop, the
// rule still counting as being scanned until the last (a stop meanwhile
// drops the result as it drops a running scan's); the scanner's own copies
// of items the rule already had are let go on a pool thread.
#pragma once

#include "QVZRIndexingCenter.h"
#include "QVZRIndexingRule.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

namespace zinnor {

class QVDelayedCall;
class QVZRIndexScannerBase;
class QVZRIndexingProgressWindow;
struct QVZRModelObjectsChange;

class QVZREngineIndexingCenter : public QObject, public QVZRIndexingCenter
{
    Q_OBJECT
public:
    // The string table of the centre's texts.
    static QString localizationTable() { return QStringLiteral("IndexingCenter"); }

    explicit QVZREngineIndexingCenter(QObject *parent = nullptr);
    // Stops a running scan and waits for its thread.
    ~QVZREngineIndexingCenter() override;

    // Scheduling and control (main thread).
    void scheduleIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &reason) override;
    void scheduleIndexingOnUserRequestForRule(const std::shared_ptr<QVZRIndexingRule> &rule) override;
    void deferIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule) override;
    void stopIndexing() override;
    void stopIndexingForRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules) override;
    bool ruleIsIndexing(const std::shared_ptr<QVZRIndexingRule> &rule) const override;
    bool isIndexingAnyRule() const override;
    void detectRecentCrashWithIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules) override;

    // The progress window.
    void showProgressWindow(bool show) override;
    bool progressWindowIsVisible() const override;
    // The disclosure button's action: opens or closes the details part.
    void toggleDetails(bool open);
    // Null when the application has no widgets (a program without a screen).
    QVZRIndexingProgressWindow *progressWindow() const { return m_progressWindow.get(); }
    const QString &progressTitle() const { return m_progressTitle; }
    const QString &progressDetails() const { return m_progressDetails; }
    double progressValue() const { return m_progressValue; }

    // For scanners, any thread: the detail line of the progress window (shown
    // while its details part is open); clears the show-details flag.
    void setDetailsString(const QString &details);

    // The application quits: no scan starts any more, a running one is
    // stopped and joined, and the crash guard file goes.
    void applicationWillTerminate();

    // The state, for the index window and the tests.
    std::shared_ptr<QVZRIndexingRule> currentlyProcessedRule() const { return m_currentlyProcessedRule; }
    std::shared_ptr<QVZRIndexingRule> deferredRule() const { return m_deferredRule; }
    bool deferredRuleNeedsIndexing() const { return m_deferredRuleNeedsIndexing; }
    const QList<std::shared_ptr<QVZRIndexingRule>> &scheduledRules() const { return m_scheduledRules; }
    // A finished scan's result is being merged into its rule, in steps.
    bool isMerging() const { return m_merge != nullptr; }

private:
    void stopIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule);
    void processNextRule();
    void performIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule);
    void scan(const std::shared_ptr<QVZRIndexScannerBase> &scanner);
    void updateProgressIndicator();
    void done(const std::shared_ptr<QVZRIndexScannerBase> &scanner);
    void continueMerge();
    void finishScan(const std::shared_ptr<QVZRIndexScannerBase> &scanner, const std::shared_ptr<QVZRIndexingRule> &rule,
                    double mergeTime);
    void joinScanThread();
    void announceProgress();
    void askAboutCrashedRule(const std::shared_ptr<QVZRIndexingRule> &rule);
    void reportMissingScanner(const QString &scannerClass, const QString &ruleName);
    void noteFirstIndexing(const QString &ruleName, qsizetype itemCount, double seconds, const QString &outcome);
    void reportFirstIndexing();
    void indexingRulesDidChange(const QVZRModelObjectsChange &change);

    void setProgressTitle(const QString &title);
    void setProgressDetails(const QString &details);
    void setProgressValue(double value);
    void setAbortEnabled(bool enabled);
    void showProgressWindowAfterDelay();
    void hideProgressWindowAfterDelay();
    void updateWindowFrame(bool animate);
    void saveWindowLocation();

    // The queue, in the order the rules arrived; a rule is in it once.
    QList<std::shared_ptr<QVZRIndexingRule>> m_scheduledRules;
    QList<std::shared_ptr<QVZRIndexingRule>> m_scheduledOnUserRequestRules;
    std::shared_ptr<QVZRIndexingRule> m_currentlyProcessedRule;
    std::shared_ptr<QVZRIndexingRule> m_deferredRule;
    bool m_deferredRuleNeedsIndexing = false;
    std::atomic<bool> m_showDetailsOnce{false};
    std::atomic<bool> m_showDetails{false};
    std::atomic<bool> m_stopIndexing{false};
    bool m_stopAllIndexing = false;
    bool m_applicationIsTerminating = false;

    std::thread m_scanThread;
    std::shared_ptr<QVZRIndexScannerBase> m_currentScanner;
    // The merge of a finished scan in steps, one per pass of the main loop,
    // and the time its steps took so far.
    std::unique_ptr<QVZRIndexingRule::SteppedMerge> m_merge;
    std::shared_ptr<QVZRIndexScannerBase> m_mergeScanner;
    double m_mergeTime = 0;
    QTimer m_progressTimer;
    QVDelayedCall *m_processNextRuleCall;
    QVDelayedCall *m_doneTitleCall;
    QVDelayedCall *m_showProgressWindowCall;
    QVDelayedCall *m_hideProgressWindowCall;

    std::unique_ptr<QVZRIndexingProgressWindow> m_progressWindow;
    QString m_progressTitle;
    QString m_progressDetails;
    double m_progressValue = 0;
    bool m_abortEnabled = false;

    // What the first indexing of the run gave, rule by rule ("Name: n items
    // in t s"), from the start of its first scan until it is reported.
    QStringList m_firstIndexingRules;
    QElapsedTimer m_firstIndexingTimer;
    bool m_firstIndexingReported = false;
    // The scanners not in this build that were named in the log this run.
    QSet<QString> m_reportedMissingScanners;
};

} // namespace zinnor
