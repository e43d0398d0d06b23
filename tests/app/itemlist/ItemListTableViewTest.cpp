#include "ItemListTestSupport.h"

#include "QVDelayedCall.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRTowerRepositoryItem.h"
#include "QVZRWindowManager.h"

#include <QMimeData>

namespace zinnor {

namespace {

class DragHideCountingWindowManager : public QVZRWindowManager
{
public:
    int hides = 0;
    void hideZinnorWindowForDraggingSession() override { ++hides; }
};

// A source of repository statuses made after the list, as a rule is.
class LaterStatusSource : public QVZRRepositoryStatusSource
{
public:
    std::optional<QVZRTowerRepositoryInfo> infoForRepositoryAtPath(const QString &) override { return std::nullopt; }
};

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

using ItemListTable = ItemListTestBase;

TEST_F(ItemListTable, PartialRowsDoNotCountAsVisible)
{
    fill(3, 216);
    EXPECT_EQ(m_controller->rowHeight(), 31);
    EXPECT_EQ(table()->viewport()->height(), 216);
    EXPECT_EQ(m_controller->numberOfVisibleRows(), 6);
    table()->resize(320, 217);
    EXPECT_EQ(m_controller->numberOfVisibleRows(), 7);
}

TEST_F(ItemListTable, PressOnTitleDragsOnlyBeyondTheRadius)
{
    fill(5);
    const QRectF title = table()->cell()->titleRectForFrame(table()->cellFrameOfRow(1), m_delegate.items.at(1), true);
    ASSERT_FALSE(title.isEmpty());
    const QPointF start = rowPoint(1, title.left() + 2);

    press(start);
    EXPECT_EQ(table()->selectedRow(), 1);
    move(start + QPointF(4, 0));
    release(start + QPointF(4, 0));
    EXPECT_TRUE(m_sessions.isEmpty());
    EXPECT_TRUE(m_delegate.calls.isEmpty()) << m_delegate.calls.join(u',').toStdString();

    press(start);
    move(start + QPointF(6, 0));
    move(start + QPointF(12, 0));
    release(start + QPointF(12, 0));
    ASSERT_EQ(m_sessions.size(), 1);
    EXPECT_EQ(m_sessions.first().items.value(0).row, 1);
    EXPECT_FALSE(m_sessions.first().image.isNull());
    EXPECT_EQ(m_delegate.calls, QStringList{QStringLiteral("dragEnded")});
}

TEST_F(ItemListTable, OptionPressDragsAnywherePlainPressRightOfTitleDragSelects)
{
    fill(5);
    const QPointF right = rowPoint(1, 300);
    QVZRItemListTableView::setCurrentModifiersSource([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
    press(right);
    move(right + QPointF(0, 8));
    release(right + QPointF(0, 8));
    EXPECT_EQ(m_sessions.size(), 1);

    QVZRItemListTableView::setCurrentModifiersSource([] { return Qt::KeyboardModifiers(); });
    m_delegate.calls.clear();
    press(right);
    move(rowPoint(3, 300));
    release(rowPoint(3, 300));
    EXPECT_EQ(m_sessions.size(), 1);
    EXPECT_EQ(m_delegate.calls,
              (QStringList{QStringLiteral("willBegin 1"), QStringLiteral("dragSelect"), QStringLiteral("didEnd")}));
    ASSERT_GE(m_delegate.ranges.size(), 2);
    EXPECT_EQ(m_delegate.ranges.value(0), std::nullopt);
    EXPECT_EQ(m_delegate.ranges.value(1), (QVRange{1, 3}));
    EXPECT_EQ(table()->selectedRow(), 3);

    // Where dragging is not allowed, a press on the title drag-selects too.
    m_delegate.canDrag = false;
    m_delegate.calls.clear();
    const QPointF onTitle = rowPoint(0, 40);
    press(onTitle);
    move(onTitle + QPointF(10, 0));
    release(onTitle + QPointF(10, 0));
    EXPECT_EQ(m_sessions.size(), 1);
    EXPECT_EQ(m_delegate.calls.value(0), QStringLiteral("willBegin 0"));
}

TEST_F(ItemListTable, ShiftPressExtendsFromTheSelectedRow)
{
    fill(8);
    m_delegate.canDrag = false;
    m_controller->selectItemAtIndex(2);
    press(rowPoint(5, 300), Qt::ShiftModifier);
    move(rowPoint(5, 250)); // the pressed row itself: no new range
    move(rowPoint(0, 250));
    release(rowPoint(0, 250));
    ASSERT_EQ(m_delegate.calls,
              (QStringList{QStringLiteral("willBegin 5"), QStringLiteral("dragSelect"), QStringLiteral("didEnd")}));
    EXPECT_EQ(m_delegate.ranges.value(0), (QVRange{2, 4}));
    EXPECT_EQ(m_delegate.ranges.value(1), (QVRange{0, 3}));
    EXPECT_EQ(m_delegate.ranges.value(2), (QVRange{0, 3}));
}

TEST_F(ItemListTable, ImmediateReleaseMakesNoDragSelectionCalls)
{
    fill(3);
    m_delegate.canDrag = false;
    press(rowPoint(1, 300));
    release(rowPoint(1, 300));
    EXPECT_TRUE(m_delegate.calls.isEmpty());
    EXPECT_EQ(table()->selectedRow(), 1);
    send(QEvent::MouseButtonDblClick, rowPoint(1, 300), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(m_delegate.calls, QStringList{QStringLiteral("doubleClick")});
}

TEST_F(ItemListTable, DropsLandOnARow)
{
    fill(4);
    QMimeData data;
    EXPECT_EQ(m_controller->tableValidateDrop(data, 9), 3);
    EXPECT_EQ(m_controller->tableValidateDrop(data, 1), 1);
    EXPECT_FALSE(m_controller->tableAcceptDrop(data, 1)); // not implemented: refused
    fill(0);
    EXPECT_EQ(m_controller->tableValidateDrop(data, 0), -1);
    EXPECT_EQ(QVZRItemListTableView::sourceOperationMaskForDestination(true), Qt::IgnoreAction);
    EXPECT_TRUE(QVZRItemListTableView::sourceOperationMaskForDestination(false) & Qt::CopyAction);
}

TEST_F(ItemListTable, SelectingOutsideTheRowsAllowsTheEmptySelection)
{
    fill(3);
    m_controller->selectItemAtIndex(1);
    EXPECT_FALSE(table()->allowsEmptySelection());
    for (qint64 index : {qint64(-1), qint64(3)}) {
        m_controller->selectItemAtIndex(index);
        EXPECT_EQ(m_controller->selectedRow(), -1);
        EXPECT_TRUE(table()->allowsEmptySelection());
    }
}

TEST_F(ItemListTable, DraggedRowsKeepTheirRowsOnlyWhenAllAreVisible)
{
    const auto windowManager = std::make_shared<DragHideCountingWindowManager>();
    QVZRWindowManager::setSharedInstance(windowManager);
    fill(20, 5 * 31);
    const QVZRItemList parts{m_delegate.items.at(1), m_delegate.items.at(2), m_delegate.items.at(3)};
    auto multiple = QVZRItem::create<QVZRMultipleSelectionItem>(nullptr, QString(), parts);
    ASSERT_EQ(multiple->pasteboardWriterItems().size(), 3);
    m_delegate.dragged = multiple;
    m_manager.multiple = multiple;

    m_controller->tableBeginDragFromRow(2, rowPoint(2, 20));
    ASSERT_EQ(m_sessions.size(), 1);
    const auto &visible = m_sessions.first();
    ASSERT_EQ(visible.items.size(), 3);
    EXPECT_EQ(visible.leaderIndex, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(visible.items.at(i).row, i + 1);
        EXPECT_FALSE(visible.items.at(i).stacked);
        EXPECT_EQ(visible.items.at(i).drawnObject, m_delegate.items.at(i + 1));
    }

    // Scroll row 1 out of view.
    table()->verticalScrollBar()->setValue(2 * 31);
    ASSERT_EQ(table()->rowsInVisibleRect().location, 2);
    m_controller->tableBeginDragFromRow(2, rowPoint(2, 20));
    ASSERT_EQ(m_sessions.size(), 2);
    const auto &stacked = m_sessions.last();
    for (const auto &item : stacked.items) {
        EXPECT_EQ(item.row, 2);
        EXPECT_EQ(item.drawnObject, multiple);
    }
    EXPECT_FALSE(stacked.items.at(stacked.leaderIndex).stacked);
    EXPECT_TRUE(stacked.items.at(0).stacked);
    EXPECT_TRUE(stacked.items.at(2).stacked);
    EXPECT_FALSE(stacked.image.isNull());
    EXPECT_EQ(windowManager->hides, 2);
    QVZRWindowManager::setSharedInstance(nullptr);

    // Without the manager's item, one is made of the dragged items.
    m_manager.multiple = nullptr;
    m_controller->tableBeginDragFromRow(2, rowPoint(2, 20));
    ASSERT_EQ(m_sessions.size(), 3);
    const auto made = std::dynamic_pointer_cast<QVZRMultipleSelectionItem>(m_sessions.last().items.at(0).drawnObject);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->pasteboardWriterItems(), parts);
}

TEST_F(ItemListTable, NoGridLineTouchesTheSelectedRow)
{
    fill(6);
    m_controller->selectItemAtIndex(3);
    QImage image(table()->viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    table()->viewport()->render(&image);
    auto redPixels = [&image](int y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
        return count;
    };
    const int pitch = 31;
    EXPECT_EQ(redPixels(0), 0); // top of the first visible row
    EXPECT_GT(redPixels(1 * pitch), 200);
    EXPECT_GT(redPixels(2 * pitch), 200);
    EXPECT_EQ(redPixels(3 * pitch), 0); // above the selected row
    EXPECT_EQ(redPixels(4 * pitch), 0); // below it
    EXPECT_GT(redPixels(5 * pitch), 200);
    // The selection highlight is drawn in its row.
    EXPECT_EQ(image.pixelColor(160, 3 * pitch + 2), QColor(Qt::blue));
}

TEST_F(ItemListTable, AShorterListKeepsTheSelectedRowInView)
{
    fill(30, 400);
    table()->selectRow(9);
    const auto visible = [this](int row) {
        const QVRange rows = table()->rowsInVisibleRect();
        return row >= rows.location && row < rows.end();
    };
    ASSERT_TRUE(visible(9));
    table()->resize(320, 100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(visible(9));
    EXPECT_TRUE(table()->viewport()->rect().contains(table()->rectOfRow(9).toAlignedRect()));
}

// Statuses that a rule reads in the background show as soon as they are
// there, from rules made (or made again) after the list.
TEST_F(ItemListTable, RedrawsWhenALaterSourceReadsItsStatuses)
{
    fill(3);
    PaintCounter counter(table()->viewport());
    // The redisplay that follows the reload is drawn before the status comes.
    for (const QVDelayedCall *call : table()->findChildren<QVDelayedCall *>())
        ASSERT_TRUE(QVTest::waitUntil([call] { return !call->isPending(); }));
    QCoreApplication::processEvents();
    counter.paints = 0;
    LaterStatusSource source;
    emit QVZRRepositoryStatusSource::announcements().statusDidChange(&source);
    EXPECT_TRUE(QVTest::waitUntil([&] { return counter.paints > 0; }));
}

} // namespace zinnor
