/*
 * Checks how an image cell places and colours an image, mostly by drawing it on a small grey
 * canvas and reading single pixels back. Image, highlight, scaling and background style are set on
 * the cell and last from one draw to the next, while tint, shadow and opacity are passed with each
 * draw. Template images are treated as shapes to be recoloured; other images keep their own
 * colours. The last test takes the same path through the theme drawing, which uses one shared
 * cell.
 */
#include "QVZRItemListImageCell.h"
#include "QVZRThemeDrawing.h"
#include "ThemeTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

QVImage solidImage(const QSize &size, const QColor &color, bool isTemplate)
{
    QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(color);
    QVImage image(bitmap);
    // The flag decides what black means later: a shape that may come out black, white or tinted,
    // or simply a black picture.
    image.setTemplate(isTemplate);
    return image;
}

// The cell drawn into a 20 × 20 canvas of grey, the frame the whole canvas.
QImage drawnCell(QVZRItemListImageCell &cell, const QColor &tint = QColor(), const QVShadow *shadow = nullptr,
                 qreal fraction = 1.0, qreal scale = 1.0)
{
    // The canvas grows with the scale while painting stays in 20 × 20 points: scale 2 gives 40 ×
    // 40 pixels. pixelColor counts pixels, so callers multiply their positions by the scale.
    QImage canvas(QSize(20, 20) * scale, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    cell.drawWithFrame(painter, QRectF(0, 0, 20, 20), tint, shadow, fraction);
    return canvas;
}

} // namespace

TEST(ItemListImageCell, ScalesProportionallyIntoTheCentreOfTheFrame)
{
    struct Case
    {
        const char *name;
        QSize image; // empty: no image
        bool proportional;
        QRectF expected;
    };
    // The smaller ratio wins and the rest is split evenly: 20 × 20 in 100 × 50 scales by 2.5 to 50
    // × 50, leaving 25 on each side; 40 × 10 becomes 100 × 25, leaving 12.5 above and below.
    const Case cases[] = {
        {"square image in a wide frame", {20, 20}, true, {25, 0, 50, 50}},
        {"wide image", {40, 10}, true, {0, 12.5, 100, 25}},
        {"no image", {}, true, {0, 0, 100, 50}},
        {"not scaling proportionally", {20, 20}, false, {0, 0, 100, 50}},
    };
    for (const Case &c : cases) {
        QVZRItemListImageCell cell;
        // A default QSize is -1 × -1 and counts as empty, so that cell gets no image and answers
        // with the whole frame.
        if (!c.image.isEmpty())
            cell.setImage(solidImage(c.image, Qt::black, false));
        cell.setScalesProportionally(c.proportional);
        EXPECT_EQ(cell.scaledImageDrawingRectForCellFrame(QRectF(0, 0, 100, 50)), c.expected) << c.name;
    }
}

TEST(ItemListImageCell, SelectedRowsCountAsADarkBackground)
{
    QVZRItemListImageCell cell;
    cell.setImage(solidImage({4, 4}, Qt::black, true));
    struct Case
    {
        unsigned style;
        bool highlighted;
        unsigned used;
        QColor pixel;
    };
    // The highlight matters only to the automatic style; an explicit light or dark style wins over
    // it.
    const Case cases[] = {
        {QVZRItemListImageCell::AutomaticBackground, false, QVZRItemListImageCell::LightBackground, Qt::black},
        {QVZRItemListImageCell::AutomaticBackground, true, QVZRItemListImageCell::DarkBackground, Qt::white},
        {QVZRItemListImageCell::LightBackground, true, QVZRItemListImageCell::LightBackground, Qt::black},
        {QVZRItemListImageCell::DarkBackground, false, QVZRItemListImageCell::DarkBackground, Qt::white},
    };
    for (const Case &c : cases) {
        cell.setTemplateImageBackgroundStyle(c.style);
        cell.setHighlighted(c.highlighted);
        // This answer follows the highlight alone, even while an explicit style is set, and needs
        // no real frame.
        EXPECT_EQ(cell.automaticTemplateImageBackgroundStyle(QRectF()),
                  c.highlighted ? QVZRItemListImageCell::DarkBackground : QVZRItemListImageCell::LightBackground);
        const QImage canvas = drawnCell(cell);
        // Read after the draw, this is the style that was used: automatic on a highlighted cell
        // reads back as dark.
        EXPECT_EQ(cell.backgroundStyle(), c.used) << c.style << c.highlighted;
        EXPECT_EQ(canvas.pixelColor(10, 10), c.pixel) << c.style << c.highlighted;
    }
}

