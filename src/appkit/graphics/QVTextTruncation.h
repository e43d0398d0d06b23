// A string cut to a width exactly as one line of text in a font shows it:
// the item names of the result list, the paths of the index window and the
// titles of notifications. Main thread only (fonts).
#pragma once

#include <QFont>
#include <QString>

namespace zinnor {

// The string as drawn on one line of the width in the font: unchanged when it
// fits; else cut with "…" at the end (Qt::ElideRight), the start
// (Qt::ElideLeft) or in the middle (Qt::ElideMiddle), or shown whole and
// clipped (Qt::ElideNone). What is too narrow even for two characters and the
// ellipsis becomes "…" when the ellipsis fits the width, else "".
QString truncatedString(const QString &string, Qt::TextElideMode mode, qreal width, const QFont &font);

} // namespace zinnor
