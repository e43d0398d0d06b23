#include "QVEmoji.h"

#include "TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(SkinTones, ModifiersAndNames)
{
    EXPECT_EQ(emojiSkinToneModifierStringForSkinTone(1), u("🏻"));
    EXPECT_EQ(emojiSkinToneModifierStringForSkinTone(5), u("🏿"));
    EXPECT_TRUE(emojiSkinToneModifierStringForSkinTone(0).isNull());
    EXPECT_TRUE(emojiSkinToneModifierStringForSkinTone(6).isNull());
    EXPECT_EQ(emojiSkinToneNameForSkinTone(3), QLatin1String("Medium Brown"));
    EXPECT_TRUE(emojiSkinToneNameForSkinTone(-1).isNull());
}

TEST(SkinTones, Applying)
{
    struct Case
    {
        const char *string;
        int tone;
        const char *expected;
    };
    const Case cases[] = {
        {"👍", 3, "👍🏽"},
        {"👍\uFE0F", 3, "👍🏽"}, // the presentation selector is replaced
        {"✌", 2, "✌🏼"}, // after the first unit outside the surrogate range
        {"✌\uFE0F", 2, "✌🏼"},
        {"👍", 0, "👍"},
        {"👍", 9, "👍"},
        {"", 1, "🏻"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(emojiStringByApplyingSkinTone(u(c.string), c.tone), u(c.expected)) << c.string << " " << c.tone;
}

TEST(SkinTones, ReadingRemovingAndReplacing)
{
    EXPECT_EQ(emojiSkinTone(u("👍🏽")), 3);
    EXPECT_EQ(emojiSkinTone(u("👍🏽x")), 0);
    EXPECT_EQ(emojiSkinTone(u("👍")), 0);
    int tone = -1;
    EXPECT_EQ(emojiStringByRemovingSkinTone(u("👍🏽"), &tone), u("👍"));
    EXPECT_EQ(tone, 3);
    EXPECT_EQ(emojiStringByRemovingSkinTone(u("👍"), &tone), u("👍"));
    EXPECT_EQ(tone, 0);
    // Tones are tried from 1: the lighter modifier goes first.
    EXPECT_EQ(emojiStringByRemovingSkinTone(u("🤝🏿🏻"), &tone), u("🤝🏿"));
    EXPECT_EQ(tone, 1);
    int previous = -1;
    EXPECT_EQ(emojiStringByReplacingSkinTone(u("👍🏽"), 5, &previous), u("👍🏿"));
    EXPECT_EQ(previous, 3);
}

TEST(EmojiCharacters, SingleAndFirst)
{
    struct Case
    {
        const char *string;
        bool single;
        const char *first; // null: none
    };
    const Case cases[] = {
        {"😀", true, "😀"},        {"😀😀", false, "😀"},
        {"a", false, nullptr},   {"", false, nullptr},
        {"😀 party", false, "😀"}, {"👍🏽", true, "👍🏽"},
        {"a😀", false, nullptr},  {"👨‍👩‍👧", true, "👨‍👩‍👧"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isSingleEmojiCharacter(u(c.string)), c.single) << c.string;
        EXPECT_EQ(firstEmojiCharacter(u(c.string)), c.first ? u(c.first) : QString()) << c.string;
        EXPECT_EQ(isFirstCharacterEmojiCharacter(u(c.string)), c.first != nullptr) << c.string;
    }
}

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

TEST(EmojiImages, DrawTheEmojiInColour)
{
    for (const int side : {16, 32}) {
        const QVImage image = emojiImageWithSize(u("😀"), QSizeF(side, side));
        EXPECT_FALSE(image.isTemplate());
        const QImage bitmap = image.toImage(1);
        EXPECT_GT(opaquePixels(bitmap), side * side / 4) << side;
        // A colour emoji: somewhere the channels differ.
        bool coloured = false;
        for (int y = 0; y < side && !coloured; ++y)
            for (int x = 0; x < side && !coloured; ++x)
                coloured = qAlpha(bitmap.pixel(x, y)) == 255 && qRed(bitmap.pixel(x, y)) != qBlue(bitmap.pixel(x, y));
        EXPECT_TRUE(coloured) << side;
        // The whole emoji lies within the rectangle: its first and last rows
        // are empty.
        for (int x = 0; x < side; ++x) {
            EXPECT_EQ(qAlpha(bitmap.pixel(x, 0)), 0) << side;
            EXPECT_EQ(qAlpha(bitmap.pixel(x, side - 1)), 0) << side;
        }
    }
}

TEST(CharacterImages, TemplateGlyphIcons)
{
    EXPECT_FALSE(characterImageDrawingHandlerWithFontName(QString(), QString(), false));
    EXPECT_TRUE(characterImageWithSize(QString(), QSizeF(32, 32), QString(), false).isNull());
    const QVImage image = characterImageWithSize(QStringLiteral("A"), QSizeF(32, 32), QString(), false);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.isTemplate());
    const QImage bitmap = image.toImage(1);
    const int plain = opaquePixels(bitmap);
    EXPECT_GT(plain, 20);
    // Within the margin of 4 nothing is drawn.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(qAlpha(bitmap.pixel(i, 1)), 0);
    const QImage bordered = characterImageWithSize(QStringLiteral("A"), QSizeF(32, 32), QString(), true).toImage(1);
    // The frame is inset by 32 / 32 + 0.5 = 1.5: its stroke covers row 1 across the middle.
    EXPECT_GT(qAlpha(bordered.pixel(16, 1)), 40);
    EXPECT_EQ(qAlpha(bordered.pixel(16, 0)), 0);
    // A scalable image draws at the size it is drawn into.
    EXPECT_GT(opaquePixels(image.toImage(2)), plain * 3);
}

TEST(CharacterImages, WideGlyphsShrinkToFitTheWidth)
{
    const QImage wide = characterImageWithSize(QStringLiteral("W"), QSizeF(32, 32), QString(), false).toImage(1);
    int minX = 32, maxX = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(wide.pixel(x, y)) > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_GE(minX, 3);
    EXPECT_LE(maxX, 28);
}

} // namespace
