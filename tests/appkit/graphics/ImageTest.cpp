/*
 * Checks how images scale, crop, tint, mirror, stretch and load, by rendering them to bitmaps and
 * reading single pixels. An image holds several representations of one picture at different pixel
 * densities, or a handler that draws on demand; toImage with a ratio turns either into a QImage.
 * Test pictures are flat colours or stripes, so a pixel's colour tells which representation or
 * which part of the source reached that spot. Files and data URIs are written by the tests
 * themselves, and refused input is expected to give a null image. Named images go into a registry
 * shared by the process, so each test needs names of its own.
 */
#include "QVImage.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The ratio sets the logical size without touching the pixels: 32 × 32 pixels at ratio 2 measure
// 16 × 16 units. Transparent areas must be filled explicitly because a new QImage starts with
// undefined contents.
QImage filled(const QSize &pixels, const QColor &color, qreal ratio = 1.0)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    image.setDevicePixelRatio(ratio);
    return image;
}

// An image of w × h pixels: red left third, green middle, blue right third.
QImage stripes(int w, int h)
{
    QImage image = filled(QSize(w, h), Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 3, h, Qt::red);
    // The middle stripe takes the remainder of the division, so no column stays transparent. At
    // width 512 red and blue get 170 columns each and green gets 172.
    painter.fillRect(w / 3, 0, w - 2 * (w / 3), h, Qt::green);
    painter.fillRect(w - w / 3, 0, w / 3, h, Qt::blue);
    return image;
}

// Equal up to the rounding of filtered drawing (one level in 255).
bool samePixels(const QImage &a, const QImage &b)
{
    // Differing sizes must end the comparison here, since the loop uses the bounds of a for both
    // images.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A difference of up to 2 passes on each channel, alpha included.
            if (std::abs(qAlpha(p) - qAlpha(q)) > 2 || std::abs(qRed(p) - qRed(q)) > 2
                || std::abs(qGreen(p) - qGreen(q)) > 2 || std::abs(qBlue(p) - qBlue(q)) > 2)
                return false;
        }
    return true;
}

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Scaling to 16 units wants one bitmap for density 1 and one for density 2, thus 16 and 32 pixels.
// The 512-pixel representation matches neither and is left out. The three colours show where each
// result came from.
TEST(ImageScaling, ReusesExactRepresentations)
{
    QVImage image(filled(QSize(16, 16), Qt::red));
    image.addRepresentation(filled(QSize(32, 32), Qt::blue));
    image.addRepresentation(filled(QSize(512, 512), Qt::green));
    image.setTemplate(true);
    const QVImage scaled = image.imageScaledToSize(QSizeF(16, 16));
    ASSERT_EQ(scaled.representations().size(), 2);
    // Reused, not drawn: the exact representations keep their own colours.
    EXPECT_EQ(scaled.representations()[0].size(), QSize(16, 16));
    EXPECT_EQ(pixel(scaled.representations()[0], 8, 8), QColor(Qt::red));
    EXPECT_EQ(scaled.representations()[1].size(), QSize(32, 32));
    EXPECT_EQ(pixel(scaled.representations()[1], 8, 8), QColor(Qt::blue));
    // The 32-pixel bitmap was added at ratio 1; in the result it has to carry ratio 2, or it would
    // be laid out twice as large as its neighbour.
    EXPECT_EQ(scaled.representations()[1].deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_TRUE(scaled.isTemplate());
}

TEST(ImageScaling, DrawsMissingDensitiesScaledToFit)
{
    // Only a 512-pixel representation, twice as wide as high.
    const QVImage image(stripes(512, 256));
    const QVImage scaled = image.imageScaledToSize(QSizeF(16, 16));
    // The fatal form matters: the next line indexes both entries.
    ASSERT_EQ(scaled.representations().size(), 2);
    // Fitting 512 × 256 into 16 × 16 scales by 1/32 to 16 × 8, so the picture fills rows 4 to 11.
    // At double density it is 32 × 16 and fills rows 8 to 23, which leaves row 3 empty.
    const QImage one = scaled.representations()[0], two = scaled.representations()[1];
    EXPECT_EQ(one.size(), QSize(16, 16));
    EXPECT_EQ(two.size(), QSize(32, 32));
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(16, 16));
    // Aspect kept and centred: transparent bands above and below.
    EXPECT_EQ(qAlpha(one.pixel(8, 1)), 0);
    EXPECT_EQ(qAlpha(one.pixel(8, 14)), 0);
    EXPECT_EQ(pixel(one, 1, 8), QColor(Qt::red));
    EXPECT_EQ(pixel(one, 8, 8), QColor(Qt::green));
    EXPECT_EQ(pixel(two, 30, 16), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(two.pixel(16, 3)), 0);
    EXPECT_FALSE(scaled.isTemplate());
}

