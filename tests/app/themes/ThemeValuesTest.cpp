/*
 * Checks how the entries of a theme's properties become numbers, colours, geometry, fonts,
 * shadows, gradients and patterns. An entry may refer to other keys with "@", so one look-up can
 * pass through several keys and up the parent chain before anything is parsed. Text that cannot be
 * parsed gives a fallback, such as 0, black or a zero point, together with a log line. Results are
 * cached, the fallbacks included, so that line appears once until synchronize() is called. The log
 * captures therefore begin before the first look-up of the key whose message they count.
 */
#include "ThemeTestSupport.h"

#include "QVColor.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>

namespace zinnor {

using ThemeValues = ThemeTestBase;

TEST_F(ThemeValues, NumbersEvaluateExpressionsOverOtherKeys)
{
    // Numbers are stored both as numbers and as text, and operators work with or without spaces
    // around them: "@a+@b" adds the number 2 and the text "3".
    const auto theme = userTheme(QStringLiteral("Numbers"),
                                 {{QStringLiteral("itemListTitleFontSize"), 14},
                                  {QStringLiteral("scaled"), QStringLiteral("@itemListTitleFontSize * 1.4")},
                                  {QStringLiteral("a"), 2},
                                  {QStringLiteral("b"), QStringLiteral("3")},
                                  {QStringLiteral("sum"), QStringLiteral("@a+@b")},
                                  {QStringLiteral("negative"), QStringLiteral("-5")},
                                  {QStringLiteral("function"), QStringLiteral("sqrt(4)")},
                                  {QStringLiteral("division"), QStringLiteral("2/0")},
                                  {QStringLiteral("missingOperand"), QStringLiteral("@nothingHere + 1")},
                                  {QStringLiteral("empty"), QString()},
                                  {QStringLiteral("flag"), true}});
    ASSERT_TRUE(theme);
    QVTest::LogCapture log;
    // 14 * 1.4 = 19.6, using the theme's own title size and not the one in the base table.
    EXPECT_NEAR(theme->numberForKey(QStringLiteral("scaled")), 19.6, 1e-9);
    EXPECT_EQ(theme->numberForKey(QStringLiteral("sum")), 5);
    EXPECT_EQ(theme->numberForKey(QStringLiteral("negative")), -5);
    // The fraction is cut off, not rounded: 19.6 gives 19.
    EXPECT_EQ(theme->integerForKey(QStringLiteral("scaled")), 19);
    // An unknown operand counts as 0, so the rest is still worked out: 0 + 1 = 1.
    EXPECT_EQ(theme->numberForKey(QStringLiteral("missingOperand")), 1);
    // Function calls are not part of the syntax, and a division by zero has no usable result. Both
    // make the whole expression fail and give 0.
    EXPECT_EQ(theme->numberForKey(QStringLiteral("function")), 0);
    EXPECT_EQ(theme->numberForKey(QStringLiteral("division")), 0);
    EXPECT_EQ(theme->numberForKey(QStringLiteral("empty")), 0);
    EXPECT_TRUE(theme->boolForKey(QStringLiteral("flag")));
    EXPECT_FALSE(theme->boolForKey(QStringLiteral("empty")));
    EXPECT_EQ(log.count(QStringLiteral(
                  "Theme \"test.Numbers\", key \"function\": Unable to parse number: \"sqrt(4)\", returning 0")),
              1);
    EXPECT_EQ(log.count(QStringLiteral(
                  "Theme \"test.Numbers\", key \"division\": Unable to parse number: \"2/0\", returning 0")),
              1);
    // The key was asked for both as a number and as a bool, and the count of 1 covers the two.
    EXPECT_EQ(log.count(QStringLiteral("Theme \"test.Numbers\": Expression for key \"empty\" is empty")), 1);
    // Cached, so not logged again.
    EXPECT_EQ(theme->numberForKey(QStringLiteral("function")), 0);
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("key \"function\"")), 1);

    // A child that changes the operand changes the result.
    writeBundle(userThemesFolder(), QStringLiteral("Bigger"), QStringLiteral("test.Bigger"), QStringLiteral("Bigger"),
                QVariantMap{{QStringLiteral("parent"), QStringLiteral("test.Numbers")},
                            {QStringLiteral("itemListTitleFontSize"), 20}});
    const auto child = QVZRTheme::themeWithIdentifier(QStringLiteral("test.Bigger"));
    ASSERT_TRUE(child);
    // The parent's expression is worked out with the child's title size: 20 * 1.4 = 28. A result
    // cached in the parent must therefore not be handed to the child.
    EXPECT_NEAR(child->numberForKey(QStringLiteral("scaled")), 28, 1e-9);
}