TEST(ItemListImageCell, TintsTemplatesAndDrawsOtherImagesAsTheyAre)
{
    QVZRItemListImageCell cell;
    // A template 20 × 10: drawn into the middle rows of the square frame.
    cell.setImage(solidImage({20, 10}, Qt::black, true));
    // Highlighted, the template would come out white, so a red pixel shows that the tint goes
    // before the highlight.
    cell.setHighlighted(true);
    for (const qreal scale : {1.0, 2.0}) {
        const QImage tinted = drawnCell(cell, Qt::red, nullptr, 1.0, scale);
        EXPECT_EQ(tinted.pixelColor(QPoint(10, 10) * scale), QColor(Qt::red)) << scale;
        // The image covers y 5 to 15 of the frame, so y 2 lies above it and y 10 inside.
        EXPECT_EQ(tinted.pixelColor(QPoint(10, 2) * scale), QColor(Qt::gray)) << "outside the image, " << scale;
    }
    // A transparent tint is no tint: the shapes for the selected row, no shadow.
    const QVShadow shadow = QVShadow::shadowWithColor(Qt::blue, QSizeF(0, 6), 0);
    const QImage untinted = drawnCell(cell, QColor(255, 0, 0, 0), &shadow);
    EXPECT_EQ(untinted.pixelColor(10, 10), QColor(Qt::white));
    // Still grey: without an effective tint the shadow passed in is not drawn.
    EXPECT_EQ(untinted.pixelColor(10, 16), QColor(Qt::gray));
    // With a tint, a visible shadow lies beneath, offset.
    const QImage shaded = drawnCell(cell, Qt::red, &shadow);
    EXPECT_EQ(shaded.pixelColor(10, 10), QColor(Qt::red));
    // Moved down by 6, the shadow covers y 11 to the canvas edge. At 16 it shows below the image,
    // at 10 the image hides it, and 2 is above both.
    EXPECT_EQ(shaded.pixelColor(10, 16), QColor(Qt::blue));
    EXPECT_EQ(shaded.pixelColor(10, 2), QColor(Qt::gray));

    // Other images keep their colours, tint or not, at the opacity.
    cell.setImage(solidImage({20, 20}, Qt::green, false));
    EXPECT_EQ(drawnCell(cell, Qt::red).pixelColor(10, 10), QColor(Qt::green));
    const QColor half = drawnCell(cell, QColor(), nullptr, 0.5).pixelColor(10, 10);
    // Half green over grey: green is about (1 + 0.63) / 2 = 0.81 and red 0.63 / 2 = 0.31. The
    // tolerance absorbs 8-bit rounding.
    EXPECT_NEAR(half.greenF(), (1.0 + QColor(Qt::gray).greenF()) / 2, 0.02);
    EXPECT_NEAR(half.redF(), QColor(Qt::gray).redF() / 2, 0.02);
}

// The rows' icons are drawn through the shared cell: a template icon of a
// selected row comes out for the dark background.
using ItemListIconDrawing = ThemeTestBase;

TEST_F(ItemListIconDrawing, DrawsIconsThroughTheSharedCell)
{
    const auto theme = QVZRTheme::baseTheme();
    ASSERT_TRUE(theme);
    const QVImage icon = solidImage({8, 8}, Qt::black, true);
    for (const bool highlighted : {false, true}) {
        QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::gray);
        QPainter painter(&canvas);
        QVZRThemeDrawing::sharedInstance().drawItemListIcon(painter, *theme, icon, highlighted, QRectF(0, 0, 20, 20));
        painter.end();
        EXPECT_EQ(canvas.pixelColor(10, 10), highlighted ? QColor(Qt::white) : QColor(Qt::black)) << highlighted;
        // The shared cell keeps the highlight of the last draw, so each draw has to set it anew;
        // the second pass starts with false left over from the first.
        EXPECT_EQ(QVZRItemListImageCell::sharedCell().isHighlighted(), highlighted);
    }
}

} // namespace zinnor
