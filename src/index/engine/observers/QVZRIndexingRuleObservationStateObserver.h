// The index observer of other rules' observation: asks its rule for a rescan
// when another rule starts or stops being observed and the predicate (if
// any) accepts that rule. The actions rule uses it to follow the tags rule.
// Made by the engine's observer factory. Main thread.
#pragma once

#include "QVZREngineIndexObserver.h"

#include <QObject>
#include <functional>

namespace zinnor {

class QVZRIndexingRuleObservationStateObserver : public QVZREngineIndexObserver
{
public:
    using Predicate = std::function<bool(const std::shared_ptr<QVZRIndexingRule> &changedRule)>;

    static std::shared_ptr<QVZRIndexingRuleObservationStateObserver>
    observer(const std::shared_ptr<QVZRIndexingRule> &rule, Predicate predicate = {});

    QVZRIndexingRuleObservationStateObserver(const std::shared_ptr<QVZRIndexingRule> &rule, Predicate predicate);

    static QString staticClassName() { return QStringLiteral("QVZRIndexingRuleObservationStateObserver"); }
    QString className() const override { return staticClassName(); }

    // Ends the registration and drops the predicate.
    void invalidate() override;

private:
    Predicate m_predicate;
    QMetaObject::Connection m_connection;
    QObject m_context;
};

} // namespace zinnor
