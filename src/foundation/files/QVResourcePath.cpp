/*
 * Asks the resource bundle for the path; without a bundle the result is null.
 */
#include "QVResourcePath.h"

#include "QVBundle.h"

namespace zinnor {

QString QVResourcePath(const QString &name, const QString &extension)
{
    const auto bundle = QVBundle::resourceBundle();
    return bundle ? bundle->pathForResource(name, extension) : QString();
}

} // namespace zinnor
