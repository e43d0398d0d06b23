// The sidebar's width limits and its context menu for actions that ship
// with Zinnor.
#include "OrvelleTestSupport.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleContentViews.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"
#include "widgets/QVVerticallyCenteredTextFieldCell.h"
#include "widgets/QVZRSidebarTextField.h"

#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// Checks the sidebar of a real window controller against two actions on disk, one in the user's
// folder and one in the built-in actions' folder. SetUp writes both before the controller is made,
// then widens the filter to all categories and to components that cannot be edited, so that the
// built-in row can be listed beside the user's. The tests then work from the outside: they drag
// the splitter, open a rename field or build a context menu, and read back geometry, tool tips and
// enabled states.
class SidebarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        m_builtIn = writeAction(builtInActionsFolder(), QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn"));
        m_controller = loadedController();
        m_controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
        m_controller->filter().setShowsNonEditableComponents(true);
    }

    QString m_folder;
    QString m_alpha;
    QString m_builtIn;
    AlertRecorder m_alerts;
    // Declared last, so it is destroyed first, while the alert recorder above still exists.
    std::unique_ptr<QVZROrvelleWindowController> m_controller;
};

TEST_F(SidebarTest, SidebarStaysBetween200And278AndKeepsItsWidth)
{
    auto *splitter = qobject_cast<QSplitter *>(m_controller->views().contentView());
    ASSERT_TRUE(splitter);
    m_controller->window()->resize(900, 600);
    m_controller->window()->show();
    ASSERT_TRUE(QVTest::waitUntil([splitter] { return splitter->isVisible(); }));
    // Each pair adds up to the window's 900 pixels. A sidebar of 100 is held at 200, and one of
    // 500 is cut to 278.
    splitter->setSizes({100, 800});
    EXPECT_EQ(splitter->widget(0)->width(), 200);
    splitter->setSizes({500, 400});
    EXPECT_EQ(splitter->widget(0)->width(), 278);
    splitter->setSizes({240, 660});
    // 240 lies inside the limits. The width is read back rather than taken as 240, since the
    // splitter's handle needs a share of the 900 too.
    const int sidebar = splitter->widget(0)->width();
    m_controller->window()->resize(1100, 600);
    // The splitter has to follow the window before the comparison means anything; at its old width
    // of about 900 the sidebar would match without having been tested.
    ASSERT_TRUE(QVTest::waitUntil([splitter] { return splitter->width() > 1000; }));
    EXPECT_EQ(splitter->widget(0)->width(), sidebar);
}

TEST_F(SidebarTest, ANameIsRenamedInAFrameFieldCentredOverTheText)
{
    QTreeView *sidebar = m_controller->sidebar();
    ASSERT_NE(dynamic_cast<QVVerticallyCenteredTextFieldCell *>(sidebar->itemDelegate()), nullptr);
    m_controller->window()->resize(900, 600);
    m_controller->window()->show();
    ASSERT_TRUE(QVTest::waitUntil([sidebar] { return sidebar->isVisible(); }));
    const int row = int(sidebarNames(*m_controller).indexOf(QStringLiteral("Alpha")));
    // indexOf gives -1 for a missing name, which would make an invalid index below.
    ASSERT_GE(row, 0);
    const QModelIndex name = sidebar->model()->index(row, 0);
    sidebar->setCurrentIndex(name);
    sidebar->edit(name);
    QVZRSidebarTextField *field = nullptr;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        // Qt's item views parent their editors to the viewport, so the field is looked up there.
        // The lambda captures by reference and leaves its find in the outer variable for the
        // checks that follow.
        field = sidebar->viewport()->findChild<QVZRSidebarTextField *>();
        return field && field->isVisible();
    }));
    EXPECT_FALSE(field->hasFrame());
    EXPECT_EQ(field->text(), QStringLiteral("Alpha"));
    // The field covers one line of text in the middle of its row.
    const QRect cell = sidebar->visualRect(name);
    EXPECT_EQ(field->height(), field->fontMetrics().height());
    // One pixel is allowed for integer rounding: in a row 25 high a field 16 high starts at 4, its
    // centre is 11 and the row's is 12.
    EXPECT_LE(std::abs((field->geometry().center().y() - cell.center().y())), 1);
}

TEST_F(SidebarTest, BuiltInActionsAreLockedAndNotShared)
{
    const QStringList names = sidebarNames(*m_controller);
    const int builtInRow = int(names.indexOf(QStringLiteral("Built In")));
    ASSERT_GE(builtInRow, 0);
    QAbstractItemModel *model = m_controller->sidebar()->model();
    // Column 0 holds the name and column 1 carries the tool tip.
    EXPECT_EQ(model->index(builtInRow, 1).data(Qt::ToolTipRole).toString(),
              QStringLiteral("This action cannot be modified. Create a duplicate to make changes."));
    EXPECT_TRUE(model->index(int(names.indexOf(QStringLiteral("Alpha"))), 1).data(Qt::ToolTipRole).isNull());

    // Only an entry that has a submenu counts as the Share item. The cast on the last return gives
    // both returns the same type, which the lambda's deduced type needs.
    const auto shareItem = [](QMenu *menu) {
        for (QAction *action : menu->actions())
            if (action->menu() && action->text() == QStringLiteral("Share"))
                return action;
        return static_cast<QAction *>(nullptr);
    };
    std::unique_ptr<QMenu> builtIn(m_controller->bundleCommands().contextMenuForComponent(
        m_controller->queryComponentsListWithBundlePath(m_builtIn), nullptr));
    ASSERT_TRUE(shareItem(builtIn.get()));
    // The item stays in a built-in's menu but is disabled, so its presence is asserted first.
    EXPECT_FALSE(shareItem(builtIn.get())->isEnabled());
    std::unique_ptr<QMenu> own(m_controller->bundleCommands().contextMenuForComponent(
        m_controller->queryComponentsListWithBundlePath(m_alpha), nullptr));
    ASSERT_TRUE(shareItem(own.get()));
    EXPECT_TRUE(shareItem(own.get())->isEnabled());
}

} // namespace

} // namespace zinnor
