/*
 * Turns an error code into a QVError whose text is the given message or, without one, the code's
 * localized description.
 */
#include "QVZRComponentManagerError.h"

#include "QVLocalization.h"

namespace zinnor {

QString QVZRComponentManagerError::descriptionForCode(qint64 code)
{
    static const char *const keys[] = {
        "errorDescription_InvalidComponent",       "errorDescription_FileOperationError",
        "errorDescription_ExtractOperationError",  "errorDescription_InvalidInfoPlistError",
        "errorDescription_InvalidSourcePathError", "errorDescription_GeneralError",
    };
    // Code n uses keys[n - 1], so the keys must keep the order of the enum. Any other code, 0 and
    // negatives included, gets the generic text: 7 gives "Unknown Error (7)."
    if (code >= 1 && code <= 6)
        return QVLocalizedStringFromTable(QString::fromLatin1(keys[code - 1]), localizationTable());
    return QVLocalizedStringFromTable(QStringLiteral("Unknown Error (%ld)."), localizationTable())
        .replace(QStringLiteral("%ld"), QString::number(code));
}

QVError QVZRComponentManagerError::errorWithCode(qint64 code, const QString &message)
{
    QVariantMap userInfo;
    if (!message.isEmpty())
        userInfo.insert(QStringLiteral("NSLocalizedDescription"), message);
    return QVError(domain(), code, message.isEmpty() ? descriptionForCode(code) : message, userInfo);
}

} // namespace zinnor
