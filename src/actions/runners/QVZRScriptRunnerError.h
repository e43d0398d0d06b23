// The errors of the script runners (domain "QVZRScriptRunnerErrorDomain"),
// which the script action shows in its run-error alert. Their texts come
// from the string table "ScriptRunner"; a script error (4) and a failed
// conversion (7) may carry their own message instead.
#pragma once

#include "QVError.h"

#include <QString>
#include <QVariantMap>

namespace zinnor {

inline const QString QVZRScriptRunnerErrorDomain = QStringLiteral("QVZRScriptRunnerErrorDomain");
// The user-info keys of a runner error.
inline const QString QVUnderlyingErrorKey = QStringLiteral("NSUnderlyingError");
inline const QString QVLocalizedRecoverySuggestionErrorKey = QStringLiteral("NSLocalizedRecoverySuggestion");

enum QVZRScriptRunnerErrorCode : qint64 {
    QVZRScriptRunnerErrorCodeSignatureNotSatisfying = 1,
    QVZRScriptRunnerErrorInvalidScript = 2,
    QVZRScriptRunnerErrorRunPreparationsFailed = 3,
    QVZRScriptRunnerErrorScriptError = 4,
    QVZRScriptRunnerErrorFileNotFound = 5,
    QVZRScriptRunnerErrorUnsupportedScriptType = 6,
    QVZRScriptRunnerErrorScriptResultConversionFailed = 7,
    QVZRScriptRunnerErrorXPCConnectionInterrupted = 8,
};

namespace QVZRScriptRunnerError {

inline QString localizationTable()
{
    return QStringLiteral("ScriptRunner");
}
// A key of the "ScriptRunner" table.
QString localizeString(const QString &key);

// The error of the code; its description from the table (codes 4 and 7:
// the message when there is one).
QVError errorWithCode(qint64 code, const QString &message = QString());
// The same with an underlying error (its description in the user info).
QVError errorWithCode(qint64 code, const QVError &underlyingError);
// A script error (4) with the message.
QVError errorWithScriptErrorMessage(const QString &message);
// A script error whose message is the table's text of the key with "%@"
// replaced by the argument.
QVError errorWithScriptErrorKey(const QString &key, const QString &argument = QString());

} // namespace QVZRScriptRunnerError

} // namespace zinnor