TEST_F(ThemeValues, ColourSyntax)
{
    const auto theme = userTheme(QStringLiteral("Colours"), {});
    ASSERT_TRUE(theme);
    // Built with the same helper functions that the expected values use, so the comparison is
    // about the syntax and not about the arithmetic of the offsets.
    const QColor slate = colorWithRGBString(QStringLiteral("0.29 0.32 0.35"));
    // Offsets apply from left to right, one at a time: "+ 0.2 - 0.1" is two steps and not a single
    // one of 0.1. A fourth number is the opacity. An invalid expected colour marks text that must
    // be refused, such as an operator without an operand, an operand that is no number, an unknown
    // name or just two components.
    const struct
    {
        const char *text;
        QColor expected;
    } cases[] = {
        {"0.29 0.32 0.35 - 0.1", offsetWithLevel(slate, -0.1)},
        {"0.29 0.32 0.35 + 0.2 - 0.1", offsetWithLevel(offsetWithLevel(slate, 0.2), -0.1)},
        {"#3490FF * 0.5",
         [] {
             QColor c = colorWithHexString(QStringLiteral("#3490FF"));
             // Multiplying sets the opacity and leaves red, green and blue as they are: "#3490FF *
             // 0.5" is the same blue at alpha 0.5, not a darker one.
             c.setAlphaF(0.5f);
             return c;
         }()},
        {"whiteColor - 0.2", offsetWithLevel(QColor(Qt::white), -0.2)},
        {"1 1 1 0.5", QColor::fromRgbF(1, 1, 1, 0.5)},
        {"-5", QColor()},
        {"1 1 1 +", QColor()},
        {"1 1 1 + x", QColor()},
        {"noSuchColor", QColor()},
        {"1 2", QColor()},
    };
    for (const auto &c : cases) {
        const QColor color = theme->colorWithString(QString::fromLatin1(c.text));
        // Validity is compared on its own first, because the channels of an invalid colour mean
        // nothing.
        EXPECT_EQ(color.isValid(), c.expected.isValid()) << c.text;
        if (color.isValid() && c.expected.isValid()) {
            // The tolerance covers the rounding to 16 bits a channel that QColor does when it
            // stores a value.
            EXPECT_NEAR(color.redF(), c.expected.redF(), 1e-3) << c.text;
            EXPECT_NEAR(color.greenF(), c.expected.greenF(), 1e-3) << c.text;
            EXPECT_NEAR(color.blueF(), c.expected.blueF(), 1e-3) << c.text;
            EXPECT_NEAR(color.alphaF(), c.expected.alphaF(), 1e-3) << c.text;
        }
    }
    // The cases above take their expected values from offsetWithLevel, so they would agree even if
    // it did nothing. This checks that white lowered by 0.2 really is darker.
    EXPECT_LT(theme->colorWithString(QStringLiteral("whiteColor - 0.2")).lightnessF(), 1.0);
}

TEST_F(ThemeValues, UnparsableColourFallsBackToTheParentThenBlack)
{
    writeBundle(userThemesFolder(), QStringLiteral("RedParent"), QStringLiteral("test.RedParent"),
                QStringLiteral("RedParent"), QVariantMap{{QStringLiteral("c"), QStringLiteral("#FF0000")}});
    // Both entries are unusable as colours, but only "c" has a value in the parent.
    const auto child = userTheme(QStringLiteral("NegChild"),
                                 {{QStringLiteral("parent"), QStringLiteral("test.RedParent")},
                                  {QStringLiteral("c"), QStringLiteral("-5")},
                                  {QStringLiteral("d"), QStringLiteral("garbage")}});
    ASSERT_TRUE(child);
    QVTest::LogCapture log;
    // The parent's entry for the same key is tried before black, so "-5" in the child gives the
    // parent's red.
    EXPECT_EQ(child->colorForKey(QStringLiteral("c")), QColor(Qt::red));
    EXPECT_EQ(child->colorForKey(QStringLiteral("d")), QColor(Qt::black));
    // The second look-up is answered from the cache, which keeps the message below at one line.
    EXPECT_EQ(child->colorForKey(QStringLiteral("d")), QColor(Qt::black));
    EXPECT_EQ(
        logLinesContaining(log, QStringLiteral("Unable to parse string for color: \"garbage\", returning black color")),
        1);
}

