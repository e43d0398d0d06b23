// The main window: where it goes, how high it grows with the result list,
// theme changes, showing and hiding, focus, and moving and resizing.
#include "QVZRApplicationKeyUp.h"
#include "QVZRIndexingCenter.h"
#include "QVZRItemListManager.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListViewController.h"
#include "QVZRLargeType.h"
#include "QVZRRunningApplicationsPoller.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputTextField.h"
#include "QVZRWindowManager.h"
#include "WindowTestSupport.h"

#include "TestSupport.h"

#include <QTest>

namespace zinnor {

namespace {

using Edge = QVZRWindowGeometry::Edge;

// Records the window's signals and the program's announcements by name.
class NotificationLog
{
public:
    // The slots run with m_context as their receiver, and in one thread Qt calls them directly. An
    // entry is therefore in names before the emitting call returns, and a test can count it on its
    // next line.
    explicit NotificationLog(QVZRWindow &window)
    {
        // record() makes a slot for one name. The slot keeps the bare pointer, which stays valid
        // because the names passed in are string literals. It takes no arguments, so it fits
        // signals of differing signatures, as Qt drops arguments a functor does not accept.
        const auto record = [this](const char *name) { return [this, name] { names.append(QLatin1String(name)); }; };
        QObject::connect(&window, &QVZRWindow::itemListWillOpen, &m_context, record("itemListWillOpen"));
        QObject::connect(&window, &QVZRWindow::itemListDidOpen, &m_context, record("itemListDidOpen"));
        QObject::connect(&window, &QVZRWindow::itemListDidClose, &m_context, record("itemListDidClose"));
        QObject::connect(&window, &QVZRWindow::willHide, &m_context, record("willHide"));
        QObject::connect(&window, &QVZRWindow::didHide, &m_context, record("didHide"));
        // What the program tells through announcements rather than by name.
        QVZRItemListAnnouncements &lists = QVZRItemListManager::announcements();
        // The senders from here on are obtained without the window passed in, so an entry of
        // theirs says nothing about which window was concerned.
        QObject::connect(&lists, &QVZRItemListAnnouncements::focusedItemListSelectionDidChange, &m_context,
                         record("focusedItemListSelectionDidChange"));
        QObject::connect(&lists, &QVZRItemListAnnouncements::focusedItemListContentDidChange, &m_context,
                         record("focusedItemListContentDidChange"));
        QVZRIndexingAnnouncements &indexing = QVZRIndexingCenter::announcements();
        QObject::connect(&indexing, &QVZRIndexingAnnouncements::progressDidChange, &m_context,
                         record("indexingProgressDidChange"));
        QObject::connect(&indexing, &QVZRIndexingAnnouncements::indexingCompleted, &m_context,
                         record("indexingCompleted"));
        QVZRRunningApplicationsPoller &poller = QVZRRunningApplicationsPoller::sharedPoller();
        QObject::connect(&poller, &QVZRRunningApplicationsPoller::applicationDidLaunch, &m_context,
                         record("applicationDidLaunch"));
        QObject::connect(&poller, &QVZRRunningApplicationsPoller::applicationDidTerminate, &m_context,
                         record("applicationDidTerminate"));
    }
    // Compares whole names. A name that no connection above records gives 0 as well, so a misspelt
    // one would let a check for 0 pass.
    int count(const char *name) const { return int(names.count(QLatin1String(name))); }
    // Kept in order of arrival, with one entry for each emission, so a repeated signal shows as a
    // repeated name.
    QStringList names;

private:
    // Declared after names and therefore destroyed before it: the connections are gone by the time
    // the list they append to is destroyed.
    QObject m_context;
};

// Counts how often the end of text input is reported to it, so that a test can tell one end per
// attachment from one per call.
class CountingHandler : public QVZRItemTextInputHandler
{
public:
    using QVZRItemTextInputHandler::QVZRItemTextInputHandler;
    int ended = 0;

protected:
    void didEndTextInput() override { ++ended; }
};

// Each call makes a handler of its own, and the caller is its sole owner at first. The use count
// checked in the attachment test depends on that.
std::shared_ptr<CountingHandler> makeHandler()
{
    return std::make_shared<CountingHandler>(makeWindowItem(QStringLiteral("Search")));
}

} // namespace

class WindowTest : public WindowTestBase
{
};

// The window is 680 wide on a 1440 wide screen, which leaves 760 free; half of that gives x = 380.
// The vertical check allows a point of difference because 0.9 × 815 = 733.5 is not a whole number.
TEST_F(WindowTest, PlacesTheInputAreaByTheThemesDefaultsWithoutStoredValues)
{
    const QRectF frame = window().frameRect();
    EXPECT_EQ(frame.width(), 680);
    EXPECT_EQ(frame.x(), 380);
    EXPECT_EQ(frame.height(), 60);
    // The bottom lies 0.9 × (875 − 60) above the valid frame's bottom.
    EXPECT_NEAR(standardFrame.bottom() - frame.bottom(), 0.9 * (875 - 60), 1.0);
}

TEST_F(WindowTest, AMoveStoresTheRelativePositionAndAnotherScreenPlacesItInProportion)
{
    defaults().setDouble(600, QStringLiteral("ZinnorWindowWidth"));
    window().restoreWindowFrameFromUserDefaults();
    ASSERT_EQ(window().frameRect().width(), 600);
    // The window is held 100 to the right of and 30 below its top left corner. The drag target
    // adds the same offset, so the corner itself must land on (20, 300).
    const QPointF grab = window().frameRect().topLeft() + QPointF(100, 30);
    window().trackingMouseDown(grab, Edge::None);
    // 20 from the left edge, away from every snap.
    const QPointF target(20 + 100, 300 + 30);
    window().trackingMouseDragged(target, Qt::NoModifier);
    EXPECT_TRUE(window().isBeingMoved());
    window().trackingMouseUp();
    EXPECT_FALSE(window().isBeingMoved());
    EXPECT_EQ(window().frameRect().topLeft(), QPointF(20, 300));
    // The position is stored as a share of the free width, not in points: 20 of 1440 − 600 = 840.
    // That is what lets it be carried over to a screen of another size.
    EXPECT_DOUBLE_EQ(defaults().doubleForKey(QStringLiteral("ZinnorHorizontalPosition")), 20.0 / 840);
    EXPECT_EQ(defaults().doubleForKey(QStringLiteral("ZinnorWindowWidth")), 600);

    // The new screen takes effect with the restore that follows. The width stays 600 points, while
    // the 20/840 now applies to this screen's own free width, counted from its left edge.
    m_mainScreen = screenNamed(QStringLiteral("Retina"));
    window().restoreWindowFrameFromUserDefaults();
    const QRectF frame = window().frameRect();
    EXPECT_EQ(frame.width(), 600);
    EXPECT_NEAR(frame.x(), retinaFrame.x() + 20.0 / 840 * (retinaFrame.width() - 600), 1.0);
    const double v = defaults().doubleForKey(QStringLiteral("ZinnorVerticalPosition"));
    EXPECT_NEAR(retinaFrame.bottom() - frame.bottom(), v * (retinaFrame.height() - 60), 1.0);

    // A stored width wider than the screen is cut to it.
    defaults().setDouble(1200, QStringLiteral("ZinnorWindowWidth"));
    window().restoreWindowFrameFromUserDefaults();
    EXPECT_EQ(window().frameRect().width(), retinaFrame.width());
}

// With 41 points per row, 4.5 rows of room are 184.5 points and show 4 whole rows. Half a row,
// 20.5 points, still shows 1, and room for 12 rows is cut to 7.
TEST_F(WindowTest, TheListShowsAsManyRowsAsFitButAtLeastOne)
{
    struct Case
    {
        double roomInRows;
        qint64 expectedRows;
    };
    for (const Case c : {Case{4.5, 4}, Case{0.5, 1}, Case{12, 7}}) {
        m_window.reset();
        QVZRWindow &w = window();
        // At least 20 items are in the list, more than the largest number of rows expected, so the
        // item count is not what limits the height.
        for (int i = 0; i < 20; ++i)
            m_delegate->manager.list.append(makeWindowItem(QStringLiteral("Item %1").arg(i)));
        w.itemListViewController()->reloadItemsInDisplayContext(nullptr, -1);
        // Read anew in each round, since m_visibleFrame still holds the value of the round before
        // and the room is measured from the input area's present top.
        const QRectF frame = w.frameRect();
        // The room below the input area, less the 10-point margin.
        m_visibleFrame = QRectF(0, 0, 1440, frame.top() + 60 + 10 + c.roomInRows * 41);
        // A delay of 0 opens the list within the call, as the next line checks without running the
        // event loop. The test after this one passes −1, which waits for a key to be released.
        w.openItemListAfterDelay(0);
        ASSERT_TRUE(w.isItemListOpen());
        // Rows are 40 high with the table's spacing of 1.
        const double rowHeight = w.itemListViewController()->rowHeight();
        EXPECT_EQ(w.itemListViewController()->tableView()->height(), c.expectedRows * rowHeight) << c.roomInRows;
        EXPECT_EQ(w.frameRect().height(), 60 + c.expectedRows * rowHeight) << c.roomInRows;
        // The window grows downwards: its top stays while the rows are added under the 60 points
        // of the input area, and closing the list brings the height back to 60.
        EXPECT_EQ(w.frameRect().top(), frame.top());
        w.closeItemList();
        EXPECT_EQ(w.frameRect().height(), 60);
    }
}

TEST_F(WindowTest, ListOpeningPostsAndWaitsForTheNextKeyUpWhenAsked)
{
    NotificationLog log(window());
    m_delegate->manager.list = {makeWindowItem(QStringLiteral("One"))};
    window().itemListViewController()->reloadItemsInDisplayContext(nullptr, -1);
    // With −1 the opening has two stages. The announcement and the input area's open state come at
    // once, but the window's own list state changes at the next key-up.
    window().openItemListAfterDelay(-1);
    EXPECT_EQ(log.count("itemListWillOpen"), 1);
    EXPECT_FALSE(window().isItemListOpen());
    EXPECT_TRUE(window().inputAreaView()->isItemListOpen());
    // Reports the key-up directly to the shared instance, so the test needs no real keyboard
    // event. The list is open when the call returns.
    QVZRApplicationKeyUp::sharedInstance().applicationDidReceiveKeyUp();
    EXPECT_TRUE(window().isItemListOpen());
    EXPECT_EQ(log.count("itemListDidOpen"), 1);
    window().closeItemList();
    EXPECT_EQ(log.count("itemListDidClose"), 1);
    EXPECT_FALSE(window().inputAreaView()->isItemListOpen());
}

TEST_F(WindowTest, ThemeChangesResizeOrMoveOnlyWhenTheirDefaultsDiffer)
{
    defaults().setDouble(600, QStringLiteral("ZinnorWindowWidth"));
    defaults().setDouble(0.25, QStringLiteral("ZinnorHorizontalPosition"));
    window().restoreWindowFrameFromUserDefaults();
    ASSERT_EQ(window().frameRect().width(), 600);

    // The same defaults: the user's width and position stay.
    QVariantMap values = themeValues();
    values.insert(QStringLiteral("windowCornerRadius"), 4);
    // The values are carried on from step to step, so each theme differs from the one before it in
    // a single entry. Here that is the corner radius, which is no default of width or position.
    window().setTheme(userTheme(QStringLiteral("Same"), values));
    EXPECT_EQ(window().frameRect().width(), 600);
    EXPECT_EQ(defaults().doubleForKey(QStringLiteral("ZinnorHorizontalPosition")), 0.25);

    // Another default width: resized to it and stored.
    values.insert(QStringLiteral("windowDefaultWidth"), 720);
    window().setTheme(userTheme(QStringLiteral("Wider"), values));
    EXPECT_EQ(window().frameRect().width(), 720);
    // The theme's width replaces the user's 600 in the stored settings too, so a later restore
    // would not bring the old width back.
    EXPECT_EQ(defaults().doubleForKey(QStringLiteral("ZinnorWindowWidth")), 720);

    // Another default position drops the stored one.
    values.insert(QStringLiteral("windowDefaultHorizontalPosition"), 0.3);
    window().setTheme(userTheme(QStringLiteral("Moved"), values));
    EXPECT_EQ(window().frameRect().width(), 720);
    EXPECT_FALSE(defaults().objectForKey(QStringLiteral("ZinnorHorizontalPosition")).isValid());
    // With no stored position the theme's 0.3 applies to the free width: 0.3 × (1440 − 720) = 216.
    EXPECT_EQ(window().frameRect().x(), 0.3 * (1440 - 720));
}

TEST_F(WindowTest, TheThemesShadowStyleZeroTakesTheShadowAway)
{
    EXPECT_FALSE(window().windowFlags().testFlag(Qt::NoDropShadowWindowHint)) << "the base theme's style 2";
    QVariantMap values = themeValues();
    values.insert(QStringLiteral("windowShadowStyle"), 0);
    window().setTheme(userTheme(QStringLiteral("Flat"), values));
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    // Going from 0 to 1 checks that the hint is taken off again when a shadow returns, and not
    // just set when it goes.
    values.insert(QStringLiteral("windowShadowStyle"), 1);
    window().setTheme(userTheme(QStringLiteral("Shaded"), values));
    EXPECT_FALSE(window().windowFlags().testFlag(Qt::NoDropShadowWindowHint));
}

TEST_F(WindowTest, FadesInOverThreeTicksAndOutOverSevenThenOrdersOut)
{
    // The value picks the way of showing and hiding: 2 fades here, 1 slides in the docking test
    // below, and with 0 the window is gone as soon as hiding is asked for.
    defaults().setInteger(2, QStringLiteral("_AutohideAnimation"));
    NotificationLog log(window());
    window().showAndActivate();
    // Runs the fade-in to its end first. Hiding must start from full opacity, or the count of 7
    // ticks below would not hold.
    tickUntilStill();
    window().hideWindow();
    EXPECT_EQ(log.count("willHide"), 1);
    // tickUntilStill() drives the animation by hand and returns the ticks it took, so the length
    // of a fade is checked without depending on the clock.
    EXPECT_EQ(tickUntilStill(), 7);
    EXPECT_EQ(log.count("didHide"), 1);
    EXPECT_FALSE(window().isVisible());

    window().showAndActivate();
    EXPECT_TRUE(window().isVisible());
    // The window is already visible here but fully transparent; its opacity rises with the ticks,
    // so it does not flash up before fading in.
    EXPECT_EQ(window().alphaValue(), 0.0);
    EXPECT_EQ(tickUntilStill(), 3);
    EXPECT_EQ(window().alphaValue(), 1.0);
}

// Every keystroke opens the list, and the list's opening shows the window:
// only a window that is not shown, not the key window, or hiding or showing
// by its animation is shown again.
TEST_F(WindowTest, IsShownSteadilyOnlyWhenShowingAgainWouldChangeNothing)
{
    defaults().setInteger(2, QStringLiteral("_AutohideAnimation"));
    EXPECT_FALSE(window().isShownSteadily());
    window().showAndActivate();
    EXPECT_FALSE(window().isShownSteadily()) << "fading in";
    tickUntilStill();
    // The focus is given by the window system at a time of its own, which the animation's ticks do
    // not bring about. Without this wait the window might not be the key window yet and so not
    // count as steadily shown.
    ASSERT_TRUE(QVTest::waitUntil([&] { return window().hasWindowFocus(); }, 5000));
    EXPECT_TRUE(window().isShownSteadily());
    window().hideWindow();
    EXPECT_FALSE(window().isShownSteadily()) << "fading out";
    tickUntilStill();
    EXPECT_FALSE(window().isShownSteadily()) << "hidden";
}

TEST_F(WindowTest, SlidesInFromAboveWhenDockedAtTheTopAndAppearsAtOnceInTheMiddle)
{
    defaults().setInteger(1, QStringLiteral("_AutohideAnimation"));
    // A vertical position of 1.0 puts the whole free height below the window, so its top lies on
    // the upper edge of the valid frame.
    defaults().setDouble(1.0, QStringLiteral("ZinnorVerticalPosition"));
    window().restoreWindowFrameFromUserDefaults();
    window().showAndActivate();
    ASSERT_TRUE(window().animation().isSliding());
    // The slide starts one window height, 60 points, above the edge, where no part of the window
    // is inside the frame. The action menu's tracking area stays disabled until the slide has
    // ended.
    EXPECT_EQ(window().frameRect().top(), standardFrame.top() - 60);
    EXPECT_TRUE(window().inputAreaView()->isActionMenuTrackingAreaDisabled());
    tickUntilStill();
    EXPECT_EQ(window().frameRect().top(), standardFrame.top());
    EXPECT_FALSE(window().inputAreaView()->isActionMenuTrackingAreaDisabled());

    // Sliding out goes up, then the window is hidden.
    NotificationLog log(window());
    window().hideWindow();
    tickUntilStill();
    EXPECT_EQ(window().frameRect().bottom(), standardFrame.top());
    EXPECT_EQ(log.count("didHide"), 1);

    // In the middle of the screen there is nothing to slide from.
    defaults().setDouble(0.5, QStringLiteral("ZinnorVerticalPosition"));
    // The slide left the window above the screen, so its frame has to be restored before it is
    // shown again. The setting still asks for sliding, yet the window appears at full opacity
    // without it.
    window().restoreWindowFrameFromUserDefaults();
    window().showAndActivate();
    EXPECT_FALSE(window().animation().isSliding());
    EXPECT_EQ(window().alphaValue(), 1.0);
}

TEST_F(WindowTest, WithAutohideOffOrderingOutOnlyAnnouncesIt)
{
    defaults().setBool(false, QStringLiteral("Autohide"));
    defaults().setInteger(0, QStringLiteral("_AutohideAnimation"));
    window().showAndActivate();
    ASSERT_TRUE(window().attachTextInputHandler(makeHandler()));
    // Made after the window is shown and the handler attached, so that their signals are not in
    // the log.
    NotificationLog log(window());
    window().hideWindow();
    // Compares the whole list, not one count: didHide must be absent, and so must every other
    // signal the log records.
    EXPECT_EQ(log.names, QStringList{QStringLiteral("willHide")});
    EXPECT_TRUE(window().isVisible());
    // Losing the focus ends text input but keeps the window.
    window().resignActiveWindow(nullptr);
    EXPECT_FALSE(window().isTextInputInProgress());
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().inputAreaView()->showsAutohideOffIndication());
}

