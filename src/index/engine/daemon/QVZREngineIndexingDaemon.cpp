#include "QVZREngineIndexingDaemon.h"

#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingRule.h"
#include "QVZRTypeCollection.h"

#include <QApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/timerfd.h>
#include <unistd.h>

namespace zinnor {

namespace {

const QString InitialIndexingReason = QStringLiteral("initial indexing");
const QString PeriodicReason = QStringLiteral("periodic index update");
const QString OptionsChangedReason = QStringLiteral("rule options did change");

// The system's clocks: the wall clock, a single-shot timer of the main event
// loop (which waits on the monotonic clock), and a timer descriptor that the
// kernel cancels whenever the wall clock is set.
class SystemTimeSource final : public QVZREngineIndexingDaemon::Clock::TimeSource
{
public:
    SystemTimeSource()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        // A copy is called: the function may start the timer again.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (const std::function<void()> fired = m_fired)
                fired();
        });
    }
    ~SystemTimeSource() override { stopWatching(); }

    double wallTime() const override { return QVTimestamp::now().secondsSince2001(); }

    void startTimer(double seconds, std::function<void()> function) override
    {
        m_fired = std::move(function);
        m_timer.start(std::chrono::milliseconds(qint64(std::ceil(std::max(0.0, seconds) * 1000))));
    }

    void stopTimer() override
    {
        m_timer.stop();
        m_fired = nullptr;
        stopWatching();
        m_changed = nullptr;
    }

    void watchWallClock(std::function<void()> changed) override
    {
        stopWatching();
        m_changed = std::move(changed);
        m_descriptor = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_descriptor < 0 || !armDescriptor()) {
            // Without it the ticks still come at least once an interval.
            stopWatching();
            return;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            quint64 expirations = 0;
            const bool set = ::read(m_descriptor, &expirations, sizeof expirations) < 0 && errno == ECANCELED;
            armDescriptor();
            if (const std::function<void()> changed = m_changed; set && changed)
                changed();
        });
    }

private:
    // An alarm at the end of time that the kernel cancels when the wall
    // clock is set: the descriptor then reads as cancelled.
    bool armDescriptor()
    {
        itimerspec never{};
        never.it_value.tv_sec = time_t(1) << 36; // some two thousand years ahead
        return ::timerfd_settime(m_descriptor, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0;
    }

    void stopWatching()
    {
        m_notifier.reset();
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

    QTimer m_timer;
    std::function<void()> m_fired;
    std::function<void()> m_changed;
    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Ticks on the wall clock's multiples of the interval, each wait armed from
// the wall time of the moment (see makeSystemClock()).
class SystemClock final : public QVZREngineIndexingDaemon::Clock
{
public:
    explicit SystemClock(std::shared_ptr<TimeSource> source)
        : m_source(std::move(source))
    {
    }
    ~SystemClock() override { m_source->stopTimer(); }

    double now() const override { return m_source->wallTime(); }

    void startRepeatingTimer(double firstFireTime, double interval, std::function<void()> function) override
    {
        m_interval = interval;
        m_phase = std::fmod(firstFireTime, interval);
        m_function = std::move(function);
        // The first tick at its time, or after one interval at the most.
        const double wait = std::clamp(firstFireTime - now(), 0.0, interval);
        m_source->startTimer(wait, [this] { fire(); });
        m_source->watchWallClock([this] { fire(); });
    }

    void stopTimer() override { m_source->stopTimer(); }

private:
    // The wait until the next multiple of the interval after now: more than
    // 0 and at most one interval, whatever the wall clock did since the
    // last tick. A machine that slept skips the ticks it missed.
    double waitForNextTick() const
    {
        const double current = now();
        const double sinceTick = std::fmod(std::fmod(current - m_phase, m_interval) + m_interval, m_interval);
        return m_interval - sinceTick;
    }

    void fire()
    {
        m_source->startTimer(waitForNextTick(), [this] { fire(); });
        m_function();
    }

    std::shared_ptr<TimeSource> m_source;
    double m_interval = 0;
    double m_phase = 0;
    std::function<void()> m_function;
};

// Whether the main event loop runs for a modal dialog or a popup menu, when
// the timer must not fire.
bool mainLoopIsInOtherMode()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

} // namespace

std::shared_ptr<QVZREngineIndexingDaemon::Clock::TimeSource> QVZREngineIndexingDaemon::Clock::TimeSource::system()
{
    return std::make_shared<SystemTimeSource>();
}

std::shared_ptr<QVZREngineIndexingDaemon::Clock>
QVZREngineIndexingDaemon::Clock::makeSystemClock(std::shared_ptr<TimeSource> source)
{
    return std::make_shared<SystemClock>(source ? std::move(source) : TimeSource::system());
}

QVZREngineIndexingDaemon::QVZREngineIndexingDaemon(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock::makeSystemClock())
{
    connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange, this,
            [this](QVZRConfiguration *, const QVZRModelObjectsChange &change) {
                if (change.className == QVZRIndexingRule::staticClassName())
                    indexingRulesDidChange(change);
                else if (change.className == QVZRTypeCollection::staticClassName())
                    typeCollectionDidChange(change);
            });
    // The completion of whichever centre is installed when it is told.
    connect(&QVZRIndexingCenter::announcements(), &QVZRIndexingAnnouncements::indexingCompleted, this,
            &QVZREngineIndexingDaemon::ruleCompletedInitialIndexing);

    // The first tick comes at the next whole minute.
    const double now = std::floor(m_clock->now());
    const double firstFire = now - std::fmod(now, PeriodicInterval) + PeriodicInterval;
    m_clock->startRepeatingTimer(firstFire, PeriodicInterval, [this] { timerDidFire(); });
}

