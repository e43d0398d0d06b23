/*
 * Checks the icon image value itself: how it picks or draws a picture for each pixel density,
 * which files become templates, which data URLs decode, and whether an archive gives back an equal
 * icon. Icons are measured in points, so a 16 point icon has a 16 pixel picture at density 1 and a
 * 32 pixel one at density 2. The tests are independent of each other and build their input in
 * memory or in a temporary folder.
 */
#include "QVIconImage.h"

#include "TestSupport.h"
#include "icons/IconTestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

using IconTest::centreColour;
using IconTest::solidImage;

namespace {

// The buffer writes straight into the byte array, so the encoded image is complete once save
// returns and no file is involved.
QByteArray pngData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

// The two sources have different colours, so the result shows where each picture came from: red is
// the 16 pixel source kept as it is, blue is the 64 pixel source reduced to 32. The template flag
// has to survive the conversion.
TEST(IconImage, SmallIconKeepsExactRepresentationsAndDrawsTheOthersToFit)
{
    // A 16 px representation is taken as it is; the 32 px one is drawn from
    // the sharpest representation, scaled to fit and centred.
    const QVIconImage icon({solidImage(16, Qt::red), solidImage(64, Qt::blue)}, QSize(16, 16), true);
    const QVIconImage small = icon.smallIcon();
    ASSERT_EQ(small.representations().size(), 2);
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_TRUE(small.isTemplate());
    EXPECT_EQ(small.representations().at(0).size(), QSize(16, 16));
    EXPECT_EQ(centreColour(small.representations().at(0)), QColor(Qt::red));
    EXPECT_EQ(small.representations().at(1).size(), QSize(32, 32));
    EXPECT_EQ(centreColour(small.representations().at(1)), QColor(Qt::blue));
    EXPECT_EQ(small.image(1.0).width(), 16);
    EXPECT_EQ(small.image(2.0).width(), 32);
}

TEST(IconImage, ImagesAreDrawnAnewAtEachDensity)
{
    // A bar half a point wide along the left edge: drawn anew at 2x it covers
    // one whole pixel, where the 1x drawing scaled up would half cover two.
    QList<QSizeF> rects;
    QVImage bar
        = QVImage::scalableImageWithInitialSize(QSizeF(16, 16), false, [&rects](QPainter &painter, const QRectF &rect) {
              // Each call to the drawing function leaves one entry, which lets the test count the
              // drawings and see the size they were given.
              rects.append(rect.size());
              painter.fillRect(QRectF(rect.topLeft(), QSizeF(0.5, rect.height())), Qt::black);
              return true;
          });
    bar.setTemplate(true);
    const QVIconImage icon = QVIconImage::drawnFromImage(bar);
    ASSERT_EQ(icon.representations().size(), 2);
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_TRUE(icon.isTemplate());
    // Both drawings are given 16 by 16 points. The density is in the painter's scale, so drawing
    // code need not know about it.
    EXPECT_EQ(rects, (QList<QSizeF>{{16, 16}, {16, 16}}));
    const QImage one = icon.image(1.0), two = icon.image(2.0);
    ASSERT_EQ(one.size(), QSize(16, 16));
    ASSERT_EQ(two.size(), QSize(32, 32));
    // Half a pixel covered in black gives an alpha near 255 / 2. The tolerance of 2 allows for
    // rounding in the rasteriser.
    EXPECT_NEAR(qAlpha(one.pixel(0, 8)), 128, 2);
    // At double density 0.5 points are exactly 1 pixel, so the first column is solid and the next
    // one empty. An enlarged copy of the small picture would show partial alpha in both.
    EXPECT_EQ(qAlpha(two.pixel(0, 16)), 255);
    EXPECT_EQ(qAlpha(two.pixel(1, 16)), 0);

    // Into another size in points; nothing from nothing.
    const QVIconImage large = QVIconImage::drawnFromImage(bar, QSize(32, 32));
    EXPECT_EQ(large.size(), QSize(32, 32));
    EXPECT_EQ(large.image(2.0).size(), QSize(64, 64));
    EXPECT_TRUE(QVIconImage::drawnFromImage(QVImage()).isNull());
    // A default QSize is invalid, which counts as no size at all and gives a null icon.
    EXPECT_TRUE(QVIconImage::drawnFromImage(bar, QSize()).isNull());
}

// An image of 64 by 32 shrinks by 4 to 16 by 8, which leaves 4 empty rows above and 4 below. Rows
// 1 and 14 lie in those bands and must be transparent.
TEST(IconImage, WideImagesAreCentredWithTransparentBands)
{
    QImage wide(64, 32, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    const QImage small = QVIconImage(wide).smallIcon().image(1.0);
    ASSERT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(small.pixel(8, 1)), 0);
    EXPECT_EQ(qAlpha(small.pixel(8, 14)), 0);
    EXPECT_EQ(centreColour(small), QColor(Qt::green));
}

TEST(IconImage, FileNamesEndingInTemplateMakeTemplates)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        bool isTemplate;
    };
    // The name without its extension has to end in "Template", after a trailing "@2x" is taken
    // off. "@3x" is not taken off, so that name fails, while "Star@2xTemplate" passes because its
    // "@2x" is not at the end.
    const Case cases[] = {
        {"StarTemplate.png", true},     {"StarTemplate@2x.png", true}, {"Star.png", false},
        {"TemplateStar.png", false},    {"Star@2xTemplate.png", true}, {"Star.Template.png", true},
        {"StarTemplate@3x.png", false},
    };
    for (const Case &c : cases) {
        const QString path = folder.path() + u'/' + QLatin1String(c.name);
        ASSERT_TRUE(solidImage(8, Qt::black).save(path, "PNG"));
        const QVIconImage icon = QVIconImage::fromFile(path);
        ASSERT_FALSE(icon.isNull()) << c.name;
        EXPECT_EQ(icon.isTemplate(), c.isTemplate) << c.name;
    }
    // A fitting name does not help when the content is no image: the icon is null, not an empty
    // template.
    ASSERT_TRUE(QVTest::writeFile(folder.path() + QStringLiteral("/NotAnImageTemplate.png"), "plain text"));
    EXPECT_TRUE(QVIconImage::fromFile(folder.path() + QStringLiteral("/NotAnImageTemplate.png")).isNull());
}