TEST_F(ThemeValues, GeometryScansExactlyItsNumbers)
{
    // The first entry has one number too many for a point, the second has stray spaces around it,
    // and "0-1" has no space between its numbers. Only the first is an error.
    const auto theme = userTheme(QStringLiteral("Geometry"),
                                 {{QStringLiteral("p"), QStringLiteral("1 2 3")},
                                  {QStringLiteral("q"), QStringLiteral(" 4 5  ")},
                                  {QStringLiteral("s"), QStringLiteral("0 -1")},
                                  {QStringLiteral("t"), QStringLiteral("0-1")},
                                  {QStringLiteral("r"), QStringLiteral("1 2 3 4")},
                                  {QStringLiteral("i"), QStringLiteral("6 0 6 12")}});
    ASSERT_TRUE(theme);
    QVTest::LogCapture log;
    const QString message = QStringLiteral(
        "Theme \"test.Geometry\", key \"p\": Unable to parse string for point: \"1 2 3\", returning NSZeroPoint");
    // The surplus number makes the whole entry invalid. The point is not built from the first two,
    // 1 and 2.
    EXPECT_EQ(theme->pointForKey(QStringLiteral("p")), QPointF());
    EXPECT_EQ(theme->pointForKey(QStringLiteral("p")), QPointF());
    EXPECT_EQ(log.count(message), 1);
    // Drops the cached fallback, so the entry is parsed and reported a second time, which brings
    // the count to 2.
    theme->synchronize();
    EXPECT_EQ(theme->pointForKey(QStringLiteral("p")), QPointF());
    EXPECT_EQ(log.count(message), 2);
    EXPECT_EQ(theme->pointForKey(QStringLiteral("q")), QPointF(4, 5));
    EXPECT_EQ(theme->sizeForKey(QStringLiteral("s")), QSizeF(0, -1));
    // A sign starts a new number, so "0-1" reads as 0 and -1, the same as "0 -1".
    EXPECT_EQ(theme->sizeForKey(QStringLiteral("t")), QSizeF(0, -1));
    EXPECT_EQ(theme->rectForKey(QStringLiteral("r")), QRectF(1, 2, 3, 4));
    // The order in the text differs from that of QMarginsF, which takes left, top, right, bottom.
    // In "6 0 6 12" the second number is the left inset and the fourth the right one; the first
    // and third, both 6, are top and bottom.
    EXPECT_EQ(theme->edgeInsetsForKey(QStringLiteral("i")), QMarginsF(0, 6, 12, 6));
    // A key that no theme defines gives the zero point as well.
    EXPECT_EQ(theme->pointForKey(QStringLiteral("missing")), QPointF());
}

