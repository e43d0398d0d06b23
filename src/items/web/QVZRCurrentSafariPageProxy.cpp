#include "QVZRCurrentSafariPageProxy.h"

#include "QVLocalization.h"

QString QVZRCurrentSafariPageProxy::originalName() const
{
    return QVLocalizedStringFromTable(QStringLiteral("Current Safari Page"), QStringLiteral("Proxies"));
}
