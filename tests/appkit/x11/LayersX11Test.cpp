// The animated layers of the statistics window: where the centred text and
// the growing count are drawn, what the bar, the ring and the labels paint,
// temporary label values, and animations that paint running values while
// the model holds the end value.
#include "QVCACircleLayer.h"
#include "QVCACounterLayer.h"
#include "QVCAGrowingBarLayer.h"
#include "QVCAGrowingCountLayer.h"
#include "QVCAVerticallyCenteredTextLayer.h"
#include "QVCAWidthGrowingTextLayer.h"
#include "QVFont.h"
#include "TestSupport.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace zinnor {

namespace {

// The rows (or columns) in which some pixel differs from the background.
struct Ink
{
    // All four stay -1 when nothing was drawn. Otherwise they are inclusive pixel positions.
    int top = -1, bottom = -1, left = -1, right = -1;
};

// Compares colours exactly, alpha included, so even a faint smoothed edge counts as ink. The
// background given must therefore be the very colour the image was filled with.
Ink inkOf(const QImage &image, const QColor &background)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background) {
                // Rows are visited from top to bottom, so the first hit fixes the top and the
                // latest hit is the bottom. Columns come in no such order over the whole image and
                // need a minimum and a maximum.
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
                // The starting -1 would win every minimum, so the first hit has to replace it; for
                // the maximum below, -1 does no harm.
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

} // namespace

TEST(LayersX11, CentredTextSitsBetweenMarginsInTheMiddle)
{
    // A 40-point layer and a text 18 points high: 11 above the bottom.
    const QRectF rect = QVCAVerticallyCenteredTextLayer::textRectForBoundsSize({100, 40}, 18, 5, 7, 0);
    // The width is 100 - 5 - 7 = 88 and the top is (40 - 18) / 2 = 11.
    EXPECT_EQ(rect, QRectF(5, 11, 88, 18));
    EXPECT_EQ(40 - rect.bottom(), 11);
    // Rectangles count y downwards, so an offset of 3 gives a top of 11 - 3 = 8.
    EXPECT_EQ(QVCAVerticallyCenteredTextLayer::textRectForBoundsSize({100, 40}, 18, 5, 7, 3), QRectF(5, 8, 88, 18))
        << "the offset moves the text up";

    QVCAVerticallyCenteredTextLayer layer;
    layer.setBounds(QRectF(0, 0, 200, 40));
    layer.setFont(systemFontOfSize(15));
    layer.setForegroundColor(Qt::black);
    layer.setLeftMargin(30);
    EXPECT_EQ(layer.size(), QSizeF()) << "no string, no size";
    layer.setString(QStringLiteral("Hello"));
    const QFontMetricsF metrics(layer.font());
    EXPECT_EQ(layer.size(), QSizeF(metrics.horizontalAdvance(QStringLiteral("Hello")), metrics.height()));
    const Ink ink = inkOf(layer.renderedImage(), Qt::transparent);
    // Built from the font's own metrics rather than fixed numbers, since the system font differs
    // between machines.
    const QRectF expected = QVCAVerticallyCenteredTextLayer::textRectForBoundsSize({200, 40}, metrics.height(), 30, 0, 0);
    // Has to come first and be fatal: with no ink the bottom would be -1 and would pass the upper
    // limit below.
    ASSERT_GE(ink.top, 0) << "the text is drawn";
    // The text height may be fractional while ink falls on whole pixels, so the limits are widened
    // outwards.
    EXPECT_GE(ink.top, std::floor(expected.top()));
    EXPECT_LE(ink.bottom, std::ceil(expected.bottom()));
    EXPECT_GE(ink.left, 30);
}

TEST(LayersX11, CentredTextLayerWithoutStringDrawsOnlyItsBackground)
{
    struct Case
    {
        qreal radius;
        QColor corner;
    };
    // A square layer fills its corners; a radius of 10 leaves them transparent.
    for (const Case &c : {Case{0, Qt::blue}, Case{10, Qt::transparent}}) {
        QVCAVerticallyCenteredTextLayer layer;
        layer.setBounds(QRectF(0, 0, 60, 40));
        layer.setBackgroundFillColor(Qt::blue);
        layer.setCornerRadius(c.radius);
        const QImage image = layer.renderedImage();
        EXPECT_EQ(image.pixelColor(0, 0), c.corner) << c.radius;
        EXPECT_EQ(image.pixelColor(59, 39), c.corner) << c.radius;
        EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::blue)) << "nothing but the fill, radius " << c.radius;
        // Blue is the background here, so ink means a pixel that is not plain fill. With radius 0
        // there is none and top stays -1; with radius 10 the cut corners count and top is 0.
        EXPECT_EQ(inkOf(image, Qt::blue).top < 0, c.radius == 0);
    }
}