namespace {

class LargeTypeWindow : public QVZRLargeType
{
public:
    QWidget *panel = nullptr;
    // The check for null matters for the case in which the focus goes to another application: a
    // null window must not match, even while panel is null itself.
    bool isLargeTypeWindow(const QWidget *window) const override { return window && window == panel; }
};

} // namespace

TEST_F(WindowTest, LosingTheFocusHidesUnlessItGoesToLargeTypeOrAButtonIsHeld)
{
    defaults().setInteger(0, QStringLiteral("_AutohideAnimation"));
    auto largeType = std::make_shared<LargeTypeWindow>();
    QWidget panel;
    largeType->panel = &panel;
    QWidget other;
    QVZRLargeType::setSharedInstance(largeType);
    struct Case
    {
        const char *name;
        // Null stands for the focus leaving the application, as no widget of its own receives it.
        QWidget *newKey;
        bool buttonDown;
        bool preserve;
        bool staysVisible;
    };
    const Case cases[] = {
        {"another window", &other, false, false, false},     {"another application", nullptr, false, false, false},
        {"Large Type", &panel, false, false, true},          {"button held", &other, true, false, true},
        {"controller preserves", &other, false, true, true},
    };
    for (const Case &c : cases) {
        // Shown again in each round because the case before may have hidden it. The button and
        // preserve flags are also set every time, so no case inherits them.
        window().showAndActivate();
        m_buttonDown = c.buttonDown;
        m_delegate->preserve = c.preserve;
        window().resignActiveWindow(c.newKey);
        EXPECT_EQ(window().isVisible(), c.staysVisible) << c.name;
    }
    // The instance points to panel, a local of this test, so it must be withdrawn before panel is
    // destroyed. The loop uses EXPECT rather than ASSERT, so a failing case does not skip this
    // line.
    QVZRLargeType::setSharedInstance(nullptr);
}

