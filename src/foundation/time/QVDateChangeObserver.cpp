#include "QVDateChangeObserver.h"

#include "QVFoundationLogging.h"

#include <QDBusConnection>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

namespace zinnor {

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kPrepareForSleep = QStringLiteral("PrepareForSleep");

// The clock changes and wakes of this system. A timerfd on the real-time
// clock, armed for an absolute time that never comes with
// TFD_TIMER_CANCEL_ON_SET, fails its read with ECANCELED whenever the clock is
// set; logind announces sleep with PrepareForSleep(true) and the wake with
// PrepareForSleep(false).
class SystemSources final : public QObject, public QVDateChangeObserver::Sources
{
    Q_OBJECT
public:
    explicit SystemSources(Callbacks callbacks)
        : m_callbacks(std::move(callbacks))
    {
        m_timerFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_timerFd < 0 || !armTimer()) {
            qCWarning(lcFoundation, "Cannot watch the system clock for changes: %s", std::strerror(errno));
            closeTimer();
        } else {
            m_notifier = std::make_unique<QSocketNotifier>(m_timerFd, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, &SystemSources::readTimer);
        }

        QDBusConnection bus = QDBusConnection::systemBus();
        m_connectedToLogind = bus.isConnected()
            && bus.connect(kLogindService, kLogindPath, kLogindManager, kPrepareForSleep, this,
                           SLOT(prepareForSleep(bool)));
        if (!m_connectedToLogind)
            qCDebug(lcFoundation, "Wakes from sleep are not announced: no login manager on the system bus");
    }

    ~SystemSources() override
    {
        if (m_connectedToLogind)
            QDBusConnection::systemBus().disconnect(kLogindService, kLogindPath, kLogindManager, kPrepareForSleep, this,
                                                    SLOT(prepareForSleep(bool)));
        closeTimer();
    }

private slots:
    void prepareForSleep(bool goingToSleep)
    {
        if (!goingToSleep && m_callbacks.didWakeFromSleep)
            m_callbacks.didWakeFromSleep();
    }

private:
    bool armTimer()
    {
        itimerspec never{};
        never.it_value.tv_sec = std::numeric_limits<time_t>::max();
        return timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0;
    }

    void readTimer()
    {
        bool changed = false;
        for (;;) {
            quint64 expirations = 0;
            const ssize_t count = ::read(m_timerFd, &expirations, sizeof expirations);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && errno == ECANCELED) {
                changed = true;
                continue;
            }
            break; // EAGAIN: nothing more to read
        }
        // A cancelled timer is armed again so that the next change is
        // reported too.
        armTimer();
        if (changed && m_callbacks.systemClockDidChange)
            m_callbacks.systemClockDidChange();
    }

    void closeTimer()
    {
        m_notifier.reset();
        if (m_timerFd >= 0)
            ::close(m_timerFd);
        m_timerFd = -1;
    }

    Callbacks m_callbacks;
    int m_timerFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_connectedToLogind = false;
};

} // namespace

QVDateChangeObserver::QVDateChangeObserver() = default;
QVDateChangeObserver::~QVDateChangeObserver() = default;

std::unique_ptr<QVDateChangeObserver::Sources> QVDateChangeObserver::makeSystemSources(Sources::Callbacks callbacks)
{
    return std::make_unique<SystemSources>(std::move(callbacks));
}

void QVDateChangeObserver::addObserver(const void *observer, Handler handler)
{
    m_observers[observer] = std::move(handler);
    startObserving();
}

void QVDateChangeObserver::removeObserver(const void *observer)
{
    m_observers.erase(observer);
    if (m_observers.empty())
        stopObserving();
}

void QVDateChangeObserver::didWakeFromSleep()
{
    observe();
}

void QVDateChangeObserver::systemClockDidChange()
{
    observe();
}

void QVDateChangeObserver::midnightTimerDidFire()
{
    observe();
}

void QVDateChangeObserver::setNowFunctionForTesting(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

void QVDateChangeObserver::setSourcesFactoryForTesting(SourcesFactory factory)
{
    m_sourcesFactory = std::move(factory);
}

QDateTime QVDateChangeObserver::now() const
{
    return (m_now ? m_now() : QDateTime::currentDateTime()).toLocalTime();
}

void QVDateChangeObserver::startObserving()
{
    if (m_isObserving)
        return;
    updateLastSeenDate();
    Sources::Callbacks callbacks{
        .systemClockDidChange = [this] { systemClockDidChange(); },
        .didWakeFromSleep = [this] { didWakeFromSleep(); },
    };
    m_sources = m_sourcesFactory ? m_sourcesFactory(std::move(callbacks)) : makeSystemSources(std::move(callbacks));
    m_isObserving = true;
    updateMidnightTimer();
}

void QVDateChangeObserver::stopObserving()
{
    if (!m_isObserving)
        return;
    m_sources.reset();
    m_midnightTimer.reset();
    m_isObserving = false;
}

void QVDateChangeObserver::updateLastSeenDate()
{
    m_lastSeenDate = now();
}

// Arms the timer for the start of tomorrow in local time. The start of a day
// is not always 00:00 (a daylight-saving change at midnight skips it) and
// days are not always 24 hours long, so it is the calendar's start of the
// next date, and the interval is real time to that moment.
void QVDateChangeObserver::updateMidnightTimer()
{
    if (!m_midnightTimer) {
        m_midnightTimer = std::make_unique<QTimer>();
        m_midnightTimer->setSingleShot(true);
        // A coarse timer may fire up to 5 % early, hours before midnight.
        m_midnightTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_midnightTimer.get(), &QTimer::timeout, m_midnightTimer.get(),
                         [this] { midnightTimerDidFire(); });
    }
    const QDateTime current = now();
    const QDateTime nextDay = current.date().addDays(1).startOfDay();
    m_midnightTimer->start(int(std::clamp<qint64>(current.msecsTo(nextDay), 0, INT_MAX)));
}

void QVDateChangeObserver::observe()
{
    if (!m_isObserving)
        return;
    const QDateTime current = now();
    if (current.date() != m_lastSeenDate.date()) {
        m_lastSeenDate = current;
        callObservers();
        if (!m_isObserving) // the last observer removed itself
            return;
    }
    m_lastSeenDate = current;
    updateMidnightTimer();
}

// Handlers may add and remove observers, themselves included: each observer
// registered when the calls began is called with its handler of the moment,
// unless it has been removed meanwhile.
void QVDateChangeObserver::callObservers()
{
    std::vector<const void *> observers;
    observers.reserve(m_observers.size());
    for (const auto &[observer, handler] : m_observers)
        observers.push_back(observer);
    for (const void *observer : observers) {
        const auto found = m_observers.find(observer);
        if (found == m_observers.end())
            continue;
        const Handler handler = found->second;
        if (handler)
            handler();
    }
}

} // namespace zinnor

#include "QVDateChangeObserver.moc"