// Two logical sizes at two densities make four bitmaps. 32 × 32 appears twice on purpose: once as
// 16 units at double density and once as 32 units at single density.
TEST(ImageScaling, SmallIconHoldsBothSizes)
{
    const QVImage icon = QVImage(filled(QSize(100, 100), Qt::red)).smallIcon();
    QList<QSize> sizes;
    for (const QImage &representation : icon.representations())
        sizes.append(representation.size());
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {32, 32}, {32, 32}, {64, 64}}));
    EXPECT_EQ(icon.size(), QSizeF(16, 16));
}

TEST(ImageThumbnails, CropTheCentredSquareIntoACircle)
{
    // The 200-pixel square maps to 40, a factor of 0.2: red covers columns 0 to 9, green 10 to 29
    // and blue 30 to 39. The samples at 5, 15 and 34 lie inside those bands. Stretching the full
    // width instead would put red at column 11 too.
    const QVImage thumbnail = QVImage(stripes(300, 200)).thumbnailOfSize(QSizeF(40, 40), 1, false, false);
    const QImage bitmap = thumbnail.toImage(1);
    // The centred 200 × 200 square of red 0…100, green 100…200, blue 200…300:
    // red from 50 to 100, so a quarter of the width.
    EXPECT_EQ(qGreen(bitmap.pixel(20, 20)), 255);
    EXPECT_GT(qRed(bitmap.pixel(5, 20)), 150);
    EXPECT_GT(qGreen(bitmap.pixel(15, 20)), 150);
    EXPECT_GT(qBlue(bitmap.pixel(34, 20)), 150);
    // A rounded rectangle of radius 4 cuts the very corner.
    EXPECT_EQ(qAlpha(bitmap.pixel(0, 0)), 0);

    // Without arguments the circle measures 32 × 32. Pixel (3, 3) has its centre 12.5 from the
    // middle on both axes, a distance of about 17.7, which is outside the radius of 16.
    const QImage circle = QVImage(stripes(300, 200)).circularThumbnail().toImage(1);
    EXPECT_EQ(circle.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(circle.pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(circle.pixel(16, 16)), 255);
    // Inner shadows darken the rim more than the middle.
    EXPECT_LT(qGreen(circle.pixel(16, 1)) + qBlue(circle.pixel(16, 1)) + qRed(circle.pixel(16, 1)),
              qGreen(circle.pixel(16, 16)));
}

TEST(ImageThumbnails, RoundedThumbnailClipsItsCorners)
{
    const QImage bitmap = QVImage(filled(QSize(64, 64), Qt::red)).roundedThumbnailWithSize(QSizeF(32, 32)).toImage(1);
    EXPECT_EQ(qAlpha(bitmap.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(bitmap.pixel(31, 31)), 0);
    EXPECT_EQ(pixel(bitmap, 16, 16), QColor(Qt::red));
    // The middle of the top edge must be full red: only corners are cut, and no frame or shadow is
    // drawn over the rim.
    EXPECT_EQ(pixel(bitmap, 16, 0), QColor(Qt::red));
}

TEST(ImageEffects, AlphaDimTintAndMirror)
{
    // Left half opaque white, right half transparent.
    QImage half = filled(QSize(8, 8), Qt::transparent);
    {
        // The inner block ends the painter before the bitmap is handed on. A QImage should not be
        // copied or read as finished while a painter is still active on it.
        QPainter painter(&half);
        painter.fillRect(0, 0, 4, 8, Qt::white);
    }
    const QVImage image(half);

    // Opaque white at half strength gives an alpha of 127.5, so the tolerance of 2 leaves room for
    // either rounding.
    const QImage faded = image.imageWithAlpha(0.5).toImage(1);
    EXPECT_NEAR(qAlpha(faded.pixel(1, 1)), 128, 2);

    // Dimming lowers the colour and not the opacity: white falls to about 128 while alpha stays
    // 255.
    const QImage dimmed = image.imageDimmedByAmount(0.5).toImage(1);
    EXPECT_NEAR(qRed(dimmed.pixel(1, 1)), 128, 2);
    EXPECT_EQ(qAlpha(dimmed.pixel(1, 1)), 255);
    EXPECT_EQ(qAlpha(dimmed.pixel(6, 1)), 0); // the darkening covers only the image

    // The tint replaces the picture's colours and uses the picture only as a shape. Green must be
    // 0, since a blend with the white below would leave about half of it. The opacity is that of
    // the tint.
    const QImage tinted = image.tintedWith(QColor(255, 0, 0, 128)).toImage(1);
    const QColor tint = tinted.pixelColor(1, 1);
    EXPECT_EQ(tint.red(), 255);
    EXPECT_EQ(tint.green(), 0);
    EXPECT_NEAR(tint.alpha(), 128, 2);
    EXPECT_EQ(qAlpha(tinted.pixel(6, 1)), 0);

    // False mirrors left to right: in a width of 8, column 1 trades places with column 6, so the
    // opaque half moves to the right.
    const QImage mirrored = image.flipped(false).toImage(1);
    EXPECT_EQ(qAlpha(mirrored.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(mirrored.pixel(6, 1)), 255);
    // Mirroring twice restores the picture, compared with a tolerance because each pass may draw
    // and round anew.
    const QImage twice = image.flipped(false).flipped(false).toImage(1);
    EXPECT_TRUE(samePixels(twice, image.toImage(1)));
    EXPECT_TRUE(samePixels(image.flipped(true).flipped(true).toImage(1), image.toImage(1)));
}

TEST(ImageEffects, UpsideDownMirrorsRows)
{
    // The half-filled picture above has identical rows and cannot show a vertical flip. A single
    // black top row can: it has to move from row 0 to row 3.
    QImage top = filled(QSize(4, 4), Qt::transparent);
    {
        QPainter painter(&top);
        painter.fillRect(0, 0, 4, 1, Qt::black);
    }
    const QImage flipped = QVImage(top).flipped(true).toImage(1);
    EXPECT_EQ(qAlpha(flipped.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(flipped.pixel(1, 3)), 255);
}

TEST(ImageHandlers, ScalableImagesDrawAtTheDestinationSize)
{
    // The handlers capture these lists by reference, so the lists are declared before the images
    // and outlive them.
    QList<QSizeF> fixedSizes, scalableSizes;
    const QVImage fixed = QVImage::imageWithSize(QSizeF(10, 10), false, [&](QPainter &, const QRectF &rect) {
        fixedSizes.append(rect.size());
        return true;
    });
    const QVImage scalable
        = QVImage::scalableImageWithInitialSize(QSizeF(10, 10), false, [&](QPainter &, const QRectF &rect) {
              scalableSizes.append(rect.size());
              return true;
          });
    QImage target = filled(QSize(40, 40), Qt::transparent);
    QPainter painter(&target);
    fixed.draw(painter, QRectF(0, 0, 40, 40));
    scalable.draw(painter, QRectF(0, 0, 40, 40));
    // The fixed handler sees its own 10 × 10 rectangle although the target is 40 × 40, and the
    // result is scaled afterwards. The scalable one is given the target's size and can draw sharp
    // at that size. Both must run exactly once.
    EXPECT_EQ(fixedSizes, (QList<QSizeF>{{10, 10}}));
    EXPECT_EQ(scalableSizes, (QList<QSizeF>{{40, 40}}));
    EXPECT_EQ(fixed.imageWithSize(QSizeF(5, 5)).size(), QSizeF(5, 5));
}

TEST(ImageHandlers, MaskStretchesOnlyItsMiddle)
{
    // The size is two corners of 4 plus one stretchable unit, 9 in all. Drawn into 40 × 20, the
    // corners stay 4 × 4 while the middle grows to 32 × 12.
    const QVImage mask = QVImage::maskImageWithCornerRadius(4, 15);
    EXPECT_EQ(mask.size(), QSizeF(9, 9));
    EXPECT_EQ(mask.capInsets(), QMarginsF(4, 4, 4, 4));
    QImage target = filled(QSize(40, 20), Qt::transparent);
    {
        QPainter painter(&target);
        mask.draw(painter, QRectF(0, 0, 40, 20));
    }
    // Rounded corners keep their radius; edges and middle are filled.
    EXPECT_EQ(qAlpha(target.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(target.pixel(39, 19)), 0);
    EXPECT_EQ(qAlpha(target.pixel(20, 0)), 255);
    EXPECT_EQ(qAlpha(target.pixel(0, 10)), 255);
    EXPECT_EQ(qAlpha(target.pixel(20, 10)), 255);
    // The first pixel past both insets belongs to the stretched middle, so a gap at the seam would
    // show here.
    EXPECT_EQ(qAlpha(target.pixel(4, 4)), 255);
}

// What counts is the end of the base name, once the last extension and a density suffix are
// removed. Earlier dots are part of the name, so Star.Template.png qualifies, while Template at
// the start does not.
TEST(ImageFiles, TemplateNamingConvention)
{
    QTemporaryDir dir;
    const QImage bitmap = filled(QSize(4, 4), Qt::black);
    struct Case
    {
        const char *name;
        bool isTemplate;
    };
    const Case cases[] = {{"StarTemplate.png", true}, {"StarTemplate@2x.png", true}, {"TemplateStar.png", false},
                          {"Star.png", false},        {"Star.Template.png", true},   {"a.bTemplate.png", true}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(bitmap.save(path, "PNG"));
        const QVImage image
            = QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(QUrl::fromLocalFile(path));
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.isTemplate(), c.isTemplate) << c.name;
    }
    // The @2x suffix makes 4 × 4 pixels measure 2 × 2 units, also when it follows the template
    // marker.
    EXPECT_EQ(QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(
                  QUrl::fromLocalFile(dir.filePath(QStringLiteral("StarTemplate@2x.png"))))
                  .size(),
              QSizeF(2, 2));
    EXPECT_TRUE(QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(
                    QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png"))))
                    .isNull());
}

// Image files come from bundles, desktop entries and scripts: a FIFO or a
// device under an image's name is no image and is not opened.
TEST(ImageFiles, WhatIsNoRegularFileIsNoImage)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("Pipe.png"));
    const QString zero = dir.filePath(QStringLiteral("Zero@2x.png"));
    ASSERT_TRUE(QVTest::makeFifo(fifo));
    // The link has an image's name but leads to an endless device, so a check of the name or of
    // the link itself is not enough; its target counts.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString &path : {fifo, zero}) {
        QVImage image;
        // Opening a FIFO for reading normally waits until a writer appears, and reading /dev/zero
        // never reaches an end. The load therefore runs under a guard, so that a regression fails
        // this test instead of hanging the run.
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(fifo, [&] {
            image = QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(QUrl::fromLocalFile(path));
        }, 30000)) << path.toStdString();
        EXPECT_TRUE(image.isNull()) << path.toStdString();
    }
}

TEST(ImageFiles, DataURIs)
{
    // Unequal sides of 3 and 2 would reveal swapped dimensions.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        filled(QSize(3, 2), Qt::red).save(&buffer, "PNG");
    }
    const QVImage base64 = QVImage::imageWithDataURI(QStringLiteral("data:image/png;base64,") + png.toBase64());
    ASSERT_FALSE(base64.isNull());
    EXPECT_EQ(base64.size(), QSizeF(3, 2));
    // Percent encoding turns arbitrary PNG bytes into plain ASCII, so the trip through a QString
    // does not alter them.
    const QVImage percent
        = QVImage::imageWithDataURI(QStringLiteral("data:image/png,") + QString::fromLatin1(png.toPercentEncoding()));
    EXPECT_EQ(percent.size(), QSizeF(3, 2));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.png"));
    filled(QSize(3, 2), Qt::red).save(file);
    // Rejected are text that is no URI, a broken base64 payload, data that is no image and a URI
    // without a comma. The file URL points to an existing, readable PNG, so its refusal shows that
    // only data URIs are loaded here.
    for (const QString &string : {QStringLiteral("not a uri"), QStringLiteral("data:image/png;base64,@@@"),
                                  QStringLiteral("data:text/plain,hello"), QStringLiteral("data:image/png"),
                                  QUrl::fromLocalFile(file).toString()})
        EXPECT_TRUE(QVImage::imageWithDataURI(string).isNull()) << string.toStdString();
}

