/*
 * Derives the next check date from the user defaults and holds only the result. The note methods
 * just write defaults; the observers set up in the constructor then run recompute(), as they do
 * when a setting changes elsewhere.
 */
#include "QVSUSchedule.h"

#include "QVUserDefaults.h"

#include <QTimeZone>
#include <cstdlib>

namespace zinnor {

const QString QVSUSchedule::CheckAutomaticallyKey = QStringLiteral("SoftwareUpdateCheckAutomatically");
const QString QVSUSchedule::CheckIntervalKey = QStringLiteral("SoftwareUpdateCheckInterval");
const QString QVSUSchedule::CheckRetryIntervalKey = QStringLiteral("SoftwareUpdateCheckRetryInterval");
const QString QVSUSchedule::LastCheckKey = QStringLiteral("SoftwareUpdateLastCheck");
const QString QVSUSchedule::LastCheckFailedKey = QStringLiteral("SoftwareUpdateLastCheckFailed");

namespace {

// Shared by all schedules and created at first use. An empty function stands for the system clock,
// so setClock({}) restores it; installedRandom() works alike.
QVSUSchedule::Clock &installedClock()
{
    static QVSUSchedule::Clock clock;
    return clock;
}

QVSUSchedule::Random &installedRandom()
{
    static QVSUSchedule::Random random;
    return random;
}

} // namespace

QDateTime QVSUSchedule::now()
{
    return installedClock() ? installedClock()() : QDateTime::currentDateTimeUtc();
}

void QVSUSchedule::setClock(Clock newClock)
{
    installedClock() = std::move(newClock);
}

void QVSUSchedule::setRandom(Random newRandom)
{
    installedRandom() = std::move(newRandom);
}

QVSUSchedule::QVSUSchedule(QVUserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    m_defaults.registerDefaults({{CheckIntervalKey, qint64(86400)}, {CheckAutomaticallyKey, true}});
    recompute();
    for (const QString &key : {LastCheckKey, LastCheckFailedKey, CheckIntervalKey, CheckAutomaticallyKey})
        m_defaults.observe(key, this, [this] { recompute(); });
}

void QVSUSchedule::noteUpdateCheckDidStart()
{
    // This clears the failure flag, so after a failed check noteUpdateCheckFailed() has to be
    // called second.
    m_defaults.setObject(now(), LastCheckKey);
    m_defaults.removeObjectForKey(LastCheckFailedKey);
}

void QVSUSchedule::noteUpdateCheckFailed()
{
    m_defaults.setBool(true, LastCheckFailedKey);
}

void QVSUSchedule::recompute()
{
    std::optional<QDateTime> next;
    if (m_defaults.boolForKey(CheckAutomaticallyKey)) {
        const QVariant stored = m_defaults.objectForKey(LastCheckKey);
        // Anything but a date counts as the distant past.
        const QDateTime last = stored.typeId() == QMetaType::QDateTime && stored.toDateTime().isValid()
            ? stored.toDateTime()
            : QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        // The minimum also catches zero and negative settings: a stored 60 becomes 43200, or 3600
        // after a failure.
        const qint64 interval = m_defaults.boolForKey(LastCheckFailedKey)
            ? std::max(m_defaults.integerForKey(CheckRetryIntervalKey), MinimumRetryInterval)
            : std::max(m_defaults.integerForKey(CheckIntervalKey), MinimumCheckInterval);
        // The mask gives 0 to 1023 even for a negative number, so the jitter runs from -512 to
        // 511: a draw of 1000 adds 488 seconds.
        const int jitter = ((installedRandom() ? installedRandom()() : std::rand()) & 0x3ff) - 512;
        next = last.addSecs(interval + jitter);
    }
    // Each run draws new jitter, so the date usually moves, and the signal is sent, even when the
    // defaults are unchanged.
    if (next != m_nextCheckDate) {
        m_nextCheckDate = next;
        emit nextCheckDateChanged();
    }
}

} // namespace zinnor

#include "moc_QVSUSchedule.cpp"
