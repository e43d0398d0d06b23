// Running a set of animations together with something to do when they have
// all ended: the main window's resizing, fades of panels and the result
// list's changes. Main thread only.
#pragma once

#include <functional>

class QParallelAnimationGroup;

namespace zinnor {

// Makes a group, lets the block add its animations, starts it, and calls the
// completion (if any) once the group has finished; the group deletes itself
// then. A block that adds nothing finishes at once.
void runAnimations(const std::function<void(QParallelAnimationGroup &group)> &animations,
                   std::function<void()> completion = {});

} // namespace zinnor
