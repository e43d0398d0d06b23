// The component editor's own errors: one domain, codes 1 to 21, texts from
// the editor's string table "Orvelle". The editor window tells them from the
// platform's file errors: a field's error carries the value the field shows
// again when the user discards the change.
#pragma once

#include "QVError.h"

namespace zinnor {

inline const QString QVZRComponentEditorErrorDomain = QStringLiteral("QVZRComponentEditorErrorDomain");
// The value the edited field shows again when the change is discarded.
inline const QString kQVZRComponentEditorErrorRecoveryValueKey
    = QStringLiteral("kQVZRComponentEditorErrorRecoveryValueKey");
// A key or file name put into the description.
inline const QString kQVZRComponentEditorErrorAdditionalInfoKey
    = QStringLiteral("kQVZRComponentEditorErrorAdditionalInfoKey");
// A message that replaces the code's own text (the platform's key).
inline const QString QVLocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
inline const QString QVLocalizedRecoverySuggestionKey = QStringLiteral("NSLocalizedRecoverySuggestion");

enum QVZRComponentEditorErrorCode : qint64 {
    QVZRComponentEditorErrorRequiredValueMissing = 1,
    QVZRComponentEditorErrorInvalidBundleIdentifier = 2,
    QVZRComponentEditorErrorInvalidBundleIdentifierCharacter = 3,
    QVZRComponentEditorErrorBundleIdentifierZeroLength = 4,
    QVZRComponentEditorErrorBundleIdentifierNotYetSet = 5,
    QVZRComponentEditorErrorBundleIdentifierTemplatePrefix = 6,
    QVZRComponentEditorErrorBundleIdentifierNotUnique = 7,
    QVZRComponentEditorErrorBundleIdentifierPrefixTemplatePrefix = 8,
    QVZRComponentEditorErrorInvalidBundleName = 9,
    QVZRComponentEditorErrorInvalidEmailAddress = 10,
    QVZRComponentEditorErrorInvalidFileName = 11,
    QVZRComponentEditorErrorInvalidTwitterHandle = 12,
    QVZRComponentEditorErrorFileNotFound = 13,
    QVZRComponentEditorErrorFileAlreadyExists = 14,
    QVZRComponentEditorErrorUnableToReadFile = 15,
    QVZRComponentEditorErrorTemporaryFolderAccess = 16,
    QVZRComponentEditorErrorNotAnImage = 17,
    QVZRComponentEditorErrorAddressBookAccessNotGranted = 18,
    QVZRComponentEditorErrorOpenFileNotFound = 19,
    QVZRComponentEditorErrorOpenFileInvalidType = 20,
    QVZRComponentEditorErrorOpenFileInvalidBundle = 21,
};

namespace QVZRComponentEditorError {

QString localizationTable();
// An error of the editor's domain; its description is made at once from the
// code and the user information (below).
QVError errorWithCode(qint64 code, const QVariantMap &userInfo = {});
// The message (looked up in the table) replaces the code's text; a null
// message gives no user information.
QVError errorWithCode(qint64 code, const QString &message);
// Code 1 or 14 naming a key or file name.
QVError errorWithCode(qint64 code, const QVariantMap &userInfo, const QString &additionalInfo);

// The description of an error of the editor's domain: a stored message
// through the table; codes 1 and 14 with additional information in their
// formats; codes 1 to 21 their own text; any other code the generic text.
QString localizedDescription(qint64 code, const QVariantMap &userInfo);
// What to do about codes 19 to 21; for any other error the suggestion it
// carries, or an empty string.
QString localizedRecoverySuggestion(const QVError &error);
// The value a field shows again, or a null string when there is none.
QString recoveryValue(const QVError &error);

} // namespace QVZRComponentEditorError

} // namespace zinnor
