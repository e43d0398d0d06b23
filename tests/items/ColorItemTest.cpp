/*
 * Checks an item that offers a typed colour as text and as a picture. A factory takes a colour and
 * a number for the notation; the number decides how both the name and the pasted text are written,
 * and the default locale decides the decimal sign. The item's drawing handler is then run on a
 * bitmap and the pixels are read back. The default locale is shared by the whole process, so the
 * fixture puts it back after a test.
 */
#include "ItemTestSupport.h"
#include "QVZRColorItem.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class ColorItems : public ItemTest
{
protected:
    // Runs after a failed assertion as well, so a German default set in a test body cannot reach
    // the next test.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ItemTest::TearDown();
    }
};

QColor red(double alpha = 1.0)
{
    return QColor::fromRgbF(1, 0, 0, float(alpha));
}

} // namespace

TEST_F(ColorItems, NamesAndPastesEachNotation)
{
    // The rows with 0.5 and 0.333 depend on the default locale; on a machine that writes a decimal
    // comma they would fail without this.
    QLocale::setDefault(QLocale::c());
    struct Case {
        QColor color;
        qint64 type;
        QString name;
        QString pasted;
    };
    // The alpha decides between RGB with three components and RGBA with four. Rounding traced: an
    // alpha of 0.999 times 255 is 254.745, which gives 255 and so counts as opaque; 0.125 times
    // 255 is 31.875, written 32; 0.125 as a percentage is 12.5, written 13.
    const QList<Case> cases{
        {red(), 0, QStringLiteral("RGB 255 0 0"), QStringLiteral("255 0 0")},
        {red(), 1, QStringLiteral("RGB 1 0 0"), QStringLiteral("1 0 0")},
        {red(), 2, QStringLiteral("RGB 100% 0% 0%"), QStringLiteral("100% 0% 0%")},
        {red(), 3, QStringLiteral("RGB #FF0000"), QStringLiteral("#FF0000")},
        // Any other type is hexadecimal.
        {red(), 42, QStringLiteral("RGB #FF0000"), QStringLiteral("#FF0000")},
        {red(0.5), 3, QStringLiteral("RGBA #FF000080"), QStringLiteral("#FF000080")},
        {red(0.5), 2, QStringLiteral("RGBA 100% 0% 0% 50%"), QStringLiteral("100% 0% 0% 50%")},
        {red(0.5), 0, QStringLiteral("RGBA 255 0 0 128"), QStringLiteral("255 0 0 128")},
        {red(0.5), 1, QStringLiteral("RGBA 1 0 0 0.5"), QStringLiteral("1 0 0 0.5")},
        // Rounds to 255: opaque, three components.
        {red(0.999), 3, QStringLiteral("RGB #FF0000"), QStringLiteral("#FF0000")},
        {red(0.999), 0, QStringLiteral("RGB 255 0 0"), QStringLiteral("255 0 0")},
        // Half away from zero: 0.5 of 255 is 127.5, read as 128; 1/3 as 0.333.
        {QColor::fromRgbF(0.5f, 1.0f / 3, 0.125f), 0, QStringLiteral("RGB 128 85 32"), QStringLiteral("128 85 32")},
        {QColor::fromRgbF(0.5f, 1.0f / 3, 0.125f), 1, QStringLiteral("RGB 0.5 0.333 0.125"),
         QStringLiteral("0.5 0.333 0.125")},
        {QColor::fromRgbF(0.5f, 1.0f / 3, 0.125f), 2, QStringLiteral("RGB 50% 33% 13%"),
         QStringLiteral("50% 33% 13%")},
        // Other colour models are described by their sRGB components.
        {QColor::fromCmykF(0, 1, 1, 0), 3, QStringLiteral("RGB #FF0000"), QStringLiteral("#FF0000")},
        {QColor::fromHsvF(0, 1, 1), 0, QStringLiteral("RGB 255 0 0"), QStringLiteral("255 0 0")},
    };
    for (const Case &c : cases) {
        const auto item = QVZRColorItem::itemWithColor(c.color, c.type);
        EXPECT_EQ(item->originalName(), c.name) << c.name.toStdString();
        EXPECT_EQ(item->pasteboardString(), c.pasted) << c.name.toStdString();
    }
}