TEST_F(ThemeValues, GeometryNumbersAreReadAsAScannerReadsThem)
{
    using Numbers = std::optional<QList<double>>;
    // The text must hold exactly the given count of numbers, with nothing but white space around
    // them. Signs may join numbers, as in "1-2-3+4", and exponents and a leading point are read:
    // "+1.5e1" is 15. Refused are an exponent without digits, a comma, a sign set apart from its
    // digits, letters at the end, and values that are not finite, such as 1e400, which exceeds the
    // range of a double.
    const struct
    {
        const char *text;
        int count;
        // No value means that the text was refused as a whole; there is no partial list of the
        // numbers read up to the fault.
        Numbers numbers;
    } cases[] = {
        {"0-1", 2, QList<double>{0, -1}},
        {"1-2-3+4", 4, QList<double>{1, -2, -3, 4}},
        {"\t+1.5e1\n.5 ", 2, QList<double>{15, 0.5}},
        {"6 0 6 12", 4, QList<double>{6, 0, 6, 12}},
        {"12", 2, std::nullopt},
        {"1 2 3", 2, std::nullopt},
        {"1 2x", 2, std::nullopt},
        {"1e 2", 2, std::nullopt},
        {"1,5 2", 2, std::nullopt},
        {"- 1 2", 2, std::nullopt},
        {"1e400 1", 2, std::nullopt},
        {"inf 1", 2, std::nullopt},
        {"", 2, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRTheme::numbersInString(QString::fromLatin1(c.text), c.count), c.numbers) << c.text;
}

TEST_F(ThemeValues, FontsComposeNameAndSize)
{
    // A font key is made of two entries, the key with "Name" and with "Size" added: "bold" reads
    // "boldName" and "boldSize". The key "alias" has neither and is itself a reference to another
    // font.
    const auto theme = userTheme(QStringLiteral("Fonts"),
                                 {{QStringLiteral("tinySize"), 4},
                                  {QStringLiteral("tinyName"), QStringLiteral("systemFont")},
                                  {QStringLiteral("namedSize"), QStringLiteral("systemFontSize")},
                                  {QStringLiteral("boldName"), QStringLiteral("boldSystemFont")},
                                  {QStringLiteral("boldSize"), QStringLiteral("@itemListTitleFontSize * 2")},
                                  {QStringLiteral("ghostName"), QStringLiteral("No Such Font Family")},
                                  {QStringLiteral("ghostSize"), 12},
                                  {QStringLiteral("alias"), QStringLiteral("@bold")},
                                  {QStringLiteral("faceName"), QStringLiteral("DejaVu Sans Bold Oblique")},
                                  {QStringLiteral("faceSize"), 13}});
    ASSERT_TRUE(theme);
    // QFontInfo gives the size in use. QFont::pixelSize() alone would be -1 for a font whose size
    // was set in points.
    const int systemSize = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pixelSize();
    // The size 4 is not used as it stands; the font comes out at the system size instead.
    EXPECT_EQ(theme->fontForKey(QStringLiteral("tiny")).pixelSize(), systemSize);
    // The size may also be a word that stands for the system size, and this entry has no name
    // beside it.
    EXPECT_EQ(theme->fontForKey(QStringLiteral("named")).pixelSize(), systemSize);
    const QFont bold = theme->fontForKey(QStringLiteral("bold"));
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(bold.pixelSize(), 32); // twice the base theme's title size, 16
    EXPECT_EQ(theme->fontForKey(QStringLiteral("alias")), bold);
    // A full name: family and style.
    const QFont face = theme->fontForKey(QStringLiteral("face"));
    // The name is split where the family ends, which takes the list of installed fonts to decide,
    // so the test depends on DejaVu Sans being present.
    EXPECT_EQ(face.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(face.styleName(), QStringLiteral("Bold Oblique"));
    EXPECT_EQ(face.pixelSize(), 13);
    // Missing fonts are reported once a run, so an earlier test could have used up the message
    // that is expected below.
    QVZRTheme::resetMissingFontsForTesting();
    // Asks for the messages about missing fonts for as long as it lives; without it the log stays
    // silent.
    const ThemeFontLog fontLog;
    QVTest::LogCapture log;
    // Only the family is replaced; the size asked for, 12, is kept.
    EXPECT_EQ(theme->fontForKey(QStringLiteral("ghost")).pixelSize(), 12);
    EXPECT_EQ(
        logLinesContaining(
            log, QStringLiteral("Unable to load font with name \"No Such Font Family\", reverting to system font")),
        1);
}

// Fonts of another system that are not installed here fall back to the
// desktop's font, keeping their size and the weight their name ends with.
// That says nothing unless asked for; asked, the run logs the first of them
// only, however many themes and keys name them.
TEST_F(ThemeValues, MissingFontsFallBackToTheDesktopFontWithOneLogLineARun)
{
    // The names end in "Demi Bold", in "Medium" and in no weight at all, so the table covers both
    // names that carry a weight and one that doesn't.
    const QVariantMap properties{
        {QStringLiteral("titleName"), QStringLiteral("Avenir Next Demi Bold")},
        {QStringLiteral("titleSize"), 15},
        {QStringLiteral("separatorName"), QStringLiteral("Lucida Grande")},
        {QStringLiteral("separatorSize"), 11},
        {QStringLiteral("subtitleName"), QStringLiteral("Avenir Next Medium")},
        {QStringLiteral("subtitleSize"), 12},
    };
    const auto first = userTheme(QStringLiteral("Elsewhere"), properties);
    const auto second = userTheme(QStringLiteral("AlsoElsewhere"), properties);
    ASSERT_TRUE(first && second);
    // With one of these fonts installed nothing would be missing, and the fallback could not be
    // seen.
    if (!QFontDatabase::families().filter(QStringLiteral("Avenir")).isEmpty()
        || QFontDatabase::families().contains(QStringLiteral("Lucida Grande")))
        GTEST_SKIP() << "the fonts of the other system are installed here";
    const QString desktopFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();

    {
        // A theme of its own for the silent part. The other two then have no cached fonts when the
        // logged part begins, and their look-ups really take place there.
        const auto quietTheme = userTheme(QStringLiteral("QuietlyElsewhere"), properties);
        ASSERT_TRUE(quietTheme);
        QVZRTheme::resetMissingFontsForTesting();
        QVTest::LogCapture quiet;
        EXPECT_EQ(quietTheme->fontForKey(QStringLiteral("title")).weight(), QFont::DemiBold);
        EXPECT_EQ(logLinesContaining(quiet, QStringLiteral("Avenir")), 0) << quiet.messages().join(u'\n').toStdString();
    }
    // Needed again, because the silent look-up may already have counted as the first missing font
    // of the run.
    QVZRTheme::resetMissingFontsForTesting();
    const ThemeFontLog fontLog;
    QVTest::LogCapture log;
    // Two themes with three missing fonts each make six look-ups, and just one line is expected
    // for all of them.
    for (const auto &theme : {first, second}) {
        const QFont title = theme->fontForKey(QStringLiteral("title"));
        EXPECT_EQ(title.family(), desktopFamily);
        EXPECT_EQ(title.pixelSize(), 15);
        EXPECT_EQ(title.weight(), QFont::DemiBold);
        const QFont separator = theme->fontForKey(QStringLiteral("separator"));
        EXPECT_EQ(separator.family(), desktopFamily);
        EXPECT_EQ(separator.pixelSize(), 11);
        EXPECT_EQ(theme->fontForKey(QStringLiteral("subtitle")).weight(), QFont::Medium);
    }
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("Unable to load font")), 1) << log.messages().join(u'\n').toStdString();
    // The one line names the font that was asked for first, the title of the first theme.
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("\"Avenir Next Demi Bold\"")), 1);
}

