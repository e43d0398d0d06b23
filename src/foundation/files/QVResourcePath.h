// Where the foundation library finds the application's bundle resources
// (the entity table of the HTML reader, for example). One function, so that
// every reader of resources looks in the same place.
#pragma once

#include <QString>

namespace zinnor {

// The path of the resource "<name>.<extension>" among the application's
// resources, or an empty string when there is no such file. The resources are
// the resource bundle's (see QVBundle).
QString QVResourcePath(const QString &name, const QString &extension);

} // namespace zinnor