TEST_F(ColorItems, IsASuggestionThatReplacesTheTypedText)
{
    const auto item = QVZRColorItem::itemWithColor(red(), 0);
    EXPECT_EQ(item->categoryName(), QStringLiteral("Color"));
    EXPECT_EQ(item->textInputSuggestionReplacementBehavior(), 1);
    EXPECT_FALSE(item->parentObject());
    EXPECT_TRUE(item->resourceLocator().isEmpty());
}

TEST_F(ColorItems, KeepsACopyOfTheColour)
{
    QColor color = red();
    const auto item = QVZRColorItem::itemWithColor(color, 0);
    // Changes the caller's colour after the item was made. An item that referred to it would now
    // paste 255 255 0.
    color.setGreen(255);
    EXPECT_EQ(item->pasteboardString(), QStringLiteral("255 0 0"));
}

TEST_F(ColorItems, WritesFractionsInTheUsersLocale)
{
    struct Case {
        QLocale locale;
        double number;
        QString text;
    };
    // At most three decimals are written and trailing zeros are dropped: 0.9996 rounds to 1.000
    // and comes out as 1, without a decimal sign in either locale.
    const QList<Case> cases{
        {QLocale::c(), 0.5, QStringLiteral("0.5")},
        {QLocale::c(), 1.0, QStringLiteral("1")},
        {QLocale::c(), 0.0, QStringLiteral("0")},
        {QLocale::c(), 1.0 / 3, QStringLiteral("0.333")},
        {QLocale::c(), 0.9996, QStringLiteral("1")},
        {QLocale(QLocale::German, QLocale::Germany), 1.0 / 3, QStringLiteral("0,333")},
        {QLocale(QLocale::German, QLocale::Germany), 0.5, QStringLiteral("0,5")},
        {QLocale(QLocale::German, QLocale::Germany), 1.0, QStringLiteral("1")},
    };
    for (const Case &c : cases) {
        // The function takes no locale, so it has to read the default when it is called.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(QVZRColorItem::stringFromDouble(c.number), c.text) << c.text.toStdString();
    }
    // Set again although the last row left it German, so that the check below does not hang on the
    // order of the rows.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(QVZRColorItem::itemWithColor(QColor::fromRgbF(1.0f / 3, 0, 0), 1)->pasteboardString(),
              QStringLiteral("0,333 0 0"));
}

TEST_F(ColorItems, SwatchShowsTheColourOpaqueLeftAndTranslucentRightOverWhite)
{
    const auto item = QVZRColorItem::itemWithColor(QColor(0, 0, 255, 128), 0);
    const QVZRIconDrawingHandler draw = item->iconDrawingHandler();
    ASSERT_TRUE(draw);
    // Filled transparent first, so a pixel the handler leaves alone reads back with alpha 0.
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        EXPECT_TRUE(draw(painter, false, QRectF(0, 0, 64, 64)));
    }
    // The samples lie a quarter and three quarters across on the middle row, well away from the
    // change of halves at 32 and from the frame.
    const QColor left = image.pixelColor(16, 32);
    const QColor right = image.pixelColor(48, 32);
    EXPECT_EQ(left.alpha(), 255);
    EXPECT_LE(left.red(), 2);
    EXPECT_GE(left.blue(), 253);
    // Half blue over the white frame: light blue, fully opaque.
    EXPECT_EQ(right.alpha(), 255);
    // White shows through by 1 - 128/255, so red is 255 - 128 = 127.
    EXPECT_NEAR(right.red(), 127, 3);
    EXPECT_GE(right.blue(), 253);
    // Outside the frame nothing is drawn; the frame itself is white.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(32, 3), QColor(Qt::white));
}

} // namespace zinnor