TEST_F(ThemeValues, ShadowsAndGradients)
{
    // A shadow is put together from three entries, the key with "Color", "Offset" and "BlurRadius"
    // added. A gradient is one map from location to colour, and its entries are given out of order
    // here on purpose.
    const auto theme
        = userTheme(QStringLiteral("Shades"),
                    {{QStringLiteral("glowColor"), QStringLiteral("1 0 0")},
                     {QStringLiteral("glowOffset"), QStringLiteral("0 -1")},
                     {QStringLiteral("glowBlurRadius"), 3},
                     {QStringLiteral("echo"), QStringLiteral("@glow")},
                     {QStringLiteral("ramp"),
                      QVariantMap{{QStringLiteral("1"), QStringLiteral("0 0 1")},
                                  {QStringLiteral("0"), QStringLiteral("1 0 0")},
                                  {QStringLiteral("0.5"), QStringLiteral("0 1 0")}}},
                     {QStringLiteral("broken"), QVariantMap{{QStringLiteral("0"), QStringLiteral("nope")}}}});
    ASSERT_TRUE(theme);
    const QVShadow glow = theme->shadowForKey(QStringLiteral("glow"));
    EXPECT_EQ(glow.color, QColor(Qt::red));
    // The sign of the height is turned on reading: "0 -1" in the properties becomes a height of 1.
    EXPECT_EQ(glow.offset, QSizeF(0, 1)); // one point down
    EXPECT_EQ(glow.blurRadius, 3);
    // The reference names the shadow as a whole, so no "echoColor" or other part is needed.
    EXPECT_EQ(theme->shadowForKey(QStringLiteral("echo")), glow);
    const QGradientStops ramp = theme->gradientForKey(QStringLiteral("ramp"));
    // The stops come out by rising location, 0, 0.5 and 1, as the keys are read as numbers from 0
    // to 1.
    ASSERT_EQ(ramp.size(), 3);
    EXPECT_EQ(ramp.at(0), (QGradientStop{0.0, QColor(Qt::red)}));
    EXPECT_EQ(ramp.at(1), (QGradientStop{0.5, QColor(Qt::green)}));
    EXPECT_EQ(ramp.at(2), (QGradientStop{1.0, QColor(Qt::blue)}));
    QVTest::LogCapture log;
    // A stop whose colour can't be parsed stays in place as black. value(0) gives an invalid
    // colour for an empty list, not a crash, so a dropped stop would fail the check as well.
    EXPECT_EQ(theme->gradientForKey(QStringLiteral("broken")).value(0).second, QColor(Qt::black));
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("Unable to parse string for gradient location 0: \"nope\"")), 1);
}

