// The errors of component installation (domain
// "QVZRComponentManagerErrorDomain"): what went wrong, as the installation
// window tells the user. Codes: 1 not a component or nothing to install, 2 a
// file operation failed, 3 the archive could not be unpacked or was refused,
// 4 no readable Info.plist, 5 opened from its own installation folder, 6 the
// unpacked bundle is missing. The descriptions come from the string table
// "ComponentInstallation"; a message given at creation (why exactly) is
// shown in place of the code's text.
#pragma once

#include "QVError.h"

namespace zinnor {

enum QVZRComponentManagerErrorCode : qint64 {
    QVZRComponentManagerErrorInvalidComponent = 1,
    QVZRComponentManagerErrorFileOperation = 2,
    QVZRComponentManagerErrorExtractOperation = 3,
    QVZRComponentManagerErrorInvalidInfoPlist = 4,
    QVZRComponentManagerErrorInvalidSourcePath = 5,
    QVZRComponentManagerErrorGeneral = 6,
};

class QVZRComponentManagerError
{
public:
    QVZRComponentManagerError() = delete;

    static QString domain() { return QStringLiteral("QVZRComponentManagerErrorDomain"); }
    static QString localizationTable() { return QStringLiteral("ComponentInstallation"); }

    static QVError errorWithCode(qint64 code, const QString &message = QString());
    // The localized text of a code of the domain.
    static QString descriptionForCode(qint64 code);
};

} // namespace zinnor