// The text drops the fraction while the font size keeps it: 37 of 200 is 18.5 %, shown as 18, but
// the size is 10 + 20 * 0.185 = 13.7. A maximum of 0 has no percentage and gives the text 0 at the
// smallest size.
TEST(LayersX11, GrowingCountShowsThePercentageOfItsMaximumInAGrowingFont)
{
    struct Case
    {
        qulonglong count, maximum;
        const char *format; // null: not set
        QString text;
        qreal fontSize;
    };
    const Case cases[] = {
        {37, 100, nullptr, QStringLiteral("37"), 10 + 20 * 0.37},
        {37, 200, nullptr, QStringLiteral("18"), 10 + 20 * 0.185},
        {100, 100, "%@ %", QStringLiteral("100 %"), 30},
        {0, 100, nullptr, QStringLiteral("0"), 10},
        {37, 0, nullptr, QStringLiteral("0"), 10},
    };
    for (const Case &c : cases) {
        // The factory returns a bare pointer that the caller has to delete, so it goes straight
        // into a unique_ptr.
        std::unique_ptr<QVCAGrowingCountLayer> layer(
            QVCAGrowingCountLayer::growingCountWithFontName(QStringLiteral("DejaVu Sans"), 10, 30));
        layer->setBounds(QRectF(0, 0, 200, 80));
        layer->setCount(c.count);
        layer->setMaximumCount(c.maximum);
        if (c.format)
            layer->setFormatString(QString::fromUtf8(c.format));
        EXPECT_EQ(layer->displayedText(), c.text) << c.count << "/" << c.maximum;
        EXPECT_DOUBLE_EQ(layer->displayedFontSize(), c.fontSize) << c.count << "/" << c.maximum;
        const QRectF rect = layer->displayedTextRect();
        // Survives the trip through integer coordinates unchanged, so the rectangle lies on whole
        // points. That rounding can shift the centre, which is why the next two checks allow one
        // point.
        EXPECT_EQ(rect, rect.toRect().toRectF()) << "whole points";
        EXPECT_NEAR(rect.center().x(), 100, 1);
        EXPECT_NEAR(rect.center().y(), 40, 1);
        // The white rectangle and the text on it.
        const QImage image = layer->renderedImage(1.0, Qt::gray);
        // The corner of the rectangle lies clear of the glyphs and shows the white; (2, 2) lies
        // outside it and keeps the grey the image was filled with.
        EXPECT_EQ(image.pixelColor(rect.toRect().topLeft()), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::gray));
    }
}

// Equal minimum and maximum sizes pin the font at 20 whatever the count is, so the expected
// metrics can be worked out here.
TEST(LayersX11, GrowingCountAlignsTopOrOnTheBaselineAndFallsBackToTheSystemFont)
{
    QVCAGrowingCountLayer layer;
    layer.setFontName(QStringLiteral("No Such Font Anywhere"));
    layer.setMinimumFontSize(20);
    layer.setMaximumFontSize(20);
    layer.setBounds(QRectF(0, 0, 100, 80));
    layer.setCount(5);
    layer.setVerticalAlignment(QVCAGrowingCountLayer::Top);
    EXPECT_EQ(layer.displayedTextRect().top(), 0);
    layer.setVerticalAlignment(QVCAGrowingCountLayer::Baseline);
    const QFontMetricsF metrics(systemFontOfSize(20));
    // The text rectangle includes the descent, so with the baseline at 80 it reaches below the
    // layer by that much.
    EXPECT_NEAR(layer.displayedTextRect().bottom(), 80 + metrics.descent(), 0.5) << "baseline on the bottom edge";
    EXPECT_GE(inkOf(layer.renderedImage(), Qt::transparent).top, 0) << "drawn in the system font";
}

