#include "QVZREngineIndexingDaemon.h"

#include "QVNotificationCenter.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingRule.h"
#include "QVZRTypeCollection.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <cmath>

namespace {

const QString InitialIndexingReason = QStringLiteral("initial indexing");
const QString PeriodicReason = QStringLiteral("periodic index update");
const QString OptionsChangedReason = QStringLiteral("rule options did change");

// The system's time; one timer on the main event loop, set for each fire
// time, so that the ticks stay on whole minutes.
class SystemClock final : public QVZREngineIndexingDaemon::Clock
{
public:
    SystemClock()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
    }

    double now() const override
    {
        return QVTimestamp::now().secondsSince2001();
    }

    void startRepeatingTimer(double firstFireTime, double interval, std::function<void()> function) override
    {
        m_nextFireTime = firstFireTime;
        m_interval = interval;
        m_function = std::move(function);
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A machine that slept skips the ticks it missed.
            const double current = now();
            while (m_nextFireTime <= current)
                m_nextFireTime += m_interval;
            arm();
            m_function();
        });
        arm();
    }

    void stopTimer() override { m_timer.stop(); }

private:
    void arm()
    {
        const double wait = std::max(0.0, m_nextFireTime - now());
        m_timer.start(std::chrono::milliseconds(qint64(std::ceil(wait * 1000))));
    }

    QTimer m_timer;
    double m_nextFireTime = 0;
    double m_interval = 0;
    std::function<void()> m_function;
};

QList<std::shared_ptr<QVZRObject>> objectsOfSet(const QVariant &value)
{
    const QVZRObjectSet objects = value.value<QVZRObjectSet>();
    return QList<std::shared_ptr<QVZRObject>>(objects.cbegin(), objects.cend());
}

QList<std::shared_ptr<QVZRIndexingRule>> rulesOfSet(const QVariant &value)
{
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
    for (const std::shared_ptr<QVZRObject> &object : objectsOfSet(value)) {
        if (auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(object))
            rules.append(std::move(rule));
    }
    return rules;
}

// Whether the main event loop runs for a modal dialog or a popup menu, when
// the timer must not fire.
bool mainLoopIsInOtherMode()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

} // namespace

std::shared_ptr<QVZREngineIndexingDaemon::Clock> QVZREngineIndexingDaemon::Clock::makeSystemClock()
{
    return std::make_shared<SystemClock>();
}

QVZREngineIndexingDaemon::QVZREngineIndexingDaemon(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock::makeSystemClock())
{
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    center.addObserver(
        QVZRModelObjectsDidChangeNotification, this,
        [this](const QVNotification &notification) { indexingRulesDidChange(notification); },
        QVZRClassObject(QVZRIndexingRule::staticClassName()));
    center.addObserver(
        QVZRModelObjectsDidChangeNotification, this,
        [this](const QVNotification &notification) { typeCollectionDidChange(notification); },
        QVZRClassObject(QVZRTypeCollection::staticClassName()));
    // The completion of whichever centre is installed when it is posted.
    center.addObserver(QVZRIndexingCompletedNotification, this,
                       [this](const QVNotification &notification) { ruleCompletedInitialIndexing(notification); });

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
        if (rule->lastIndexingRunTimestamp() == 0 && rule->meetsRequirementsForUpdatingIndex()) {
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
        if (due != 0 && now >= due && !QVZRIndexingCenter::defaultCenter().ruleIsIndexing(rule))
            rule->updateIndexForReason(PeriodicReason);
    }
}

void QVZREngineIndexingDaemon::ruleCompletedInitialIndexing(const QVNotification &notification)
{
    const auto rule
        = notification.userInfo.value(QStringLiteral("indexingRule")).value<std::shared_ptr<QVZRIndexingRule>>();
    // Starting a rule's observers can take a while (the running applications
    // are listed for some): it gets a pass of the loop of its own rather
    // than adding to the scan's completion.
    if (rule && m_rulesPerformingInitialIndexing.removeAll(rule) > 0)
        QTimer::singleShot(0, this, [this, rule] { checkRule(rule); });
}

void QVZREngineIndexingDaemon::indexingRulesDidChange(const QVNotification &notification)
{
    const QList<std::shared_ptr<QVZRIndexingRule>> updated
        = rulesOfSet(notification.userInfo.value(QStringLiteral("updatedObjects")));
    if (updated.isEmpty())
        return;
    const QSet<QString> keys = notification.userInfo.value(QStringLiteral("updatedKeys")).value<QSet<QString>>();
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

void QVZREngineIndexingDaemon::typeCollectionDidChange(const QVNotification &notification)
{
    const QSet<QString> keys = notification.userInfo.value(QStringLiteral("updatedKeys")).value<QSet<QString>>();
    if (!keys.contains(QStringLiteral("definition")))
        return;
    for (const std::shared_ptr<QVZRObject> &object :
         objectsOfSet(notification.userInfo.value(QStringLiteral("updatedObjects")))) {
        if (const auto collection = std::dynamic_pointer_cast<QVZRTypeCollection>(object))
            ruleOptionsDidChange(collection->referringIndexingRules());
    }
}
