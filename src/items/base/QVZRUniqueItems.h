// Lists each item of a list once: items that share an identifier (one file
// found by two rules) stand for one thing, and the first of them in the list
// keeps its place. The window's search passes every result of every
// keystroke through it.
#pragma once

#include "QVZRItem.h"

namespace zinnor {

// The items with each identifier once, the first item of each identifier in
// its place, in order; null items are left out. Main thread only: it keeps
// its look-up table from call to call.
QVZRItemList QVZRUniqueItems(QVZRItemList items);

} // namespace zinnor
