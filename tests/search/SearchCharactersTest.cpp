#include "QVSearchCharacters.h"
#include "QVStringExtensions.h"

#include <QRandomGenerator>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zinnor {

namespace {

quint64 maskOf(const QString &text)
{
    return QVSearchCharacterMask(text.utf16(), text.size(), false);
}

quint64 maskOfLatin1(const QByteArray &bytes)
{
    return QVSearchCharacterMask(bytes.constData(), bytes.size(), true);
}

quint64 bits(std::initializer_list<int> numbers)
{
    quint64 mask = 0;
    for (int number : numbers)
        mask |= quint64(1) << number;
    return mask;
}

} // namespace

TEST(SearchFoldingTables, FoldLettersToLowerCaseAndToBaseCharactersSeparately)
{
    const char16_t *lower = QVLowerCaseTable();
    const char16_t *base = QVBaseCharacterTable();
    struct Case
    {
        char16_t character;
        char16_t lower;
        char16_t base;
    };
    const Case cases[] = {
        {u'A', u'a', u'A'},
        {u'a', u'a', u'a'},
        {0x00C4 /* Ä */, 0x00E4, u'A'},
        {0x00E9 /* é */, 0x00E9, u'e'},
        {0x00DF /* ß */, 0x00DF, u's'},
        {0x0141 /* Ł */, 0x0142, u'L'},
        {0x0142 /* ł */, 0x0142, u'l'},
        {0x0110 /* Đ */, 0x0111, u'D'},
        {0x0127 /* ħ */, 0x0127, u'h'},
        {0x0131 /* ı */, 0x0131, u'i'},
        {0x017F /* ſ */, 0x017F, u's'},
        {0x0192 /* ƒ */, 0x0192, u'f'},
        {0x0149 /* ŉ */, 0x0149, u'n'},
        // Its lower case is two units long: it keeps itself.
        {0x0130 /* İ */, 0x0130, u'I'},
        // A decomposition into one other character is no base character.
        {0x00B5 /* µ */, 0x00B5, 0x00B5},
        // A compatibility decomposition gives its first unit.
        {0x00BD /* ½ */, 0x00BD, u'1'},
        {0x0419 /* Й */, 0x0439, 0x0418},
        {u' ', u' ', u' '},
        {0x0000, 0x0000, 0x0000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::number(c.character, 16).toStdString());
        EXPECT_EQ(lower[c.character], c.lower);
        EXPECT_EQ(base[c.character], c.base);
    }
}

TEST(SearchFoldingTables, BuildingAgainChangesNothing)
{
    QVBuildSearchFoldingTables();
    const char16_t *lower = QVLowerCaseTable();
    const char16_t *base = QVBaseCharacterTable();
    const std::vector<char16_t> lowerBefore(lower, lower + QVSearchFoldingTableSize);
    const std::vector<char16_t> baseBefore(base, base + QVSearchFoldingTableSize);
    std::vector<quint64> masksBefore;
    for (char16_t c = 0; c < QVSearchFoldingTableSize; ++c)
        masksBefore.push_back(QVSearchCharacterMask(&c, 1, false));

    // The search reads the tables on the main thread while anyone may call
    // the build: a reader must never catch an entry changing. A build in place
    // would show it: the fixed entries ('Ł' to 'L', 'ß' to 's') are computed
    // as themselves first and replaced last.
    const char16_t watched[] = {0x0141, 0x00DF, 0x0110, 0x0192, 0x0131};
    std::atomic<bool> building = true;
    std::atomic<int> changes = 0;
    std::thread reader([&] {
        while (building.load()) {
            for (const char16_t c : watched) {
                if (QVBaseCharacterTable()[c] != baseBefore[c] || QVSearchCharacterMask(&c, 1, false) != masksBefore[c])
                    ++changes;
            }
        }
    });
    for (int i = 0; i < 200; ++i)
        QVBuildSearchFoldingTables();
    building = false;
    reader.join();
    EXPECT_EQ(changes.load(), 0);

    EXPECT_EQ(QVLowerCaseTable(), lower);
    EXPECT_EQ(QVBaseCharacterTable(), base);
    EXPECT_EQ(std::vector<char16_t>(lower, lower + QVSearchFoldingTableSize), lowerBefore);
    EXPECT_EQ(std::vector<char16_t>(base, base + QVSearchFoldingTableSize), baseBefore);
    for (char16_t c = 0; c < QVSearchFoldingTableSize; ++c)
        ASSERT_EQ(QVSearchCharacterMask(&c, 1, false), masksBefore[c]) << int(c);
}

