/*
 * Makes one item for each saved network connection, or logs the error and lets its code decide
 * whether the scan counts as failed.
 */
#include "QVZRNetworkLocationScanner.h"

#include "QVNetworkConnections.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRNetworkLocationItem.h"

namespace zinnor {

bool QVZRNetworkLocationScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                           std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    QVError error;
    const std::optional<QList<QVNetworkConnection>> connections = QVNetworkConnections::savedConnections(&error);
    if (!connections) {
        qCInfo(lcIndexEngineScanners).noquote() << error.localizedDescription();
        // The message is logged either way, but only the "not available" code counts as an empty,
        // successful scan; every other error returns false.
        return error.code() == QVNetworkConnectionsNotAvailable;
    }
    for (const QVNetworkConnection &connection : *connections)
        addItem(QVZRNetworkLocationItem::networkLocationItem(indexingRule(), connection.uuid, connection.name));
    return true;
}

} // namespace zinnor
