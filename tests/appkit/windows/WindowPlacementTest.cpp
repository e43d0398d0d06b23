/*
 * Checks where windows are put and what can be asked about screens and windows. The centring tests
 * first pin down the pure arithmetic of centeredTopLeft with fixed rectangles, then compare a real
 * widget against that same function, so a wrong formula and a wrong caller fail in different
 * tests. The saved-position tests go through the shared standard user defaults under one key, and
 * the second of them removes that key when it is done. The remaining tests read the primary screen
 * of the running QGuiApplication, so they need one to exist and work from its geometry instead of
 * fixed sizes.
 */
#include "QVScreens.h"
#include "QVUserDefaults.h"
#include "QVWindowExtensions.h"
#include "QVWindowPlacement.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The left edge is plain centring, (1920 - 400) / 2 = 760. The top is a third of the free height
// plus 32, counted from the area's own origin: 24 + (1000 - 400) / 3 + 32 = 256 for the second
// screen. Negative free height counts as 0, so a 700-point window in a 600-point area starts at
// 32, not above the area.
TEST(WindowCentring, SitsAboveTheMiddleThen32Lower)
{
    struct Case
    {
        QRect visible;
        QSize frame;
        QPoint topLeft;
    };
    const Case cases[] = {
        // free height 780: a third (260) above, then 32 lower
        {{0, 0, 1920, 1080}, {400, 300}, {760, 292}},
        {{100, 50, 800, 600}, {200, 300}, {400, 182}},
        // a second screen to the left, below a panel
        {{-1280, 24, 1280, 1000}, {640, 400}, {-960, 256}},
        // taller than the area: from its top, then 32 lower
        {{0, 0, 800, 600}, {300, 700}, {250, 32}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(centeredTopLeft(c.visible, c.frame), c.topLeft) << c.visible.width() << "x" << c.visible.height();
}

TEST(WindowCentring, EveryWindowUsesIt)
{
    QWidget window;
    window.resize(200, 100);
    centerWindow(&window);
    const QRect visible = window.screen()->availableGeometry();
    EXPECT_EQ(window.pos(), centeredTopLeft(visible, window.frameGeometry().size()));
    // 50 is half the window's height of 100, so the window's middle has to lie below the top of
    // the available area.
    EXPECT_GT(window.y() + 50, visible.y() + 0); // on the screen

    // With an expected height the window is centred exactly, without the third and the 32: the 300
    // passed in decides y, not the window's real height of 100. In x, 100 is half the width of
    // 200.
    centerWithExpectedHeight(&window, 300, window.screen());
    EXPECT_EQ(window.x(), visible.x() + visible.width() / 2 - 100);
    EXPECT_EQ(window.y(), visible.y() + (visible.height() - 300) / 2);
}

TEST(WindowPosition, SavedPointComesBack)
{
    QWidget window;
    window.resize(120, 80);
    const QRect visible = window.screen()->availableGeometry();
    window.move(visible.x() + 40, visible.y() + 30);
    saveFrameTopLeftPointUsingName(&window, QStringLiteral("TestWindowLocation"));
    // Moves away first, so that the final check can pass only if the saved point was really
    // applied.
    window.move(visible.x() + 300, visible.y() + 200);
    EXPECT_TRUE(setFrameTopLeftPointUsingName(&window, QStringLiteral("TestWindowLocation")));
    EXPECT_EQ(window.pos(), QPoint(visible.x() + 40, visible.y() + 30));
}

TEST(WindowPosition, PointOffEveryScreenUsesTheFractions)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    QWidget window;
    // (7, 9) marks a window that has not been moved. It is set again before each case, so a
    // position left by the previous case can't pass for a result.
    window.move(7, 9);
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *stored;
        bool moves;
        QPoint expected;
    };
    // The stored text is x, y and two fractions of the available area. 99999 99999 lies on no
    // screen, so 0.25 and 0.5 place the window instead, cut to whole points. Fractions that are
    // not finite, a missing fourth number and words are refused: the call returns false and the
    // window stays put.
    const Case cases[] = {
        {"99999 99999 0.25 0.5",
         true,
         {visible.x() + int(0.25 * visible.width()), visible.y() + int(0.5 * visible.height())}},
        {"99999 99999 inf nan", false, {}},
        {"1 2 3", false, {}},
        {"a b c d", false, {}},
    };
    for (const Case &c : cases) {
        window.move(7, 9);
        defaults.setString(QString::fromUtf8(c.stored), QStringLiteral("TestWindowLocation"));
        EXPECT_EQ(setFrameTopLeftPointUsingName(&window, QStringLiteral("TestWindowLocation")), c.moves) << c.stored;
        EXPECT_EQ(window.pos(), c.moves ? c.expected : QPoint(7, 9)) << c.stored;
    }
    defaults.removeObjectForKey(QStringLiteral("TestWindowLocation"));
    EXPECT_FALSE(setFrameTopLeftPointUsingName(&window, QStringLiteral("TestWindowLocation")));
}

