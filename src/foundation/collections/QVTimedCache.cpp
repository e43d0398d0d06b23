#include "QVTimedCache.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cmath>

namespace zinnor {

namespace {

class MainRunLoopClock final : public QVCacheClock
{
public:
    double now() const override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    void callAfter(double seconds, std::function<void()> callback) override
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        const int milliseconds = int(std::ceil(qBound(0.0, seconds, 86400.0 * 24) * 1000));
        // The timer is made on the main thread so that it runs on its event
        // loop even when a background thread asked for the value.
        QMetaObject::invokeMethod(
            application,
            [milliseconds, callback = std::move(callback)] {
                QTimer::singleShot(milliseconds, Qt::PreciseTimer, QCoreApplication::instance(), callback);
            },
            Qt::AutoConnection);
    }
};

} // namespace

std::shared_ptr<QVCacheClock> QVCacheClock::mainRunLoopClock()
{
    static const std::shared_ptr<QVCacheClock> clock = std::make_shared<MainRunLoopClock>();
    return clock;
}

} // namespace zinnor
