// The table cells: where the image and the text go, the editor over the text
// alone, the image drawn in its square, the text centred vertically, and the
// highlighted text colour of an emphasized selected row.
#include "QVTableTextFieldCell.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// One flat colour lets a single pixel tell whether a point lies inside the image.
QPixmap solid(const QColor &colour, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

// Exposes the style option the delegate makes for an index.
class InspectableCell : public QVTableTextFieldCell
{
public:
    // initStyleOption() is protected in Qt's delegate, so a subclass is needed to call it and hand
    // back the result. The caller picks the state, which decides between the row's own colour and
    // the highlighted one.
    QStyleOptionViewItem optionFor(const QModelIndex &index, QStyle::State state) const
    {
        QStyleOptionViewItem option;
        option.state = state;
        // A fixed white keeps the expected colour independent of the palette of the desktop the
        // tests run on.
        option.palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
        initStyleOption(&option, index);
        return option;
    }
};

} // namespace

TEST(TableCells, ImageSquareAndTextRectangleFollowTheCellFrame)
{
    struct Case
    {
        QRectF frame;
        bool hasImage;
        QRectF image;
        QRectF text;
    };
    // The image is a square as high as the cell, 5 from its left, and the text starts 3 after it.
    // In the first row that is 5 + 20 + 3 = 28, leaving 200 - 28 = 172. In the second, 10 + 5 + 18
    // + 3 = 36, leaving 210 - 36 = 174. The image's y is rounded with halves away from zero, 40.5
    // to 41 and -40.5 to -41, while the text keeps the fraction.
    const Case cases[] = {
        {{0, 0, 200, 20}, true, {5, 0, 20, 20}, {28, 0, 172, 20}},
        {{10, 40.5, 200, 18}, true, {15, 41, 18, 18}, {36, 40.5, 174, 18}},
        {{10, -40.5, 100, 18}, true, {15, -41, 18, 18}, {36, -40.5, 74, 18}},
        {{0, 0, 200, 20}, false, {}, {0, 0, 200, 20}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QVTemplateImageAndTextCell::imageRectForCellFrame(c.frame, c.hasImage), c.image);
        EXPECT_EQ(QVTemplateImageAndTextCell::textRectForCellFrame(c.frame, c.hasImage), c.text);
    }
}

TEST(TableCells, TheEditorCoversTheTextAloneAndAllOfTheCellWithoutAnImage)
{
    QStandardItemModel model;
    auto *withImage = new QStandardItem(QStringLiteral("Documents"));
    withImage->setData(solid(Qt::red, 16), Qt::DecorationRole);
    model.appendRow(withImage);
    model.appendRow(new QStandardItem(QStringLiteral("Plain")));
    QVTemplateImageAndTextCell cell;
    QStyleOptionViewItem option;
    // Starts at y 20 so that the check also covers the vertical offset: an editor placed relative
    // to the cell would end up at 0.
    option.rect = QRect(0, 20, 200, 20);
    QLineEdit editor;
    cell.updateEditorGeometry(&editor, option, model.index(0, 0));
    EXPECT_EQ(editor.geometry(), QRect(28, 20, 172, 20));
    cell.updateEditorGeometry(&editor, option, model.index(1, 0));
    EXPECT_EQ(editor.geometry(), QRect(0, 20, 200, 20));

    // The cell's own image is a fallback. Row 1 has no decoration, so the same index that just
    // gave the full width now leaves room for a square.
    cell.setImage(QIcon(solid(Qt::blue, 16)));
    cell.updateEditorGeometry(&editor, option, model.index(1, 0));
    EXPECT_EQ(editor.geometry(), QRect(28, 20, 172, 20)) << "the cell's own image for rows without one";
}

TEST(TableCells, TheImageFillsItsSquareFivePointsFromTheLeftOfARow)
{
    QStandardItemModel model;
    // The text is empty so that no glyph can colour the pixels tested below.
    auto *item = new QStandardItem(QString());
    item->setData(solid(Qt::red, 20), Qt::DecorationRole);
    model.appendRow(item);
    QTableView table;
    table.setModel(&model);
    QVTemplateImageAndTextCell cell;
    table.setItemDelegate(&cell);
    table.verticalHeader()->hide();
    table.horizontalHeader()->hide();
    // Grid lines would take pixels from the cell and shift the edges that are checked one by one.
    table.setShowGrid(false);
    table.verticalHeader()->setDefaultSectionSize(20);
    table.setRowHeight(0, 20);
    table.resize(200, 60);
    const QImage image = table.viewport()->grab().toImage();
    const int rowY = table.rowViewportPosition(0);
    const int columnX = table.columnViewportPosition(0);
    // Takes coordinates relative to the cell. The square covers x 5 to 24 and y 0 to 19, so the
    // checks hit its first and last pixel and then the neighbours at 4 and 25.
    const auto red = [&](int x, int y) { return image.pixelColor(columnX + x, rowY + y) == QColor(Qt::red); };
    EXPECT_TRUE(red(5, 0));
    EXPECT_TRUE(red(24, 19));
    EXPECT_FALSE(red(4, 10));
    EXPECT_FALSE(red(25, 10));
}

TEST(TableCells, TextIsCentredVerticallyAndHighlightedOnlyOnAnEmphasizedSelection)
{
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("Rule"));
    item->setData(QColor(Qt::darkGreen), Qt::ForegroundRole);
    // Top alignment is set on purpose: the cell must replace the vertical part with centring and
    // leave the horizontal part, right, alone.
    item->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
    model.appendRow(item);
    InspectableCell cell;
    const QModelIndex index = model.index(0, 0);

    const QStyleOptionViewItem plain = cell.optionFor(index, QStyle::State_Enabled | QStyle::State_Active);
    EXPECT_EQ(plain.displayAlignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(plain.palette.color(QPalette::Text), QColor(Qt::darkGreen));

    const QStyleOptionViewItem selected
        = cell.optionFor(index, QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected);
    EXPECT_EQ(selected.palette.color(QPalette::Text), QColor(Qt::white));
    // Selected but without State_Active, so the selection is not emphasized and the row's own
    // green stays.
    const QStyleOptionViewItem inactive = cell.optionFor(index, QStyle::State_Enabled | QStyle::State_Selected);
    EXPECT_EQ(inactive.palette.color(QPalette::Text), QColor(Qt::darkGreen)) << "the window is not active";
    // The highlight colour goes into the style option alone; writing it to the model would leave
    // the row white after it is deselected.
    EXPECT_EQ(item->data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen)) << "the row keeps its colour";
}

} // namespace zinnor