TEST_F(WindowTest, AClickIntoAnotherApplicationHidesAfterATenthOfASecond)
{
    defaults().setInteger(0, QStringLiteral("_AutohideAnimation"));
    window().showAndActivate();
    m_front = true;
    window().mouseButtonReleased();
    // 150 ms outlasts the tenth of a second after which a hide would come, so a window still
    // visible now was not due to be hidden. Here the application is still in front.
    QTest::qWait(150);
    EXPECT_TRUE(window().isVisible());
    m_front = false;
    window().mouseButtonReleased();
    // Must follow the release, as it calls off the hide that the release has scheduled. It holds
    // for that one release: the next one hides the window.
    window().preventHideAfterMouseButtonReleased();
    QTest::qWait(150);
    EXPECT_TRUE(window().isVisible());
    window().mouseButtonReleased();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !window().isVisible(); }, 1000));
}

TEST_F(WindowTest, HandlesResizeFromTheirEdgeOrAroundTheCentre)
{
    // Not centred: the left handle widens to the left, the right edge stays.
    defaults().setDouble(600, QStringLiteral("ZinnorWindowWidth"));
    defaults().setDouble(0.2, QStringLiteral("ZinnorHorizontalPosition"));
    window().restoreWindowFrameFromUserDefaults();
    QRectF before = window().frameRect();
    // The grab is 2 points inside the left edge and moves 30 to the left. With x = 0.2 × 840 =
    // 168, the frame goes from 168–768 to 138–768.
    window().trackingMouseDown(before.topLeft() + QPointF(2, 10), Edge::Left);
    window().trackingMouseDragged(before.topLeft() + QPointF(2 - 30, 10), Qt::NoModifier);
    EXPECT_TRUE(window().isBeingResized());
    window().trackingMouseUp();
    EXPECT_EQ(window().frameRect().width(), before.width() + 30);
    EXPECT_EQ(window().frameRect().right(), before.right());
    EXPECT_EQ(defaults().doubleForKey(QStringLiteral("ZinnorWindowWidth")), 630);

    // Centred: the right handle widens both sides.
    defaults().setDouble(0.5, QStringLiteral("ZinnorHorizontalPosition"));
    // The width comes from the 630 just stored, so the centred window lies at 405–1035. Pulling
    // the right handle by 30 moves both edges by that much: 375–1065, which is 690 wide.
    window().restoreWindowFrameFromUserDefaults();
    before = window().frameRect();
    const QPointF handle(before.right() - 2, before.top() + 10);
    window().trackingMouseDown(handle, Edge::Right);
    window().trackingMouseDragged(handle + QPointF(30, 0), Qt::NoModifier);
    window().trackingMouseUp();
    EXPECT_EQ(window().frameRect().width(), before.width() + 60);
    EXPECT_DOUBLE_EQ(window().frameRect().center().x(), before.center().x());

    // The keyboard's resize of a centred window keeps it centred.
    before = window().frameRect();
    // The amount applies to each side of a centred window, so −40 takes 80 off the width: 690
    // becomes 610.
    window().resizeBy(-40);
    EXPECT_EQ(window().frameRect().width(), before.width() - 80);
    // Not below the theme's minimum.
    window().resizeTo(100);
    EXPECT_EQ(window().frameRect().width(), 400);
}

