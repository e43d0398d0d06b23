// The rule of the saved network connections (QVNetworkConnections), read by
// QVZRNetworkLocationScanner. Without the desktop's network service it is
// not available. It rescans when the service adds or removes a connection.
// One per configuration.
#pragma once

#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRNetworkLocationsRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRNetworkLocationsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Network Locations"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRNetworkLocationScanner"); }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-network-locations"); }
    bool isAvailable() const override;
    QStringList observedPaths() const override { return {}; }
    // An observer of the service's NewConnection and ConnectionRemoved.
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
};

} // namespace zinnor
