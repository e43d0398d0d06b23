// Template image cells and the two image views: where an image is drawn for
// a frame, tints, shadows and the background a template is drawn for.
#include "QVTemplateImageCell.h"
#include "QVTemplateImageView.h"
#include "QVZRImageView.h"

#include <QApplication>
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
    image.setTemplate(isTemplate);
    return image;
}

// The cell drawn into a 20 × 20 canvas of grey, the frame the whole canvas.
QImage drawn(QVTemplateImageCell &cell, const QColor &tint = QColor(), const QVShadow *shadow = nullptr,
             const QWidget *view = nullptr)
{
    QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::gray);
    QPainter painter(&canvas);
    cell.drawWithFrame(painter, QRectF(0, 0, 20, 20), tint, shadow, 1.0, view);
    return canvas;
}

QImage rendered(QWidget &widget)
{
    QImage canvas(widget.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::gray);
    widget.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    return canvas;
}

} // namespace

TEST(TemplateImageCellX11, DrawsIntoTheCentredProportionalRectangle)
{
    struct Case
    {
        const char *name;
        QSize image; // empty: no image
        bool proportional;
        QRectF expected;
    };
    const Case cases[] = {
        {"20 × 20 in 100 × 50", {20, 20}, true, {25, 0, 50, 50}},
        {"40 × 10 in 100 × 50", {40, 10}, true, {0, 12.5, 100, 25}},
        {"no image", {}, true, {0, 0, 100, 50}},
        {"scaling changed", {20, 20}, false, {0, 0, 100, 50}},
    };
    for (const Case &c : cases) {
        QVTemplateImageCell cell;
        if (!c.image.isEmpty())
            cell.setImage(solidImage(c.image, Qt::black, true));
        cell.setScalesProportionally(c.proportional);
        EXPECT_EQ(cell.scaledImageDrawingRectForCellFrame(QRectF(0, 0, 100, 50)), c.expected) << c.name;
        // Relative to the frame wherever it lies.
        EXPECT_EQ(cell.scaledImageDrawingRectForCellFrame(QRectF(10, 20, 100, 50)), c.expected.translated(10, 20))
            << c.name;
    }
}

TEST(TemplateImageCellX11, InvisibleTintOrShadowColourSetsNoShadow)
{
    QVTemplateImageCell cell(solidImage({20, 10}, Qt::black, true));
    const QVShadow shadow = QVShadow::shadowWithColor(Qt::blue, QSizeF(0, 6), 0);
    // Tint alpha 0: the template as drawn without a tint (dark shapes on the
    // light background), and no shadow below the image.
    const QImage clearTint = drawn(cell, QColor(255, 0, 0, 0), &shadow);
    EXPECT_EQ(clearTint, drawn(cell));
    EXPECT_EQ(clearTint.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(clearTint.pixelColor(10, 16), QColor(Qt::gray));
    EXPECT_EQ(cell.backgroundStyle(), unsigned(QVTemplateImageCell::LightBackground));
    // A shadow of a clear colour is never set, though the tint shows.
    const QVShadow clearShadow = QVShadow::shadowWithColor(QColor(0, 0, 255, 0), QSizeF(0, 6), 0);
    const QImage tinted = drawn(cell, Qt::red, &clearShadow);
    EXPECT_EQ(tinted.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(tinted.pixelColor(10, 16), QColor(Qt::gray));
    // Both visible: the shadow lies beneath, offset.
    EXPECT_EQ(drawn(cell, Qt::red, &shadow).pixelColor(10, 16), QColor(Qt::blue));
}

TEST(TemplateImageCellX11, HighlightInTheActiveSelectionColourIsADarkBackground)
{
    QVTemplateImageCell cell(solidImage({4, 4}, Qt::black, true));
    QWidget view;
    cell.setHighlighted(false);
    EXPECT_EQ(cell.automaticTemplateImageBackgroundStyle(QRectF(), &view), unsigned(QVTemplateImageCell::LightBackground));

    cell.setHighlighted(true);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    view.setPalette(palette);
    EXPECT_EQ(cell.automaticTemplateImageBackgroundStyle(QRectF(), &view), unsigned(QVTemplateImageCell::DarkBackground));
    EXPECT_EQ(drawn(cell, QColor(), nullptr, &view).pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(cell.backgroundStyle(), unsigned(QVTemplateImageCell::DarkBackground));

    // A selection of another colour (a pale one of a view in the background).
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(220, 220, 220));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(220, 220, 220));
    view.setPalette(palette);
    EXPECT_EQ(cell.automaticTemplateImageBackgroundStyle(QRectF(), &view), unsigned(QVTemplateImageCell::LightBackground));
    EXPECT_EQ(drawn(cell, QColor(), nullptr, &view).pixelColor(10, 10), QColor(Qt::black));

    // A given style wins over the automatic choice.
    cell.setTemplateImageBackgroundStyle(QVTemplateImageCell::DarkBackground);
    EXPECT_EQ(drawn(cell, QColor(), nullptr, &view).pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(QVTemplateImageCell::backgroundStyleForTemplateImageBackgroundStyle(7),
              unsigned(QVTemplateImageCell::LightBackground));
}

TEST(TemplateImageCellX11, ViewsDrawTheirImageCentredOrNothing)
{
    QVZRImageView plain;
    plain.resize(100, 50);
    const QImage empty = rendered(plain);
    EXPECT_EQ(empty.pixelColor(50, 25), QColor(Qt::gray)) << "no image: nothing drawn";

    plain.setImage(solidImage({20, 20}, Qt::green, false));
    EXPECT_EQ(plain.imageRect(), QRectF(25, 0, 50, 50));
    const QImage withImage = rendered(plain);
    EXPECT_EQ(withImage.pixelColor(50, 25), QColor(Qt::green));
    EXPECT_EQ(withImage.pixelColor(10, 25), QColor(Qt::gray));

    QVTemplateImageView templated;
    templated.resize(100, 50);
    templated.setTemplateTintColor(Qt::red);
    templated.setImage(solidImage({40, 10}, Qt::black, true));
    const QImage tinted = rendered(templated);
    EXPECT_EQ(tinted.pixelColor(50, 25), QColor(Qt::red));
    EXPECT_EQ(tinted.pixelColor(50, 5), QColor(Qt::gray)) << "above (0, 12.5, 100, 25)";
}

} // namespace zinnor
