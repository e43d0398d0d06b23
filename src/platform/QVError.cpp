#include "QVError.h"

QString QVError::toString() const
{
    if (isNull())
        return QStringLiteral("no error");
    return QStringLiteral("%1 %2: %3").arg(m_domain).arg(m_code).arg(m_description);
}
