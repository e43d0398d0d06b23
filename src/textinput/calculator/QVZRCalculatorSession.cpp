#include "QVZRCalculatorSession.h"

#include "QVCalculatorLogging.h"
#include "QVZRCalculatorEvaluation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zinnor {

namespace {

QString &bcPathStorage()
{
    static QString path = QStringLiteral("/usr/bin/bc");
    return path;
}

// The variable that keeps the scale bc had after loading the libraries, and
// the undefined function whose complaint ends each answer on the standard
// error. Neither can reach bc from typed text: a name that stands alone must
// be one the libraries define, and a statement that calls the function goes
// to a bc of its own.
const QString loadScaleVariable = QStringLiteral("zinnor_load_scale");
const QString answerEndFunction = QStringLiteral("zinnor_answer_end");
const QByteArray answerEndComplaint = QByteArrayLiteral("Function zinnor_answer_end not defined.\n");

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameCharacter(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

// Reads bc source text as tokens: names, numbers and one-character symbols
// ("+=" is "+" and "="); comments and strings are skipped. Unterminated
// comments and strings are reported.
class BcTokens
{
public:
    explicit BcTokens(const QString &text)
        : m_text(text)
    { }

    bool unterminated() const { return m_unterminated; }

    // The next token, or the null string at the end; a line feed is a
    // token of its own ("\n").
    QString next()
    {
        for (;;) {
            while (m_position < m_text.size()
                   && (m_text.at(m_position) == u' ' || m_text.at(m_position) == u'\t'
                       || m_text.at(m_position) == u'\r'))
                ++m_position;
            if (m_position >= m_text.size())
                return QString();
            const QChar c = m_text.at(m_position);
            if (c == u'\\' && m_position + 1 < m_text.size() && m_text.at(m_position + 1) == u'\n') {
                m_position += 2;
                continue;
            }
            if (c == u'/' && m_position + 1 < m_text.size() && m_text.at(m_position + 1) == u'*') {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_position + 2);
                if (end < 0) {
                    m_unterminated = true;
                    m_position = m_text.size();
                    return QString();
                }
                m_position = end + 2;
                continue;
            }
            if (c == u'#') {
                const qsizetype end = m_text.indexOf(u'\n', m_position);
                m_position = end < 0 ? m_text.size() : end;
                continue;
            }
            if (c == u'"') {
                const qsizetype end = m_text.indexOf(u'"', m_position + 1);
                if (end < 0) {
                    m_unterminated = true;
                    m_position = m_text.size();
                    return QString();
                }
                m_position = end + 1;
                return QStringLiteral("\"\"");
            }
            const qsizetype start = m_position;
            if (isNameStart(c)) {
                while (m_position < m_text.size() && isNameCharacter(m_text.at(m_position)))
                    ++m_position;
            } else if (c.isDigit() || (c >= u'A' && c <= u'Z') || c == u'.') {
                while (m_position < m_text.size()
                       && (m_text.at(m_position).isDigit()
                           || (m_text.at(m_position) >= u'A' && m_text.at(m_position) <= u'Z')
                           || m_text.at(m_position) == u'.'))
                    ++m_position;
            } else {
                ++m_position;
            }
            return m_text.mid(start, m_position - start);
        }
    }

private:
    const QString &m_text;
    qsizetype m_position = 0;
    bool m_unterminated = false;
};

// Whether bc reads the statement to the end of its line, so that the lines
// written after it are statements of their own: it holds only what typed
// arithmetic becomes (digits, lower-case names, operators, brackets, commas,
// spaces) and opens no comment. A string, block or comment left open, or a
// backslash at the end, would take those lines in and keep bc waiting.
bool readsToItsLineEnd(const QString &statement)
{
    static const QString others = QStringLiteral("_.,+-*/^%() ");
    for (const QChar c : statement) {
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z') && !others.contains(c))
            return false;
    }
    return !statement.contains(QLatin1String("/*"));
}

} // namespace

