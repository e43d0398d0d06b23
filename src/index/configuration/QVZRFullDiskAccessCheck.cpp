/*
 * Tries to read a rule's path and, when that fails, builds a localized error that names the rule
 * and carries a recovery suggestion and one recovery option.
 */
#include "QVZRFullDiskAccessCheck.h"

#include "QVLocalization.h"

#include <QFile>
#include <QFileInfo>

QVError QVZRFullDiskAccessCheck::checkFullDiskAccessWithPath(const QString &path, const QString &ruleName)
{
    const QFileInfo info(path);
    // An empty or nonexistent path gives the same default-constructed error as a readable one, so
    // absence is not reported as denied access.
    if (path.isEmpty() || !info.exists())
        return {};
    // Asked by opening, not by permission bits: access control lists and
    // confinement decide as well.
    if (info.isDir() ? info.isReadable() : QFile(path).open(QIODevice::ReadOnly))
        return {};
    const QString table = QStringLiteral("FullDiskAccessCheck");
    // Each "%@" becomes the rule name, wherever the translation puts it.
    const QString description = QVLocalizedStringFromTable(QStringLiteral("_descriptionFormat %@"), table)
                                    .replace(QLatin1String("%@"), ruleName);
    return QVError(QVZRFullDiskAccessCheckErrorDomain, 0, description,
                   {{QVZRLocalizedRecoverySuggestionErrorKey,
                     QVLocalizedStringFromTable(QStringLiteral("_recoverySuggestion"), table)},
                    {QVZRLocalizedRecoveryOptionsErrorKey,
                     QStringList{QVLocalizedStringFromTable(QStringLiteral("_recoveryOption0"), table)}}});
}
