// The colours Orvelle's own controls share: the accent of links, suffixes,
// the selected tab and the filter's choices. Main thread only.
#pragma once

#include <QColor>

namespace zinnor {

inline QColor QVZREditorAccentColor()
{
    return QColor(60, 153, 252);
}

} // namespace zinnor