bool QVZRCalculatorSession::canKeepLibraryLoaded(const QString &libraryText)
{
    if (libraryText.contains(loadScaleVariable) || libraryText.contains(answerEndFunction))
        return false;
    QList<QString> tokens;
    {
        BcTokens reader(libraryText);
        for (QString token = reader.next(); !token.isNull(); token = reader.next())
            tokens.append(token);
        if (reader.unterminated())
            return false;
    }
    if (libraryText.trimmed().endsWith(u'\\'))
        return false;
    static const QSet<QString> forbidden{QStringLiteral("read"), QStringLiteral("quit"), QStringLiteral("last")};
    static const QSet<QString> assignments{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                           QStringLiteral("/"), QStringLiteral("%"), QStringLiteral("^")};
    const auto at = [&tokens](qsizetype i) { return i >= 0 && i < tokens.size() ? tokens.at(i) : QString(); };
    int depth = 0;
    bool inFunction = false;
    bool defining = false; // between "define" and the body's "{"
    QSet<QString> locals;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        if (forbidden.contains(token))
            return false;
        // A lone "." is "last".
        if (token == QLatin1String("."))
            return false;
        if (token == QLatin1String("define") && depth == 0) {
            defining = true;
            locals.clear();
            continue;
        }
        if (defining) {
            if (token == QLatin1String("*"))
                return false; // an array passed by reference
            if (token == QLatin1String("{")) {
                defining = false;
                inFunction = true;
                ++depth;
                continue;
            }
            if (isNameStart(token.at(0)) && at(i - 1) != QLatin1String("define") && token != QLatin1String("void"))
                locals.insert(token);
            continue;
        }
        if (token == QLatin1String("{")) {
            ++depth;
            continue;
        }
        if (token == QLatin1String("}")) {
            if (--depth < 0)
                return false;
            if (depth == 0)
                inFunction = false;
            continue;
        }
        if (!inFunction || !isNameStart(token.at(0)))
            continue;
        if (token == QLatin1String("auto")) {
            for (++i; i < tokens.size() && tokens.at(i) != QLatin1String("\n") && tokens.at(i) != QLatin1String(";"); ++i) {
                if (isNameStart(tokens.at(i).at(0)))
                    locals.insert(tokens.at(i));
            }
            continue;
        }
        // Is this name assigned? name[...] =, name op=, ++name, name++.
        qsizetype after = i + 1;
        if (at(after) == QLatin1String("[")) {
            int brackets = 0;
            for (; after < tokens.size(); ++after) {
                if (tokens.at(after) == QLatin1String("["))
                    ++brackets;
                else if (tokens.at(after) == QLatin1String("]") && --brackets == 0)
                    break;
            }
            ++after;
        }
        const QString next = at(after);
        const bool assigned = (next == QLatin1String("=") && at(after + 1) != QLatin1String("="))
                              || (assignments.contains(next) && at(after + 1) == QLatin1String("=")
                                  && at(after + 2) != QLatin1String("="))
                              || ((next == QLatin1String("+") || next == QLatin1String("-")) && at(after + 1) == next)
                              || ((at(i - 1) == QLatin1String("+") || at(i - 1) == QLatin1String("-"))
                                  && at(i - 2) == at(i - 1));
        if (assigned && !locals.contains(token) && token != QLatin1String("scale"))
            return false;
    }
    return depth == 0 && !defining;
}

QString QVZRCalculatorSession::bcPath()
{
    return bcPathStorage();
}

void QVZRCalculatorSession::setBcPath(const QString &path)
{
    bcPathStorage() = path;
}

QVZRCalculatorSession &QVZRCalculatorSession::shared()
{
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    static QPointer<QVZRCalculatorSession> session;
    if (!session)
        session = new QVZRCalculatorSession(QCoreApplication::instance());
    return *session;
}

QVZRCalculatorSession::QVZRCalculatorSession(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
    , m_graceTimer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QVZRCalculatorSession::timeLimitReached);
    m_graceTimer->setSingleShot(true);
    connect(m_graceTimer, &QTimer::timeout, this, [this] {
        if (m_hasCurrent && !m_current.completion) {
            killProcess();
            m_hasCurrent = false;
            pump();
        }
    });
}

QVZRCalculatorSession::~QVZRCalculatorSession()
{
    m_queue.clear();
    m_hasCurrent = false;
    killProcess();
}

