/*
 * Gives the current date through a replaceable function: the reader copies it under the mutex but
 * calls it after unlocking, so a slow function, or one that sets the clock itself, does not block
 * on the lock.
 */
#include "QVZRItemClock.h"

#include <QMutex>

namespace zinnor {

namespace {

QMutex clockMutex;
std::function<QDateTime()> currentDateFunction;

} // namespace

QDateTime QVZRItemCurrentDate()
{
    std::function<QDateTime()> function;
    {
        QMutexLocker locker(&clockMutex);
        function = currentDateFunction;
    }
    return function ? function() : QDateTime::currentDateTime();
}

void QVZRItemSetCurrentDateFunction(std::function<QDateTime()> function)
{
    QMutexLocker locker(&clockMutex);
    currentDateFunction = std::move(function);
}

} // namespace zinnor
