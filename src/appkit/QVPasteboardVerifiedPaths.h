// The files a pasteboard stands for, checked: its file URLs, or text whose
// every non-empty line names an existing absolute path (a list of paths
// copied from a terminal or a file manager's "copy path"). Each line is
// trimmed, loses quotes around it and has a leading "~" expanded; a path that
// does not exist as written is tried once more with its backslash escapes
// read as a shell reads them ("My\ File"). Nothing is run, nothing else is
// expanded, and links are not resolved. Read by the item factories when
// text or files are pasted or dropped.
#pragma once

#include "QVPasteboard.h"

#include <QStringList>
#include <optional>

namespace zinnor {

// The paths, or nothing when the pasteboard holds neither form.
std::optional<QStringList> verifiedPaths(const QVPasteboard &pasteboard);

// The existing absolute paths that the text's non-empty lines name, in their
// order without duplicates; nothing when the text has no such line or any
// line names no existing absolute path.
std::optional<QStringList> verifiedPathsOfText(const QString &text);

} // namespace zinnor
