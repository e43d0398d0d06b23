// Network location items: one saved connection of the desktop's network
// service (a Wi-Fi network, a wired profile, a VPN...), found by its name or
// by its name followed by "Network Location". Opening brings it up; revealing
// shows the network settings. The locator is the connection's identifier,
// which stays when the connection is renamed. The network locations scanner
// makes them with the network locations rule as parent.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRNamedItem.h"

namespace zinnor {

class QVZRNetworkLocationItem : public QVZRNamedItem
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("NetworkLocations"); }
    // The connection's identifier and name.
    static std::shared_ptr<QVZRNetworkLocationItem>
    networkLocationItem(const std::shared_ptr<QVZRObject> &parent, const QString &uuid, const QString &name);

    using QVZRNamedItem::QVZRNamedItem;
    static QString staticClassName() { return QStringLiteral("QVZRNetworkLocationItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::networkLocationItem; }
    QString categoryName() const override { return QStringLiteral("Network Location"); }

    // "Network Location" in the user's language.
    QString searchSuffix() const override;
    QString openActionName() const override;
    // Asks the network service to connect; the application hides at once,
    // the connection comes up in the background. Fails without the service.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    bool canBeRevealed() const override { return true; }
    // The desktop's network settings.
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString revealActionName() const override;
};

} // namespace zinnor
