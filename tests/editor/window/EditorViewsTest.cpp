// The editor window's small views: event hooks, drop delegation, the
// gradient's angle, the box, the header, the table's menus and the sidebar's
// guard against editing on the selecting click.
#include "QVZRComponentEditorWindow.h"
#include "QVZREditorViews.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QMap>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

bool hasPaint(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct RecordingDelegate : QVZRComponentEditorWindowDelegate
{
    void windowSendEvent(QWidget *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            textWhenSeen << field->text();
    }
    QLineEdit *field = nullptr;
    QStringList textWhenSeen;
};

TEST(EditorViews, WindowDelegateSeesEventsBeforeTheyAreHandled)
{
    QVZRComponentEditorWindow window;
    auto *field = new QLineEdit;
    window.setCentralWidget(field);
    RecordingDelegate delegate;
    delegate.field = field;
    window.setDelegate(&delegate);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &press);
    // Seen first, handled all the same.
    ASSERT_FALSE(delegate.textWhenSeen.isEmpty());
    EXPECT_EQ(delegate.textWhenSeen.first(), QString());
    EXPECT_EQ(field->text(), QStringLiteral("a"));

    // Without a delegate nothing changes.
    window.setDelegate(nullptr);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(field, &again);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
}

TEST(EditorViews, SubviewsOfClassComeInPreOrder)
{
    QWidget root;
    EXPECT_TRUE(QVZRSubviewsOfClass<QLineEdit>(&root).isEmpty());
    auto *layout = new QVBoxLayout(&root);
    auto *first = new QLineEdit;
    auto *box = new QWidget;
    auto *inner = new QLineEdit(box);
    auto *last = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(box);
    layout->addWidget(last);
    new QLabel(&root);
    EXPECT_EQ(QVZRSubviewsOfClass<QLineEdit>(&root), (QList<QLineEdit *>{first, inner, last}));
}

TEST(EditorViews, GradientAngleIsClampedAndEqualValuesDoNotRedisplay)
{
    QVGradientBackgroundView view;
    const struct
    {
        double given;
        double stored;
    } cases[] = {{400, 359}, {-10, 0}, {45, 45}, {359, 359}};
    for (const auto &c : cases) {
        view.setGradientAngle(c.given);
        EXPECT_EQ(view.gradientAngle(), c.stored) << c.given;
    }
    const int before = view.redisplayRequests();
    view.setTopBorderWidth(0);
    view.setGradientAngle(359);
    EXPECT_EQ(view.redisplayRequests(), before);
    view.setTopBorderWidth(1);
    EXPECT_EQ(view.redisplayRequests(), before + 1);
    EXPECT_EQ(view.gradientCompositingOperation(), QPainter::CompositionMode_SourceOver);
}

struct DropDelegate : QVZRDraggingDelegate
{
    std::optional<Qt::DropActions> viewDraggingEntered(QWidget *, QDragEnterEvent *) override { return entry; }
    void viewDraggingExited(QWidget *) override { ++exits; }
    std::optional<bool> viewPerformDragOperation(QWidget *, QDropEvent *) override { return take; }
    Qt::DropActions entry = Qt::CopyAction;
    std::optional<bool> take;
    int exits = 0;
};

// Hands a drop straight to the view, as after an accepted entry.
class ProbeDraggingView : public QVZRDraggingDelegatingView
{
public:
    using QVZRDraggingDelegatingView::dropEvent;
};

TEST(EditorViews, DraggingViewAsksItsDelegate)
{
    ProbeDraggingView view;
    view.resize(50, 50);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x"))});
    const auto enter = [&] {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
        return event.isAccepted();
    };
    const auto drop = [&] {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        view.dropEvent(&event);
        return view.lastDropTaken() && event.isAccepted();
    };

    // Without a delegate nothing is highlighted, and a drop is taken.
    EXPECT_FALSE(enter());
    EXPECT_FALSE(view.drawsDraggingHighlight());
    EXPECT_TRUE(drop());

    DropDelegate delegate;
    view.setDraggingDelegate(&delegate);
    delegate.entry = Qt::IgnoreAction;
    EXPECT_FALSE(enter());
    EXPECT_FALSE(view.drawsDraggingHighlight());
    EXPECT_FALSE(hasPaint(render(view), view.rect()));

    delegate.entry = Qt::CopyAction;
    EXPECT_TRUE(enter());
    EXPECT_TRUE(view.drawsDraggingHighlight());
    EXPECT_TRUE(hasPaint(render(view), QRect(0, 0, 3, 3)));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.drawsDraggingHighlight());
    EXPECT_EQ(delegate.exits, 1);

    enter();
    delegate.take = false;
    EXPECT_FALSE(drop());
    EXPECT_FALSE(view.drawsDraggingHighlight());
}

