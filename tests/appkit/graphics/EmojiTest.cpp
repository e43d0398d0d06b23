#include "QVEmoji.h"
#include "QVFont.h"

#include "TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace zinnor {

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

TEST(EmojiCharacters, AreToldByUnicodePresentationAndTheEmojiFont)
{
    struct Case
    {
        QString sequence;
        bool isEmoji;
    };
    const QList<Case> cases = {
        {QStringLiteral("\U0001F600"), true}, // grinning face
        {QStringLiteral("\u263A"), false}, // smiling face, text style by default
        {QStringLiteral("\u263A\uFE0F"), true}, // … asked for as an emoji
        {QStringLiteral("\U0001F600\uFE0E"), false}, // an emoji asked for as text
        {QStringLiteral("\u00A9"), false}, // copyright sign, text style by default
        {QStringLiteral("\u00A9\uFE0F"), true},
        {QStringLiteral("1"), false},
        {QStringLiteral("1\uFE0F\u20E3"), true}, // keycap one
        {QStringLiteral("\U0001F1E9\U0001F1EA"), true}, // a flag
        {QStringLiteral("\U0001F44D\U0001F3FD"), true}, // thumbs up with a skin tone
        {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), true}, // a family
        {QStringLiteral("\u2764\u200D\U0001F525"), true}, // a heart (text style alone) joined to fire
        {QStringLiteral("\U0001F600\u0301"), false}, // the emoji font cannot draw the accent
        {QStringLiteral("a"), false},
        {QStringLiteral("?"), false},
        {QStringLiteral("\u00e9"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isEmojiSequence(c.sequence), c.isEmoji) << c.sequence.toStdString();
        // The text system shows every emoji in the emoji font.
        if (c.isEmoji) {
            const auto font = fontOfSizeHavingGlyphForFirstComposedCharacterSequenceInString(10, c.sequence);
            EXPECT_TRUE(font && isEmojiFont(*font)) << c.sequence.toStdString();
        }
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

TEST(CharacterImages, AMissingNamedFontIsLoggedOnceAndTheCharacterDrawnAsWithoutOne)
{
    QVTest::LogCapture log;
    // Each run a name of its own: a name is logged once per process.
    static int run = 0;
    const QString name = QStringLiteral("Missing Font For Character Images %1").arg(++run);
    const QImage plain = characterImageWithSize(QStringLiteral("?"), QSizeF(32, 32), QString(), true).toImage(1);
    for (int i = 0; i < 2; ++i) {
        const QVImage image = characterImageWithSize(QStringLiteral("?"), QSizeF(32, 32), name, true);
        EXPECT_EQ(image.toImage(1), plain);
    }
    EXPECT_EQ(log.count(QStringLiteral("Unable to load font with name \"%1\", reverting to system font").arg(name)), 1);
}

TEST(CharacterImages, CharactersOfSeveralGlyphsOrMissingFromTheNamedFontAreDrawn)
{
    struct Case
    {
        QString character;
        QString fontName;
        QString drawnAs; // null, or a character drawn the same without a font
    };
    QList<Case> cases = {
        // A letter and a combining accent: two glyphs.
        {QStringLiteral("e\u0301"), QString(), QString()},
        {QStringLiteral("e\u0301"), QStringLiteral("DejaVu Serif"), QString()},
    };
    // The symbol font has no letters.
    if (fontWithName(QStringLiteral("FontAwesome"), 10))
        cases.append({QStringLiteral("A"), QStringLiteral("FontAwesome"), QStringLiteral("A")});
    for (const Case &c : cases) {
        const QImage image = characterImageWithSize(c.character, QSizeF(32, 32), c.fontName, false).toImage(1);
        EXPECT_GT(opaquePixels(image), 20) << c.character.toStdString() << " " << c.fontName.toStdString();
        if (!c.drawnAs.isNull()) {
            EXPECT_EQ(image, characterImageWithSize(c.drawnAs, QSizeF(32, 32), QString(), false).toImage(1))
                << c.character.toStdString() << " " << c.fontName.toStdString();
        }
    }
    // A character that no font has: nothing but the frame.
    const QString unassigned = QString(QChar(0x0378));
    const QImage frame = characterImageWithSize(QStringLiteral(" "), QSizeF(32, 32), QString(), true).toImage(1);
    EXPECT_EQ(characterImageWithSize(unassigned, QSizeF(32, 32), QString(), true).toImage(1), frame);
}

} // namespace

} // namespace zinnor
