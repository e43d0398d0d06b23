/*
 * Looks the proxy's name up in the string table at each call and stores nothing.
 */
#include "QVZRCurrentSafariPageProxy.h"

#include "QVLocalization.h"

namespace zinnor {

QString QVZRCurrentSafariPageProxy::originalName() const
{
    return QVLocalizedStringFromTable(QStringLiteral("Current Safari Page"), QStringLiteral("Proxies"));
}

} // namespace zinnor
