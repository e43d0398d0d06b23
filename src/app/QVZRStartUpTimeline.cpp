/*
 * Keeps one process-wide timeline where each marked step gets its time and is written, queued or
 * dropped. Steps queue until the first setLogging() call, which writes the queue or discards it.
 * After that a step is written at once, or only its name is kept.
 */
#include "QVZRStartUpTimeline.h"

#include "QVZRAppLogging.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>

namespace zinnor {

namespace {

struct Step
{
    QString name;
    double milliseconds = 0;
};

struct Timeline
{
    QElapsedTimer clock;
    // Kept until the lines are switched on or off; a start has a few dozen.
    QList<Step> pending;
    QSet<QString> named;
    bool decided = false;
    bool logging = false;
};

Timeline &timeline()
{
    static Timeline instance;
    return instance;
}

void write(const Step &step)
{
    qCDebug(lcApp, "start-up: %s at %.1f ms", qUtf8Printable(step.name), step.milliseconds);
}

} // namespace

void QVZRStartUpTimeline::begin()
{
    timeline().clock.start();
}

double QVZRStartUpTimeline::elapsedMilliseconds()
{
    Timeline &line = timeline();
    // Without begin() the first call starts the clock and reads about 0 ms.
    if (!line.clock.isValid())
        line.clock.start();
    return double(line.clock.nsecsElapsed()) / 1e6;
}

void QVZRStartUpTimeline::mark(const QString &step)
{
    Timeline &line = timeline();
    const Step noted{step, elapsedMilliseconds()};
    // Noted even when the step itself is dropped, so markOnce() still recognises it.
    line.named.insert(step);
    if (line.logging)
        write(noted);
    else if (!line.decided)
        line.pending.append(noted);
}

void QVZRStartUpTimeline::markOnce(const QString &step)
{
    if (!timeline().named.contains(step))
        mark(step);
}

void QVZRStartUpTimeline::setLogging(bool on)
{
    Timeline &line = timeline();
    line.decided = true;
    line.logging = on;
    // Emptied either way, so switching on again writes no step twice.
    const QList<Step> pending = std::exchange(line.pending, {});
    if (on) {
        for (const Step &step : pending)
            write(step);
    }
}

bool QVZRStartUpTimeline::isLogging()
{
    return timeline().logging;
}

} // namespace zinnor
