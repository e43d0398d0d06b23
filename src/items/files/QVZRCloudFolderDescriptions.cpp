#include "QVZRCloudFolderDescriptions.h"

namespace zinnor {

namespace {

QVZRCloudFolderDescriptions::Describer &installed()
{
    static QVZRCloudFolderDescriptions::Describer describer;
    return describer;
}

QVZRCloudFolderDescriptions::Namer &installedNamer()
{
    static QVZRCloudFolderDescriptions::Namer namer;
    return namer;
}

} // namespace

void QVZRCloudFolderDescriptions::setDescriber(Describer describer)
{
    installed() = std::move(describer);
}

QString QVZRCloudFolderDescriptions::descriptionForPath(const QString &path)
{
    return installed() ? installed()(path) : QString();
}

void QVZRCloudFolderDescriptions::setNamer(Namer namer)
{
    installedNamer() = std::move(namer);
}

QString QVZRCloudFolderDescriptions::folderNameForPath(const QString &path)
{
    return installedNamer() ? installedNamer()(path) : QString();
}

} // namespace zinnor
