/*
 * Collects the caller's animations into one parallel group owned by the application object until
 * it stops.
 */
#include "QVAnimationGroup.h"

#include <QCoreApplication>
#include <QParallelAnimationGroup>

namespace zinnor {

void runAnimations(const std::function<void(QParallelAnimationGroup &group)> &animations,
                   std::function<void()> completion)
{
    auto *group = new QParallelAnimationGroup(QCoreApplication::instance());
    if (animations)
        animations(*group);
    // Connected before start, because an empty group finishes inside start and its signal would be
    // missed.
    if (completion)
        QObject::connect(group, &QAbstractAnimation::finished, group, std::move(completion));
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace zinnor