TEST_F(ThemeValues, CyclesAndDeepChainsEndInTheFallback)
{
    // Cycles of several kinds: two keys that name each other, a number and a colour that refer to
    // themselves inside an expression, two fonts, and a shadow that is its own reference.
    QVariantMap properties{{QStringLiteral("a"), QStringLiteral("@b")},
                           {QStringLiteral("b"), QStringLiteral("@a")},
                           {QStringLiteral("x"), QStringLiteral("@x + 1")},
                           {QStringLiteral("c"), QStringLiteral("@c - 0.1")},
                           {QStringLiteral("fontA"), QStringLiteral("@fontB")},
                           {QStringLiteral("fontB"), QStringLiteral("@fontA")},
                           {QStringLiteral("shadowA"), QStringLiteral("@shadowA")},
                           {QStringLiteral("ok"), QStringLiteral("@okTarget + @x")},
                           {QStringLiteral("okTarget"), 2}};
    // Long enough that following one link per nested call without a limit could exhaust the stack.
    const int length = 10000;
    // Builds three chains without a cycle: plain references, sums that add 1 at each link, and
    // colours with a small offset at each link. The last link of each holds a real value, so only
    // the depth can make the look-up fail.
    for (int i = 0; i < length; ++i) {
        properties.insert(QStringLiteral("r%1").arg(i),
                          i + 1 < length ? QVariant(QStringLiteral("@r%1").arg(i + 1)) : QVariant(5));
        properties.insert(QStringLiteral("n%1").arg(i),
                          i + 1 < length ? QVariant(QStringLiteral("@n%1 + 1").arg(i + 1)) : QVariant(5));
        properties.insert(QStringLiteral("c%1").arg(i),
                          i + 1 < length ? QVariant(QStringLiteral("@c%1 + 0.0001").arg(i + 1))
                                         : QVariant(QStringLiteral("1 0 0")));
    }
    const auto theme = userTheme(QStringLiteral("Cycles"), properties);
    ASSERT_TRUE(theme);
    QVTest::LogCapture log;
    EXPECT_FALSE(theme->objectForKey(QStringLiteral("a")).isValid());
    // Asked again so that the count of one message below also shows that a failed look-up is
    // cached.
    EXPECT_FALSE(theme->objectForKey(QStringLiteral("a")).isValid());
    // Entering the same cycle from its other end gives the fallback too.
    EXPECT_EQ(theme->numberForKey(QStringLiteral("b")), 0);
    EXPECT_EQ(theme->numberForKey(QStringLiteral("x")), 0);
    EXPECT_EQ(theme->colorForKey(QStringLiteral("c")), QColor(Qt::black));
    const int systemSize = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pixelSize();
    EXPECT_EQ(theme->fontForKey(QStringLiteral("fontA")).pixelSize(), systemSize);
    EXPECT_EQ(theme->shadowForKey(QStringLiteral("shadowA")).color, QColor(Qt::black));
    EXPECT_EQ(theme->numberForKey(QStringLiteral("ok")), 2); // "@x" is the fallback 0
    // The value 5 at the end of the chain is valid but lies too deep, so it counts as not found
    // and nothing in between is returned.
    EXPECT_FALSE(theme->objectForKey(QStringLiteral("r0")).isValid());
    EXPECT_EQ(theme->numberForKey(QStringLiteral("n0")), 0);
    EXPECT_EQ(theme->colorForKey(QStringLiteral("c0")), QColor(Qt::black));
    // The last links of the chains are within the limit.
    EXPECT_EQ(theme->numberForKey(QStringLiteral("r%1").arg(length - 10)), 5);
    // Ten links remain from here, and nine of them add 1 to the final 5: 5 + 9 = 14.
    EXPECT_EQ(theme->numberForKey(QStringLiteral("n%1").arg(length - 10)), 14);
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("Reference cycle at \"@a\"")), 1)
        << log.messages().join(u'\n').toStdString();
    // At least one message for each of the five kinds: plain reference, number, colour, font and
    // shadow.
    EXPECT_GE(logLinesContaining(log, QStringLiteral("Reference cycle")), 5);
    // At least one message for each of the three long chains.
    EXPECT_GE(logLinesContaining(log, QStringLiteral("References nest too deeply")), 3);
}