TEST(ImageNames, CombinedImagesFromNumberedNames)
{
    auto named = [](const QString &name, const QColor &color) {
        QVImage::registerImageNamed(name, QVImage(filled(QSize(8, 8), color)));
    };
    // Without the plain name: numbers 0 and 1.
    named(QStringLiteral("SpinA0"), Qt::red);
    named(QStringLiteral("SpinA1"), Qt::green);
    // Number 2 is absent, so counting stops after 1 and this image is not included, although it is
    // registered.
    named(QStringLiteral("SpinA3"), Qt::blue);
    const QVImage a = QVImage::combinedImageWithNamed(QStringLiteral("SpinA"));
    ASSERT_EQ(a.representations().size(), 2);
    EXPECT_EQ(pixel(a.representations()[1], 1, 1), QColor(Qt::green));
    // The combination is registered under a derived name, which keeps it apart from the plain
    // name.
    EXPECT_EQ(a.name(), QLatin1String("SpinA.@combined"));
    // The plain name and number 1 without number 0: the plain image alone.
    named(QStringLiteral("SpinB"), Qt::red);
    named(QStringLiteral("SpinB1"), Qt::green);
    EXPECT_EQ(QVImage::combinedImageWithNamed(QStringLiteral("SpinB")).representations().size(), 1);
    // A second call finds the registered combination.
    QVImage::registerImageNamed(QStringLiteral("SpinA2"), QVImage(filled(QSize(8, 8), Qt::blue)));
    // With number 2 now present a fresh search would find four images, 0 to 3. The answer stays at
    // two because the stored combination is returned and not rebuilt.
    EXPECT_EQ(QVImage::combinedImageWithNamed(QStringLiteral("SpinA")).representations().size(), 2);
    EXPECT_TRUE(QVImage::combinedImageWithNamed(QStringLiteral("NothingByThatName")).isNull());
}

// Both bitmaps have the same logical size of 16 × 16, since 32 pixels at ratio 2 measure 16, so
// the density requested from toImage is the only thing that can choose between them.
TEST(ImageDrawing, PicksTheRepresentationForTheDensity)
{
    QVImage image(filled(QSize(16, 16), Qt::red));
    image.addRepresentation(filled(QSize(32, 32), Qt::blue, 2));
    EXPECT_EQ(pixel(image.toImage(1), 4, 4), QColor(Qt::red));
    EXPECT_EQ(pixel(image.toImage(2), 4, 4), QColor(Qt::blue));
    EXPECT_EQ(QVImage::drawingHandlerShadowDirection(), -1);
}

} // namespace

} // namespace zinnor
