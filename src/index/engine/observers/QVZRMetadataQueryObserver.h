// The index observer of a live metadata query: every update of the query
// asks for a rescan 2 s after the last one (each update moves the request).
// The metadata query rules use it (their query announces its updates with
// itself as sender); made by the engine's observer factory. Main thread.
#pragma once

#include "QVZREngineIndexObserver.h"
#include "QVZRObserverClock.h"

#include <QObject>

class QVMetadataQuery;

class QVZRMetadataQueryObserver : public QVZREngineIndexObserver
{
public:
    // Seconds between the last update and the request.
    static constexpr double UpdateDelay = 2.0;

    static std::shared_ptr<QVZRMetadataQueryObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                               std::shared_ptr<QVMetadataQuery> query);

    // The observer of any query that posts QVMetadataQueryDidUpdateNotification
    // with itself as sender; its owner starts and stops it.
    static std::shared_ptr<QVZRMetadataQueryObserver> observerOfSender(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                       const void *sender);

    QVZRMetadataQueryObserver(const std::shared_ptr<QVZRIndexingRule> &rule, std::shared_ptr<QVMetadataQuery> query);
    ~QVZRMetadataQueryObserver() override;

    static QString staticClassName() { return QStringLiteral("QVZRMetadataQueryObserver"); }
    QString className() const override { return staticClassName(); }

    // One update of the query (the notification calls it).
    void queryDidUpdate();
    // Stops the query and ends the registration; a pending request still runs.
    void invalidate() override;

private:
    void listenTo(const void *sender);

    std::shared_ptr<QVMetadataQuery> m_metadataQuery;
    QVZRObserverClock::TimerPtr m_pending;
    QObject m_context;
};
