/*
 * Builds the QVError values that the script runners report, picking a localized description by
 * error code. The errorWithCode() that takes a message does the real work: the overload with an
 * underlying error calls it and rebuilds the result with user info, and the two script-error
 * helpers reach it with code 4. Nothing is stored between calls.
 */
#include "QVZRScriptRunnerError.h"

#include "QVLocalization.h"

namespace zinnor {

namespace QVZRScriptRunnerError {

QString localizeString(const QString &key)
{
    return QVLocalizedStringFromTable(key, localizationTable());
}

QVError errorWithCode(qint64 code, const QString &message)
{
    QString description;
    switch (code) {
    case QVZRScriptRunnerErrorCodeSignatureNotSatisfying:
        description = localizeString(QStringLiteral("errorDescription_CodeSignatureNotSatisfying"));
        break;
    case QVZRScriptRunnerErrorInvalidScript:
        description = localizeString(QStringLiteral("errorDescription_InvalidScript"));
        break;
    case QVZRScriptRunnerErrorRunPreparationsFailed:
        description = localizeString(QStringLiteral("errorDescription_RunPreparationsFailed"));
        break;
    case QVZRScriptRunnerErrorScriptError:
        // The caller's message wins over the table. An empty one falls back to the general text,
        // so errorWithScriptErrorMessage("") still gives a description.
        description = message.isEmpty() ? localizeString(QStringLiteral("errorDescription_ScriptError")) : message;
        break;
    case QVZRScriptRunnerErrorFileNotFound:
        description = localizeString(QStringLiteral("errorDescription_FileNotFound"));
        break;
    case QVZRScriptRunnerErrorUnsupportedScriptType:
        description = localizeString(QStringLiteral("errorDescription_UnsupportedScriptType"));
        break;
    case QVZRScriptRunnerErrorScriptResultConversionFailed:
        description = message.isEmpty()
            ? localizeString(QStringLiteral("errorDescription_ScriptResultConversionFailed"))
            : message;
        break;
    case QVZRScriptRunnerErrorXPCConnectionInterrupted:
        description = localizeString(QStringLiteral("errorDescription_XPCConnectionInterrupted"));
        break;
    // A code outside 1 to 8 has no table text. Its description is the message as given, which is
    // empty when the caller passed none.
    default:
        description = message;
        break;
    }
    return QVError(QVZRScriptRunnerErrorDomain, code, description);
}

QVError errorWithCode(qint64 code, const QVError &underlyingError)
{
    // The one-argument call picks the message overload, the one with a default argument. For codes
    // 4 and 7 the description is therefore the general text, and the underlying error shows up
    // only in the user info.
    QVError error = errorWithCode(code);
    if (underlyingError.isNull())
        return error;
    return QVError(error.domain(), error.code(), error.localizedDescription(),
                   {{QVUnderlyingErrorKey, underlyingError.toString()}});
}

QVError errorWithScriptErrorMessage(const QString &message)
{
    return errorWithCode(QVZRScriptRunnerErrorScriptError, message);
}

QVError errorWithScriptErrorKey(const QString &key, const QString &argument)
{
    QString message = localizeString(key);
    // Replaces each "%@" in the text. With the default argument the placeholder simply disappears.
    message.replace(QStringLiteral("%@"), argument);
    return errorWithScriptErrorMessage(message);
}

} // namespace QVZRScriptRunnerError

} // namespace zinnor
