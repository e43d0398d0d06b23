// How long the main loop is held while the index is being built: from the
// moment the indexing centre has work until a second after its queue ran
// empty (the merge of the last result and what follows it run then), a
// 1 ms timer notes the longest gap between its ticks. Each such session
// ends with one line in the debug log:
// "main loop: longest step 12.3 ms while indexing (session 1, 9 scans)".
// The first session of a run is the first indexing (or the load of the
// cached index); later ones are rescans.
//
// The start-up makes one when the debug options are on; it costs nothing
// otherwise. Main thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QVZRMainLoopWatchdog : public QObject
{
    Q_OBJECT
public:
    explicit QVZRMainLoopWatchdog(QObject *parent = nullptr);
    ~QVZRMainLoopWatchdog() override;

    // The longest gap of the running session so far, in milliseconds.
    double longestStepMilliseconds() const { return double(m_longest) / 1e6; }

private:
    void indexingProgressed();
    void tick();
    void endSession();

    QTimer m_ticker;
    QTimer m_settle;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_sessions = 0;
    int m_scans = 0;
};