QVZREngineIndexingDaemon::~QVZREngineIndexingDaemon()
{
    m_clock->stopTimer();
}

void QVZREngineIndexingDaemon::addIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules) {
        if (!rule)
            continue;
        if (!rule->lastIndexingRunTimestamp() && rule->meetsRequirementsForUpdatingIndex()) {
            if (!m_rulesPerformingInitialIndexing.contains(rule))
                m_rulesPerformingInitialIndexing.append(rule);
            rule->updateIndexForReason(InitialIndexingReason);
        } else {
            checkRule(rule);
        }
    }
}

void QVZREngineIndexingDaemon::removeIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules) {
        if (!rule)
            continue;
        rule->performIndexObservation(false);
        m_periodicRules.removeAll(rule);
    }
}

void QVZREngineIndexingDaemon::checkRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    rule->performIndexObservation(rule->isEnabled());
    if (rule->isEnabled() && rule->updateIndexPeriodically()) {
        if (!m_periodicRules.contains(rule))
            m_periodicRules.append(rule);
    } else {
        m_periodicRules.removeAll(rule);
    }
}

void QVZREngineIndexingDaemon::checkRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules)
        checkRule(rule);
}

void QVZREngineIndexingDaemon::ruleOptionsDidChange(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules)
        rule->updateIndexForReason(OptionsChangedReason);
}

void QVZREngineIndexingDaemon::timerDidFire()
{
    if (mainLoopIsInOtherMode())
        return;
    processPeriodicRules();
}

void QVZREngineIndexingDaemon::processPeriodicRules()
{
    if (m_periodicRules.isEmpty())
        return;
    const double now = m_clock->now();
    // Requests may change the set (a rule disabled meanwhile): walk a copy.
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = m_periodicRules;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules) {
        const double due = std::trunc(rule->nextScheduledTimestamp());
        const std::optional<QVTimestamp> lastRun = rule->lastIndexingRunTimestamp();
        const bool ranLater = lastRun && *lastRun > QVTimestamp(now);
        if (due != 0 && (now >= due || ranLater) && !QVZRIndexingCenter::defaultCenter().ruleIsIndexing(rule))
            rule->updateIndexForReason(PeriodicReason);
    }
}

void QVZREngineIndexingDaemon::ruleCompletedInitialIndexing(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    // Starting a rule's observers can take a while (the running applications
    // are listed for some): it gets a pass of the loop of its own rather
    // than adding to the scan's completion.
    if (rule && m_rulesPerformingInitialIndexing.removeAll(rule) > 0)
        QTimer::singleShot(0, this, [this, rule] { checkRule(rule); });
}

void QVZREngineIndexingDaemon::indexingRulesDidChange(const QVZRModelObjectsChange &change)
{
    const QList<std::shared_ptr<QVZRIndexingRule>> updated = QVZRIndexingRulesInObjectSet(change.updatedObjects);
    if (updated.isEmpty())
        return;
    const QSet<QString> &keys = change.updatedKeys;
    if (keys.contains(QStringLiteral("enabled")) || keys.contains(QStringLiteral("updateIndexPeriodically")))
        checkRules(updated);
    // Options of the rule kind change what the scan finds; the base
    // properties (enabled, sub-search only, alias, schedule) and the name do not.
    const QVariantMap baseProperties = QVZRModelObject::propertiesOfClass(QVZRIndexingRule::staticClassName());
    for (const QString &key : keys) {
        if (!baseProperties.contains(key) && key != QLatin1String("name")) {
            ruleOptionsDidChange(updated);
            break;
        }
    }
}

void QVZREngineIndexingDaemon::typeCollectionDidChange(const QVZRModelObjectsChange &change)
{
    if (!change.updatedKeys.contains(QStringLiteral("definition")))
        return;
    for (const std::shared_ptr<QVZRObject> &object : change.updatedObjects) {
        if (const auto collection = std::dynamic_pointer_cast<QVZRTypeCollection>(object))
            ruleOptionsDidChange(collection->referringIndexingRules());
    }
}

} // namespace zinnor

#include "moc_QVZREngineIndexingDaemon.cpp"
