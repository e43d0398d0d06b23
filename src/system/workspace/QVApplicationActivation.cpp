#include "QVApplicationActivation.h"

namespace zinnor {

void QVActivateFromFrontmostApplication(const QVProcessPtr &process)
{
    // The window manager decides about focus stealing itself; the request is
    // the same whichever application is in front.
    if (process)
        process->activateAndHideOtherApplications(false);
}

} // namespace zinnor
