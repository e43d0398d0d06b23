// The base of the indexing engine's index observers: each watches the source
// of one indexing rule (folders, a preferences file, other applications,
// volumes, notifications) and asks the rule for a rescan when it changes. The
// engine's observer factory makes them for the rules; the rule keeps them
// while it is observed and invalidates them when observation stops.
//
// An observer holds its rule weakly (the rule owns its observers). Requests
// go through the rule's updateIndexForReason(), which queues a scan when the
// rule meets its requirements. Main thread, unless a kind says otherwise.
#pragma once

#include "QVZRIndexObserver.h"

#include <QString>
#include <memory>

namespace zinnor {

class QVZRIndexingRule;

class QVZREngineIndexObserver : public QVZRIndexObserver, public std::enable_shared_from_this<QVZREngineIndexObserver>
{
public:
    explicit QVZREngineIndexObserver(const std::shared_ptr<QVZRIndexingRule> &rule);

    // The class name; it names the observer in its rescan reasons.
    static QString staticClassName() { return QStringLiteral("QVZRIndexObserver"); }
    virtual QString className() const { return staticClassName(); }

    std::shared_ptr<QVZRIndexingRule> indexingRule() const { return m_indexingRule.lock(); }

    // Asks the rule for a rescan; nothing when the rule is gone.
    void updateIndexForReason(const QString &reason) const;
    // "<class name without QVZR> detected change in <description>".
    void updateIndexDueToChangeInDataSource(const QString &description) const;
    // The same for "data source".
    void updateIndex() const;

    // The class name as it stands in reasons: without a leading "QVZR".
    static QString reasonName(const QString &className);

private:
    std::weak_ptr<QVZRIndexingRule> m_indexingRule;
};

} // namespace zinnor