TEST(LayersX11, GrowingBarShowsTrackFadeAndTheFilledLength)
{
    QVCAGrowingBarLayer bar;
    // The 28 points beyond the bar length hold the fade at the right end.
    bar.setBounds(QRectF(0, 0, 228, 10)); // the bar length is 200
    bar.setColor(Qt::blue);
    const QColor blue(Qt::blue);

    // Level 0: only the 3 % track and the faded end.
    QImage image = bar.renderedImage();
    EXPECT_NEAR(image.pixelColor(0, 5).alphaF(), 0.03, 0.01);
    EXPECT_NEAR(image.pixelColor(199, 5).alphaF(), 0.03, 0.01);
    EXPECT_LT(image.pixelColor(226, 5).alphaF(), 0.01) << "faded out at the right end";
    // Near the end of the fade a pixel may have no alpha left, and then its colour means nothing;
    // if some alpha remains it must still be blue.
    EXPECT_EQ(image.pixelColor(226, 5).blue() > 0 || image.pixelColor(226, 5).alpha() == 0, true);

    // Level 0.5 of 200 points; 0.5025 rounds the filled length up to 101.
    struct Case
    {
        double level;
        int lastFilled; // -1: none
    };
    // Level 0.5 fills 100 points, pixels 0 to 99. Level 0.5025 gives 100.5, rounded up to 101, so
    // pixel 100 is filled too. Level 1 fills 0 to 199 and leaves the fade alone.
    for (const Case &c : {Case{0.5, 99}, Case{0.5025, 100}, Case{1.0, 199}}) {
        bar.setGrowingLevel(c.level);
        image = bar.renderedImage();
        EXPECT_EQ(image.pixelColor(c.lastFilled, 5), blue) << c.level;
        EXPECT_NE(image.pixelColor(c.lastFilled + 1, 5), blue) << c.level;
    }
    // The image still holds the last case of the loop, level 1.
    EXPECT_LT(image.pixelColor(201, 5).alphaF(), 0.04) << "level 1 stops where the fade begins";
}

// The outer rectangle shrinks about the centre and the inner one lies 4 points inside it: scale
// 0.5 gives a side of 20, placed at (40 - 20) / 2 = 10, and an inner side of 12. A hover size of 3
// takes 3 points off each side, 40 - 6 = 34, and a hover scale of 1 gives them back. At scale 0
// both are empty, not negative in width.
TEST(LayersX11, RingGrowsFromTheCentreAndWidensOnHover)
{
    struct Case
    {
        double scale, hoverSize, hoverScale;
        QRectF outer, inner;
    };
    const Case cases[] = {
        {1, 0, 0, {0, 0, 40, 40}, {4, 4, 32, 32}},
        {0.5, 0, 0, {10, 10, 20, 20}, {14, 14, 12, 12}},
        {0.55, 0, 0, {9, 9, 22, 22}, {13, 13, 14, 14}}, // expanded to whole points
        {1, 3, 0, {3, 3, 34, 34}, {7, 7, 26, 26}},
        {1, 3, 1, {0, 0, 40, 40}, {4, 4, 32, 32}},
        {0, 0, 0, {}, {}},
    };
    for (const Case &c : cases) {
        QVCACircleLayer ring;
        ring.setBounds(QRectF(0, 0, 40, 40));
        ring.setRingScale(c.scale);
        ring.setHoverEffectSize(c.hoverSize);
        ring.setHoverEffectSizeScale(c.hoverScale);
        EXPECT_EQ(ring.outerRect(), c.outer) << c.scale << " " << c.hoverSize << " " << c.hoverScale;
        EXPECT_EQ(ring.innerRect(), c.inner) << c.scale << " " << c.hoverSize << " " << c.hoverScale;
    }
    QVCACircleLayer ring;
    ring.setBounds(QRectF(0, 0, 40, 40));
    ring.setRingScale(1);
    const QImage image = ring.renderedImage();
    // The band runs from x 0 to 4 at half height, so x 2 lies in the middle of it.
    EXPECT_EQ(image.pixelColor(2, 20), QColor(Qt::red)) << "the ring";
    EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0) << "its hole";
}

TEST(LayersX11, LabelTextIsDrawnOnItsRectangleOrNotAtAll)
{
    QVCAWidthGrowingTextLayer label;
    label.setBounds(QRectF(0, 0, 100, 30));
    label.setTextRect(QRectF(10, 5, 60, 20));
    EXPECT_EQ(inkOf(label.renderedImage(), Qt::transparent).top, -1) << "an empty string draws not even the fill";
    label.setString(QStringLiteral("Mail"));
    const QImage image = label.renderedImage();
    // The rectangle covers x 10 to 69 and y 5 to 24; this pixel is near its lower right corner,
    // away from the text.
    EXPECT_NEAR(image.pixelColor(68, 22).alphaF(), 0.9, 0.01) << "white at 0.9 over the rectangle";
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0) << "outside the rectangle";
    const Ink ink = inkOf(image, Qt::transparent);
    // The fill reaches the edges of the rectangle, so the ink begins exactly at its origin and not
    // at the first glyph.
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 5);
    // Invalid attributes are ignored.
    label.setForegroundColor(QColor());
    // An invalid colour leaves the current one in place, here the default black.
    EXPECT_EQ(label.foregroundColor(), QColor(Qt::black));
}

