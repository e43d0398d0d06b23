// The index observer of a named notification of the program's notification
// centre, from any thread: when no request is pending and the evaluation
// function (if any) accepts the notification, the rule is asked for a rescan
// after indexUpdateDelay seconds; notifications in the meantime are dropped.
// The actions and tags rules use it; made by the engine's observer factory.
#pragma once

#include "QVNotificationCenter.h"
#include "QVZREngineIndexObserver.h"
#include "QVZRObserverClock.h"

#include <QObject>
#include <functional>

class QVZRNotificationObserver : public QVZREngineIndexObserver
{
public:
    using EvaluationFunction = std::function<bool(const QVNotification &notification)>;

    static std::shared_ptr<QVZRNotificationObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                              const QString &name, const void *object = nullptr,
                                                              EvaluationFunction evaluation = {});

    QVZRNotificationObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &name, const void *object,
                             EvaluationFunction evaluation);
    ~QVZRNotificationObserver() override;

    static QString staticClassName() { return QStringLiteral("QVZRNotificationObserver"); }
    QString className() const override { return staticClassName(); }

    double indexUpdateDelay() const { return m_indexUpdateDelay; }
    void setIndexUpdateDelay(double seconds) { m_indexUpdateDelay = seconds; }
    bool updateIsScheduled() const { return m_updateIsScheduled; }

    // Ends the registration; a request already pending still runs.
    void invalidate() override;

private:
    void start();
    void observeNotificationOnMainThread(const QVNotification &notification);

    QString m_name;
    const void *m_object = nullptr;
    EvaluationFunction m_evaluation;
    bool m_updateIsScheduled = false;
    double m_indexUpdateDelay = 0;
    QObject m_context;
};
