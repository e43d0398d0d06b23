/*
 * Sizes one table column from the header's current total length, and collapses a tree by walking
 * its model recursively. Both return without effect when the view or its model is missing.
 */
#include "QVTableViewExtensions.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

namespace zinnor {

void QVSizeColumnToFit(QTableView *table, int column)
{
    if (!table || !table->model() || column < 0 || column >= table->model()->columnCount())
        return;
    QHeaderView *header = table->horizontalHeader();
    const int others = header->length() - header->sectionSize(column);
    // With a viewport of 500, a header of 600 and this column at 200, the others take 400 and the
    // column gets 100.
    header->resizeSection(column, std::max(header->minimumSectionSize(), table->viewport()->width() - others));
}

namespace {

void collapseWithChildren(QTreeView *outline, const QModelIndex &index)
{
    const QAbstractItemModel *model = outline->model();
    const int rows = model->rowCount(index);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = model->index(row, 0, index);
        if (model->hasChildren(child))
            collapseWithChildren(outline, child);
    }
    // Descendants are collapsed too because a tree view remembers their expanded state: otherwise
    // reopening this item would show them still open.
    outline->collapse(index);
}

} // namespace

void QVCollapseAllItems(QTreeView *outline)
{
    if (!outline || !outline->model())
        return;
    const QAbstractItemModel *model = outline->model();
    const int rows = model->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex item = model->index(row, 0);
        if (model->hasChildren(item))
            collapseWithChildren(outline, item);
    }
}

} // namespace zinnor
