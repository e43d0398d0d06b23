// The scan of the saved network connections (QVNetworkConnections): one
// network location item per Wi-Fi network, wired profile, VPN, WireGuard
// tunnel or mobile connection, parent the network locations rule. Only the
// connections' names, identifiers and kinds are read.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRNetworkLocationScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZRNetworkLocationScanner"); }
    QString className() const override { return staticClassName(); }
    // Without the network service: no items, success (the rule is not
    // available then). A service that fails to answer: failure, so that
    // the rule keeps its items.
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

} // namespace zinnor