TEST(EditorViews, BoxWithoutTitleDrawsNothing)
{
    QVZRComponentEditorBox box;
    box.resize(120, 40);
    EXPECT_FALSE(hasPaint(render(box), box.rect()));
    box.setTitle(QStringLiteral("Scripts"));
    EXPECT_TRUE(hasPaint(render(box), box.rect()));
}

TEST(EditorViews, HeaderSeparatesOnlyTitledColumnsAfterTheFirst)
{
    QStandardItemModel model(1, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kind"), QString()});
    QTableView table;
    auto *header = new QVLightThemedHeaderView(Qt::Horizontal);
    table.setHorizontalHeader(header);
    table.setModel(&model);
    table.resize(400, 200);
    for (int i = 0; i < 3; ++i)
        header->resizeSection(i, 100);
    table.show();
    QImage image(header->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    header->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int middle = image.height() / 2;
    const QColor rule(236, 236, 236);
    // Column 0 (x 0) has none; column 1 ("Kind") has one; column 2 (no title) none.
    EXPECT_NE(QColor(image.pixel(99, middle)), rule);
    EXPECT_EQ(QColor(image.pixel(199, middle)), rule);
    EXPECT_NE(QColor(image.pixel(299, middle)), rule);
    EXPECT_EQ(QColor(image.pixel(50, image.height() - 1)), rule);
}

TEST(EditorViews, HeaderTitleIsBoldWhilePressed)
{
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Name")});
    QTableView table;
    auto *header = new QVLightThemedHeaderView(Qt::Horizontal);
    table.setHorizontalHeader(header);
    table.setModel(&model);
    table.resize(400, 200);
    header->setSectionsClickable(true);
    header->resizeSection(0, 150);
    header->resizeSection(1, 150);
    table.show();
    // The same title, once plain and once pressed: bold covers more pixels.
    emit header->sectionPressed(1);
    QImage image(header->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    header->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto inked = [&](int left) {
        int count = 0;
        for (int y = 0; y < image.height() - 1; ++y) {
            for (int x = left + 2; x < left + 140; ++x)
                count += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(inked(0), 0);
    // The pressed shade alone changes the count by a few pixels only.
    EXPECT_GT(inked(150), inked(0) * 5 / 4) << inked(0) << " " << inked(150);
}

struct MenuDelegate : QVZRCustomMenuAndDrawingTableViewDelegate
{
    std::optional<QMenu *> tableViewCustomTableMenu(QTableView *, const QPoint &) override { return menu; }
    bool tableViewKeyDown(QTableView *, QKeyEvent *event) override { return event->key() == Qt::Key_Space; }
    std::optional<QMenu *> menu;
};

TEST(EditorViews, TableDelegateReplacesTheMenu)
{
    QVZRCustomMenuAndDrawingTableView table;
    QMenu own;
    QMenu custom;
    table.setDefaultMenu(&own);
    EXPECT_EQ(table.menuForPoint(QPoint()), &own);
    MenuDelegate delegate;
    table.setTableDelegate(&delegate);
    EXPECT_EQ(table.menuForPoint(QPoint()), &own); // no opinion
    delegate.menu = &custom;
    EXPECT_EQ(table.menuForPoint(QPoint()), &custom);
    delegate.menu = nullptr;
    EXPECT_EQ(table.menuForPoint(QPoint()), nullptr); // no menu at all
    table.setEnabled(false);
    EXPECT_EQ(table.menuForPoint(QPoint()), &own);
}

// Records the state each cell is painted with.
class StateRecordingItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        selectedWhenPainted[index.row()] = option.state.testFlag(QStyle::State_Selected);
        keepsTextColour[index.row()]
            = option.palette.color(QPalette::HighlightedText) == option.palette.color(QPalette::Text);
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable QMap<int, bool> selectedWhenPainted;
    mutable QMap<int, bool> keepsTextColour;
};

struct HighlightDelegate : QVZRCustomMenuAndDrawingTableViewDelegate
{
    bool tableViewHighlightSelection(QTableView *table, QPainter *painter, const QRect &clip) override
    {
        ++calls;
        lastClip = clip;
        if (!draws)
            return false;
        for (const QModelIndex &row : table->selectionModel()->selectedRows()) {
            const QRect rect = table->visualRect(row);
            painter->fillRect(QRect(0, rect.y(), table->viewport()->width(), rect.height()), Qt::red);
        }
        return true;
    }
    bool draws = true;
    int calls = 0;
    QRect lastClip;
};

TEST(EditorViews, TableDelegateDrawsTheSelection)
{
    QStandardItemModel model(3, 1);
    for (int row = 0; row < 3; ++row)
        model.setItem(row, 0, new QStandardItem(QString()));
    QVZRCustomMenuAndDrawingTableView table;
    auto *cells = new StateRecordingItemDelegate(&table);
    table.setItemDelegate(cells);
    table.setModel(&model);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setShowGrid(false);
    table.resize(200, 150);
    table.horizontalHeader()->setStretchLastSection(true);
    table.selectRow(1);
    table.show();
    const QRect selected = table.visualRect(model.index(1, 0));
    const QRect other = table.visualRect(model.index(2, 0));
    const auto pixelAt = [&](const QRect &cell) {
        return QColor(table.viewport()->grab().toImage().pixel(cell.center()));
    };

    // Without a delegate (or one that leaves it) the table's own look holds.
    EXPECT_NE(pixelAt(selected), QColor(Qt::red));
    EXPECT_TRUE(cells->selectedWhenPainted.value(1));
    // A selected row's text keeps its normal colour.
    EXPECT_TRUE(cells->keepsTextColour.value(1));
    HighlightDelegate delegate;
    delegate.draws = false;
    table.setTableDelegate(&delegate);
    EXPECT_NE(pixelAt(selected), QColor(Qt::red));
    EXPECT_GT(delegate.calls, 0);
    EXPECT_TRUE(cells->selectedWhenPainted.value(1));

    // A delegate that draws it: its highlight shows, the cells paint as
    // unselected over it (no selection colour covers it), only in the clip.
    delegate.draws = true;
    EXPECT_EQ(pixelAt(selected), QColor(Qt::red));
    EXPECT_NE(pixelAt(other), QColor(Qt::red));
    EXPECT_FALSE(cells->selectedWhenPainted.value(1));
    EXPECT_EQ(delegate.lastClip, table.viewport()->rect());
    // The cells' own delegate is the table's again once painted.
    EXPECT_EQ(table.itemDelegateForIndex(model.index(1, 0)), cells);
}

class ProbeOutline : public QVZRComponentEditorOutlineView
{
public:
    bool tryEdit(const QModelIndex &index) { return edit(index, SelectedClicked, nullptr); }
};

TEST(EditorViews, SelectingClickDoesNotEditTheRow)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("a")));
    model.appendRow(new QStandardItem(QStringLiteral("b")));
    ProbeOutline outline;
    outline.setModel(&model);
    outline.setEditTriggers(QAbstractItemView::SelectedClicked);
    outline.resize(200, 100);
    outline.show();
    outline.selectionModel()->select(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(outline.tryEdit(model.index(1, 0)));
    EXPECT_TRUE(outline.tryEdit(model.index(1, 0)));
}

TEST(EditorViews, ScrollViewLeavesTheWheelToItsSuperview)
{
    QVZREventForwardingScrollView scroll;
    auto *content = new QWidget;
    content->setMinimumSize(100, 1000);
    scroll.setWidget(content);
    scroll.resize(100, 100);
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll.viewport(), &wheel);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 0);
}

} // namespace

} // namespace zinnor
