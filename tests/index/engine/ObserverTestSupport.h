// A clock the observer tests move by hand, a centre that can claim a rule is
// being scanned, and a fixture that installs them over a fresh configuration.
#pragma once

#include "../configuration/ConfigurationTestSupport.h"
#include "QVFileSystemEvent.h"
#include "QVZRObserverClock.h"
#include "QVZRPathObserver.h"

#include <algorithm>
#include <vector>

namespace zinnor {

// Time stands still until advance() runs the calls that fall due, in order.
class FakeObserverClock : public QVZRObserverClock
{
public:
    double now() const override { return time; }
    TimerPtr schedule(double delay, std::function<void()> function) override
    {
        auto timer = std::make_shared<Timer>();
        pending.push_back({time + std::max(0.0, delay), sequence++, timer, std::move(function)});
        return timer;
    }
    // Moves the clock forward, running every call due on the way (also those
    // that the calls schedule).
    void advance(double seconds)
    {
        const double end = time + seconds;
        for (;;) {
            auto next = std::min_element(pending.begin(), pending.end(), [](const Pending &a, const Pending &b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (next == pending.end() || next->due > end)
                break;
            Pending call = std::move(*next);
            pending.erase(next);
            time = std::max(time, call.due);
            if (!call.timer->isCancelled())
                call.function();
        }
        time = end;
    }

    double time = 1000;

private:
    struct Pending
    {
        double due;
        quint64 order;
        TimerPtr timer;
        std::function<void()> function;
    };
    std::vector<Pending> pending;
    quint64 sequence = 0;
};

// Answers that the rules are being scanned while `indexing` is set.
class IndexingStateCenter : public RecordingCenter
{
public:
    bool ruleIsIndexing(const std::shared_ptr<QVZRIndexingRule> &) const override { return indexing; }
    bool indexing = false;
};

class ObserverTest : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        indexingCenter = std::make_shared<IndexingStateCenter>();
        QVZRIndexingCenter::setDefaultCenter(indexingCenter);
        clock = std::make_shared<FakeObserverClock>();
        QVZRObserverClock::setSharedClock(clock);
    }

    void TearDown() override
    {
        QVZRObserverClock::setSharedClock(nullptr);
        QVZRPathObserver::setStreamLatency(-1);
        QVZRPathObserver::setMissingPathRetryInterval(-1);
        QVTest::spinEventLoop();
        ConfigurationTest::TearDown();
    }

    // An enabled rule that lives as long as the test (observers hold their
    // rule weakly).
    template<class Rule = TestRule> std::shared_ptr<Rule> enabledRule()
    {
        auto rule = makeRule<Rule>();
        rule->setEnabled(true);
        rules.append(rule);
        return rule;
    }

    QStringList reasons() const
    {
        QStringList list;
        for (const auto &request : indexingCenter->requests)
            list.append(request.second);
        return list;
    }

    static QVFileSystemEvent event(const QString &path, quint32 flags, bool historic = false)
    {
        QVFileSystemEvent event;
        event.setAbsolutePath(path);
        event.setFlags(flags);
        event.setHistoric(historic);
        return event;
    }

    std::shared_ptr<IndexingStateCenter> indexingCenter;
    std::shared_ptr<FakeObserverClock> clock;
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
};

} // namespace zinnor