TEST_F(WindowTest, AClickWithoutMovingEndsTextInputFirst)
{
    window().showAndActivate();
    ASSERT_TRUE(window().attachTextInputHandler(makeHandler()));
    const QPointF point = window().frameRect().center();
    // No drag comes between press and release, so this counts as a click and not as a move. The
    // controller is warned once about the detaching.
    window().trackingMouseDown(point, Edge::None);
    window().trackingMouseUp();
    EXPECT_FALSE(window().isTextInputInProgress());
    EXPECT_EQ(m_delegate->detachWarnings, 1);
}

TEST_F(WindowTest, TextInputAttachesOnceAndEndsOncePerAttachment)
{
    const std::shared_ptr<CountingHandler> first = makeHandler();
    const std::shared_ptr<CountingHandler> second = makeHandler();
    EXPECT_TRUE(window().attachTextInputHandler(first));
    QWidget *field = window().textInputTextField();
    ASSERT_TRUE(field);
    // A second attach changes nothing.
    EXPECT_FALSE(window().attachTextInputHandler(second));
    EXPECT_EQ(window().textInputHandler(), first.get());
    EXPECT_EQ(window().textInputTextField(), field);
    // Told to end, then detached: one end.
    window().invalidateTextInputHandler();
    window().invalidateTextInputHandler();
    EXPECT_TRUE(window().detachTextInputHandler());
    EXPECT_EQ(first->ended, 1);
    // With nothing attached, detaching reports false, and the handler's count stays as it was.
    EXPECT_FALSE(window().detachTextInputHandler());
    EXPECT_EQ(window().textInputTextField(), nullptr);
    // Attach, detach, attach, detach: two ends.
    EXPECT_TRUE(window().attachTextInputHandler(second));
    EXPECT_TRUE(window().detachTextInputHandler());
    // A handler can be attached again after it was detached. The end is counted anew for each
    // attachment, so this one reaches 2.
    EXPECT_TRUE(window().attachTextInputHandler(second));
    EXPECT_TRUE(window().detachTextInputHandler());
    EXPECT_EQ(second->ended, 2);
    EXPECT_EQ(second->ended + first->ended, 3);
    // After the last detach the window keeps no shared ownership: the test's own pointer is the
    // one left.
    EXPECT_EQ(second.use_count(), 1);
}