// The tables are written by the build; here they are worked out as the
// program once did at every start, through Qt's Unicode data, and must agree
// entry for entry: lower case where it is one unit, the first unit of a
// compatibility decomposition into two or more, and the mask bit of the
// character folded both ways. Only the forms whose decomposition leads
// elsewhere keep a base of their own (the cases above).
TEST(SearchFoldingTables, AreThoseOfQtsUnicodeData)
{
    const std::set<char16_t> ownBase = {0x0110, 0x0111, 0x0126, 0x0127, 0x0166, 0x0167, 0x00DF, 0x0131,
                                        0x013F, 0x0140, 0x0141, 0x0142, 0x0149, 0x017F, 0x0192};
    const char16_t *lower = QVLowerCaseTable();
    const char16_t *base = QVBaseCharacterTable();
    int differences = 0;
    for (char16_t c = 0; c < QVSearchFoldingTableSize; ++c) {
        const QString character(QChar{c});
        const QString lowerCased = character.toLower();
        const char16_t expectedLower = lowerCased.size() == 1 ? lowerCased.at(0).unicode() : c;
        const QString decomposed = character.normalized(QString::NormalizationForm_KD);
        const char16_t expectedBase = decomposed.size() >= 2 ? decomposed.at(0).unicode() : c;
        const char16_t folded = base[c] < QVSearchFoldingTableSize ? lower[base[c]] : base[c];
        quint64 expectedMask = 0;
        if (folded >= u'a' && folded <= u'z')
            expectedMask = quint64(1) << (folded - u'a');
        else if (folded >= u'0' && folded <= u'9')
            expectedMask = quint64(1) << (26 + (folded - u'0') / 2);
        const bool agrees = lower[c] == expectedLower && (ownBase.contains(c) || base[c] == expectedBase)
            && QVSearchCharacterMask(&c, 1, false) == expectedMask;
        if (!agrees && ++differences <= 10)
            ADD_FAILURE() << "U+" << QString::number(c, 16).toStdString() << ": lower " << int(lower[c]) << " base "
                          << int(base[c]) << ", Qt gives " << int(expectedLower) << " and " << int(expectedBase);
    }
    EXPECT_EQ(differences, 0);
}

TEST(SearchCharacterMask, SetsLetterBitsAndDigitPairBits)
{
    EXPECT_EQ(maskOf(QStringLiteral("Ab1")), bits({0, 1, 26}));
    EXPECT_EQ(maskOf(QStringLiteral("9")), bits({30}));
    EXPECT_EQ(maskOf(QStringLiteral("8")), bits({30}));
    EXPECT_EQ(maskOf(QStringLiteral("0123456789")), bits({26, 27, 28, 29, 30}));
    EXPECT_EQ(maskOf(QStringLiteral("z")), bits({25}));
    EXPECT_EQ(maskOf(QString()), 0u);
    EXPECT_EQ(maskOf(QStringLiteral("- _.!")), 0u);
}

TEST(SearchCharacterMask, FoldsDiacriticsAndIgnoresCharactersFrom1280Up)
{
    EXPECT_EQ(maskOf(QStringLiteral("é")), maskOf(QStringLiteral("e")));
    EXPECT_EQ(maskOf(QStringLiteral("É")), maskOf(QStringLiteral("e")));
    EXPECT_EQ(maskOf(QStringLiteral("ß")), maskOf(QStringLiteral("s")));
    EXPECT_EQ(maskOf(QStringLiteral("Ł")), maskOf(QStringLiteral("l")));
    // Full-width letters and CJK lie above the tables: they set nothing.
    EXPECT_EQ(maskOf(QStringLiteral("\uFF41\u4E2D")), 0u);
}

TEST(SearchCharacterMask, EightBitAndUtf16RunsOfOneTextAgree)
{
    const QString text = QStringLiteral("Crème Brûlée 42 Æsir");
    EXPECT_EQ(maskOfLatin1(text.toLatin1()), maskOf(text));
    // 'Æ' has no base letter; '4' and '2' set the bits of their pairs.
    EXPECT_EQ(maskOf(text),
              bits({'c' - 'a', 'r' - 'a', 'e' - 'a', 'm' - 'a', 'b' - 'a', 'u' - 'a', 'l' - 'a', 's' - 'a', 'i' - 'a',
                    27, 28}));
}

