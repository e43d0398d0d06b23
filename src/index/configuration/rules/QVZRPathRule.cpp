#include "QVZRPathRule.h"

namespace zinnor {

QString QVZRPathRule::path() const
{
    return QString();
}

QStringList QVZRPathRule::paths() const
{
    // A rule without a path observes nothing.
    const QString rulePath = path();
    return rulePath.isEmpty() ? QStringList() : QStringList{rulePath};
}

QStringList QVZRPathRule::observedPaths() const
{
    return paths();
}

} // namespace zinnor