qint64 QVZRCalculatorSession::processId() const
{
    return m_process ? m_process->processId() : 0;
}

bool QVZRCalculatorSession::isPending(quint64 ticket) const
{
    if (m_hasCurrent && m_current.ticket == ticket)
        return true;
    return std::any_of(m_queue.cbegin(), m_queue.cend(), [ticket](const Request &r) { return r.ticket == ticket; });
}

quint64 QVZRCalculatorSession::evaluate(const Program &program, Completion completion)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Request request;
    request.ticket = m_nextTicket++;
    request.program = program;
    request.completion = std::move(completion);
    const quint64 ticket = request.ticket;
    m_queue.append(std::move(request));
    pump();
    return ticket;
}

void QVZRCalculatorSession::abandon(quint64 ticket, bool now)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_queue.removeIf([ticket](const Request &r) { return r.ticket == ticket; });
    // At once: also an evaluation given up before, which bc still works on.
    if (!m_hasCurrent || (m_current.ticket != ticket && !(now && !m_current.completion)))
        return;
    m_current.completion = nullptr;
    const auto elapsed = std::chrono::milliseconds(m_currentSince.elapsed());
    if (now || elapsed >= abandonedGrace) {
        killProcess();
        m_hasCurrent = false;
        // Not inside the caller's call: the next evaluation is queued next.
        QTimer::singleShot(0, this, &QVZRCalculatorSession::pump);
        return;
    }
    m_graceTimer->start(abandonedGrace - elapsed);
}

void QVZRCalculatorSession::prepare(const Program &program)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_hasCurrent || !m_queue.isEmpty() || m_phase != Phase::Idle)
        return;
    if (!keepsLoaded(program.library))
        return;
    const QString key = bcPath() + u'\0' + program.setup + u'\0' + program.library;
    if (m_process && m_keep && m_loadedKey == key)
        return;
    if (key == m_notKeptKey)
        return;
    killProcess();
    m_current = Request{};
    m_current.program = program;
    m_loadedKey = key;
    // Loading without an evaluation: the next one waits for it, and the
    // time limit holds for the loading too.
    if (startProcess(true))
        m_timer->start(timeLimit);
}

bool QVZRCalculatorSession::keepsLoaded(const QString &libraryText)
{
    // The libraries are read at every evaluation and seldom change.
    if (m_keepableLibrary.isNull() || m_keepableLibrary != libraryText) {
        m_keepable = canKeepLibraryLoaded(libraryText);
        m_keepableLibrary = libraryText;
    }
    return m_keepable;
}

void QVZRCalculatorSession::pump()
{
    if (m_hasCurrent || m_phase != Phase::Idle)
        return;
    m_timer->stop();
    if (m_queue.isEmpty())
        return;
    m_current = m_queue.takeFirst();
    m_hasCurrent = true;
    m_currentSince.start();
    m_timer->start(timeLimit);
    const Program &program = m_current.program;
    const QString key = bcPath() + u'\0' + program.setup + u'\0' + program.library;
    const bool keep = readsToItsLineEnd(program.statement) && key != m_notKeptKey && keepsLoaded(program.library)
                      && !program.statement.contains(answerEndFunction)
                      && !program.statement.contains(loadScaleVariable);
    // Started again before the CPU limit could end bc within this
    // evaluation.
    const qint64 budget = qint64(cpuSecondsLimit) * 1000 - qint64(timeLimit.count()) - 500;
    const bool running = m_process && m_process->state() == QProcess::Running;
    if (keep && running && m_keep && m_loadedKey == key && m_busyMilliseconds < budget) {
        writeEvaluation();
        return;
    }
    killProcess();
    m_loadedKey = key;
    if (!startProcess(keep))
        return;
    if (!keep)
        m_phase = Phase::Evaluating;
}

