/*
 * Resolves a variable to a folder with a single test, since an unset variable reads as an empty
 * string, which is not an absolute path either.
 */
#include "QVXDGBaseFolder.h"

#include <QDir>

namespace zinnor {

QString QVXDGBaseFolder(const char *variable, const QString &relativeToHome)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QDir::homePath() + u'/' + relativeToHome;
}

} // namespace zinnor