TEST(LayersX11, TemporaryLabelValuesAreRestored)
{
    QVCAWidthGrowingTextLayer label;
    label.setTextRect(QRectF(0, 0, 50, 20));
    label.setPosition(QPointF(10, 10));
    // Removing without a save must not write empty values over the real ones.
    label.removeTemporaryValues();
    EXPECT_EQ(label.textRect(), QRectF(0, 0, 50, 20)) << "nothing saved, nothing changes";
    EXPECT_EQ(label.position(), QPointF(10, 10));

    label.setTemporaryTextRect(QRectF(0, 0, 90, 20), QPointF(2, 10));
    EXPECT_EQ(label.textRect(), QRectF(0, 0, 90, 20));
    EXPECT_EQ(label.pos(), QPointF(2, 10));
    // A second call saves the first call's values.
    label.setTemporaryTextRect(QRectF(0, 0, 120, 20), QPointF(0, 10));
    // Only one set of values is kept, so this goes back to the first temporary rectangle, 90 wide,
    // and not to the original one of 50.
    label.removeTemporaryValues();
    EXPECT_EQ(label.textRect(), QRectF(0, 0, 90, 20));
    EXPECT_EQ(label.pos(), QPointF(2, 10));
    EXPECT_FALSE(label.hasTemporaryValues());
    // The saved values were used up by the first removal, so a second one changes nothing.
    label.removeTemporaryValues();
    EXPECT_EQ(label.textRect(), QRectF(0, 0, 90, 20));
}

// Two views of a value are compared: the property getters give the model's end value at once,
// while presentationValueForKey() and pos() give what is being painted at the moment.
TEST(LayersX11, AnimationsPaintRunningValuesAndEndOnTheModelValue)
{
    QVCAWidthGrowingTextLayer label;
    label.setTextRect(QRectF(0, 0, 20, 10));
    // Counts the ends of both animations started below, since both belong to the same layer.
    QSignalSpy finished(&label, &QVLayer::animationFinished);
    label.setTextRect(QRectF(0, 0, 80, 10), true);
    label.setPosition(QPointF(30, 0), true);
    EXPECT_EQ(label.textRect(), QRectF(0, 0, 80, 10)) << "the model holds the end value at once";
    EXPECT_EQ(label.position(), QPointF(30, 0));
    EXPECT_TRUE(label.isAnimating(QStringLiteral("textRect")));
    EXPECT_LT(label.presentationValueForKey(QStringLiteral("textRect")).toRectF().width(), 80);
    EXPECT_LT(label.pos().x(), 30);
    ASSERT_TRUE(finished.wait(5000));
    // Both animations may end within the first wait. Looping on the count avoids waiting for a
    // third signal that would not come, and still waits if only one has ended.
    while (finished.size() < 2)
        ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(label.presentationValueForKey(QStringLiteral("textRect")).toRectF(), QRectF(0, 0, 80, 10));
    EXPECT_EQ(label.pos(), QPointF(30, 0));

    // A count runs through the whole numbers between; setting a value
    // during an animation ends it with that value.
    QVCACounterLayer counter;
    // The run lasts longer than the 10000 allowed for the wait below, so the count is still on its
    // way when it is sampled.
    counter.animate(QStringLiteral("count"), qulonglong(0), qulonglong(1000), 20000);
    EXPECT_EQ(counter.count(), 1000u);
    QVariant running;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        running = counter.presentationValueForKey(QStringLiteral("count"));
        return running.toULongLong() > 0;
    }, 10000));
    // The running value must keep the unsigned 64-bit type of the count and not turn into a
    // floating-point number.
    EXPECT_EQ(running.typeId(), QMetaType::ULongLong);
    EXPECT_LT(running.toULongLong(), 1000u);
    // The direct set has to win over both the painted value and the end value of 1000, at once and
    // without waiting.
    counter.setCount(7);
    EXPECT_FALSE(counter.isAnimating(QStringLiteral("count")));
    EXPECT_EQ(counter.presentationValueForKey(QStringLiteral("count")).toULongLong(), 7u);
}

TEST(LayersX11, CounterShowsItsCountInTheDecimalStyle)
{
    QVCACounterLayer counter;
    // Fixes the grouping sign, which would otherwise depend on the locale of the machine.
    counter.setNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(counter.formattedCount(1234567), QStringLiteral("1,234,567"));
    counter.setBounds(QRectF(0, 0, 120, 40));
    counter.setFontSize(20);
    counter.setForegroundColor(Qt::black);
    counter.setBackgroundColor(Qt::white);
    counter.setCount(42);
    const QFontMetricsF metrics(counter.sizedFont());
    EXPECT_EQ(counter.sizeForCount(42), QSizeF(metrics.horizontalAdvance(QStringLiteral("42")), metrics.height()));
    const Ink ink = inkOf(counter.renderedImage(), Qt::white);
    ASSERT_GE(ink.left, 0) << "the number is drawn";
    // The number is drawn from the left edge, so its ink ends at about its measured width;
    // smoothing may spill one pixel further.
    EXPECT_LE(ink.right, std::ceil(counter.sizeForCount(42).width()) + 1);
}

} // namespace zinnor
