// The table and outline views: Space and Right Arrow through the window's
// controller, keys that reach the view as usual when nobody takes them,
// Escape that never leaves the view, an edit that Escape aborts, the context
// menu below the rows and on them, and the two table helpers.
#include "QVContextualMenuDelegate.h"
#include "QVResponderChain.h"
#include "QVTableViewExtensions.h"
#include "QVZRTableView.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Stands in the chain as the window's controller. Both slots store the sender in the same field,
// so the counters are what tells which of them ran.
class TableController : public QObject
{
    Q_OBJECT
public:
    int toggles = 0;
    int rightArrows = 0;
    QObject *sender = nullptr;

public slots:
    void toggleSelectedCheckboxes(QObject *from)
    {
        ++toggles;
        sender = from;
    }
    void rightArrowNavigation(QObject *from)
    {
        ++rightArrows;
        sender = from;
    }
};

// Returns a menu of its own in place of the proposed one, so a test can see by address whose menu
// came back. While proposed is null, the delegate has not been asked.
class ReplacingDelegate : public QVContextualMenuDelegate
{
public:
    QMenu *viewWillReturnMenu(QWidget *, QMenu *menu, QEvent *) override
    {
        proposed = menu;
        return &replacement;
    }
    QMenu replacement;
    QMenu *proposed = nullptr;
};

// A model of three rows, each with one child.
void fill(QStandardItemModel &model)
{
    // The child under each row gives Right Arrow something to open. The model takes ownership of
    // the items.
    for (int row = 0; row < 3; ++row) {
        auto *item = new QStandardItem(QStringLiteral("Rule %1").arg(row));
        item->appendRow(new QStandardItem(QStringLiteral("Child %1").arg(row)));
        model.appendRow(item);
    }
}

// Delivers the key at once and tells whether it was accepted. QApplication offers a key press that
// a widget ignores to its parents, so acceptance alone does not prove that the view took it; the
// tests check the effects as well.
bool sendKey(QWidget *view, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
    return press.isAccepted();
}

// The point is in viewport coordinates, the same ones rowViewportPosition() uses. The reason is a
// parameter because a menu asked for by keyboard is treated differently from a click.
QContextMenuEvent rightClickAt(QAbstractItemView &view, const QPoint &point,
                               QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse)
{
    return QContextMenuEvent(reason, point, view.viewport()->mapToGlobal(point));
}

} // namespace

TEST(TableView, SpaceAndRightArrowGoToTheWindowControllerWithTheViewAsSender)
{
    QWidget window;
    QStandardItemModel model;
    fill(model);
    auto *outline = new QVZROutlineView(&window);
    outline->setModel(&model);
    // The current row is closed and has a child, so a Right Arrow that got through to the view
    // would visibly expand it.
    outline->setCurrentIndex(model.index(0, 0));
    TableController controller;
    QVResponderChain::setWindowController(&window, &controller);

    EXPECT_TRUE(sendKey(outline, Qt::Key_Space, QStringLiteral(" ")));
    EXPECT_EQ(controller.toggles, 1);
    EXPECT_EQ(controller.sender, outline);
    EXPECT_TRUE(sendKey(outline, Qt::Key_Right));
    EXPECT_EQ(controller.rightArrows, 1);
    EXPECT_FALSE(outline->isExpanded(model.index(0, 0))) << "the key did not reach the view";
}

TEST(TableView, KeysNobodyTakesReachTheViewAsUsual)
{
    // This window gets no controller, so the chain finds nobody for either action and the keys
    // must fall through to the normal handling.
    QWidget window;
    QStandardItemModel model;
    fill(model);
    auto *outline = new QVZROutlineView(&window);
    outline->setModel(&model);
    outline->setCurrentIndex(model.index(0, 0));
    sendKey(outline, Qt::Key_Right);
    EXPECT_TRUE(outline->isExpanded(model.index(0, 0))) << "Right Arrow opens the row";

    auto *table = new QVZRTableView(&window);
    table->setModel(&model);
    // Starts on the middle row, so Down has a row to move to.
    table->setCurrentIndex(model.index(1, 0));
    sendKey(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 2) << "arrows move as in any table";
}

TEST(TableView, EscapeWithoutAnEditStopsAtTheViewAndNeverCancelsTheWindow)
{
    for (const bool outline : {false, true}) {
        // A QDialog rejects itself when an Escape reaches it. As the parent of the view it would
        // receive the key if the view ignored it, which makes it the right window for this check.
        QDialog dialog;
        QStandardItemModel model;
        fill(model);
        QAbstractItemView *view = outline ? static_cast<QAbstractItemView *>(new QVZROutlineView(&dialog))
                                          : static_cast<QAbstractItemView *>(new QVZRTableView(&dialog));
        view->setModel(&model);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        EXPECT_TRUE(sendKey(view, Qt::Key_Escape));
        EXPECT_EQ(rejected.count(), 0) << (outline ? "outline view" : "table view");
    }
}

