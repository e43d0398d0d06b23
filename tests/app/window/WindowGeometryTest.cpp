// The arithmetic of the main window's place and size, and the steps of its
// animations, apart from any widget.
#include "QVZRWindowAnimation.h"
#include "QVZRWindowGeometry.h"

#include <gtest/gtest.h>

namespace zinnor {

// A namespace of the file's own: the names the directive below makes visible
// reach no other source compiled in the same unit.
namespace WindowGeometryTest {

using namespace QVZRWindowGeometry;

namespace {

const QRectF kValid(0, 0, 1440, 875);

} // namespace

TEST(WindowGeometry, WidthRuleTakesStoredThenThemeThenFallbackWithinTheFrame)
{
    struct Case
    {
        double stored, themeMinimum, themeDefault, frameWidth, expected;
    };
    const Case cases[] = {
        {0, 400, 680, 1440, 680}, // nothing stored
        {300, 400, 680, 1440, 680}, // stored below the theme's minimum
        {600, 400, 680, 1440, 600}, // the user's width
        {600, 400, 680, 500, 500}, // cut to the screen
        {0, 0, 0, 1440, 500}, // neither gives one
        {1200, 400, 680, 1024, 1024},
    };
    for (const Case &c : cases)
        EXPECT_EQ(widthForScreenFrame(c.stored, c.themeMinimum, c.themeDefault, QRectF(0, 0, c.frameWidth, 800)),
                  c.expected)
            << c.stored << " " << c.frameWidth;
}

TEST(WindowGeometry, RelativePositionUsesStoredValuesInsideTheUnitRangeOnly)
{
    EXPECT_EQ(relativePosition(QVariant(), QVariant(), 0.5, 0.9), QPointF(0.5, 0.9));
    EXPECT_EQ(relativePosition(0.25, 1.0, 0.5, 0.9), QPointF(0.25, 1.0));
    // Out of range stored values fall back per coordinate; so do a theme's.
    EXPECT_EQ(relativePosition(1.5, -0.1, 0.3, 0.4), QPointF(0.3, 0.4));
    EXPECT_EQ(relativePosition(QVariant(), QVariant(), 2, -1), QPointF(0.5, 0.9));
}

TEST(WindowGeometry, ProposedFrameAndStoredPositionAreInverse)
{
    const QRectF area = proposedInputAreaFrame(kValid, 680, 60, QPointF(0.5, 0.9));
    EXPECT_EQ(area.x(), 380);
    // v counts from the bottom: the bottom lies 0.9 × the free height above it.
    EXPECT_DOUBLE_EQ(kValid.bottom() - area.bottom(), 0.9 * (875 - 60));
    const QPointF back = relativePositionOfInputArea(area, kValid);
    EXPECT_DOUBLE_EQ(back.x(), 0.5);
    EXPECT_DOUBLE_EQ(back.y(), 0.9);
    EXPECT_DOUBLE_EQ(relativePositionOfInputArea(QRectF(20, 100, 600, 60), kValid).x(), 20.0 / 840);
    // No free room stores 0.
    EXPECT_EQ(relativePositionOfInputArea(QRectF(0, 0, 1440, 875), kValid), QPointF(0, 0));
}

TEST(WindowGeometry, ValidFrameCutsOnlyTheTopPanel)
{
    EXPECT_EQ(validFrame(QRectF(0, 0, 1440, 900), QRectF(0, 25, 1400, 835)), QRectF(0, 25, 1440, 875));
    EXPECT_EQ(validFrame(QRectF(), QRectF()), QRectF());
}

TEST(WindowGeometry, CornersTouchingTheFrameAreSquared)
{
    struct Case
    {
        QRectF frame;
        bool fullscreen;
        unsigned expected;
    };
    const Case cases[] = {
        {QRectF(100, 100, 600, 60), false, 15},    {QRectF(0, 100, 600, 60), false, 2 | 8},
        {QRectF(840, 100, 600, 60), false, 1 | 4}, {QRectF(100, 0, 600, 60), false, 4 | 8},
        {QRectF(100, 0, 600, 60), true, 15}, // a full-screen window keeps the top round
        {QRectF(100, 815, 600, 60), false, 1 | 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(roundedCornerOptions(c.frame, kValid, c.fullscreen), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST(WindowGeometry, ListShowsRowsThatFitButAtLeastOne)
{
    EXPECT_EQ(visibleItemListRows(4.5 * 40, 40, 7, 20), 4);
    EXPECT_EQ(visibleItemListRows(10 * 40, 40, 7, 20), 7);
    EXPECT_EQ(visibleItemListRows(10 * 40, 40, 7, 3), 3);
    EXPECT_EQ(visibleItemListRows(0.5 * 40, 40, 7, 20), 1);
    EXPECT_EQ(visibleItemListRows(-100, 40, 7, 20), 1);
}

TEST(WindowGeometry, ResizesAtAnEdgeOrAroundTheCentre)
{
    const QRectF notCentred(100, 50, 600, 60);
    const QRectF centred(420, 50, 600, 60);
    struct Case
    {
        const char *name;
        Resize resize;
        QRectF expected;
    };
    const Case cases[] = {
        {"left handle 30 left", {notCentred, 0, 30, Edge::Left, kValid, 0, 400, 1}, QRectF(70, 50, 630, 60)},
        {"right handle 30 right, centred", {centred, 0, -30, Edge::Right, kValid, 0, 400, 1}, QRectF(390, 50, 660, 60)},
        {"below the theme's minimum", {notCentred, 0, -500, Edge::Left, kValid, 0, 400, 1}, QRectF(300, 50, 400, 60)},
        {"beyond the left edge", {notCentred, 0, 300, Edge::Left, kValid, 0, 400, 1}, QRectF(0, 50, 700, 60)},
        {"beyond the right edge", {notCentred, 0, -1000, Edge::Right, kValid, 0, 400, 1}, QRectF(100, 50, 1340, 60)},
        {"to a width, centred", {centred, 800, 0, Edge::Left, kValid, 0, 400, 1}, QRectF(320, 50, 800, 60)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resizedFrame(c.resize), c.expected) << c.name;
}

TEST(WindowGeometry, KeyboardResizeKeepsTheEdgeFartherFromTheCentre)
{
    // Left of the centre: the right edge moves by the amount.
    const QRectF left(100, 50, 600, 60);
    KeyboardResize k = keyboardResize(left, kValid, 40);
    EXPECT_EQ(resizedFrame({left, 0, k.amount, k.edge, kValid, 0, 400, 1}), QRectF(100, 50, 640, 60));
    // Right of it: the left edge moves by the amount (the width shrinks by it).
    const QRectF right(800, 50, 600, 60);
    k = keyboardResize(right, kValid, 40);
    EXPECT_EQ(resizedFrame({right, 0, k.amount, k.edge, kValid, 0, 400, 1}), QRectF(840, 50, 560, 60));
    // Centred: both edges.
    const QRectF centred(420, 50, 600, 60);
    k = keyboardResize(centred, kValid, 40);
    EXPECT_EQ(resizedFrame({centred, 0, k.amount, k.edge, kValid, 0, 400, 1}), QRectF(380, 50, 680, 60));
}

TEST(WindowGeometry, HandlesAreStripsAtBothEdges)
{
    EXPECT_EQ(resizeEdgeAtX(3, 600, 6, 6), Edge::Left);
    EXPECT_EQ(resizeEdgeAtX(6, 600, 6, 6), Edge::None);
    EXPECT_EQ(resizeEdgeAtX(594, 600, 6, 6), Edge::Right);
    EXPECT_EQ(resizeEdgeAtX(599, 600, 6, 0), Edge::None); // no right handle
}

TEST(WindowGeometry, MovesSnapToEdgesAndToTheDefaultPosition)
{
    const QSizeF size(600, 60);
    auto move = [&](QPointF topLeft, bool control, double h = 0.5, double v = 0.9) {
        return movedInputArea({topLeft + QPointF(50, 10), QPointF(50, 10), size, kValid, h, v, control});
    };
    // 8 points from an edge.
    EXPECT_EQ(move({7, 300}, false).topLeft(), QPointF(0, 300));
    EXPECT_EQ(move({7, 300}, true).topLeft(), QPointF(0, 300));
    EXPECT_EQ(move({9, 300}, false).topLeft(), QPointF(9, 300));
    EXPECT_EQ(move({835, 300}, false).topLeft(), QPointF(840, 300));
    EXPECT_EQ(move({300, 810}, false).topLeft(), QPointF(300, 815));
    EXPECT_EQ(move({300, 5}, false).topLeft(), QPointF(300, 0));
    // Near the centre horizontally: centred; vertically too near the
    // default: there as well. Control keeps it where it is.
    const double defaultTop = 875 - 0.9 * (875 - 60) - 60;
    EXPECT_EQ(move({410, 300}, false).topLeft(), QPointF(420, 300));
    EXPECT_EQ(move({410, defaultTop + 15}, false).topLeft(), QPointF(420, defaultTop));
    EXPECT_EQ(move({410, defaultTop + 15}, true).topLeft(), QPointF(410, defaultTop + 15));
    // Vertical closeness alone does not snap.
    EXPECT_EQ(move({200, defaultTop + 5}, false).topLeft(), QPointF(200, defaultTop + 5));
    // A default position near the right stays on screen: its centre is
    // where placing at that position puts the area.
    const QRectF right = move({765, 300}, false, 0.9);
    EXPECT_DOUBLE_EQ(right.x(), 0.9 * (1440 - 600));
    EXPECT_LE(right.right(), kValid.right());
}

namespace {

class FakeHost : public QVZRWindowAnimation::Host
{
public:
    double y = 0;
    double opacity = 1;
    int zeroes = 0;
    QList<double> steps;
    void applyAnimationOpacity(double value) override { opacity = value; }
    double animationY() const override { return y; }
    double setAnimationY(double value) override
    {
        steps.append(std::abs(value - y));
        y = value;
        return y;
    }
    double visibleFractionOfWindow() const override { return 0.5; }
    void fadeDidReachZero() override { ++zeroes; }
};

} // namespace

TEST(WindowAnimation, SlideOf200MovesFifteenPercentThenTheIncrement)
{
    for (const double increment : {7.0, 5.0}) {
        FakeHost host;
        QVZRWindowAnimation animation(host);
        int completions = 0;
        animation.slideTo(200, increment, false, [&] { ++completions; });
        while (animation.isSliding())
            animation.tick();
        ASSERT_GE(host.steps.size(), 4);
        EXPECT_EQ(host.steps.mid(0, 3), (QList<double>{30, 25, 21}));
        for (double step : host.steps.mid(0, host.steps.size() - 1))
            EXPECT_TRUE(step == increment || step > increment) << step;
        EXPECT_EQ(host.y, 200);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(host.opacity, 1.0);
        // Once 48 points or less remain, the steps are the increment.
        double remaining = 200;
        for (double step : host.steps) {
            if (remaining <= 48) {
                EXPECT_EQ(step, std::min(increment, remaining));
            }
            remaining -= step;
        }
    }
}

TEST(WindowAnimation, FadesInOverThreeTicksAndOutOverSeven)
{
    FakeHost host;
    QVZRWindowAnimation animation(host);
    animation.setOpacity(0.0);
    animation.setOpacity(1.0, true);
    int ticks = 0;
    while (animation.isFading() && ticks < 20) {
        animation.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(host.opacity, 1.0);
    animation.setOpacity(0.0, true);
    ticks = 0;
    while (animation.isFading() && ticks < 20) {
        animation.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 7);
    EXPECT_EQ(host.opacity, 0.0);
    EXPECT_EQ(host.zeroes, 1);
}

TEST(WindowAnimation, OpacityFollowsTheVisiblePartWhileSlidingWhenAsked)
{
    FakeHost host;
    QVZRWindowAnimation animation(host);
    animation.slideTo(100, 7, true, nullptr);
    animation.tick();
    EXPECT_EQ(host.opacity, 0.5);
    while (animation.isSliding())
        animation.tick();
    EXPECT_EQ(host.opacity, 1.0);
}

TEST(WindowAnimation, ASlideThatCannotMoveEnds)
{
    class StuckHost : public FakeHost
    {
    public:
        double setAnimationY(double) override { return y; }
    } host;
    QVZRWindowAnimation animation(host);
    int completions = 0;
    animation.slideTo(100, 7, false, [&] { ++completions; });
    animation.tick();
    EXPECT_FALSE(animation.isSliding());
    EXPECT_EQ(completions, 1);
}

} // namespace WindowGeometryTest

} // namespace zinnor
