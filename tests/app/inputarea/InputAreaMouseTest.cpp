// The input area's mouse handling in the main window: which presses open the
// action menu (on release, after holding, at once on the action-menu area),
// which are passed on, and when a press on the item becomes a drag out of
// the window.
#include "QVZRImmediateActionButton.h"
#include "QVZRInputAreaView.h"
#include "QVZRWindowManager.h"
#include "WindowTestSupport.h"

#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace zinnor {

namespace {

// The item under the mouse in these tests. SetUp gives the same object to the window to show and
// to the delegate to drag, so the drag data comes from what the view displays.
class DraggedItem : public QVZRItem
{
public:
    QString displayName() const override { return QStringLiteral("Dragged Item"); }
};

// Answers a one-entry action menu and the item for drags; counts both.
class MenuWindowDelegate : public TestWindowDelegate
{
public:
    using TestWindowDelegate::TestWindowDelegate;
    int menusAsked = 0;
    std::shared_ptr<QVZRItem> dragged;
    QList<Qt::DropAction> dragEnds;
    // Expects to be asked without a menu to extend and returns a new menu without a parent, so the
    // caller takes it over. The presenter set in SetUp deletes the menu it is handed.
    QMenu *windowWillReturnContextMenu(QMenu *menu) override
    {
        EXPECT_EQ(menu, nullptr);
        ++menusAsked;
        auto *result = new QMenu;
        result->addAction(QStringLiteral("Open"));
        return result;
    }
    // Null until a test or SetUp fills in dragged.
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems() override { return dragged; }
    void noteDragOperationDidEnd(Qt::DropAction operation) override { dragEnds.append(operation); }
};

class DragWindowManager : public QVZRWindowManager
{
public:
    int hiddenForDrag = 0;
    // Counts in place of hiding, so the window stays as it was and the count tells whether a drag
    // out of it began.
    void hideZinnorWindowForDraggingSession() override { ++hiddenForDrag; }
};

class InputAreaMouse : public WindowTestBase
{
protected:
    void SetUp() override
    {
        WindowTestBase::SetUp();
        // The factory has to be in place before the window gets its delegate: m_menuDelegate is
        // filled in here and dereferenced further down in SetUp.
        QVZRWindowDelegate::setFactory([this](QVZRWindow &window) {
            auto delegate = std::make_unique<MenuWindowDelegate>(window);
            // Both raw pointers watch a delegate that the caller will own. m_delegate is the base
            // fixture's pointer, m_menuDelegate gives the tests the counters of the derived class.
            m_delegate = delegate.get();
            m_menuDelegate = delegate.get();
            return delegate;
        });
        m_manager = std::make_shared<DragWindowManager>();
        QVZRWindowManager::setSharedInstance(m_manager);
        // Counts the menu and deletes it at once, so no popup stays open between the steps of a
        // test.
        QVZRInputAreaView::setMenuPresenter([this](QMenu *menu, const QPoint &) {
            ++m_shown;
            delete menu;
        });
        // Records what would be dragged and reports a copy right away, without running a real
        // drag. The returned action is what the tests expect to find in dragEnds.
        QVZRInputAreaView::setDragStarter([this](QVZRInputAreaView &, QMimeData *data, const QPixmap &image,
                                                 const QPoint &) {
            m_dragFormats = data->formats();
            m_dragImageSize = image.size();
            return Qt::CopyAction;
        });
        m_item = QVZRItem::create<DraggedItem>(nullptr, QStringLiteral("mouse:item"));
        window().resize(680, 60);
        m_menuDelegate->dragged = m_item;
        window().setItem(m_item, nullptr, QString(), QString());
        // Laid out by hand, because the tests read iconFrame() and the action-menu rectangle
        // without waiting for a paint.
        view().updateLayoutOfTitleComponents();
        view().updateTrackingRects();
        // An empty icon frame would make onItem() a point beside the item, and the tests would
        // then fail for the wrong reason.
        ASSERT_FALSE(view().iconFrame().isEmpty());
    }

    void TearDown() override
    {
        // The presenter and the drag starter are static and capture this fixture, so they have to
        // go before it does, or the next test's view would call into a destroyed object.
        QVZRInputAreaView::setMenuPresenter(nullptr);
        QVZRInputAreaView::setDragStarter(nullptr);
        QVZRWindowManager::setSharedInstance(nullptr);
        WindowTestBase::TearDown();
    }

