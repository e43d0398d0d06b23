/*
 * Supplies the network locations rule with its icon, its availability and an observer that turns
 * changes in the list of connections into index updates.
 */
#include "QVZRNetworkLocationsRule.h"

#include "QVNetworkConnections.h"
#include "QVZRIndexObserver.h"

namespace zinnor {

namespace {

// Asks the rule for a new scan when the network service's list changes.
class ConnectionListObserver : public QVZRIndexObserver
{
public:
    explicit ConnectionListObserver(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        // Held weakly so that the connection doesn't keep the rule alive; once the rule is gone,
        // lock() gives null and the signal has no effect.
        std::weak_ptr<QVZRIndexingRule> weakRule = rule;
        QObject::connect(&m_observer, &QVNetworkConnectionsObserver::connectionsChanged, &m_observer, [weakRule] {
            if (const auto rule = weakRule.lock())
                rule->updateIndexForReason(QStringLiteral("network connections changed"));
        });
    }
    // Cuts every connection of the signal source, so no update request follows even while the
    // observer object still exists.
    void invalidate() override { QObject::disconnect(&m_observer, nullptr, nullptr, nullptr); }

private:
    QVNetworkConnectionsObserver m_observer;
};

} // namespace

QString QVZRNetworkLocationsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("NetworkTemplate");
}

bool QVZRNetworkLocationsRule::isAvailable() const
{
    return QVNetworkConnections::isAvailable();
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRNetworkLocationsRule::indexObservers()
{
    return {std::make_shared<ConnectionListObserver>(std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this()))};
}

} // namespace zinnor
