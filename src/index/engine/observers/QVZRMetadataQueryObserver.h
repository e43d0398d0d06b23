// The index observer of a live metadata query: every update of the query
// asks for a rescan 2 s after the last one (each update moves the request).
// The metadata query rules use it (their query announces its updates through
// QVZRMetadataQuery::announcements()); made by the engine's observer
// factory. Main thread.
#pragma once

#include "QVZREngineIndexObserver.h"
#include "QVZRObserverClock.h"

#include <QObject>
#include <functional>

namespace zinnor {

class QVMetadataQuery;
class QVZRMetadataQuery;

class QVZRMetadataQueryObserver : public QVZREngineIndexObserver
{
public:
    // Seconds between the last update and the request.
    static constexpr double UpdateDelay = 2.0;

    static std::shared_ptr<QVZRMetadataQueryObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                               std::shared_ptr<QVMetadataQuery> query);

    // The observer of a rule's query; its owner starts and stops it.
    static std::shared_ptr<QVZRMetadataQueryObserver> observerOfRuleQuery(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                          QVZRMetadataQuery *query);

    QVZRMetadataQueryObserver(const std::shared_ptr<QVZRIndexingRule> &rule, std::shared_ptr<QVMetadataQuery> query);
    ~QVZRMetadataQueryObserver() override;

    static QString staticClassName() { return QStringLiteral("QVZRMetadataQueryObserver"); }
    QString className() const override { return staticClassName(); }

    // One update of the query (its signal calls it).
    void queryDidUpdate();
    // Stops the query and ends the connection; a pending request still runs.
    void invalidate() override;

private:
    // Calls queryDidUpdate() while the observer lives.
    std::function<void()> updateFunction();

    std::shared_ptr<QVMetadataQuery> m_metadataQuery;
    QVZRObserverClock::TimerPtr m_pending;
    QMetaObject::Connection m_connection;
    QObject m_context;
};

} // namespace zinnor
