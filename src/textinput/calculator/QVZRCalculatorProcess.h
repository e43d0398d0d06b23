// One calculator's evaluations by bc, run without blocking the main thread:
// the calculator handler starts one for every edit (the live result) and
// for a commit, and cancels the running one when the text changes again.
//
// The evaluations go to the one bc of the run (QVZRCalculatorSession),
// "/usr/bin/bc -l" started from an argument vector, never through a shell,
// without BC_ENV_ARGS (which would load other files) and POSIXLY_CORRECT
// (which would refuse the libraries' long names), with BC_LINE_LENGTH=0 (one
// line per result) and with limits on its CPU time and memory. After the
// time limit, or when the outputs grow past the output limit, bc is killed
// and the evaluation ends with an error of code 0 ("Calculation took too
// long", "Result too large"). A cancelled evaluation never delivers its late
// answer; a destroyed one kills bc when bc is still working on it. Main
// thread only.
#pragma once

#include "QVZRCalculatorSession.h"

#include <QObject>

namespace zinnor {

class QVZRCalculatorProcess : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds timeLimit = QVZRCalculatorSession::timeLimit;
    static constexpr qsizetype outputLimit = QVZRCalculatorSession::outputLimit;
    // The program that evaluates; tests may point it elsewhere.
    static QString bcPath() { return QVZRCalculatorSession::bcPath(); }
    static void setBcPath(const QString &path) { QVZRCalculatorSession::setBcPath(path); }

    using Program = QVZRCalculatorSession::Program;
    using Outcome = QVZRCalculatorSession::Outcome;
    using Completion = QVZRCalculatorSession::Completion;

    explicit QVZRCalculatorProcess(QObject *parent = nullptr);
    ~QVZRCalculatorProcess() override;

    // Evaluates the program; the completion runs once, on the main thread,
    // after bc answered (never inside this call). A running evaluation is
    // cancelled first.
    void start(const Program &program, Completion completion);
    // Drops the running evaluation's answer.
    void cancel();
    bool isRunning() const;
    // The process id of bc while it has this evaluation, 0 when none (for
    // tests).
    qint64 processId() const;

private:
    quint64 m_ticket = 0;
};

} // namespace zinnor
