/*
 * Checks that fonts are found by name, turned into strings and back, stored in user defaults,
 * fitted to a line height and queried for glyphs. Two kinds of lookup run through the tests: the
 * optional-returning ones report an unknown name as no value, while the string and safe forms fall
 * back to the system font. Most expectations name DejaVu families and styles, so those fonts must
 * be installed where the tests run. The defaults and the record of logged font names outlive a
 * single test, which is why keys and missing names are chosen to be distinctive.
 */
#include "QVFont.h"
#include "QVUserDefaults.h"

#include "TestSupport.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The size is the part after the last space, so a family name may itself contain spaces. A name
// written without them, DejaVuSans, still resolves to the family DejaVu Sans.
TEST(FontNames, StringFormRoundTrips)
{
    struct Case
    {
        const char *representation;
        const char *family;
        qreal size;
    };
    const Case cases[] = {
        {"DejaVu Sans 12.5", "DejaVu Sans", 12.5},
        {"DejaVu Sans Mono 13", "DejaVu Sans Mono", 13},
        {"DejaVuSans 9", "DejaVu Sans", 9},
    };
    for (const Case &c : cases) {
        const QFont font = fontWithStringRepresentation(QString::fromUtf8(c.representation));
        EXPECT_EQ(font.family(), QLatin1String(c.family)) << c.representation;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.size) << c.representation;
    }
    EXPECT_EQ(stringRepresentation(fontWithStringRepresentation(QStringLiteral("DejaVu Sans 12.5"))),
              QLatin1String("DejaVu Sans 12.5"));
}

// The four strings fail in different ways: unknown family, no size, nothing at all, and a size
// without a name. The fallback uses the standard size too, so the 20 of an unknown font is dropped
// along with its name.
TEST(FontNames, UnreadableFormsGiveTheStandardSystemFont)
{
    const QFont system = systemFontOfSize(systemFontSize());
    for (const char *representation : {"No Such Font 20", "DejaVuSans", "", "20"}) {
        const QFont font = fontWithStringRepresentation(QString::fromUtf8(representation));
        EXPECT_EQ(font.family(), system.family()) << representation;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), systemFontSize()) << representation;
    }
}

TEST(FontNames, StyleSuffixIsTriedAfterTheFamily)
{
    const std::optional<QFont> bold = fontWithName(QStringLiteral("DejaVuSans-Bold"), 11);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->family(), QLatin1String("DejaVu Sans"));
    EXPECT_EQ(bold->styleName(), QLatin1String("Bold"));
    // The style has to survive the string form, otherwise a saved bold font would come back
    // regular.
    EXPECT_EQ(fontWithStringRepresentation(stringRepresentation(*bold)).styleName(), QLatin1String("Bold"));
    // A known style does not rescue an unknown family: the result is empty, not a substitute font.
    EXPECT_FALSE(fontWithName(QStringLiteral("NoSuch-Bold"), 11));
}

