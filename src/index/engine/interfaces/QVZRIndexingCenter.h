// The indexing centre as the indexing rules see it: a rule that wants a new
// scan of its sources asks the centre to queue one, on its own account (an
// observer saw a change, the schedule came due) or on the user's request.
//
// The indexing engine implements it and installs its centre with
// setDefaultCenter() at start-up. Until then the default centre is an empty
// one that scans nothing. Main thread only.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class QVZRIndexingRule;

class QVZRIndexingCenter
{
public:
    virtual ~QVZRIndexingCenter() = default;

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

protected:
    QVZRIndexingCenter() = default;

private:
    static std::shared_ptr<QVZRIndexingCenter> &installed()
    {
        static std::shared_ptr<QVZRIndexingCenter> center;
        return center;
    }
};