bool QVZRCalculatorSession::startProcess(bool keep)
{
    m_keep = keep;
    m_loadOutput.clear();
    m_loadError.clear();
    m_output.clear();
    m_error.clear();
    m_busyMilliseconds = 0;
    auto *process = new QProcess(this);
    m_process = process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("BC_ENV_ARGS"));
    environment.remove(QStringLiteral("POSIXLY_CORRECT"));
    environment.insert(QStringLiteral("BC_LINE_LENGTH"), QStringLiteral("0"));
    process->setProcessEnvironment(environment);
    const pid_t parent = getpid();
    process->setChildProcessModifier([parent] {
        // bc goes with Zinnor, however Zinnor ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        const rlimit cpu{rlim_t(cpuSecondsLimit), rlim_t(cpuSecondsLimit)};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit memory{rlim_t(addressSpaceLimit), rlim_t(addressSpaceLimit)};
        setrlimit(RLIMIT_AS, &memory);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, &QVZRCalculatorSession::readOutputs);
    connect(process, &QProcess::readyReadStandardError, this, &QVZRCalculatorSession::readOutputs);
    connect(process, &QProcess::finished, this, [this, process] {
        if (m_process == process)
            processEnded();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_process != process)
            return;
        qCWarning(lcCalculator).noquote() << QStringLiteral("Calculator: Could not start %1 (%2)")
                                                 .arg(bcPath(), process->errorString());
        // Possibly still inside evaluate(): answer on the next turn.
        QTimer::singleShot(0, this, [this, process] {
            if (m_process != process)
                return;
            killProcess();
            if (m_hasCurrent)
                answer(Outcome{});
            else
                pump(); // an evaluation may wait for this start
        });
    });

    process->start(bcPath(), {QStringLiteral("-l")}, QIODevice::ReadWrite);
    if (m_process != process)
        return false;
    m_busySince.start();
    const Program &program = m_current.program;
    const auto isAscii = [](const QString &text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
    };
    if (!keep) {
        // The whole program at once, and the end of the input: bc answers
        // and ends. A program holding a character outside ASCII is not
        // written: bc then answers nothing, which reads as an error.
        const QString whole = program.setup + program.library + u'\n' + program.statement + u'\n';
        if (isAscii(whole))
            process->write(whole.toLatin1());
        process->closeWriteChannel();
        return true;
    }
    m_phase = Phase::Loading;
    ++m_marker;
    const QString load = program.setup + program.library + u'\n' + loadScaleVariable + QStringLiteral("=scale\n")
                         + QStringLiteral("print \"\\nzinnor %1\\n\"\n%2()\n").arg(m_marker).arg(answerEndFunction);
    if (isAscii(load))
        process->write(load.toLatin1());
    else
        process->closeWriteChannel();
    return true;
}

void QVZRCalculatorSession::writeEvaluation()
{
    m_phase = Phase::Evaluating;
    m_output.clear();
    m_error.clear();
    m_busySince.start();
    ++m_marker;
    const QString text = QStringLiteral("scale=%1\n%2\nprint \"\\nzinnor %3\\n\"\n%4()\n")
                             .arg(loadScaleVariable, m_current.program.statement)
                             .arg(m_marker)
                             .arg(answerEndFunction);
    m_process->write(text.toLatin1());
}

void QVZRCalculatorSession::readOutputs()
{
    if (!m_process)
        return;
    m_output += m_process->readAllStandardOutput();
    m_error += m_process->readAllStandardError();
    if (m_phase == Phase::Evaluating && m_output.size() + m_error.size() > outputLimit) {
        killProcess();
        answer(Outcome{true, {}, {}, QVZRCalculatorMakeError(QVZRCalculatorErrorOther, QStringLiteral("Result too large"))});
        return;
    }
    if (m_phase == Phase::Loading && m_output.size() + m_error.size() > outputLimit) {
        // Such a library is run whole for each evaluation.
        m_notKeptKey = m_loadedKey;
        killProcess();
        if (m_hasCurrent) {
            m_queue.prepend(m_current);
            m_hasCurrent = false;
        }
        pump();
        return;
    }
    if (m_keep)
        checkAnswer();
}