TEST(AbbreviationString, DropsSpacesAndControlsAndLowerCases)
{
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {QStringLiteral(" Ab C"), QStringLiteral("abc")},
        {QStringLiteral("\t"), QString()},
        {QStringLiteral("\n"), QString()},
        {QStringLiteral("ÄÖÜ"), QStringLiteral("äöü")},
        {QStringLiteral("Straße"), QStringLiteral("straße")},
        {QStringLiteral("ΣΑ"), QStringLiteral("σα")},
        // From 1280 up nothing is folded.
        {QStringLiteral("\u1E9E\uFF21"), QStringLiteral("\u1E9E\uFF21")},
        {QStringLiteral("!a-b"), QStringLiteral("!a-b")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(abbreviationString(c.input), c.expected) << c.input.toStdString();
}

TEST(AbbreviationDisplayString, UpperCasesEachUnitButKeepsSharpS)
{
    EXPECT_EQ(abbreviationDisplayString(QStringLiteral("straße")), QStringLiteral("STRAßE"));
    EXPECT_EQ(abbreviationDisplayString(QStringLiteral("saf 1")), QStringLiteral("SAF 1"));
    EXPECT_EQ(abbreviationDisplayString(QStringLiteral("äé")), QStringLiteral("ÄÉ"));
    EXPECT_EQ(abbreviationDisplayString(QString()), QString());
}

TEST(DisplayNameWithCharactersInRange, DecodesEightBitAndUtf16Ranges)
{
    EXPECT_EQ(displayNameWithCharactersInRange(QByteArray("Safari Web"), 0, 6, true), QStringLiteral("Safari"));
    EXPECT_EQ(displayNameWithCharactersInRange(QByteArray("Safari Web"), 7, 3, true), QStringLiteral("Web"));
    EXPECT_EQ(displayNameWithCharactersInRange(QByteArray("Cr\xE8me", 5), 0, 5, true), QStringLiteral("Crème"));
    const QByteArray utf16 = normalizedCharacterData(QStringLiteral("Ωmega 中文"));
    EXPECT_EQ(displayNameWithCharactersInRange(utf16, 6, 2, false), QStringLiteral("中文"));
    EXPECT_EQ(displayNameWithCharactersInRange(utf16, 0, 0, false), QString());
}

TEST(DisplayNameWithCharactersInRange, RangeOutsideTheDataIsAProgrammingError)
{
    EXPECT_THROW(displayNameWithCharactersInRange(QByteArray("Safari"), 2, 5, true), std::out_of_range);
    EXPECT_THROW(displayNameWithCharactersInRange(QByteArray("Safari"), 0, 4, false), std::out_of_range);
    EXPECT_THROW(displayNameWithCharactersInRange(QByteArray("Safari"), -1, 1, true), std::out_of_range);
}

namespace {

// Pieces of text that precomposing reorders, composes, expands or shrinks, so
// that generated texts put them on either side of a cut.
const QString precompositionPieces[] = {
    QStringLiteral("a"),
    QStringLiteral("Z"),
    QStringLiteral(" "),
    QStringLiteral("e\u0301"),
    QStringLiteral("\u0301"), // combining acute (class 230)
    QStringLiteral("\u0316"), // combining grave below (class 220): reordered before 230
    QStringLiteral("\u0345"), // ypogegrammeni (class 240)
    QStringLiteral("\u0301\u0316\u0345\u0316"),
    QStringLiteral("\uFDFA"), // 18 characters once precomposed
    QStringLiteral("\uFB01"), // "fi"
    QStringLiteral("\u2163"), // "IV"
    QStringLiteral("\u00BD"),
    QStringLiteral("\u3000"),
    QStringLiteral("\u304B\u3099"), // composes to one kana
    QStringLiteral("\u3099"),
    QStringLiteral("\u1100\u1161\u11A8"), // three jamo compose to one syllable
    QStringLiteral("\u1100"),
    QStringLiteral("\u1161"),
    QStringLiteral("\u11A8"),
    QStringLiteral("\uAC00"), // composes with a following final jamo
    QStringLiteral("\u0958"), // decomposes and stays so
    QStringLiteral("\u0344"), // one mark decomposing to two
    QStringLiteral("\u0F73"),
    QStringLiteral("\u212B"),
    QStringLiteral("A\u030A"),
    QStringLiteral("\U0001F600"),
    QStringLiteral("\U0001D15E"),
    QStringLiteral("\u1E9B\u0323"),
    QStringLiteral("\uFF21"),
};

QString generatedText(QRandomGenerator &random, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += precompositionPieces[random.bounded(int(std::size(precompositionPieces)))];
    return text;
}

} // namespace

// The cut must not change what the search sees: over many generated texts
// with marks, compositions and expansions around the cut, the precomposed
// beginning is the beginning of the precomposed whole text.
TEST(PrecomposedPrefix, BeginsLikeThePrecomposedWholeText)
{
    const auto check = [](const QString &text, qsizetype count) {
        const QString whole = text.normalized(QString::NormalizationForm_KC);
        const QVPrecomposedPrefix prefix = precomposedPrefix(text, count);
        ASSERT_TRUE(prefix.length >= 0 && prefix.length <= text.size());
        ASSERT_EQ(prefix.characters, text.first(prefix.length).normalized(QString::NormalizationForm_KC));
        ASSERT_TRUE(whole.startsWith(prefix.characters));
        ASSERT_GE(prefix.characters.size(), std::min(count, whole.size()));
    };
    QRandomGenerator random(17);
    // Small counts put the cut among the first pieces, the scored count where
    // the search puts it.
    for (int n = 0; n < 4000; ++n) {
        const qsizetype count = 1 + random.bounded(48);
        SCOPED_TRACE(testing::Message() << "text " << n << ", count " << count);
        ASSERT_NO_FATAL_FAILURE(check(generatedText(random, random.bounded(int(3 * count))), count));
    }
    for (int n = 0; n < 100; ++n) {
        SCOPED_TRACE(testing::Message() << "long text " << n);
        const qsizetype length = QVScoredSearchCharacterCount - 64 + random.bounded(128);
        ASSERT_NO_FATAL_FAILURE(check(generatedText(random, length), QVScoredSearchCharacterCount));
    }
}

TEST(PrecomposedPrefix, ShortTextIsPrecomposedWhole)
{
    const QString text = QStringLiteral("\uFB01le Cafe\u0301 \u2163");
    const QVPrecomposedPrefix prefix = precomposedPrefix(text);
    EXPECT_EQ(prefix.characters, QStringLiteral("file Caf\u00E9 IV"));
    EXPECT_EQ(prefix.length, text.size());
    EXPECT_EQ(precomposedPrefix(QString()).length, 0);
    EXPECT_TRUE(precomposedPrefix(QString()).characters.isEmpty());
}

// Megabytes of a character that expands eighteenfold: only the scored
// beginning is precomposed.
TEST(PrecomposedPrefix, LongTextIsPrecomposedOnlyAsFarAsScored)
{
    const QString expansion = QString(QChar(0xFDFA)).normalized(QString::NormalizationForm_KC);
    ASSERT_EQ(expansion.size(), 18);
    const QString text = QStringLiteral("Report ") + QString(5'000'000, QChar(0xFDFA));
    const QVPrecomposedPrefix prefix = precomposedPrefix(text);
    EXPECT_GE(prefix.characters.size(), QVScoredSearchCharacterCount);
    EXPECT_LT(prefix.length, 2 * QVScoredSearchCharacterCount);
    EXPECT_EQ(prefix.characters, QStringLiteral("Report ") + expansion.repeated((prefix.length - 7)));
}

// A run of combining marks longer than any writing system has, across the cut,
// is cut inside: the work stays bounded and what is given is still the
// precomposed form of what it stands for.
TEST(PrecomposedPrefix, EndlessRunOfCombiningMarksIsCutInside)
{
    QString text = QStringLiteral("a");
    for (int i = 0; i < 1'000'000; ++i)
        text += QChar(i % 2 ? 0x0316 : 0x0301);
    const QVPrecomposedPrefix prefix = precomposedPrefix(text);
    EXPECT_GE(prefix.characters.size(), QVScoredSearchCharacterCount);
    EXPECT_LT(prefix.length, 2 * QVScoredSearchCharacterCount);
    EXPECT_EQ(prefix.characters, text.first(prefix.length).normalized(QString::NormalizationForm_KC));
}

} // namespace zinnor
