// The index observer of another application's launches and quits: in launch
// mode (0) it asks for a rescan delay seconds after the application starts,
// and a quit before then cancels the request; in quit mode (any other value)
// the other way round. The music rule rescans when its application quits.
// While it lives it keeps the running applications poller watching. Made by
// the engine's observer factory. Main thread.
#pragma once

#include "QVZREngineIndexObserver.h"
#include "QVZRObserverClock.h"

#include <QObject>

namespace zinnor {

struct QVObservedApplication;

class QVZRAppLifeCycleObserver : public QVZREngineIndexObserver
{
public:
    static std::shared_ptr<QVZRAppLifeCycleObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                              const QString &bundleIdentifier, qint64 mode,
                                                              double delay);

    QVZRAppLifeCycleObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &bundleIdentifier,
                             qint64 mode, double delay);
    ~QVZRAppLifeCycleObserver() override;

    static QString staticClassName() { return QStringLiteral("QVZRAppLifeCycleObserver"); }
    QString className() const override { return staticClassName(); }

    const QString &bundleIdentifier() const { return m_bundleIdentifier; }
    qint64 mode() const { return m_mode; }
    double delay() const { return m_delay; }

private:
    void start();
    void applicationDidLaunchOrTerminate(const QVObservedApplication &application, bool launch);

    QString m_bundleIdentifier;
    qint64 m_mode = 0;
    double m_delay = 0;
    QVZRObserverClock::TimerPtr m_pending;
    QObject m_context;
    bool m_watching = false;
};

} // namespace zinnor
