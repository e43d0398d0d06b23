/*
 * Builds the editor's errors so that each QVError leaves with its text already settled. Two of the
 * errorWithCode() overloads pack a message or a name into the user information and hand it to the
 * one that takes only a map, which gets the description from localizedDescription(). Recovery
 * suggestions and recovery values are read later from the finished error, so the user information
 * has to travel with it.
 */
#include "QVZRComponentEditorError.h"

#include "QVZROrvelleLocations.h"

namespace zinnor {

namespace {

QString lookUp(const QString &key)
{
    return QVZROrvelleLocalizedString(key, QVZRComponentEditorError::localizationTable());
}

// The index is the code minus 1, so the list must keep the order of the enum: code 14 gives
// keys[13], the text for a file that already exists. Codes 19 to 21 share one text and differ in
// their recovery suggestion. Any other code gives null, which leads to the generic text.
const char *descriptionKey(qint64 code)
{
    static const char *const keys[] = {
        "errorDescription_RequiredValueMissing",
        "errorDescription_InvalidBundleIdentifier",
        "errorDescription_InvalidBundleIdentifierInvalidCharacter",
        "errorDescription_InvalidBundleIdentifierZeroLength",
        "errorDescription_InvalidBundleIdentifierNotYetSet",
        "errorDescription_InvalidBundleIdentifierBeginsWithTemplateBundleIdentifier",
        "errorDescription_InvalidBundleIdentifierNotUnique",
        "errorDescription_InvalidBundleIdentifierPrefixBeginsWithTemplateBundleIdentifier",
        "errorDescription_InvalidBundleName",
        "errorDescription_InvalidEmailAddress",
        "errorDescription_InvalidFileName",
        "errorDescription_InvalidTwitterHandle",
        "errorDescription_FileNotFound",
        "errorDescription_FileAlreadyExists",
        "errorDescription_UnableToReadFile",
        "errorDescription_TemporaryFolderAccess",
        "errorDescription_NotAnImage",
        "errorDescription_AddressBookAccessNotGranted",
        "errorDescription_OpenFile_Error",
        "errorDescription_OpenFile_Error",
        "errorDescription_OpenFile_Error",
    };
    if (code < 1 || code > 21)
        return nullptr;
    return keys[code - 1];
}

} // namespace

QString QVZRComponentEditorError::localizationTable()
{
    return QStringLiteral("Orvelle");
}

QString QVZRComponentEditorError::localizedDescription(qint64 code, const QVariantMap &userInfo)
{
    const QString message = userInfo.value(QVLocalizedDescriptionKey).toString();
    if (!message.isEmpty())
        return lookUp(message);
    const QString additional = userInfo.value(kQVZRComponentEditorErrorAdditionalInfoKey).toString();
    // The format is looked up before the name goes in, because the lookup key is the text with its
    // “%@”, not the text with a particular name.
    if (code == QVZRComponentEditorErrorRequiredValueMissing && !additional.isEmpty())
        return lookUp(QStringLiteral("The required key “%@” is missing.")).replace(QStringLiteral("%@"), additional);
    if (code == QVZRComponentEditorErrorFileAlreadyExists && !additional.isEmpty())
        return lookUp(QStringLiteral("An action with the filename “%@” already exists."))
            .replace(QStringLiteral("%@"), additional);
    if (const char *key = descriptionKey(code))
        return lookUp(QString::fromLatin1(key));
    return QStringLiteral("The operation couldn’t be completed. (%1 error %2.)")
        .arg(QVZRComponentEditorErrorDomain)
        .arg(code);
}

QVError QVZRComponentEditorError::errorWithCode(qint64 code, const QVariantMap &userInfo)
{
    return QVError(QVZRComponentEditorErrorDomain, code, localizedDescription(code, userInfo), userInfo);
}

QVError QVZRComponentEditorError::errorWithCode(qint64 code, const QString &message)
{
    QVariantMap userInfo;
    // A message that is empty but not null is stored, yet localizedDescription() passes over it
    // and goes on to the code's own text.
    if (!message.isNull())
        userInfo.insert(QVLocalizedDescriptionKey, message);
    return errorWithCode(code, userInfo);
}

QVError QVZRComponentEditorError::errorWithCode(qint64 code, const QVariantMap &userInfo,
                                                const QString &additionalInfo)
{
    QVariantMap info = userInfo;
    info.insert(kQVZRComponentEditorErrorAdditionalInfoKey, additionalInfo);
    return errorWithCode(code, info);
}

QString QVZRComponentEditorError::localizedRecoverySuggestion(const QVError &error)
{
    // Codes have a meaning only within their domain: error 20 of the POSIX domain must not get the
    // text about an invalid file type.
    if (error.domain() == QVZRComponentEditorErrorDomain) {
        switch (error.code()) {
        case QVZRComponentEditorErrorOpenFileNotFound:
            return lookUp(QStringLiteral("errorDescription_OpenFile_ActionNotFoundInformation"));
        case QVZRComponentEditorErrorOpenFileInvalidType:
            return lookUp(QStringLiteral("errorDescription_OpenFile_InvalidFileTypeInformation"));
        case QVZRComponentEditorErrorOpenFileInvalidBundle:
            return lookUp(QStringLiteral("errorDescription_OpenFile_InvalidBundleFormatInformation"));
        default:
            break;
        }
    }
    return error.userInfo().value(QVLocalizedRecoverySuggestionKey).toString();
}

// A stored empty string comes back empty but not null, so a caller can tell a field that was empty
// before from an error that carries no value.
QString QVZRComponentEditorError::recoveryValue(const QVError &error)
{
    const QVariant value = error.userInfo().value(kQVZRComponentEditorErrorRecoveryValueKey);
    return value.isValid() ? value.toString() : QString();
}

} // namespace zinnor
