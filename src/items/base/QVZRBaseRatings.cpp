#include "QVZRBaseRatings.h"

#include "QVFileType.h"

namespace zinnor {

float QVZRPathItemBaseRating(const QString &itemType, bool essential)
{
    using namespace QVZRBaseRating;
    // The tokens are compared by value: a token that was not interned still rates right.
    if (itemType == QVFileTypeApplication)
        return essential ? essentialApplication : application;
    if (itemType == QVFileTypeFolder)
        return essential ? essentialFolder : folder;
    if (itemType == QVFileTypeExecutable)
        return executable;
    if (QVFileTypeIsVolume(itemType))
        return volume;
    if (itemType == QLatin1String("h"))
        return headerFile;
    if (itemType.startsWith(QLatin1String("htm")))
        return htmlFile;
    if (QVFileTypeIsAppleScript(itemType))
        return scriptFile;
    return document;
}

} // namespace zinnor
