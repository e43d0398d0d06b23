// The indexing daemon as the index configuration sees it: the configuration
// hands it every rule it gains and every rule it loses, so that the daemon
// starts the initial scans, the observation and the periodic updates of the
// rules it holds, and ends them again.
//
// The indexing engine implements it and installs its daemon with
// setSharedDaemon() at start-up. Until then the shared daemon is an empty one
// that schedules nothing, which is all a program without an engine (and the
// tests of the configuration) needs. Main thread only.
#pragma once

#include <QList>
#include <memory>

namespace zinnor {

class QVZRIndexingRule;

class QVZRIndexingDaemon
{
public:
    virtual ~QVZRIndexingDaemon() = default;

    // The installed daemon, or the empty default.
    static QVZRIndexingDaemon &sharedDaemon()
    {
        std::shared_ptr<QVZRIndexingDaemon> &daemon = installed();
        static QVZRIndexingDaemon empty;
        return daemon ? *daemon : empty;
    }

    // Installs the program's daemon (null: back to the empty default).
    static void setSharedDaemon(std::shared_ptr<QVZRIndexingDaemon> daemon) { installed() = std::move(daemon); }

    // Rules never scanned since the start that meet the requirements for an
    // update get their "initial indexing"; every rule gets its observation and
    // periodic updates as its options say.
    virtual void addIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules) { Q_UNUSED(rules) }

    // Ends the observation and periodic updates of the rules.
    virtual void removeIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules) { Q_UNUSED(rules) }

protected:
    QVZRIndexingDaemon() = default;

private:
    static std::shared_ptr<QVZRIndexingDaemon> &installed()
    {
        static std::shared_ptr<QVZRIndexingDaemon> daemon;
        return daemon;
    }
};

} // namespace zinnor
