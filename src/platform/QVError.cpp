/*
 * Builds error values from errno codes and from files that failed to open, and formats them as
 * text.
 */
#include "QVError.h"

#include <QFile>
#include <cstring>

namespace zinnor {

QString QVError::toString() const
{
    if (isNull())
        return QStringLiteral("no error");
    return QStringLiteral("%1 %2: %3").arg(m_domain).arg(m_code).arg(m_description);
}

QVError QVPOSIXError(int code, const QString &path)
{
    return QVError(QVPOSIXErrorDomain, code, QString::fromLocal8Bit(strerror(code)), {{QVFilePathErrorKey, path}});
}

QVError QVFileReadError(const QFile &file)
{
    const QString path = file.fileName();
    // Existence is tested now, not when the open failed, so a file removed in between is reported
    // as missing.
    if (!file.exists())
        return QVError(QVFileErrorDomain, QVFileNoSuchFileError,
                       QStringLiteral("The file “%1” doesn’t exist.").arg(path), {{QStringLiteral("path"), path}});
    // One arg() call fills both places, so a "%2" within the path is not replaced.
    return QVError(QVFileErrorDomain, QVFileReadUnknownError,
                   QStringLiteral("The file “%1” couldn’t be read: %2.").arg(path, file.errorString()),
                   {{QStringLiteral("path"), path}});
}

} // namespace zinnor