// A colour string that is none names an image: this theme's, else a named
// one; it paints as a pattern. Patterns have no colour to operate on.
TEST_F(ThemeValues, ImageNamesPaintAsPatterns)
{
    // Two pixels wide: red then blue, repeated across whatever is filled.
    QImage stripes(2, 1, QImage::Format_ARGB32);
    stripes.setPixelColor(0, 0, Qt::red);
    stripes.setPixelColor(1, 0, Qt::blue);
    QImage named(1, 1, QImage::Format_ARGB32);
    named.fill(Qt::green);
    // Named images live in a registry outside the theme, so they are taken out again at the end of
    // the test.
    QVImage::registerImageNamed(QStringLiteral("test-dots"), QVImage(named));
    // The registered image is green and the theme's own is red and blue, so the colour painted
    // tells which of the two was found.
    QVImage::registerImageNamed(QStringLiteral("test-stripes"), QVImage(named)); // the theme's own wins

    // Gives the child's "missing" entry a colour to fall back on once its name turns out to be no
    // image.
    writeBundle(userThemesFolder(), QStringLiteral("PatternParent"), QStringLiteral("test.PatternParent"),
                QStringLiteral("PatternParent"), QVariantMap{{QStringLiteral("missing"), QStringLiteral("0 1 0")}});
    const auto theme = userTheme(QStringLiteral("Patterns"),
                                 {{QStringLiteral("parent"), QStringLiteral("test.PatternParent")},
                                  {QStringLiteral("stripes"), QStringLiteral("test-stripes")},
                                  {QStringLiteral("dots"), QStringLiteral("test-dots")},
                                  {QStringLiteral("lighter"), QStringLiteral("@stripes + 0.1")},
                                  {QStringLiteral("missing"), QStringLiteral("no-such-image")}});
    ASSERT_TRUE(theme);
    // Saved after the theme was loaded but before the key is first asked for, so the image has to
    // be looked for at the look-up and not when the theme loads.
    ASSERT_TRUE(stripes.save(theme->bundlePath() + QStringLiteral("/Contents/Resources/test-stripes.png")));

    // Paints the brush on a canvas four pixels wide that starts out white, so a pixel the brush
    // doesn't cover would show as white.
    auto fillWith = [](const QBrush &brush) {
        QImage canvas(4, 1, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.fillRect(canvas.rect(), brush);
        return canvas;
    };
    const QBrush pattern = theme->colorForKey(QStringLiteral("stripes"));
    EXPECT_EQ(pattern.style(), Qt::TexturePattern);
    const QImage filled = fillWith(pattern);
    EXPECT_EQ(filled.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(filled.pixelColor(1, 0), QColor(Qt::blue));
    // The image is two pixels wide, so pixel 2 shows its first column again. A stretched or single
    // copy would not give red here.
    EXPECT_EQ(filled.pixelColor(2, 0), QColor(Qt::red));

    // The bundle holds no image of this name, so the registered one is used.
    const QBrush dots = theme->colorForKey(QStringLiteral("dots"));
    EXPECT_EQ(dots.style(), Qt::TexturePattern);
    EXPECT_EQ(fillWith(dots).pixelColor(3, 0), QColor(Qt::green));

    QVTest::LogCapture log;
    // No image of the name: the parent's colour, as for any string that is none.
    EXPECT_EQ(theme->colorForKey(QStringLiteral("missing")), QBrush(Qt::green));
    // A pattern cannot be made lighter.
    EXPECT_EQ(theme->colorForKey(QStringLiteral("lighter")), QBrush(Qt::black));
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("Unable to parse string for color: \"@stripes + 0.1\"")), 1);
    // Colours stay solid brushes.
    EXPECT_EQ(theme->colorForKey(QStringLiteral("defaultTextColor")).style(), Qt::SolidPattern);

    // Registering a null image under a name takes the earlier one away, so later tests do not find
    // these patterns.
    QVImage::registerImageNamed(QStringLiteral("test-dots"), QVImage());
    QVImage::registerImageNamed(QStringLiteral("test-stripes"), QVImage());
}

} // namespace zinnor