TEST_F(WindowTest, TheRoundedCornersFollowTheScreenEdgesWhenAsked)
{
    // Position 0 puts the window against the left edge of the screen. All four corners, 1 + 2 + 4
    // + 8 = 15, still stay round until the setting below is on.
    defaults().setDouble(0.0, QStringLiteral("ZinnorHorizontalPosition"));
    window().restoreWindowFrameFromUserDefaults();
    EXPECT_EQ(window().backgroundView()->roundedCornerOptions(), 15u);
    defaults().setBool(true, QStringLiteral("RemoveRoundedCornersOnScreenEdges"));
    window().updateRoundedCorners();
    // The bits 1 and 4 belong to the corners on the left, which touch the edge and become square;
    // 2 and 8, those on the right, remain.
    EXPECT_EQ(window().backgroundView()->roundedCornerOptions(), 2u | 8u);
    defaults().removeObjectForKey(QStringLiteral("RemoveRoundedCornersOnScreenEdges"));
}

namespace {

class ClosingWindowManager : public QVZRWindowManager
{
public:
    int hides = 0;
    // Counts the request without calling the base class, so the Close command hides nothing during
    // the test.
    void hideZinnorApplication() override { ++hides; }
};

} // namespace

TEST_F(WindowTest, KeysReachTheControllerFirstAndShortcutsOnlyOutsideTheField)
{
    window();
    QTest::keyClicks(window().inputAreaView(), QStringLiteral("ab"));
    EXPECT_EQ(m_delegate->keys, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QTest::keyClick(window().inputAreaView(), Qt::Key_K, Qt::MetaModifier);
    EXPECT_EQ(m_delegate->keyEquivalents, QStringList{QStringLiteral("Meta+K")});

    // While the field edits, shortcuts are the field's; keys the controller
    // leaves alone reach the field.
    ASSERT_TRUE(window().attachTextInputHandler(makeHandler()));
    // static_cast does not check the type: this relies on the attached handler's field being a
    // QVZRTextInputTextField.
    auto *field = static_cast<QVZRTextInputTextField *>(window().textInputTextField());
    // Empties the field so that the text compared below consists of the typed keys alone.
    field->clear();
    m_delegate->handlesKeys = false;
    QTest::keyClick(field, Qt::Key_K, Qt::MetaModifier);
    QTest::keyClicks(field, QStringLiteral("xy"));
    // Still the one entry from before the field was attached: Meta+K typed in the field was not
    // passed to the controller as a shortcut.
    EXPECT_EQ(m_delegate->keyEquivalents.size(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("xy"));

    // The Close command hides the application.
    auto manager = std::make_shared<ClosingWindowManager>();
    QVZRWindowManager::setSharedInstance(manager);
    // Sent to the field while it is editing, to show that the Close command works there too,
    // unlike the controller's shortcuts.
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(manager->hides, 1);
    QVZRWindowManager::setSharedInstance(nullptr);
}

} // namespace zinnor
