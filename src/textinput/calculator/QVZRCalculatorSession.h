// The one bc of a run of Zinnor: every calculator's evaluations go to one
// long-lived "bc -l" child that loaded the settings lines and the function
// libraries once, instead of starting bc and reading the libraries at every
// keystroke. The evaluations (QVZRCalculatorProcess) queue here and bc
// answers them one at a time.
//
// A bc program of the calculator is the settings lines (scale, trig_mode,
// a), the library text and the one statement that prints the result. bc
// starts with the first two and keeps them; each evaluation then writes its
// statement, followed by a line that prints a marker on the standard output
// and a call of an undefined function, whose complaint marks the end of the
// answer on the standard error. What bc printed while it loaded the libraries
// goes in front of every answer, as it did when each evaluation ran the whole
// program, so the answer is the same byte for byte.
//
// What an evaluation may change in bc is put back before the next one: the
// scale (the library's functions set it, and an error in the middle of one
// leaves it set), which is restored to its value after loading. A library
// whose functions could leave anything else behind (a global variable they
// assign, "last", read(), quit) cannot be kept loaded: each of its
// evaluations runs the whole program in a bc of its own, as before; so does
// a statement that bc might not read to the end of its line (a string,
// block or comment left open), which typed arithmetic never is. Other
// settings lines or other libraries (the Calculator folder changed, a commit
// changed a) start bc again.
//
// bc is killed and started again at the next evaluation after the time limit
// or the output limit, when an evaluation that was given up still runs after
// a short grace, and before the CPU time limit it runs under could end it in
// the middle of an evaluation. When bc ended before it answered at all (it
// was killed from outside), the evaluation is tried once more in a new bc;
// when it was killed while it loaded the libraries, they are loaded once
// more in a new bc.
// bc dies with Zinnor: it is killed when the session goes, and the kernel
// kills it when Zinnor ends in any other way.
//
// Main thread only: every calculator evaluates there (the live result, the
// commit, the "calculate" command URL, Instant Send), and the one bc, its
// queue and its timers belong to the session's thread.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

class QProcess;
class QTimer;

namespace zinnor {

class QVZRCalculatorSession : public QObject
{
    Q_OBJECT
public:
    // How long an evaluation may take: far beyond any calculation a person
    // types, short enough that "2^(10^9)" does not look like a hang.
    static constexpr std::chrono::milliseconds timeLimit{2000};
    // bc's two outputs of one evaluation together: a result of 64 KiB is
    // tens of thousands of digits, which no one reads.
    static constexpr qsizetype outputLimit = 64 * 1024;
    // bc's own limits, in case the time limit's kill comes late: CPU seconds
    // and address space. bc is started again before the time it has been
    // busy comes within one time limit of the CPU limit.
    static constexpr int cpuSecondsLimit = 5;
    static constexpr quint64 addressSpaceLimit = 512ull * 1024 * 1024;
    // How long bc may go on with an evaluation that was given up (the text
    // changed again) before it is killed: evaluations take a few
    // milliseconds, and starting bc again costs more than waiting for one.
    static constexpr std::chrono::milliseconds abandonedGrace{200};
    // How long a killed bc may take to end (milliseconds): it ends at once,
    // so only a stalled machine comes near it.
    static constexpr int killedProcessWaitLimit = 10000;

    // The program that evaluates; tests may point it elsewhere.
    static QString bcPath();
    static void setBcPath(const QString &path);

    // A bc program in its three parts; the whole program is
    // setup + library + "\n" + statement + "\n".
    struct Program
    {
        QString setup; // the settings lines, each ending in a line feed
        QString library;
        QString statement; // one line, without its line feed
    };
    struct Outcome
    {
        bool started = false; // false: bc could not run (no result at all)
        QByteArray standardOutput;
        QByteArray standardError;
        QVError error; // a limit's error; null otherwise
    };
    using Completion = std::function<void(const Outcome &outcome)>;

    // The session of the application, made on first use; it goes with the
    // application object.
    static QVZRCalculatorSession &shared();

    explicit QVZRCalculatorSession(QObject *parent = nullptr);
    ~QVZRCalculatorSession() override;

    // Queues an evaluation; the completion runs once, on the main thread,
    // never inside this call. Returns its ticket.
    quint64 evaluate(const Program &program, Completion completion);
    // Gives an evaluation up: its completion never runs. When bc is working
    // on it, bc is killed after the grace, or at once when `now` (then also
    // when bc works on any evaluation given up before).
    void abandon(quint64 ticket, bool now);
    // Starts bc with these settings lines and libraries ahead of the next
    // evaluation, when it is idle.
    void prepare(const Program &program);
    // Whether the evaluation is queued or running.
    bool isPending(quint64 ticket) const;
    // The process id of bc, 0 when none runs (for tests).
    qint64 processId() const;
    // Whether a library can stay loaded across evaluations (see above).
    static bool canKeepLibraryLoaded(const QString &libraryText);

private:
    struct Request
    {
        quint64 ticket = 0;
        Program program;
        Completion completion;
        bool retried = false;
    };
    enum class Phase { Idle, Loading, Evaluating };

    void pump();
    bool startProcess(bool keep);
    void writeEvaluation();
    void readOutputs();
    void checkAnswer();
    void processEnded();
    void timeLimitReached();
    void answer(Outcome outcome);
    void killProcess();
    void loaded();
    bool keepsLoaded(const QString &libraryText);

    QProcess *m_process = nullptr;
    bool m_keep = false; // bc keeps its libraries (else: one program, then the end)
    QString m_loadedKey; // bc path, settings lines and library of the running bc
    Phase m_phase = Phase::Idle;
    QByteArray m_loadOutput;
    QByteArray m_loadError;
    QByteArray m_output;
    QByteArray m_error;
    QElapsedTimer m_busySince;
    qint64 m_busyMilliseconds = 0;
    QElapsedTimer m_currentSince;
    QTimer *m_timer = nullptr;
    QTimer *m_graceTimer = nullptr;
    QList<Request> m_queue;
    Request m_current;
    bool m_hasCurrent = false;
    quint64 m_nextTicket = 1;
    quint64 m_marker = 0;
    QString m_notKeptKey; // a library that failed to load as kept
    QString m_killedWhileLoadingKey; // a library whose bc was killed while loading it
    QString m_keepableLibrary; // the last library asked about, and the answer
    bool m_keepable = false;
};

} // namespace zinnor