void QVZRCalculatorSession::checkAnswer()
{
    const QByteArray marker = QStringLiteral("\nzinnor %1\n").arg(m_marker).toLatin1();
    if (!m_output.endsWith(marker) || !m_error.endsWith(answerEndComplaint))
        return;
    QByteArray output = m_output.chopped(marker.size());
    QByteArray error = m_error;
    // The complaint's whole line.
    error.chop(answerEndComplaint.size());
    const qsizetype lineStart = error.lastIndexOf('\n') + 1;
    error.truncate(lineStart);
    m_busyMilliseconds += m_busySince.elapsed();
    m_output.clear();
    m_error.clear();
    if (m_phase == Phase::Loading) {
        m_loadOutput = output;
        m_loadError = error;
        loaded();
        return;
    }
    m_phase = Phase::Idle;
    answer(Outcome{true, m_loadOutput + output, m_loadError + error, {}});
}

void QVZRCalculatorSession::loaded()
{
    if (!m_loadError.isEmpty()) {
        // bc complained about the libraries: how it recovered from that is
        // its own, so each evaluation runs the whole program as it did.
        m_notKeptKey = m_loadedKey;
        killProcess();
        if (m_hasCurrent) {
            m_queue.prepend(m_current);
            m_hasCurrent = false;
        }
        pump();
        return;
    }
    m_phase = Phase::Idle;
    if (m_hasCurrent)
        writeEvaluation();
    else
        pump();
}

void QVZRCalculatorSession::processEnded()
{
    readOutputs();
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    process->deleteLater();
    const Phase phase = m_phase;
    m_phase = Phase::Idle;
    if (phase == Phase::Loading) {
        // bc ended while loading (a library that halts): run each
        // evaluation whole. A bc killed from outside is no reason to: the
        // libraries are loaded once more, in a new bc.
        const bool killed = process->exitStatus() == QProcess::CrashExit;
        if (killed && m_killedWhileLoadingKey != m_loadedKey)
            m_killedWhileLoadingKey = m_loadedKey;
        else
            m_notKeptKey = m_loadedKey;
        if (m_hasCurrent) {
            m_queue.prepend(m_current);
            m_hasCurrent = false;
        }
        pump();
        return;
    }
    if (!m_hasCurrent)
        return; // ended while idle: started again when needed
    if (m_keep && m_output.isEmpty() && m_error.isEmpty() && !m_current.retried) {
        // Ended before it answered anything: killed from outside, or gone
        // before this evaluation was written. Once more in a new bc.
        m_current.retried = true;
        m_queue.prepend(m_current);
        m_hasCurrent = false;
        pump();
        return;
    }
    // bc ended within the evaluation (the library's "halt"), or the whole
    // program ran: its outputs as they are.
    answer(Outcome{true, m_loadOutput + m_output, m_loadError + m_error, {}});
}

void QVZRCalculatorSession::timeLimitReached()
{
    if (m_phase == Phase::Loading) {
        // The libraries never finished loading (bc still reads one of their
        // statements): run each evaluation whole.
        m_notKeptKey = m_loadedKey;
        killProcess();
        if (m_hasCurrent) {
            m_hasCurrent = false;
            m_queue.prepend(m_current);
        }
        pump();
        return;
    }
    if (!m_hasCurrent)
        return;
    killProcess();
    answer(Outcome{true, {}, {}, QVZRCalculatorMakeError(QVZRCalculatorErrorOther, QStringLiteral("Calculation took too long"))});
}

void QVZRCalculatorSession::answer(Outcome outcome)
{
    m_timer->stop();
    m_graceTimer->stop();
    Completion completion = std::move(m_current.completion);
    m_current = Request{};
    m_hasCurrent = false;
    if (m_phase == Phase::Evaluating && !m_keep)
        m_phase = Phase::Idle;
    if (completion)
        completion(outcome);
    // The next one after this turn: the completion may queue another.
    QTimer::singleShot(0, this, &QVZRCalculatorSession::pump);
}

void QVZRCalculatorSession::killProcess()
{
    m_phase = Phase::Idle;
    m_output.clear();
    m_error.clear();
    QProcess *process = m_process;
    m_process = nullptr;
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        // Reaped here: no bc outlives its evaluation, not even as a zombie.
        process->waitForFinished(killedProcessWaitLimit);
    }
    delete process;
}

} // namespace zinnor

#include "moc_QVZRCalculatorSession.cpp"
