// Values that are costly to build and valid for one turn of the event loop:
// the builder keeps the value in a long-lived variable and hands the variable
// to QVReleaseAfterDelay when it fills it. The value then serves every request
// of the current turn and is built afresh in the next.
//
// When the timer fires (on the calling thread's event loop, which must run),
// the variable is reset, releasing whatever it holds at that moment. The
// variable must outlive the delay: use a static or a member of a long-lived object.
#pragma once

#include <QTimer>
#include <chrono>
#include <cmath>
#include <memory>

namespace zinnor {

template<class T> void QVReleaseAfterDelay(std::shared_ptr<T> &reference, double delay = 0.0)
{
    const auto interval = std::chrono::milliseconds(qint64(std::ceil(std::max(delay, 0.0) * 1000.0)));
    QTimer::singleShot(interval, [&reference] { reference.reset(); });
}

} // namespace zinnor
