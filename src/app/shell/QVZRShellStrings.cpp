#include "QVZRShellStrings.h"

#include "QVLocalization.h"

QString QVZRShellString(const QString &key)
{
    return QVLocalizedStringFromTable(key, QStringLiteral("Application"));
}
