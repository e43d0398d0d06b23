// The index observer of a signal (QVZRIndexObserverSignal), from any thread:
// when no request is pending, the rule is asked for a rescan after
// indexUpdateDelay seconds; emissions in the meantime are dropped. The
// actions and tags rules use it; made by the engine's observer factory.
#pragma once

#include "QVZREngineIndexObserver.h"
#include "QVZRIndexObserver.h"
#include "QVZRObserverClock.h"

#include <QObject>

namespace zinnor {

class QVZRNotificationObserver : public QVZREngineIndexObserver
{
public:
    static std::shared_ptr<QVZRNotificationObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                              const QVZRIndexObserverSignal &signal);

    QVZRNotificationObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QVZRIndexObserverSignal &signal);

    static QString staticClassName() { return QStringLiteral("QVZRNotificationObserver"); }
    QString className() const override { return staticClassName(); }

    double indexUpdateDelay() const { return m_indexUpdateDelay; }
    void setIndexUpdateDelay(double seconds) { m_indexUpdateDelay = seconds; }
    bool updateIsScheduled() const { return m_updateIsScheduled; }

    // Ends the connection; a request already pending still runs.
    void invalidate() override;

private:
    void start();
    void observeSignalOnMainThread();

    QVZRIndexObserverSignal m_signal;
    QMetaObject::Connection m_connection;
    bool m_updateIsScheduled = false;
    double m_indexUpdateDelay = 0;
    QObject m_context;
};

} // namespace zinnor
