// Two conveniences of the index window's tables: giving one column the
// width the others leave, and collapsing an outline to its top level.
// Main thread only.
#pragma once

class QTableView;
class QTreeView;

namespace zinnor {

// When the column is one of the table's, it takes the width of the viewport
// that the other columns leave (at least the header's minimum section size).
void QVSizeColumnToFit(QTableView *table, int column);
// Collapses every top-level item that has children, with all its children.
void QVCollapseAllItems(QTreeView *outline);

} // namespace zinnor
