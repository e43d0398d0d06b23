// When the next automatic update check is due, from the user defaults: the
// last check, whether it failed, the interval and whether automatic checks
// are on. The update manager polls nextCheckDate() and tells the schedule
// when a check ended or failed. Main thread only.
//
// The next check comes one interval after the last (at least 12 hours), or
// one retry interval after a failed background check (at least an hour),
// give or take up to 512 seconds so that not every copy of the program asks
// the server at the same moment.
#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace zinnor {

class QVUserDefaults;

class QVSUSchedule : public QObject
{
    Q_OBJECT
public:
    static const QString CheckAutomaticallyKey; // "SoftwareUpdateCheckAutomatically"
    static const QString CheckIntervalKey; // "SoftwareUpdateCheckInterval", seconds
    static const QString CheckRetryIntervalKey; // "SoftwareUpdateCheckRetryInterval", seconds
    static const QString LastCheckKey; // "SoftwareUpdateLastCheck", a date
    static const QString LastCheckFailedKey; // "SoftwareUpdateLastCheckFailed"

    static constexpr qint64 MinimumCheckInterval = 43200;
    static constexpr qint64 MinimumRetryInterval = 3600;
    // The manager's poll period, in seconds.
    static constexpr int InternalCheckInterval = 300;

    // The clock and the jitter source of every schedule: the system clock and
    // the C library's random numbers unless a test sets its own.
    using Clock = std::function<QDateTime()>;
    using Random = std::function<int()>;
    static QDateTime now();
    static void setClock(Clock clock);
    static void setRandom(Random random);

    explicit QVSUSchedule(QVUserDefaults &defaults, QObject *parent = nullptr);

    // Nothing while automatic checks are off.
    std::optional<QDateTime> nextCheckDate() const { return m_nextCheckDate; }

    // A check ended: the last check is now and the failure flag goes.
    void noteUpdateCheckDidStart();
    void noteUpdateCheckFailed();

signals:
    void nextCheckDateChanged();

private:
    void recompute();

    QVUserDefaults &m_defaults;
    std::optional<QDateTime> m_nextCheckDate;
};

} // namespace zinnor