    QVariantMap themeValues() const override
    {
        // The icon takes 40 points after 10 of padding, so the title line starts at 10 + 40 + 10 =
        // 60 and much of the 680-wide window lies beside the item.
        QVariantMap values = WindowTestBase::themeValues();
        values.insert(QStringLiteral("inputAreaPaddingLeft"), 10);
        values.insert(QStringLiteral("inputAreaIconSize"), QStringLiteral("40 40"));
        values.insert(QStringLiteral("inputAreaTitlePaddingLeft"), 10);
        values.insert(QStringLiteral("inputAreaTitlePaddingRight"), 10);
        values.insert(QStringLiteral("inputAreaPaddingRight"), 20);
        values.insert(QStringLiteral("inputAreaFocusedItemFontSize"), 10);
        values.insert(QStringLiteral("inputAreaDefocusedItemFontSize"), 10);
        return values;
    }

    QVZRInputAreaView &view() { return *window().inputAreaView(); }

    void send(QEvent::Type type, const QPointF &position, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Delivered straight to the view and handled before sendEvent returns. As in Qt's own
        // events, buttons is the state after the event: a left press has the left button in it,
        // its release has none.
        QMouseEvent event(type, position, view().mapToGlobal(position), button, buttons, modifiers);
        QCoreApplication::sendEvent(&view(), &event);
    }
    void press(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void release(const QPointF &at)
    {
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // A move is caused by no button, but the left one is still held down.
    void drag(const QPointF &at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    QPointF onItem() { return view().iconFrame().center(); }

    MenuWindowDelegate *m_menuDelegate = nullptr;
    std::shared_ptr<DragWindowManager> m_manager;
    std::shared_ptr<QVZRItem> m_item;
    int m_shown = 0;
    QStringList m_dragFormats;
    QSize m_dragImageSize;
};

} // namespace

TEST_F(InputAreaMouse, AClickOnTheItemOpensTheMenuOnReleaseOnlyInTheActiveWindow)
{
    // The first half runs in a window without focus, where the click has to do nothing. The short
    // spin lets a menu that was merely queued appear.
    ASSERT_FALSE(window().hasWindowFocus());
    press(onItem());
    release(onItem());
    QVTest::spinEventLoop(50);
    EXPECT_EQ(m_shown, 0);

    window().showAndActivate();
    window().activateWindow();
    // Focus depends on the platform plugin, and without it the second half could not tell a
    // missing menu from an inactive window.
    if (!QVTest::waitUntil([&] { return window().hasWindowFocus(); }, 1000))
        GTEST_SKIP() << "the offscreen platform did not activate the window";
    press(onItem());
    release(onItem());
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_shown == 1; }, 2000));
    // One request in total, so the click in the inactive window did not even ask the delegate for
    // a menu.
    EXPECT_EQ(m_menuDelegate->menusAsked, 1);

    // The second click of a double click takes the first one's menu back.
    press(onItem());
    release(onItem());
    send(QEvent::MouseButtonDblClick, onItem(), Qt::LeftButton, Qt::LeftButton);
    release(onItem());
    // Longer than the double-click interval, so a menu still waiting from the first click would
    // have come by now.
    QVTest::spinEventLoop(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(m_shown, 1);
}

TEST_F(InputAreaMouse, HoldingTheButtonOnTheItemOpensTheMenuAfterHalfASecond)
{
    press(onItem());
    // 300 ms is short of the half second, so the menu must not be there yet. It then comes with
    // the button still down.
    QVTest::spinEventLoop(300);
    EXPECT_EQ(m_shown, 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_shown == 1; }, 2000));
    // The menu has ended the tracking of the press, which is why the release that follows opens no
    // second one.
    EXPECT_FALSE(view().isTrackingMouseDown());
    release(onItem());
    EXPECT_EQ(m_shown, 1);
}

TEST_F(InputAreaMouse, DoubleClicksAndPressesBesideTheItemArePassedOn)
{
    window().showAndActivate();
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, onItem(), view().mapToGlobal(onItem()), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &doubleClick);
    // No tracking means the view did not take the double click as a press of its own.
    EXPECT_FALSE(view().isTrackingMouseDown());

    // Far right of the title line: neither the item nor the action-menu area.
    const QPointF beside(view().width() - 120, view().height() / 2.0);
    ASSERT_FALSE(view().didClickOnItem(beside));
    ASSERT_FALSE(view().didClickOnActionMenuButton(beside));
    QMouseEvent pressBeside(QEvent::MouseButtonPress, beside, view().mapToGlobal(beside), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &pressBeside);
    EXPECT_FALSE(view().isTrackingMouseDown());
    // 700 ms is past the half second of holding, so this also shows that no hold timer was
    // started.
    QVTest::spinEventLoop(700);
    EXPECT_EQ(m_shown, 0);
}