TEST(IconImage, DataURLsDecodeAtTheirOwnSizeAndNothingElseLoads)
{
    const QByteArray png = pngData(solidImage(5, Qt::red));
    struct Case
    {
        QString uri;
        bool decodes;
    };
    // The scheme and the "base64" mark may be in any case, white space inside the data is ignored,
    // percent-encoded data works, and the media type may be left out. Broken base64, content that
    // is no image and a URL without a comma give null, as do the http and file schemes.
    const QList<Case> cases = {
        {QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()), true},
        {QStringLiteral("DATA:image/png;BASE64,") + QString::fromLatin1(png.toBase64()), true},
        {QStringLiteral("data:image/png;base64,")
             + QString::fromLatin1(png.toBase64()).insert(8, QStringLiteral("\n ")),
         true},
        {QStringLiteral("data:image/png,") + QString::fromLatin1(png.toPercentEncoding()), true},
        {QStringLiteral("data:;base64,") + QString::fromLatin1(png.toBase64()), true},
        {QStringLiteral("data:image/png;base64,!!notbase64!!"), false},
        {QStringLiteral("data:text/plain,hello"), false},
        {QStringLiteral("data:image/png;base64"), false},
        {QStringLiteral("http://127.0.0.1:1/icon.png"), false},
        {QStringLiteral("file:///usr/share/icons/icon.png"), false},
    };
    for (const Case &c : cases) {
        const QVIconImage icon = QVIconImage::fromDataURI(c.uri);
        EXPECT_EQ(!icon.isNull(), c.decodes) << c.uri.left(40).toStdString();
        if (c.decodes && !icon.isNull()) {
            EXPECT_EQ(icon.size(), QSize(5, 5));
            EXPECT_EQ(centreColour(icon.image()), QColor(Qt::red));
        }
    }
}

// Equality covers the template flag as well as the pixels, so one comparison with the original
// checks the whole round trip. The inequality checks make sure that such a comparison can fail at
// all.
TEST(IconImage, ArchiveKeepsPixelsSizeAndTemplateFlag)
{
    // Format_ARGB32 keeps colours unmultiplied. With multiplied storage, green 200 at alpha 77
    // would become 60 and come back as 199, and the exact comparison would fail.
    QImage soft(32, 32, QImage::Format_ARGB32);
    soft.fill(QColor(10, 200, 30, 77)); // partly transparent pixels survive as they are
    const QVIconImage icon = QVIconImage({solidImage(16, Qt::red), soft}, QSize(16, 16), true);
    const QVIconImage back = QVIconImage::fromArchive(icon.archived());
    EXPECT_EQ(back, icon);
    EXPECT_TRUE(back.isTemplate());
    EXPECT_EQ(back.representations().at(1).pixelColor(3, 3), QColor(10, 200, 30, 77));

    QVIconImage other = icon;
    other.setTemplate(false);
    EXPECT_NE(other, icon);
    EXPECT_NE(QVIconImage(solidImage(16, Qt::blue)), QVIconImage(solidImage(16, Qt::red)));

    // A missing value, a value of the wrong type and a well-formed map whose image bytes cannot be
    // decoded must all end in a null icon.
    const QVariant bad[] = {QVariant(), QVariant(QStringLiteral("x")),
                            QVariantMap{{QStringLiteral("images"), QVariantList{QByteArray("not png")}},
                                        {QStringLiteral("width"), 16},
                                        {QStringLiteral("height"), 16}}};
    for (const QVariant &archive : bad)
        EXPECT_TRUE(QVIconImage::fromArchive(archive).isNull());
}

} // namespace zinnor
