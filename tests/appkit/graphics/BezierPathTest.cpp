/*
 * Checks the path and drawing helpers: rounded rectangles, gradient end points, gradient fills,
 * fill with stroke, and inner shadows. Geometry is tested by asking paths which points they
 * contain; drawing is tested by painting into small images and reading single pixels. In the
 * drawing tests the painter is finished before the pixels are read.
 */
#include "QVBezierPath.h"

#include "TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Which corners of the rectangle (0, 0, 100, 100) a path cuts off, in the
// order minX/minY, maxX/minY, minX/maxY, maxX/maxY.
std::array<bool, 4> cutCorners(const QPainterPath &path)
{
    // Each probe lies one unit inside a corner. With radius 10 the arc's centre is (10, 10), about
    // 12.7 away from (1, 1), so a rounded corner leaves the probe outside; a square corner
    // contains it.
    const QPointF probes[4] = {{1, 1}, {99, 1}, {1, 99}, {99, 99}};
    std::array<bool, 4> cut{};
    for (int i = 0; i < 4; ++i)
        cut[i] = !path.contains(probes[i]);
    return cut;
}

// The same bit picks a different y edge depending on the orientation: top left is the maxY corner
// when y grows upward and the minY corner when flipped. The bounding rectangle stays whole because
// the straight parts still touch each side.
TEST(RoundedCorners, MaskNamesCornersInTheChosenOrientation)
{
    struct Case
    {
        unsigned mask;
        bool flipped;
        std::array<bool, 4> cut; // minX/minY, maxX/minY, minX/maxY, maxX/maxY
    };
    const Case cases[] = {
        {0, false, {false, false, false, false}},
        {15, false, {true, true, true, true}},
        // not flipped: y grows upward, the top left is minX/maxY
        {QVRectCornerTopLeft, false, {false, false, true, false}},
        {QVRectCornerBottomRight, false, {false, true, false, false}},
        // flipped: the top left is minX/minY
        {QVRectCornerTopLeft, true, {true, false, false, false}},
        {QVRectCornerTopRight, true, {false, true, false, false}},
        {QVRectCornerBottomLeft, true, {false, false, true, false}},
        {QVRectCornerBottomRight, true, {false, false, false, true}},
    };
    const QRectF rect(0, 0, 100, 100);
    for (const Case &c : cases) {
        const QPainterPath path = bezierPathWithRoundedCorners(c.mask, rect, c.flipped, 10);
        EXPECT_EQ(cutCorners(path), c.cut) << "mask " << c.mask << " flipped " << c.flipped;
        EXPECT_TRUE(path.contains(QPointF(50, 50)));
        EXPECT_EQ(path.boundingRect(), rect);
    }
    // The painter's own coordinates grow downward: bits name corners as seen.
    EXPECT_EQ(cutCorners(bezierPathWithRoundedCorners(QVRectCornerTopLeft, rect, 10)),
              (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(cutCorners(bezierPathWithRoundedRect(rect, 10)), (std::array<bool, 4>{true, true, true, true}));
}

// A zero radius yields square corners even when the mask asks for all four to be rounded.
TEST(RoundedCorners, NoRadiusGivesTheWholeRectangle)
{
    const QRectF rect(0, 0, 100, 100);
    for (const QPainterPath &path : {bezierPathWithRoundedRect(rect, 0), bezierPathWithRoundedCorners(15, rect, false, 0)}) {
        EXPECT_EQ(cutCorners(path), (std::array<bool, 4>{false, false, false, false}));
        EXPECT_TRUE(path.contains(QPointF(50, 50)));
        EXPECT_EQ(path.boundingRect(), rect);
    }
}

// 450 gives the same points as 90, and -90 the same as 270. But -270 differs from 90: it runs in
// the same direction along the edge x = 10 instead of x = 0, so negative angles must not simply be
// wrapped into the positive range.
TEST(GradientAngle, AxisAnglesAndTheRotationRoad)
{
    QPainterPath square;
    square.addRect(0, 0, 10, 10);
    struct Case
    {
        qreal angle;
        QPointF start, end;
    };
    const Case cases[] = {
        {0, {0, 0}, {10, 0}},   {90, {0, 0}, {0, 10}},  {180, {10, 0}, {0, 0}},    {270, {0, 10}, {0, 0}},
        {450, {0, 0}, {0, 10}}, {-90, {0, 10}, {0, 0}}, {-270, {10, 0}, {10, 10}},
    };
    for (const Case &c : cases) {
        const auto [start, end] = gradientPointsAtAngle(square, c.angle);
        EXPECT_NEAR(start.x(), c.start.x(), 1e-6) << c.angle;
        EXPECT_NEAR(start.y(), c.start.y(), 1e-6) << c.angle;
        EXPECT_NEAR(end.x(), c.end.x(), 1e-6) << c.angle;
        EXPECT_NEAR(end.y(), c.end.y(), 1e-6) << c.angle;
    }
}

TEST(GradientFill, InterpolatesBetweenThePointsAndPadsBeyond)
{
    QImage image(100, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QPainterPath path;
        path.addRect(0, 0, 100, 10);
        gradientFillWithStartPoint(painter, path, {20, 0}, {80, 0}, Qt::black, Qt::white);
    }
    EXPECT_EQ(qRed(image.pixel(5, 5)), 0);
    EXPECT_EQ(qRed(image.pixel(95, 5)), 255);
    // Pixel 50 lies halfway between the points at 20 and 80, so it is a middle grey. The tolerance
    // allows for sampling at the pixel's centre and for rounding.
    EXPECT_NEAR(qRed(image.pixel(50, 5)), 128, 6);
}

TEST(GradientFill, NullColourIsLoggedAndDrawsNothing)
{
    QVTest::LogCapture log;
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QPainterPath path;
        path.addRect(0, 0, 10, 10);
        // A default-constructed QColor is invalid and stands for the null colour. The image must
        // stay fully transparent.
        gradientFillAtAngle(painter, path, 0, QColor(), Qt::white);
    }
    EXPECT_EQ(log.count(QStringLiteral("Could not create gradient function")), 1);
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
}

// The stroke of width 4 is centred on the edge at x = 10 and covers 8 to 12, so pixel 10 is within
// it. Over white, the half-transparent blue leaves red and green equal; over the red fill, green
// would drop far below red.
TEST(FillAndStroke, StrokeReplacesTheFillBeneathIt)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QPainterPath path;
        path.addRect(10, 10, 20, 20);
        drawWithFillColor(painter, path, Qt::red, QColor(0, 0, 255, 128), QRectF(0, 0, 40, 40), 4);
    }
    const QColor onStroke = image.pixelColor(10, 20);
    // Half-transparent blue over the white beneath: no red mixed in.
    EXPECT_GT(onStroke.red(), 100);
    EXPECT_EQ(onStroke.red(), onStroke.green());
    EXPECT_EQ(onStroke.blue(), 255);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
}

