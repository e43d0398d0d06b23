/*
 * Maps a saved connection to an item whose locator is the key for switching to it. Opening hands
 * that locator to the network service, and revealing opens the settings pane instead, without
 * naming the connection. Both report failure through their response code.
 */
#include "QVZRNetworkLocationItem.h"

#include "QVLocalization.h"
#include "QVNetworkConnections.h"
#include "QVSystemSettings.h"
#include "QVZRItemsLogging.h"

namespace zinnor {

std::shared_ptr<QVZRNetworkLocationItem>
QVZRNetworkLocationItem::networkLocationItem(const std::shared_ptr<QVZRObject> &parent, const QString &uuid,
                                             const QString &name)
{
    // The uuid becomes the locator and only the name reaches the constructor, so activation does
    // not depend on the name.
    return QVZRItem::create<QVZRNetworkLocationItem>(parent, uuid, name);
}

QString QVZRNetworkLocationItem::searchSuffix() const
{
    return localizedCategoryName();
}

QString QVZRNetworkLocationItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Switch Location"));
}

QVZRActionResponse QVZRNetworkLocationItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                 const std::shared_ptr<QVZRItem> &argument,
                                                                 QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(items)
    if (argument)
        return QVZRActionResponseFailed;
    // A true result leads to hiding the application, while a failure leaves it visible.
    if (!QVNetworkConnections::activateConnection(resourceLocator()))
        return QVZRActionResponseFailed;
    return QVZRActionResponseDoneHideApplication;
}

QVZRActionResponse QVZRNetworkLocationItem::revealWithOptions(QVZRLaunchOptions options)
{
    Q_UNUSED(options)
    QVError error;
    // The error is filled in for the log only; the caller sees just the failed response.
    if (!QVOpenSystemSettingsPane(QVSystemSettings(QVSystemSettings::Pane::network), &error)) {
        qCInfo(lcItems).noquote() << error.localizedDescription();
        return QVZRActionResponseFailed;
    }
    return QVZRActionResponseDone;
}

QString QVZRNetworkLocationItem::revealActionName() const
{
    // The text is looked up with its "@@Settings" marker still in place, because the marker is
    // part of the lookup key. The terms are then replaced in the string itself.
    QString name = QVLocalizedString(QStringLiteral("Show in Network @@Settings"));
    QVReplaceSettingsTerms(name);
    return name;
}

} // namespace zinnor
