// The error of a rule whose data file (another application's bookmarks,
// history or reading list) exists but cannot be read. Such rules answer it
// from indexUpdatePreconditionError(), and the rule base presents it once
// before the scan. There is nothing the program could switch on for the user
// here, so the error carries one button that only dismisses it.
#pragma once

#include "QVError.h"

namespace zinnor {

inline const QString QVZRReadAccessCheckErrorDomain = QStringLiteral("QVZRFullDiskAccessCheckErrorDomain");
inline const QString QVZRLocalizedRecoverySuggestionErrorKey = QStringLiteral("NSLocalizedRecoverySuggestion");
inline const QString QVZRLocalizedRecoveryOptionsErrorKey = QStringLiteral("NSLocalizedRecoveryOptions");

class QVZRReadAccessCheck
{
public:
    QVZRReadAccessCheck() = delete;

    // A null error when no file is at the path (nothing to index is no read
    // problem) or when it can be read; otherwise the error naming the rule.
    static QVError checkReadAccessWithPath(const QString &path, const QString &ruleName);
};

} // namespace zinnor
