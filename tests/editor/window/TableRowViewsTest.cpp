// The custom table's row views: asked of the delegate for every row the
// model shows, at a reset and at an insertion.
#include "QVZRCustomMenuAndDrawingTableView.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

struct RowViewDelegate : QVZRCustomMenuAndDrawingTableViewDelegate
{
    QWidget *tableViewRowViewForRow(QTableView *, int row) override
    {
        asked << row;
        if (row == skippedRow)
            return nullptr;
        auto *view = new QWidget;
        view->setObjectName(QStringLiteral("row%1").arg(row));
        return view;
    }
    QList<int> asked;
    int skippedRow = -1;
};

TEST(TableRowViews, DelegateGivesAViewForEveryRowShown)
{
    QStandardItemModel model(3, 1);
    QVZRCustomMenuAndDrawingTableView table;
    RowViewDelegate delegate;
    delegate.skippedRow = 1;
    table.setTableDelegate(&delegate);
    table.setModel(&model);
    EXPECT_EQ(delegate.asked, (QList<int>{0, 1, 2}));
    ASSERT_TRUE(table.rowView(0));
    EXPECT_EQ(table.rowView(0)->objectName(), QStringLiteral("row0"));
    EXPECT_EQ(table.rowView(1), nullptr); // the table's own drawing
    EXPECT_EQ(table.rowView(3), nullptr);
    EXPECT_EQ(table.rowView(-1), nullptr);

    // A row inserted in the middle gets its own view; the others keep theirs.
    delegate.asked.clear();
    delegate.skippedRow = -1;
    QWidget *first = table.rowView(0);
    model.insertRow(1);
    EXPECT_EQ(delegate.asked, QList<int>{1});
    EXPECT_EQ(table.rowView(0), first);
    ASSERT_TRUE(table.rowView(1));
    EXPECT_EQ(table.rowView(1)->objectName(), QStringLiteral("row1"));
    EXPECT_EQ(table.rowView(3)->objectName(), QStringLiteral("row2"));
}

TEST(TableRowViews, WithoutDelegateNoRowViews)
{
    QStandardItemModel model(2, 1);
    QVZRCustomMenuAndDrawingTableView table;
    table.setModel(&model);
    EXPECT_EQ(table.rowView(0), nullptr);
    EXPECT_EQ(table.rowView(1), nullptr);
}

} // namespace

} // namespace zinnor
