// The files a pasteboard stands for, checked: its file URLs, or text whose
// every non-empty line is an existing absolute path (a list of paths copied
// from a terminal). Nothing is run and nothing is resolved. Read by the item
// factories when text or files are pasted or dropped.
#pragma once

#include "QVPasteboard.h"

#include <QStringList>
#include <optional>

// The paths, or nothing when the pasteboard holds neither form.
std::optional<QStringList> verifiedPaths(const QVPasteboard &pasteboard);
