#include "QVZRTransmitRule.h"

#include "QVLocalization.h"

namespace zinnor {

QString QVZRTransmitRule::ruleIconName(const QVariant &) const
{
    return QStringLiteral("Transmit");
}

QString QVZRTransmitRule::localizedInvalidityInfo() const
{
    return QVLocalizedString(QStringLiteral(
        "Transmit is not available on this system; the FileZilla Sites rule lists the saved servers of FileZilla."));
}

} // namespace zinnor