TEST(TableView, ARightClickBelowTheRowsGivesNoMenuAndOnARowTheDelegatesMenu)
{
    QWidget window;
    QStandardItemModel model;
    fill(model);
    auto *table = new QVZRTableView(&window);
    table->setModel(&model);
    table->resize(300, 400);
    // A hidden view lays out its viewport when it hears of its size.
    QResizeEvent resized(table->size(), QSize());
    QApplication::sendEvent(table, &resized);
    ReplacingDelegate delegate;
    table->setMenuDelegate(&delegate);

    const int lastRowBottom = table->rowViewportPosition(2) + table->rowHeight(2);
    // Makes sure that the click lies inside the viewport, in the empty area below row 2; otherwise
    // the null menu would prove nothing about that area.
    ASSERT_LT(lastRowBottom + 20, table->viewport()->height());
    auto below = rightClickAt(*table, QPoint(10, lastRowBottom + 20));
    EXPECT_EQ(table->menuForEvent(&below), nullptr);
    EXPECT_EQ(delegate.proposed, nullptr) << "the delegate is not even asked";

    auto onRow = rightClickAt(*table, QPoint(10, table->rowViewportPosition(1) + 2));
    EXPECT_EQ(table->menuForEvent(&onRow), &delegate.replacement);
    // Stops the test before the pointer is used in the next check.
    ASSERT_NE(delegate.proposed, nullptr) << "a table without a menu proposes an empty one";
    EXPECT_TRUE(delegate.proposed->isEmpty());

    QMenu own;
    own.addAction(QStringLiteral("Edit"));
    table->setContextMenu(&own);
    // The same point as the click that gave no menu; only the reason differs, and now the delegate
    // is asked and is offered the table's own menu.
    auto fromKeyboard = rightClickAt(*table, QPoint(10, lastRowBottom + 20), QContextMenuEvent::Keyboard);
    EXPECT_EQ(table->menuForEvent(&fromKeyboard), &delegate.replacement) << "only a mouse click below the rows";
    EXPECT_EQ(delegate.proposed, &own);
}

TEST(TableView, SizingAColumnToFitGivesItTheWidthTheOthersLeave)
{
    QStandardItemModel model(2, 3);
    QVZRTableView table;
    table.setModel(&model);
    table.resize(400, 200);
    // A stretched last section would take up the spare width itself and change column 2 along with
    // column 1.
    table.horizontalHeader()->setStretchLastSection(false);
    for (int column = 0; column < 3; ++column)
        table.horizontalHeader()->resizeSection(column, 60);
    QVSizeColumnToFit(&table, 1);
    // The other two columns keep 60 each, so the column gets the viewport's width less 120.
    EXPECT_EQ(table.horizontalHeader()->sectionSize(1), table.viewport()->width() - 120);
    EXPECT_EQ(table.horizontalHeader()->sectionSize(0), 60);
    EXPECT_EQ(table.horizontalHeader()->visualIndex(1), 1) << "the column stays where it was";
    // The model has columns 0 to 2, so 3 is the first index out of range.
    QVSizeColumnToFit(&table, 3);
    EXPECT_EQ(table.horizontalHeader()->sectionSize(2), 60) << "a column the table lacks changes nothing";
}

TEST(TableView, CollapsingAllItemsClosesTopLevelRowsAndTheirChildren)
{
    QStandardItemModel model;
    fill(model);
    // Without a grandchild the child has nothing to open, and its expanded state could not be
    // checked.
    model.item(0)->child(0)->appendRow(new QStandardItem(QStringLiteral("Grandchild")));
    QVZROutlineView outline;
    outline.setModel(&model);
    outline.expandAll();
    const QModelIndex child = model.index(0, 0, model.index(0, 0));
    ASSERT_TRUE(outline.isExpanded(child));
    QVCollapseAllItems(&outline);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(outline.isExpanded(model.index(row, 0)));
    // The child is out of sight once its parent is closed, so closing only the top level would
    // leave this state set and show the grandchild again when row 0 is reopened.
    EXPECT_FALSE(outline.isExpanded(child)) << "children close too, to open closed next time";
}

TEST(TableViewX11, EscapeDuringAnEditAbortsItAndTheTableTakesTheFocus)
{
    REQUIRE_X11_DISPLAY();
    QDialog dialog;
    QStandardItemModel model;
    fill(model);
    auto *table = new QVZRTableView(&dialog);
    table->setModel(&model);
    auto layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    dialog.activateWindow();
    // The focus widget is tied to the active window, so the waits below depend on this one having
    // succeeded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    table->setFocus();
    table->edit(model.index(0, 0));
    QLineEdit *editor = nullptr;
    // The editor is made by the delegate and not handed out by the view, so it is found as the
    // line edit that gains the focus.
    ASSERT_TRUE(QVTest::waitUntil([&] {
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return editor != nullptr;
    }));
    // Changes the text without committing it, so that an edit closed by saving would differ from
    // an aborted one in the model.
    editor->setText(QStringLiteral("Renamed"));
    // Called directly instead of through a key press, so this covers the view's cancelling and not
    // the way Escape gets to it.
    table->cancelOperation();
    EXPECT_TRUE(QVTest::waitUntil([&] { return QApplication::focusWidget() == table; }));
    EXPECT_EQ(model.item(0)->text(), QStringLiteral("Rule 0")) << "the edit was aborted";
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace zinnor

#include "TableViewX11Test.moc"
