/*
 * Checks how colours are read from and written to strings, looked up by name, judged dark or
 * light, and shifted in lightness. Two tables of strings feed the hex and the RGB parser through
 * value-parameterised suites, where a rejected string shows up as an invalid QColor. The later
 * tests go the other way, from colour to text, and close the loop by parsing that text again.
 * Comparisons with palette colours read the application's palette, so a QApplication has to be
 * alive while they run.
 */
#include "QVColor.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Components are on the 0 to 255 scale. A row for a rejected string leaves them out, so they
// become zero and are not compared.
struct HexCase
{
    const char *string;
    bool valid;
    int red, green, blue, alpha;
};

class HexColor : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(HexColor, ReadsLikeAHexScan)
{
    const HexCase c = GetParam();
    const QColor color = colorWithHexString(QString::fromUtf8(c.string));
    // ASSERT ends this case on a mismatch, so components of a wrongly accepted or refused colour
    // add no further failures. The streamed string tells which row failed.
    ASSERT_EQ(color.isValid(), c.valid) << c.string;
    if (!c.valid)
        return;
    EXPECT_EQ(color.red(), c.red);
    EXPECT_EQ(color.green(), c.green);
    EXPECT_EQ(color.blue(), c.blue);
    EXPECT_EQ(color.alpha(), c.alpha);
}

// Three, six and eight digits are read; four, five and ten are refused, as is a string without the
// hash. In the short form each digit is doubled, so a becomes 0xaa. A pair with no leading hex
// digit, such as gg, makes the whole string invalid.
INSTANTIATE_TEST_SUITE_P(Strings, HexColor,
                         ::testing::Values(HexCase{"#fff", true, 255, 255, 255, 255},
                                           HexCase{"#abc", true, 0xaa, 0xbb, 0xcc, 255},
                                           HexCase{"#FFFFFF80", true, 255, 255, 255, 128},
                                           HexCase{"#102030", true, 0x10, 0x20, 0x30, 255},
                                           // the scan stops at the g: red reads 1
                                           HexCase{"#1g2233", true, 1, 0x22, 0x33, 255}, HexCase{"#ffff", false},
                                           HexCase{"fff", false}, HexCase{"#12345", false}, HexCase{"#gg0000", false},
                                           HexCase{"", false}, HexCase{"#", false}, HexCase{"#1234567890", false}));

// Components are fractions where 1 is full intensity, but values beyond 1 are legal for the colour
// channels.
struct RGBCase
{
    const char *string;
    bool valid;
    float red, green, blue, alpha;
};

class RGBColor : public ::testing::TestWithParam<RGBCase>
{
};

TEST_P(RGBColor, ReadsUnscaledFractions)
{
    const RGBCase c = GetParam();
    const QColor color = colorWithRGBString(QString::fromUtf8(c.string));
    ASSERT_EQ(color.isValid(), c.valid) << c.string;
    if (!c.valid)
        return;
    // 16 bits a component within 0…1.
    EXPECT_NEAR(color.redF(), c.red, 1e-4);
    // One step of a 16-bit component is about 0.000015, so a tolerance of 0.0001 absorbs the
    // storage rounding and still notices an 8-bit detour, whose steps are about 0.004.
    EXPECT_NEAR(color.greenF(), c.green, 1e-4);
    EXPECT_NEAR(color.blueF(), c.blue, 1e-4);
    EXPECT_NEAR(color.alphaF(), c.alpha, 1e-4);
}

// At least three components are required and a fifth is ignored. Any of space, tab and newline
// separates them, and a word that is no number counts as 0. Red keeps 255 unscaled, while an alpha
// of 7 is limited to 1. A number too large for a double, like 1e999, invalidates the colour.
INSTANTIATE_TEST_SUITE_P(Strings, RGBColor,
                         ::testing::Values(RGBCase{"1 0 0", true, 1, 0, 0, 1}, RGBCase{"1 0", false},
                                           RGBCase{"", false}, RGBCase{"255 0 0", true, 255, 0, 0, 1},
                                           RGBCase{"1 0 0 0.5 9", true, 1, 0, 0, 0.5f},
                                           RGBCase{"0.5\n0.25\t0", true, 0.5f, 0.25f, 0, 1},
                                           RGBCase{"x 1 0", true, 0, 1, 0, 1}, RGBCase{"1 0 0 7", true, 1, 0, 0, 1},
                                           RGBCase{"1e999 0 0", false}));

