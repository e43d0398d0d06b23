#include "QVZRReadAccessCheck.h"

#include "QVFileSystemNames.h"
#include "QVLocalization.h"
#include "QVRegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace zinnor {

QVError QVZRReadAccessCheck::checkReadAccessWithPath(const QString &path, const QString &ruleName)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    // Asked by opening, not by permission bits: access control lists and
    // confinement decide as well. Only a regular file is opened (opening a
    // FIFO blocks, opening a device may act); for anything else the
    // permissions answer.
    bool readable = false;
    if (info.isDir()) {
        readable = info.isReadable();
    } else if (const int fd = QVOpenRegularFile(path); fd >= 0) {
        ::close(fd);
        readable = true;
    } else {
        readable = !info.isFile() && ::access(QVEncodeFileName(path).constData(), R_OK) == 0;
    }
    if (readable)
        return {};
    const QString table = QStringLiteral("ReadAccessCheck");
    const QString description = QVLocalizedStringFromTable(QStringLiteral("_descriptionFormat %@"), table)
                                    .replace(QLatin1String("%@"), ruleName);
    return QVError(QVZRReadAccessCheckErrorDomain, 0, description,
                   {{QVZRLocalizedRecoverySuggestionErrorKey,
                     QVLocalizedStringFromTable(QStringLiteral("_recoverySuggestion"), table)},
                    {QVZRLocalizedRecoveryOptionsErrorKey,
                     QStringList{QVLocalizedStringFromTable(QStringLiteral("_recoveryOption0"), table)}}});
}

} // namespace zinnor
