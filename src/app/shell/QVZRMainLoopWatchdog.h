// How long the main loop is held while the index is being built: from the
// moment the indexing centre has work until a second after its queue ran
// empty (the merge of the last result and what follows it run then), a
// 1 ms timer notes the longest gap between its ticks, and beside each gap
// the processor time the main thread spent in it. On a loaded machine a
// step's wall time stretches with the other programs' work; its processor
// time is the part that is this program's own. Each step over a frame gets
// a line in the debug log:
// "main loop: step of 23.4 ms (CPU 21.0 ms) while indexing",
// and each session ends with one line:
// "main loop: longest step 12.3 ms while indexing (session 1, 9 scans; its
// CPU 11.9 ms, most CPU in one step 11.9 ms)".
// The first session of a run is the first indexing (or the load of the
// cached index); later ones are rescans.
//
// The start-up makes one when the debug options are on; it costs nothing
// otherwise. Main thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace zinnor {

class QVZRMainLoopWatchdog : public QObject
{
    Q_OBJECT
public:
    explicit QVZRMainLoopWatchdog(QObject *parent = nullptr);
    ~QVZRMainLoopWatchdog() override;

    // The longest gap of the running (or last) session so far, in
    // milliseconds, and the main thread's processor time in that gap.
    double longestStepMilliseconds() const { return double(m_longest) / 1e6; }
    double longestStepCpuMilliseconds() const { return double(m_longestCpu) / 1e6; }
    // The most processor time the main thread spent in one gap.
    double mostCpuInAStepMilliseconds() const { return double(m_mostCpu) / 1e6; }

    // A session begun and ended by the caller rather than by the indexing
    // centre's progress (the indexing's own sessions begin and end as
    // above).
    void beginSession();
    void finishSession();
    bool isInSession() const { return m_ticker.isActive(); }

private:
    void indexingProgressed();
    void tick();
    void endSession();

    QTimer m_ticker;
    QTimer m_settle;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
    qint64 m_mostCpu = 0;
    int m_longSteps = 0;
    int m_sessions = 0;
    int m_scans = 0;
};

} // namespace zinnor
