#include "QVZRCloudFolderDescriptions.h"

namespace {

QVZRCloudFolderDescriptions::Describer &installed()
{
    static QVZRCloudFolderDescriptions::Describer describer;
    return describer;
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
