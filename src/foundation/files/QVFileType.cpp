/*
 * Sorts file-type strings into applications, volumes, containers and scripts by exact comparison,
 * so extensions must arrive in lower case and type codes with their quotes.
 */
#include "QVFileType.h"

namespace zinnor {

bool QVFileTypeIsApplication(const QString &fileType)
{
    return fileType == QVFileTypeApplication;
}

bool QVFileTypeIsVolume(const QString &fileType)
{
    return fileType == QVFileTypeRemovableVolume || fileType == QVFileTypeVolume;
}

bool QVFileTypeIsContainer(const QString &fileType)
{
    // Whatever passes QVFileTypeIsVolume passes here too; "<application>" does not.
    return fileType == QVFileTypeRemovableVolume || fileType == QVFileTypeVolume || fileType == QVFileTypeFramework
        || fileType == QVFileTypeApplicationsFolder || fileType == QVFileTypeFolder;
}

bool QVFileTypeIsAppleScript(const QString &fileType)
{
    return fileType == QLatin1String("scpt") || fileType == QLatin1String("scptd")
        || fileType == QLatin1String("applescript") || fileType == QLatin1String("'osas'");
}

} // namespace zinnor
