// The indexing centre as the indexing rules see it: a rule that wants a new
// scan of its sources asks the centre to queue one, on its own account (an
// observer saw a change, the schedule came due) or on the user's request.
//
// The indexing engine implements it and installs its centre with
// setDefaultCenter() at start-up. Until then the default centre is an empty
// one that scans nothing and reports no scans. The index window defers, stops
// and watches scans through it, and the configuration loader runs its crash
// check. Progress and completion of whichever centre is installed are told
// through announcements(). Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <memory>

namespace zinnor {

class QVZRIndexingRule;

// One object for every centre: the daemon, the index window, the caches and
// the main window are made before the engine installs its centre (and tests
// install several in turn), and hear whichever centre scans.
class QVZRIndexingAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // The queue or the running scan of the centre changed.
    void progressDidChange();
    // A scan that ran a scanner ended, after its progressDidChange.
    void indexingCompleted(const std::shared_ptr<QVZRIndexingRule> &rule);
};

class QVZRIndexingCenter
{
public:
    virtual ~QVZRIndexingCenter() = default;

    // Where the progress and completion of scans are told.
    static QVZRIndexingAnnouncements &announcements()
    {
        // Lives until the process ends, like the installed centre.
        static auto *announcements = new QVZRIndexingAnnouncements;
        return *announcements;
    }

    // The installed centre, or the empty default.
    static QVZRIndexingCenter &defaultCenter()
    {
        std::shared_ptr<QVZRIndexingCenter> &center = installed();
        static QVZRIndexingCenter empty;
        return center ? *center : empty;
    }

    // Installs the program's centre (null: back to the empty default).
    static void setDefaultCenter(std::shared_ptr<QVZRIndexingCenter> center) { installed() = std::move(center); }

    // Queues a scan of the rule, restarting a scan of it that is running;
    // nothing while requests are ignored. The reason goes to the indexing log.
    virtual void scheduleIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &reason)
    {
        Q_UNUSED(rule)
        Q_UNUSED(reason)
    }

    // Queues a scan that the user asked for, overriding a deferral.
    virtual void scheduleIndexingOnUserRequestForRule(const std::shared_ptr<QVZRIndexingRule> &rule) { Q_UNUSED(rule) }

    // While set, every scheduling request is dropped (start-up sets it while
    // it disables the rules under the debug option that suspends indexing).
    static void ignoreIndexingRequests(bool ignore) { ignoring().store(ignore, std::memory_order_relaxed); }
    static bool isIgnoringIndexingRequests() { return ignoring().load(std::memory_order_relaxed); }

    // Holds back the automatic requests for the rule (the index window sets
    // it while the rule's options are edited); null ends the deferral, which
    // queues the rule when a request was held back and it is enabled.
    virtual void deferIndexingForRule(const std::shared_ptr<QVZRIndexingRule> &rule) { Q_UNUSED(rule) }

    // Stops the running scan and empties the queue once it has ended.
    virtual void stopIndexing() { }
    // Stops the running scan when its rule is one of them and takes them out
    // of the queue.
    virtual void stopIndexingForRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules) { Q_UNUSED(rules) }

    // Whether the rule is being scanned or waits for a scan.
    virtual bool ruleIsIndexing(const std::shared_ptr<QVZRIndexingRule> &rule) const
    {
        Q_UNUSED(rule)
        return false;
    }
    // Whether a rule is being scanned or waits for a scan.
    virtual bool isIndexingAnyRule() const { return false; }

    // The launch-time check for a scan that brought the program down: run by
    // the configuration loader over the loaded rules before it hands them to
    // the indexing daemon. When the last two runs each crashed during the
    // same rule's scan, offers to disable that rule, without waiting for the
    // answer; the rule's scans wait for it.
    virtual void detectRecentCrashWithIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
    {
        Q_UNUSED(rules)
    }

    // The progress window: shown (without taking the focus) or hidden at once.
    virtual void showProgressWindow(bool show) { Q_UNUSED(show) }
    virtual bool progressWindowIsVisible() const { return false; }

protected:
    QVZRIndexingCenter() = default;

private:
    static std::shared_ptr<QVZRIndexingCenter> &installed()
    {
        static std::shared_ptr<QVZRIndexingCenter> center;
        return center;
    }
    static std::atomic<bool> &ignoring()
    {
        static std::atomic<bool> flag{false};
        return flag;
    }
};

} // namespace zinnor
