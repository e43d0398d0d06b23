#include "QVZRCalculatorProcess.h"

#include <QCoreApplication>

namespace zinnor {

QVZRCalculatorProcess::QVZRCalculatorProcess(QObject *parent)
    : QObject(parent)
{ }

QVZRCalculatorProcess::~QVZRCalculatorProcess()
{
    // The calculator goes (the window closes, the program quits): a bc still
    // working for it is killed at once. After the application object the
    // session is gone already, and bc with it.
    if (m_ticket && QCoreApplication::instance())
        QVZRCalculatorSession::shared().abandon(m_ticket, true);
}

bool QVZRCalculatorProcess::isRunning() const
{
    return m_ticket && QVZRCalculatorSession::shared().isPending(m_ticket);
}

qint64 QVZRCalculatorProcess::processId() const
{
    return isRunning() ? QVZRCalculatorSession::shared().processId() : 0;
}

void QVZRCalculatorProcess::start(const Program &program, Completion completion)
{
    cancel();
    m_ticket = QVZRCalculatorSession::shared().evaluate(program, [this, completion = std::move(completion)](const Outcome &outcome) {
        m_ticket = 0;
        if (completion)
            completion(outcome);
    });
}

void QVZRCalculatorProcess::cancel()
{
    if (!m_ticket)
        return;
    QVZRCalculatorSession::shared().abandon(m_ticket, false);
    m_ticket = 0;
}

} // namespace zinnor

#include "moc_QVZRCalculatorProcess.cpp"