// The name is divided into family and style, with letter case ignored. An unknown style gives no
// font at all instead of the family's regular face.
TEST(FontNames, FullNamesSplitAtTheLongestInstalledFamily)
{
    struct Case
    {
        const char *name;
        const char *family; // null: no font
        const char *style;
    };
    const Case cases[] = {
        {"DejaVu Sans Bold", "DejaVu Sans", "Bold"},
        {"DejaVu Sans Bold Oblique", "DejaVu Sans", "Bold Oblique"},
        {"DejaVu Sans Mono Bold", "DejaVu Sans Mono", "Bold"}, // not "DejaVu Sans" + "Mono Bold"
        {"dejavu serif italic", "DejaVu Serif", "Italic"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono", ""}, // a family as it stands
        {"DejaVu Sans Heavy", nullptr, nullptr}, // no such style
        {"No Such Font Bold", nullptr, nullptr},
        {"Bold", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<QFont> font = fontWithName(QString::fromUtf8(c.name), 11);
        if (!c.family) {
            EXPECT_FALSE(font) << c.name;
            // Rows without a family also have a null style, so there is nothing left to compare.
            continue;
        }
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->family(), QString::fromUtf8(c.family)) << c.name;
        EXPECT_EQ(font->styleName(), QString::fromUtf8(c.style)) << c.name;
        // QFont::family() only repeats what was requested. QFontInfo reports the font actually
        // matched, so a silent substitution would be caught here.
        EXPECT_EQ(QFontInfo(*font).family(), QString::fromUtf8(c.family)) << c.name;
    }
}

// The font is kept as its plain string form, which the first check reads directly.
TEST(FontNames, UserDefaultsKeepTheFont)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("FontTestFont");
    setFontForKey(defaults, *fontWithName(QStringLiteral("DejaVu Serif"), 12.5), key);
    EXPECT_EQ(defaults.stringForKey(key), QLatin1String("DejaVu Serif 12.5"));
    const QFont read = fontForKey(defaults, key);
    EXPECT_EQ(read.family(), QLatin1String("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(read.pointSizeF(), 12.5);
    // Storing no font removes the entry. This also cleans up, since the standard defaults are
    // shared by the whole process.
    setFontForKey(defaults, std::nullopt, key);
    EXPECT_TRUE(defaults.objectForKey(key).isNull());
}

// Each name is logged once per process, so this name must not be looked up by another test earlier
// in the same run, or the count would be 0.
TEST(FontLoading, MissingFontIsLoggedOncePerName)
{
    QVTest::LogCapture log;
    const QString name = QStringLiteral("Missing Font For Log Test");
    const QString line = QStringLiteral("Unable to load font with name \"%1\", reverting to system font").arg(name);
    for (int i = 0; i < 3; ++i) {
        const QFont font = safeFontWithName(name, 14);
        EXPECT_EQ(font.family(), systemFontOfSize(14).family());
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 14);
    }
    EXPECT_EQ(log.count(line), 1);
    safeFontWithName(QStringLiteral("Another Missing Font"), 14);
    // Three requests for the first name and one for the second leave exactly two messages, so
    // nothing else may be logged meanwhile.
    EXPECT_EQ(log.messages().size(), 2);
}

// Fitting means ascent plus descent, without line spacing, stays within the height. The font one
// point larger must exceed it, which pins the result to the largest size within a point.
TEST(FontFitting, FindsTheLargestFontWhoseLineFits)
{
    for (const qreal height : {8.0, 16.0, 31.0, 100.0}) {
        const std::optional<QFont> font = fontWithNameThatFitsHeight(QStringLiteral("DejaVu Sans"), height);
        ASSERT_TRUE(font) << height;
        const QFontMetricsF metrics(*font);
        EXPECT_LE(metrics.ascent() + metrics.descent(), height);
        QFont larger = *font;
        larger.setPointSizeF(font->pointSizeF() + 1);
        const QFontMetricsF largerMetrics(larger);
        EXPECT_GT(largerMetrics.ascent() + largerMetrics.descent(), height) << height;
        EXPECT_TRUE(systemFontThatFitsHeight(height)) << height;
    }
}

TEST(FontFitting, EndsWithNothingWhenNoSizeFits)
{
    // Before the search stopped at 1 point, heights like these stepped on below
    // zero forever.
    for (const qreal height : {0.5, 1.0, 0.0, -4.0}) {
        // A 1-point font is already taller than these heights, so even the positive ones have no
        // answer.
        EXPECT_FALSE(systemFontThatFitsHeight(height)) << height;
        EXPECT_FALSE(fontWithNameThatFitsHeight(QStringLiteral("DejaVu Sans"), height)) << height;
    }
    // At height 20 many sizes would fit, so the empty result comes from the unknown name alone.
    EXPECT_FALSE(fontWithNameThatFitsHeight(QStringLiteral("No Such Font"), 20));
    // A huge height ends too (the search starts at the largest size it tries).
    EXPECT_TRUE(systemFontThatFitsHeight(1e12));
}

// Glyph 0 is the answer whenever the first composed character has no single glyph in this very
// font. Text after that character does not matter: Ab gives the glyph of A.
TEST(FontGlyphs, SingleGlyphOfTheFirstCharacter)
{
    const QFont font = *fontWithName(QStringLiteral("DejaVu Sans"), 12);
    EXPECT_EQ(glyphForFirstComposedCharacterSequenceInString(font, QString()), 0u);
    EXPECT_NE(glyphForFirstComposedCharacterSequenceInString(font, QStringLiteral("Ab")), 0u);
    EXPECT_EQ(glyphForFirstComposedCharacterSequenceInString(font, QStringLiteral("Ab")),
              glyphForFirstCharacterInString(font, QStringLiteral("A")));
    // A letter with a combining mark needs two glyphs.
    EXPECT_EQ(glyphForFirstComposedCharacterSequenceInString(font, QStringLiteral("e\u0301")), 0u);
    // A character beyond the 16-bit range that the font maps to one glyph.
    const QFont emoji = *emojiFontOfSize(12);
    EXPECT_NE(glyphForFirstComposedCharacterSequenceInString(emoji, QString::fromUtf8("😀")), 0u);
    // The emoji font lacks the letter, and the query must not borrow a glyph index from a fallback
    // font, where the number would mean another shape.
    EXPECT_EQ(glyphForFirstComposedCharacterSequenceInString(emoji, QStringLiteral("a")), 0u);
    EXPECT_GT(opticalBoundsForGlyph(font, glyphForFirstCharacterInString(font, QStringLiteral("W"))).width(), 0);
}

// The choice depends on the first composed character only, so the x behind the emoji changes
// nothing. An empty string has no such character and gives no font.
TEST(FontGlyphs, TextSystemFontForACharacter)
{
    EXPECT_FALSE(fontOfSizeHavingGlyphForFirstComposedCharacterSequenceInString(10, QString()));
    const auto letter = fontOfSizeHavingGlyphForFirstComposedCharacterSequenceInString(10, QStringLiteral("a"));
    ASSERT_TRUE(letter);
    EXPECT_FALSE(isEmojiFont(*letter));
    const auto emoji = fontOfSizeHavingGlyphForFirstComposedCharacterSequenceInString(10, QString::fromUtf8("😀x"));
    ASSERT_TRUE(emoji);
    EXPECT_TRUE(isEmojiFont(*emoji));
    // A text presentation selector asks for the text font.
    const auto text
        = fontOfSizeHavingGlyphForFirstComposedCharacterSequenceInString(10, QString::fromUtf8("\u263A\uFE0E"));
    ASSERT_TRUE(text);
    EXPECT_FALSE(isEmojiFont(*text));
}

// On this scale 5 is normal and 9 is bold, and a weight change keeps the point size.
TEST(FontVariants, WeightsAndRoundedDesign)
{
    const QFont font = *fontWithName(QStringLiteral("DejaVu Sans"), 12);
    EXPECT_EQ(fontWithWeight(font, 9).weight(), QFont::Bold);
    EXPECT_EQ(fontWithWeight(font, 5).weight(), QFont::Normal);
    EXPECT_DOUBLE_EQ(fontWithWeight(font, 9).pointSizeF(), 12);
    // For a family that is not installed, the requested name stays in place instead of being
    // replaced by whatever font would be matched.
    EXPECT_EQ(fontWithWeight(QFont(QStringLiteral("No Such Family")), 9).family(), QLatin1String("No Such Family"));
    EXPECT_EQ(roundedFont(font), font);
    EXPECT_EQ(semiboldSystemFontOfSize(11).weight(), QFont::DemiBold);
    EXPECT_DOUBLE_EQ(semiboldSystemFontOfSize(11).pointSizeF(), 11);
}

} // namespace

} // namespace zinnor