TEST_F(InputAreaMouse, APressOnTheActionMenuAreaBesideTheItemOpensTheMenuAtOnce)
{
    // A point of the action-menu area that is not on the item.
    std::optional<QPointF> area;
    // Where the area and the item overlap depends on the layout, so the rectangle is searched in
    // steps of one point, starting one point inside its edge.
    const QRectF rect = view().actionMenuButtonTrackingRect();
    for (double x = rect.left() + 1; x < rect.right() && !area; x += 1)
        for (double y = rect.top() + 1; y < rect.bottom() && !area; y += 1)
            if (!view().didClickOnItem({x, y}) && view().didClickOnActionMenuButton({x, y}))
                area = QPointF(x, y);
    if (!area)
        GTEST_SKIP() << "the theme puts the whole action-menu area on the item";
    press(*area);
    // The limit of 200 ms is well below the half second of holding, so a menu that came from the
    // hold timer would be too late to pass.
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_shown == 1; }, 200));
}

TEST_F(InputAreaMouse, APressOnTheItemDragsOnlyOnceThePointerMovedEightPoints)
{
    const QPointF start = onItem();
    press(start);
    // The distance counts from the press, not along the path: these two moves add up to about 7 +
    // 5.8 = 12.8 points, yet the pointer is less than 8 away from the start and no drag begins.
    drag(start + QPointF(7, 0));
    drag(start + QPointF(4, 5)); // 6.4 points away
    EXPECT_TRUE(m_dragFormats.isEmpty());
    EXPECT_EQ(m_manager->hiddenForDrag, 0);
    // Exactly 8 points from the press, so the limit itself already starts the drag.
    drag(start + QPointF(0, 8));
    EXPECT_FALSE(m_dragFormats.isEmpty());
    EXPECT_FALSE(m_dragImageSize.isEmpty());
    EXPECT_EQ(m_manager->hiddenForDrag, 1);
    // The action returned by the drag starter reaches the delegate, and it does so once.
    EXPECT_EQ(m_menuDelegate->dragEnds, QList<Qt::DropAction>{Qt::CopyAction});
    release(start + QPointF(0, 8));
    // The drag has used up the press: neither the release nor the hold time that has now passed
    // opens a menu.
    QVTest::spinEventLoop(700);
    EXPECT_EQ(m_shown, 0);
}

TEST_F(InputAreaMouse, AShiftPressDragsAtTheFirstMove)
{
    const QPointF start = onItem();
    press(start, Qt::ShiftModifier);
    // One point is enough with Shift, where a plain press needs eight.
    drag(start + QPointF(1, 0));
    EXPECT_EQ(m_manager->hiddenForDrag, 1);
}

TEST_F(InputAreaMouse, TheRightButtonOnTheItemOpensTheMenu)
{
    send(QEvent::MouseButtonPress, onItem(), Qt::RightButton, Qt::RightButton);
    // Checked without running the event loop: the right button opens the menu during the press
    // itself, with no release, hold time or active window needed.
    EXPECT_EQ(m_shown, 1);
    const QPointF beside(view().width() - 120, view().height() / 2.0);
    send(QEvent::MouseButtonPress, beside, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(m_shown, 1);
}

// The clicked signal has to come from the press alone, as no release is sent in this test.
TEST(ImmediateActionButton, ActsOnTheLeftPressAndTakesNoFocus)
{
    QVZRImmediateActionButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    const QPointF inside(2, 2);
    QMouseEvent right(QEvent::MouseButtonPress, inside, button.mapToGlobal(inside), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &right);
    EXPECT_EQ(clicks, 0);
    QMouseEvent left(QEvent::MouseButtonPress, inside, button.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &left);
    EXPECT_EQ(clicks, 1);
    button.setEnabled(false);
    // The same event as before, so the disabled state is the one difference. Qt drops mouse events
    // for a disabled widget.
    QCoreApplication::sendEvent(&button, &left);
    EXPECT_EQ(clicks, 1);
}

} // namespace zinnor
