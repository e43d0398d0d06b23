// The input area's mouse handling with the X server's own clicks: a click on
// the item opens the action menu, a double click does not, holding the button
// opens it without a release, and moving 8 points with the button down drags
// the item out (the drag itself replaced, the window hidden for it).
#include "QVUserDefaults.h"
#include "QVZRInputAreaView.h"
#include "QVZRItem.h"
#include "QVZRItemStore.h"
#include "QVZRPlainItemStore.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"
#include "QVZRWindowManager.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace zinnor {

namespace {

class TitledItem : public QVZRItem
{
public:
    QString displayName() const override { return QStringLiteral("Clicked Item"); }
};

// Stands in for the window's own delegate, so the menu and the dragged item come from the test.
// The item is null until SetUp fills it in.
class MenuDelegate : public QVZRWindowDelegate
{
public:
    using QVZRWindowDelegate::QVZRWindowDelegate;
    std::shared_ptr<QVZRItem> item;
    // The new menu has no parent, and the menu presenter set in SetUp deletes it.
    QMenu *windowWillReturnContextMenu(QMenu *) override
    {
        auto *menu = new QMenu;
        menu->addAction(QStringLiteral("Open"));
        return menu;
    }
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems() override { return item; }
};

class DragWindowManager : public QVZRWindowManager
{
public:
    int hiddenForDrag = 0;
    // Counts the call without passing it to the base class, so a test can check that a drag asked
    // for exactly one hide.
    void hideZinnorWindowForDraggingSession() override { ++hiddenForDrag; }
};

int xdotool(const QStringList &arguments)
{
    return X11TestDisplay::run(QStringLiteral("xdotool"), arguments);
}

// Takes global screen coordinates, since xdotool moves the pointer on the display and not within a
// window.
QStringList at(const QPoint &point)
{
    return {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())};
}

class InputAreaMouseX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QVUserDefaults::standardUserDefaults().setInteger(0, QStringLiteral("_AutohideAnimation"));
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
        m_manager = std::make_shared<DragWindowManager>();
        QVZRWindowManager::setSharedInstance(m_manager);
        // The factory hands ownership to its caller and keeps only a raw pointer. It has to be set
        // before the window is made, because m_delegate is dereferenced right after that.
        QVZRWindowDelegate::setFactory([this](QVZRWindow &window) {
            auto delegate = std::make_unique<MenuDelegate>(window);
            m_delegate = delegate.get();
            return delegate;
        });
        // Counts the menu and deletes it instead of opening it, so no popup takes the clicks that
        // follow.
        QVZRInputAreaView::setMenuPresenter([this](QMenu *menu, const QPoint &) {
            ++m_menus;
            delete menu;
        });
        // Answers at once as if the drop had been a copy, so no real drag session runs while the
        // test still holds the button.
        QVZRInputAreaView::setDragStarter([this](QVZRInputAreaView &, QMimeData *, const QPixmap &, const QPoint &) {
            ++m_drags;
            return Qt::CopyAction;
        });
        m_window = std::make_unique<QVZRWindow>();
        m_item = QVZRItem::create<TitledItem>(nullptr, QStringLiteral("x11:item"));
        m_delegate->item = m_item;
        m_window->setItem(m_item, nullptr, QString(), QString());
    }
    // The hooks are static and two of them capture this fixture, so they are cleared before it
    // goes. This also runs when SetUp skipped for lack of a display; resetting the null window
    // then does nothing.
    void TearDown() override
    {
        m_window.reset();
        QVZRInputAreaView::setMenuPresenter(nullptr);
        QVZRInputAreaView::setDragStarter(nullptr);
        QVZRWindowDelegate::setFactory(nullptr);
        QVZRWindowManager::setSharedInstance(nullptr);
        QVZRItemStore::setSharedStore(nullptr);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("_AutohideAnimation"));
    }

    // Shows the window, active, with the pointer resting on the item.
    QPoint showWithPointerOnItem()
    {
        m_window->showAndActivate();
        // These checks are EXPECT because googletest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        EXPECT_TRUE(QVTest::waitUntil([&] { return m_window->isActiveWindow(); }, 60000));
        QVZRInputAreaView &view = *m_window->inputAreaView();
        // Lays out first, so that the icon frame read next is current. The frame can still be
        // empty when no theme lays it out, which the tests check after this call.
        view.updateLayoutOfTitleComponents();
        const QPoint item = view.mapToGlobal(view.iconFrame().center().toPoint());
        EXPECT_EQ(xdotool(at(item)), 0);
        return item;
    }

    // Outlasts the double-click interval, so a menu opened late is still counted: with an interval
    // of 400 ms the wait is 700 ms.
    void settle() { QVTest::spinEventLoop(QApplication::doubleClickInterval() + 300); }

    std::unique_ptr<QVZRWindow> m_window;
    MenuDelegate *m_delegate = nullptr;
    std::shared_ptr<DragWindowManager> m_manager;
    std::shared_ptr<QVZRItem> m_item;
    int m_menus = 0;
    int m_drags = 0;
};

} // namespace

TEST_F(InputAreaMouseX11, AClickOpensTheActionMenuAndADoubleClickDoesNot)
{
    const QPoint item = showWithPointerOnItem();
    if (m_window->inputAreaView()->iconFrame().isEmpty())
        GTEST_SKIP() << "no theme lays out the input area here";
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_menus == 1; }, 60000));

    // Two clicks 60 ms apart make a double click. The count must stay at the 1 left by the single
    // click before.
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                       QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}),
              0);
    settle();
    EXPECT_EQ(m_menus, 1);
    EXPECT_EQ(xdotool(at(item)), 0);
}

TEST_F(InputAreaMouseX11, HoldingOpensTheMenuAndEightPointsDrag)
{
    showWithPointerOnItem();
    if (m_window->inputAreaView()->iconFrame().isEmpty())
        GTEST_SKIP() << "no theme lays out the input area here";
    ASSERT_EQ(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
    // The button is still down here, so the hold alone must have opened the menu. The release and
    // the wait after it must not add a second.
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_menus == 1; }, 60000));
    ASSERT_EQ(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    settle();
    EXPECT_EQ(m_menus, 1);

    // The drag starts from a window shown afresh.
    const QPoint item = showWithPointerOnItem();
    ASSERT_EQ(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
    // 7 points from the press is below the threshold of 8, and 9 is past it. The pause lets the
    // first move arrive before the count is checked for zero.
    ASSERT_EQ(xdotool(at(item + QPoint(7, 0))), 0);
    QVTest::spinEventLoop(150);
    EXPECT_EQ(m_drags, 0);
    ASSERT_EQ(xdotool(at(item + QPoint(9, 0))), 0);
    EXPECT_TRUE(QVTest::waitUntil([&] { return m_drags == 1; }, 60000));
    EXPECT_EQ(m_manager->hiddenForDrag, 1);
    EXPECT_EQ(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    settle();
    // The 1 is from the earlier hold: neither the press that became a drag nor its release added a
    // menu.
    EXPECT_EQ(m_menus, 1);
}

} // namespace zinnor
