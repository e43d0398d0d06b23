/*
 * Looks up every key in one fixed string table.
 */
#include "QVZRShellStrings.h"

#include "QVLocalization.h"

namespace zinnor {

QString QVZRShellString(const QString &key)
{
    return QVLocalizedStringFromTable(key, QStringLiteral("Application"));
}

} // namespace zinnor
