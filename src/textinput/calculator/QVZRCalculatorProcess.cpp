#include "QVZRCalculatorProcess.h"

#include "QVCalculatorLogging.h"
#include "QVZRCalculatorEvaluation.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <algorithm>
#include <sys/resource.h>

namespace {

QString &bcPathStorage()
{
    static QString path = QStringLiteral("/usr/bin/bc");
    return path;
}

} // namespace

QString QVZRCalculatorProcess::bcPath()
{
    return bcPathStorage();
}

void QVZRCalculatorProcess::setBcPath(const QString &path)
{
    bcPathStorage() = path;
}

QVZRCalculatorProcess::QVZRCalculatorProcess(QObject *parent)
    : QObject(parent)
{ }

QVZRCalculatorProcess::~QVZRCalculatorProcess()
{
    cancel();
    // The killed evaluations whose end the event loop has not seen yet are
    // reaped here at the latest: no event loop may run after this object.
    // A killed bc ends at once.
    for (QProcess *killed : findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
        killed->waitForFinished(killedProcessWaitLimit);
}

qint64 QVZRCalculatorProcess::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void QVZRCalculatorProcess::start(const QString &program, Completion completion)
{
    cancel();
    m_completion = std::move(completion);
    m_output.clear();
    m_error.clear();

    auto *process = new QProcess(this);
    m_process = process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("BC_ENV_ARGS"));
    environment.remove(QStringLiteral("POSIXLY_CORRECT"));
    environment.insert(QStringLiteral("BC_LINE_LENGTH"), QStringLiteral("0"));
    process->setProcessEnvironment(environment);
    process->setChildProcessModifier([] {
        const rlimit cpu{rlim_t(cpuSecondsLimit), rlim_t(cpuSecondsLimit)};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit memory{rlim_t(addressSpaceLimit), rlim_t(addressSpaceLimit)};
        setrlimit(RLIMIT_AS, &memory);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, &QVZRCalculatorProcess::readOutputs);
    connect(process, &QProcess::readyReadStandardError, this, &QVZRCalculatorProcess::readOutputs);
    connect(process, &QProcess::finished, this, [this] {
        readOutputs();
        if (!m_process)
            return;
        finish(Outcome{true, m_output, m_error, {}});
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_process != process)
            return;
        qCWarning(lcCalculator).noquote() << QStringLiteral("Calculator: Could not start %1 (%2)")
                                                 .arg(bcPath(), process->errorString());
        // Possibly still inside start(): answer on the next turn.
        QTimer::singleShot(0, this, [this, process] {
            if (m_process == process)
                finish(Outcome{});
        });
    });

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        finish(Outcome{true, {}, {}, QVZRCalculatorMakeError(QVZRCalculatorErrorOther, QStringLiteral("Calculation took too long"))});
    });
    m_timer->start(timeLimit);

    process->start(bcPath(), {QStringLiteral("-l")}, QIODevice::ReadWrite);
    if (m_process == process) {
        // A program holding a character outside ASCII is not written: bc then
        // answers nothing, which reads as an error.
        const bool ascii = std::all_of(program.cbegin(), program.cend(), [](QChar c) { return c.unicode() < 128; });
        if (ascii)
            process->write(program.toLatin1());
        process->closeWriteChannel();
    }
}

void QVZRCalculatorProcess::readOutputs()
{
    if (!m_process)
        return;
    m_output += m_process->readAllStandardOutput();
    m_error += m_process->readAllStandardError();
    if (m_output.size() + m_error.size() > outputLimit)
        finish(Outcome{true, {}, {}, QVZRCalculatorMakeError(QVZRCalculatorErrorOther, QStringLiteral("Result too large"))});
}

void QVZRCalculatorProcess::stopProcess()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    QProcess *process = m_process;
    m_process = nullptr;
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Reaped when it has ended, without waiting here; a child still, so that
    // it goes with this object at the latest.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

void QVZRCalculatorProcess::cancel()
{
    m_completion = nullptr;
    stopProcess();
}

void QVZRCalculatorProcess::finish(Outcome outcome)
{
    stopProcess();
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion(outcome);
}