// The probes sit one pixel inside the left edge, in the centre, and outside on both sides. The
// centre is 20 away from each edge, beyond the reach of a blur of 4.
TEST(InnerShadow, DarkensTheInsideEdgeOnly)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainterPath path;
    path.addRect(10, 10, 40, 40);
    {
        QPainter painter(&image);
        drawInnerShadow(painter, path, QVShadow::shadowWithColor(Qt::black, {0, 0}, 4));
    }
    EXPECT_LT(qRed(image.pixel(11, 30)), 200);
    EXPECT_EQ(qRed(image.pixel(30, 30)), 255);
    EXPECT_EQ(qRed(image.pixel(5, 30)), 255);
    EXPECT_EQ(qRed(image.pixel(55, 30)), 255);
}

TEST(InnerShadow, RepeatingDarkensAndZeroDrawsNothing)
{
    QPainterPath path;
    path.addRect(10, 10, 40, 40);
    // The shadow colour is partly transparent, so a second pass can still darken what the first
    // one left.
    const QVShadow shadow = QVShadow::shadowWithColor(QColor(0, 0, 0, 100), {0, 0}, 4);
    int edge[3] = {};
    for (int repeat = 0; repeat < 3; ++repeat) {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(Qt::green);
        drawInnerShadow(painter, path, shadow, repeat);
        // The painter's state is as it was.
        EXPECT_EQ(painter.brush().color(), QColor(Qt::green));
        EXPECT_FALSE(painter.hasClipping());
        // Ends painting explicitly, because the painter is still in scope when the pixel is read.
        painter.end();
        edge[repeat] = qRed(image.pixel(11, 30));
    }
    EXPECT_EQ(edge[0], 255);
    EXPECT_LT(edge[1], 255);
    EXPECT_LT(edge[2], edge[1]);
}

} // namespace

} // namespace zinnor