TEST(Screens, NumbersPointsAndFullScreenFrames)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    ASSERT_TRUE(primary);
    EXPECT_NE(displayID(primary), 0u);
    EXPECT_EQ(displayID(nullptr), 0u);
    EXPECT_EQ(screenWithDisplayID(displayID(primary)), primary);
    // 0 stands for no screen, and a number that belongs to no screen finds nothing. The test
    // counts on the number after the primary one being free.
    EXPECT_EQ(screenWithDisplayID(displayID(primary) + 1), nullptr);
    EXPECT_EQ(screenAtPoint(primary->geometry().center()), primary);
    EXPECT_EQ(screenAtPoint(QPoint(-100000, -100000)), nullptr);
    EXPECT_EQ(frameForFullscreenWindow(primary), primary->geometry());
    EXPECT_EQ(frameForFullscreenWindow(nullptr), QRect());
    EXPECT_FALSE(isMainDisplayCaptured());
}

TEST(Screens, FullScreenWindowsAndTheFrontmostWindow)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    QWidget window;
    window.setGeometry(QRect(primary->geometry().topLeft() + QPoint(10, 10), QSize(100, 100)));
    window.show();
    EXPECT_FALSE(isShowingFullscreenWindow(primary));
    EXPECT_EQ(frontmostWindowVisibleAtPoint(window.geometry().center()), &window);
    window.showFullScreen();
    // The window system may apply the full-screen size later, so the test waits for the geometry
    // before it asks.
    ASSERT_TRUE(QVTest::waitUntil([&] { return window.geometry() == primary->geometry(); }));
    EXPECT_TRUE(isShowingFullscreenWindow(primary));
    window.hide();
    // A hidden window keeps its geometry, so visibility has to count as well as size.
    EXPECT_FALSE(isShowingFullscreenWindow(primary));
}

TEST(WindowQuestions, HitTestButtonsAndAppearance)
{
    QWidget window;
    window.resize(100, 100);
    auto *button = new QPushButton(&window);
    button->setGeometry(10, 10, 30, 20);
    EXPECT_EQ(hitTest(&window, QPoint(15, 15)), button);
    EXPECT_EQ(hitTest(&window, QPoint(80, 80)), &window);
    // x = 150 is outside the window's width of 100. A point inside that misses the button gives
    // the window itself, a point outside gives null.
    EXPECT_EQ(hitTest(&window, QPoint(150, 10)), nullptr);

    hideStandardWindowButtons(&window, true);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    hideStandardWindowButtons(&window, false);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);

    EXPECT_FALSE(isFullScreen(&window));
    window.showFullScreen();
    EXPECT_TRUE(isFullScreen(&window));

    // Darkness is judged from the palette's Window colour, so setting the palette is enough to
    // switch the answer without touching the desktop's theme.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    window.setPalette(dark);
    EXPECT_TRUE(effectiveAppearanceIsDark(&window));
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    window.setPalette(light);
    EXPECT_FALSE(effectiveAppearanceIsDark(&window));
}

} // namespace

} // namespace zinnor
