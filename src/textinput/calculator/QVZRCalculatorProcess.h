// One evaluation by bc, run without blocking the main thread: the calculator
// handler starts one for every edit (the live result) and for a commit, and
// cancels the running one when the text changes again.
//
// bc runs as "/usr/bin/bc -l" from an argument vector, never through a shell,
// without BC_ENV_ARGS (which would load other files) and POSIXLY_CORRECT
// (which would refuse the libraries' long names), with BC_LINE_LENGTH=0 (one
// line per result) and with limits on its CPU time and memory. The program
// is written to its standard input; both outputs are read as they arrive.
// After the time limit, or when the outputs grow past the output limit, bc is
// killed and the evaluation ends with an error of code 0 ("Calculation took
// too long", "Result too large"). A cancelled or destroyed evaluation kills
// bc and never delivers its late answer. Main thread only.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>

class QProcess;
class QTimer;

class QVZRCalculatorProcess : public QObject
{
    Q_OBJECT
public:
    // How long an evaluation may take: far beyond any calculation a person
    // types, short enough that "2^(10^9)" does not look like a hang.
    static constexpr std::chrono::milliseconds timeLimit{2000};
    // bc's two outputs together: a result of 64 KiB is tens of thousands of
    // digits, which no one reads.
    static constexpr qsizetype outputLimit = 64 * 1024;
    // bc's own limits, in case the time limit's kill comes late: CPU seconds
    // and address space.
    static constexpr int cpuSecondsLimit = 5;
    static constexpr quint64 addressSpaceLimit = 512ull * 1024 * 1024;
    // How long this object, when it goes, waits for the end of a bc it has
    // killed (milliseconds): a killed process ends at once, so only a
    // stalled machine comes near it.
    static constexpr int killedProcessWaitLimit = 10000;
    // The program that evaluates; tests may point it elsewhere.
    static QString bcPath();
    static void setBcPath(const QString &path);

    struct Outcome
    {
        bool started = false; // false: bc could not run (no result at all)
        QByteArray standardOutput;
        QByteArray standardError;
        QVError error; // a limit's error; null otherwise
    };
    using Completion = std::function<void(const Outcome &outcome)>;

    explicit QVZRCalculatorProcess(QObject *parent = nullptr);
    ~QVZRCalculatorProcess() override;

    // Starts bc with the program; the completion runs once, on the main
    // thread, after bc ended (never inside this call). A running evaluation
    // is cancelled first.
    void start(const QString &program, Completion completion);
    // Kills the running bc; its answer is dropped.
    void cancel();
    bool isRunning() const { return m_process != nullptr; }
    // The process id of the running bc, 0 when none (for tests).
    qint64 processId() const;

private:
    void finish(Outcome outcome);
    void readOutputs();
    void stopProcess();

    QProcess *m_process = nullptr;
    QTimer *m_timer = nullptr;
    Completion m_completion;
    QByteArray m_output;
    QByteArray m_error;
};