// Fractions are cut, not rounded: 0.999 × 255 = 254.7 gives fe, and 0.5 × 255 = 127.5 gives 7f
// where rounding would give 80. Components outside 0…1 are limited first, so 255 becomes ff and -3
// becomes 00.
TEST(ColorStrings, HexOutputTruncates)
{
    struct Case
    {
        QColor color;
        bool alpha;
        const char *expected;
    };
    const Case cases[] = {
        {QColor::fromRgbF(0.999f, 0, 0), false, "#fe0000"},
        {QColor::fromRgbF(0.5f, 1, 0), false, "#7fff00"},
        {QColor::fromRgbF(1, 1, 1, 0.5f), true, "#ffffff7f"},
        {colorWithRGBString(QStringLiteral("255 -3 0")), false, "#ff0000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hexStringIncludingAlpha(c.color, c.alpha), QLatin1String(c.expected));
    // Truncation must not lose a level on colours that came from hex digits, or each load and save
    // would darken them.
    EXPECT_EQ(hexString(colorWithHexString(QStringLiteral("#1a2b3c"))), QLatin1String("#1a2b3c"));
}

TEST(ColorStrings, RGBStringShowsAlphaOnlyWhenNotOpaque)
{
    EXPECT_EQ(RGBString(QColor::fromRgbF(1, 0, 0)), QLatin1String("1.000 0.000 0.000"));
    EXPECT_EQ(RGBString(QColor::fromRgbF(1, 0, 0, 0.5f)), QLatin1String("1.000 0.000 0.000 0.500"));
    // Three decimals hold 0.25, 0.5 and 0.75 exactly, so here the text form loses nothing and
    // plain equality is fair.
    EXPECT_EQ(colorWithRGBString(RGBString(QColor::fromRgbF(0.25f, 0.5f, 0.75f))),
              QColor::fromRgbF(0.25f, 0.5f, 0.75f));
}

// Lookup is case-sensitive, and an unknown or null name yields an invalid colour.
TEST(ColorNames, AcceptNamesWithAndWithoutColorSuffix)
{
    EXPECT_EQ(colorWithName(QStringLiteral("red")), colorWithName(QStringLiteral("redColor")));
    EXPECT_EQ(colorWithName(QStringLiteral("red")), QColor::fromRgbF(1, 0, 0));
    EXPECT_EQ(colorWithName(QStringLiteral("rebeccapurple")), QColor::fromRgbF(0.4f, 0.2f, 0.6f));
    EXPECT_EQ(hexString(rebeccapurpleColor()), QLatin1String("#663399"));
    EXPECT_EQ(colorWithName(QStringLiteral("windowBackgroundColor")), QApplication::palette().color(QPalette::Window));
    EXPECT_FALSE(colorWithName(QStringLiteral("noSuch")).isValid());
    EXPECT_FALSE(colorWithName(QStringLiteral("Red")).isValid());
    EXPECT_FALSE(colorWithName(QString()).isValid());
}

TEST(ColorNames, ControlTextFollowsTheEnabledState)
{
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(controlTextColor(true), palette.color(QPalette::Active, QPalette::ButtonText));
    EXPECT_EQ(controlTextColor(false), palette.color(QPalette::Disabled, QPalette::ButtonText));
}

// The channels do not weigh the same: full blue alone is dark while full green alone is not, which
// a plain average could not tell apart. An invalid QColor has zero components and so counts as
// dark.
TEST(ColorDarkness, UsesTheGreyValue)
{
    EXPECT_TRUE(isDark(Qt::black));
    EXPECT_FALSE(isDark(Qt::white));
    EXPECT_TRUE(isDark(QColor(0, 0, 255)));
    EXPECT_FALSE(isDark(QColor(255, 255, 0)));
    EXPECT_FALSE(isDark(QColor(0, 255, 0)));
    EXPECT_TRUE(isDark(QColor()));
}

// From 0.5, level 0.5 gives 0.75 and level -0.5 gives 0.25, with alpha left as it was. Level 3
// overshoots and stops at white; rgb() is compared there because it ignores the half-transparent
// alpha.
TEST(ColorOffset, LightensDarkensOrKeeps)
{
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(offsetWithLevel(grey, 0), grey);
    const QColor lighter = offsetWithLevel(grey, 0.5);
    EXPECT_NEAR(lighter.redF(), 0.75, 1e-3);
    EXPECT_NEAR(lighter.alphaF(), 0.5, 1e-3);
    EXPECT_NEAR(offsetWithLevel(grey, -0.5).greenF(), 0.25, 1e-3);
    EXPECT_EQ(offsetWithLevel(grey, 3).rgb(), QColor(Qt::white).rgb());
}

} // namespace

} // namespace zinnor
