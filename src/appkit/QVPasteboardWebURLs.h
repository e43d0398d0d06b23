// Links with their titles on a pasteboard ("WebURLsWithTitlesPboardType"):
// a property list of two arrays, the URL strings and their titles, under
// the program's own MIME type; a browser's link drag ("text/x-moz-url",
// lines of URL and title) is read as the same. Read by the item factories
// and the custom search templates' paste, written by URL items.
#pragma once

#include "QVPasteboard.h"

#include <QVariant>

namespace zinnor {

inline const QString QVPasteboardTypeWebURLsWithTitles = QStringLiteral("WebURLsWithTitlesPboardType");

bool containsWebURLsWithTitles(const QVPasteboard &pasteboard);
// The property list [[URLs], [titles]] as it is stored (checked by the
// reader's callers); a null value when there is none.
QVariant webURLsWithTitles(const QVPasteboard &pasteboard);

} // namespace zinnor
