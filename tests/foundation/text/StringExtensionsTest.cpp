/*
 * Checks string helpers for splitting, title case, number parsing, tab widths, white space ranges,
 * searching, regular expressions, code points and character sets. Positions and QVRange values,
 * given as start and length, count UTF-16 units. Failure is reported in different ways, by
 * nullopt, a null string, zero or an empty range, and the tests pin down which one each helper
 * uses. Where constData() pointers are compared, the point is shared storage and not equal text.
 */
#include "QVStringExtensions.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(StringSplit, WithAndWithoutEmptyPieces)
{
    const QVCharacterSet comma = QVCharacterSet::fromCharacters(u",");
    const struct
    {
        QString text;
        QStringList withEmpty;
        QStringList withoutEmpty;
    } cases[] = {
        {"a,,b,", {"a", "", "b", ""}, {"a", "b"}},
        {",a", {"", "a"}, {"a"}},
        {"a", {"a"}, {"a"}},
        {",", {"", ""}, {}},
        {",,", {"", "", ""}, {}},
        {"", {}, {}},
        {"a,b", {"a", "b"}, {"a", "b"}},
    };
    for (const auto &c : cases) {
        // The last argument says whether empty pieces are dropped: "a,,b," gives four pieces with
        // false and two with true.
        EXPECT_EQ(componentsSeparatedByCharactersInSet(c.text, comma, false), c.withEmpty) << c.text.toStdString();
        EXPECT_EQ(componentsSeparatedByCharactersInSet(c.text, comma, true), c.withoutEmpty) << c.text.toStdString();
        // Without exclusion the result is that of splitting at every separator.
        if (!c.text.isEmpty()) {
            // Empty text is left out because QString::split returns one empty piece for it, while
            // the helper returns an empty list.
            EXPECT_EQ(componentsSeparatedByCharactersInSet(c.text, comma, false), c.text.split(u','));
        }
    }
}

TEST(TitleCase, UpperCasesWordStartsOnly)
{
    const struct
    {
        QString text;
        QString title;
        // Small words such as "of", "the" and "and" stay lower case inside the text but are raised
        // as its first or last word, as in "The End Of".
        QString exceptingPrepositions;
    } cases[] = {
        {"a history of the world", "A History Of The World", "A History of the World"},
        {"the end of", "The End Of", "The End Of"},
        {"don't stop", "Don't Stop", "Don't Stop"},
        {QStringLiteral("\u00e9t\u00e9 wins"), QStringLiteral("\u00e9t\u00e9 Wins"),
         QStringLiteral("\u00e9t\u00e9 Wins")},
        {QStringLiteral("rock\u2019n roll"), QStringLiteral("Rock\u2019n Roll"), QStringLiteral("Rock\u2019n Roll")},
        {"it's o'neil", "It's O'Neil", "It's O'Neil"},
        {"well-known fact", "Well-Known Fact", "Well-Known Fact"},
        {"tab\tseparated", "Tab\tseparated", "Tab\tseparated"},
        {"mIXED cASE", "MIXED CASE", "MIXED CASE"},
        {"war and peace.", "War And Peace.", "War and Peace."},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        // Only word starts change, so "mIXED" becomes "MIXED". The letter after the apostrophe is
        // raised in "o'neil" but not in "don't", a tab does not start a new word, and a word
        // starting with "é" stays as it is.
        EXPECT_EQ(titlecaseString(c.text), c.title) << c.text.toStdString();
        EXPECT_EQ(titlecaseStringExceptingPrepositions(c.text), c.exceptingPrepositions) << c.text.toStdString();
    }
}

TEST(TitleCase, UnchangedTextComesBackShared)
{
    const QString text = QStringLiteral("Already Title");
    // Equal pointers show that text needing no change is returned without detaching from the
    // shared storage.
    EXPECT_EQ(titlecaseString(text).constData(), text.constData());
}

TEST(StringNumbers, ValuesAtAnIndex)
{
    // Reading starts at the index and ends at the first unit that is no digit, here the "x".
    EXPECT_EQ(unsignedIntegerValueAtIndex(u"ab123x", 2), 123u);
    // No digit at the index gives nullopt, and so does an index at the end of the text, which
    // keeps a parsed 0 distinct from failure.
    EXPECT_EQ(unsignedIntegerValueAtIndex(u"ab123x", 0), std::nullopt);
    EXPECT_EQ(unsignedIntegerValueAtIndex(u"12", 2), std::nullopt);
    EXPECT_EQ(unsignedIntegerValueAtIndex(u"18446744073709551617", 0), 1u); // wraps modulo 2^64
    // The hexadecimal variants return 0 when there is nothing to read, so their callers cannot
    // tell that from a real zero.
    EXPECT_EQ(hexIntegerValueAtIndex(u"xyz", 1), 0u);
    EXPECT_EQ(hexIntegerValue(u"FF"), 255u);
    // Index 1 skips the "#", and "G" ends the number after "1a".
    EXPECT_EQ(hexIntegerValueAtIndex(u"#1aG", 1), 0x1au);
    EXPECT_EQ(hexIntegerValueAtIndex(u"ff", 5), 0u);
}

TEST(StringTabs, WidthsAndExpansion)
{
    // Two tabs cover 8 of the 10 columns and two spaces fill the rest; with a tab width of 1 only
    // spaces are used.
    EXPECT_EQ(whitespaceWithWidth(10, 4), QStringLiteral("\t\t  "));
    EXPECT_EQ(whitespaceWithWidth(10, 1), QString(10, u' '));
    EXPECT_EQ(whitespaceWithWidth(0, 4), QStringLiteral(""));
    // "a" fills the first column, the tab moves on to column 4, and "b" brings the length to 5.
    EXPECT_EQ(lengthByExpandingTabs(u"a\tb", 4), 5);
    EXPECT_EQ(lengthByExpandingTabs(u"\t\t", 4), 8);
    // Counted from the start of the string instead, "a" would sit in column 2 and the range would
    // be only 3 wide.
    EXPECT_EQ(lengthByExpandingTabs(u"xxa\tb", 4, {2, 3}), 5); // tab stops count from the range's start
}

TEST(StringRanges, TrimAndExpandWhitespace)
{
    // The positions used below are: spaces at 0 and 1, "ab" at 2, a space at 4, the newline at 5,
    // a space at 6, "cd" at 7, and spaces at 9 and 10.
    const QString text = QStringLiteral("  ab \n cd  ");
    EXPECT_EQ(rangeByTrimmingWhitespaceInRange(text, fullRange(text)), (QVRange{2, 7}));
    // A range with nothing but trimmed characters shrinks to length 0 at its own start. The
    // variant below, which does not trim newlines, keeps the newline at 5.
    EXPECT_EQ(rangeByTrimmingWhitespaceAndNewlineInRange(text, {4, 3}), (QVRange{4, 0}));
    EXPECT_EQ(rangeByTrimmingWhitespaceInRange(text, {4, 3}), (QVRange{5, 1}));
    EXPECT_EQ(rangeByExpandingWhitespaceInRange(text, {5, 1}), (QVRange{4, 3}));
    EXPECT_EQ(rangeByExpandingWhitespaceAndNewlineInRange(text, {5, 1}), (QVRange{4, 3}));
    // An empty range grows in both directions too: left over 5 and 4, right over 6.
    EXPECT_EQ(rangeByExpandingWhitespaceAndNewlineInRange(text, {6, 0}), (QVRange{4, 3}));
    // Index 3 is a letter, which gives an empty range at that index.
    EXPECT_EQ(rangeOfWhitespaceAtIndex(text, 3), (QVRange{3, 0}));
    EXPECT_EQ(rangeOfWhitespaceAtIndex(text, 0), (QVRange{0, 2}));
    // Index 11 is the end of the text and still valid; the white space just before it is found.
    EXPECT_EQ(rangeOfWhitespaceAtIndex(text, 11), (QVRange{9, 2}));
    EXPECT_TRUE(isSolelyWhitespaceInRange(text, {0, 2}));
    EXPECT_FALSE(isSolelyWhitespaceInRange(text, {4, 3}));
    EXPECT_TRUE(isSolelyWhitespaceOrNewlineInRange(text, {4, 3}));
    // An empty range counts as solely white space, even in front of a letter.
    EXPECT_TRUE(isSolelyWhitespaceInRange(text, {2, 0}));
}

TEST(StringSearch, OccurrencesSubstringsAndSuffixes)
{
    // Occurrences do not overlap: "aaaa" holds "aa" twice, not three times.
    EXPECT_EQ(numberOfOccurrencesOfString(u"aaaa", u"aa"), 2);
    EXPECT_EQ(numberOfOccurrencesOfString(u"Abc abc", u"abc"), 1);
    EXPECT_EQ(numberOfOccurrencesOfString(u"Abc abc", u"abc", QVCaseInsensitiveSearch), 2);
    EXPECT_EQ(numberOfOccurrencesOfString(u"abc", u""), 0);

    // The index is an anchor and not the start of a search: "cd" has to begin exactly at 2, so 3
    // fails.
    EXPECT_TRUE(hasSubstring(u"abcdef", u"cd", 2));
    EXPECT_FALSE(hasSubstring(u"abcdef", u"cd", 3));
    // With a backwards search the index is where the substring has to end: "bc" takes positions 1
    // and 2 and ends at 3. Four units cannot end there, so the next check fails.
    EXPECT_TRUE(hasSubstring(u"abcdef", u"bc", 3, QVBackwardsSearch));
    EXPECT_FALSE(hasSubstring(u"abcdef", u"abcd", 3, QVBackwardsSearch));
    EXPECT_TRUE(hasSubstring(u"abcdef", u"EF", 6, QVBackwardsSearch | QVCaseInsensitiveSearch));
    EXPECT_FALSE(hasSubstring(u"abcdef", u"ef", 7, QVBackwardsSearch));
    EXPECT_FALSE(hasSubstring(u"abcdef", u"ef", 5));
    // Adding the substring's length to this index would overflow, so the bounds check has to
    // manage without that sum.
    EXPECT_FALSE(hasSubstring(u"abcdef", u"a", std::numeric_limits<qsizetype>::max()));

    EXPECT_TRUE(hasSuffix(u"Report.PDF", u".pdf", QVCaseInsensitiveSearch));
    EXPECT_FALSE(hasSuffix(u"Report.PDF", u".pdf", 0));
    EXPECT_FALSE(hasSuffix(u"df", u".pdf", QVCaseInsensitiveSearch));
}

TEST(StringRegularExpressions, SplitsAtWholeMatches)
{
    const QString pattern = QStringLiteral(",\\s*");
    EXPECT_EQ(componentsSeparatedByRegularExpression("a, b,c", pattern), (QStringList{"a", "b", "c"}));
    // A separator at the start leaves an empty first piece, while one at the end, in the next
    // check, leaves no empty last piece. Splitting by a character set keeps both.
    EXPECT_EQ(componentsSeparatedByRegularExpression(", a, b", pattern), (QStringList{"", "a", "b"}));
    EXPECT_EQ(componentsSeparatedByRegularExpression("a, b, ", pattern), (QStringList{"a", "b"}));
    EXPECT_EQ(componentsSeparatedByRegularExpression("a,,b", pattern), (QStringList{"a", "", "b"}));
    // The group in the pattern does not add the captured separators to the pieces.
    EXPECT_EQ(componentsSeparatedByRegularExpression("a=1;b", "([=;])"), (QStringList{"a", "1", "b"}));
}

TEST(StringRegularExpressions, CapturesEveryRangeOfEveryMatch)
{
    // The list is flat: the whole match, then its groups, then the next match. Two groups make
    // three entries per match.
    EXPECT_EQ(captureComponentsMatchedByRegularExpression("a=1, b=2", "(\\w)=(\\d)"),
              (QStringList{"a=1", "a", "1", "b=2", "b", "2"}));
    const auto optionalGroup = captureComponentsMatchedByRegularExpression("x", "(y)?x");
    ASSERT_TRUE(optionalGroup);
    EXPECT_EQ(*optionalGroup, (QStringList{"x", ""}));
    // A group that took no part gives an empty, non-null string, which keeps the number of entries
    // per match constant.
    EXPECT_FALSE(optionalGroup->at(1).isNull());
}

TEST(StringRegularExpressions, InvalidPatternIsLoggedAndGivesNothing)
{
    // The capture has to exist before the calls below, as it collects what they log; each of the
    // two invalid patterns adds one message.
    QVTest::LogCapture log;
    EXPECT_EQ(componentsSeparatedByRegularExpression("a", "(unclosed"), std::nullopt);
    EXPECT_EQ(captureComponentsMatchedByRegularExpression("a", "[z-a]"), std::nullopt);
    ASSERT_EQ(log.messages().size(), 2);
    EXPECT_TRUE(log.messages().first().startsWith(QLatin1String("Error creating regular expression: ")));
}

TEST(StringRegularExpressions, WholeStringMatch)
{
    // The pattern has no anchors of its own, so covering the whole string is the helper's doing.
    const QRegularExpression digits(QStringLiteral("\\d+"));
    EXPECT_TRUE(matchesRegularExpression("123", digits));
    EXPECT_FALSE(matchesRegularExpression("123a", digits));
    EXPECT_FALSE(matchesRegularExpression("a123", digits));
}

TEST(StringCharacters, ComposedSequencesAndCodePoints)
{
    const QString thumbsUpMediumSkin = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // U+1F44D U+1F3FD
    // Each of the two code points needs a surrogate pair, which makes four units for what counts
    // as one character below.
    EXPECT_EQ(thumbsUpMediumSkin.size(), 4);
    EXPECT_EQ(numberOfComposedCharacterSequences(thumbsUpMediumSkin), 1);
    EXPECT_EQ(numberOfComposedCharacterSequences(thumbsUpMediumSkin + QStringLiteral("e\u0301x")), 3);
    EXPECT_EQ(firstComposedCharacterSequence(QStringLiteral("e\u0301x")), QStringLiteral("e\u0301"));
    EXPECT_TRUE(firstComposedCharacterSequence(QString()).isNull());

    const QString grin = QString::fromUtf8("a\xF0\x9F\x98\x80"); // a U+1F600
    EXPECT_EQ(unicodeCodePoints(grin), (QList<char32_t>{U'a', 0x1F600}));
    EXPECT_TRUE(containsSurrogateCharacters(grin));
    EXPECT_FALSE(containsSurrogateCharacters(u"plain"));
    EXPECT_EQ(stringWithUnicodeCodePoint(0x1F600), grin.mid(1));
    EXPECT_EQ(stringWithUnicodeCodePoints({U'a', 0x1F600}), grin);
    // A surrogate is no code point on its own, and 0x110000 is one past the last valid value; both
    // give a null string.
    EXPECT_TRUE(stringWithUnicodeCodePoint(0xD800).isNull());
    EXPECT_TRUE(stringWithUnicodeCodePoint(0x110000).isNull());

    QList<qsizetype> indexes;
    // The index counts UTF-16 units. Setting stop at index 1 ends the walk before "b", which would
    // come at index 3 because the emoji takes two units.
    enumerateUnicodeCodePoints(grin + QStringLiteral("b"), [&](char32_t, qsizetype index, bool &stop) {
        indexes.append(index);
        stop = index == 1;
    });
    EXPECT_EQ(indexes, (QList<qsizetype>{0, 1}));
    EXPECT_EQ(mapUnicodeCodePoints(grin,
                                   [](char32_t c) -> std::optional<int> {
                                       // Returning nullopt leaves a code point out of the result,
                                       // so "a" disappears from the list.
                                       if (c < 0x80)
                                           return std::nullopt;
                                       return int(c);
                                   }),
              QList<int>{0x1F600});
}

TEST(StringCharacters, FourCharCodes)
{
    // The first character goes into the highest byte: "T" is 0x54, "E" 0x45 and "X" 0x58.
    EXPECT_EQ(fourCharCode(u"TEXT"), 0x54455854u);
    EXPECT_EQ(stringFromFourCharCode(0x54455854u), QStringLiteral("TEXT"));
    EXPECT_EQ(fourCharCode(u"TXT"), 0u);
    // U+0100 does not fit into one byte, so the whole code becomes 0, as it does for a text of the
    // wrong length.
    EXPECT_EQ(fourCharCode(u"TE\u0100T"), 0u);
    // Bytes above the ASCII range have to survive the way to text and back.
    EXPECT_EQ(fourCharCode(stringFromFourCharCode(0x8081FE20u)), 0x8081FE20u);
}

TEST(StringCharacters, SmallAccessors)
{
    EXPECT_EQ(firstCharacter(u""), 0);
    EXPECT_EQ(lastCharacter(u"ab"), u'b');
    EXPECT_EQ(fullRange(u"abc"), (QVRange{0, 3}));
    // Empty text becomes null, so one isNull() test covers both cases.
    EXPECT_TRUE(nonEmptyString(QStringLiteral("")).isNull());
    EXPECT_EQ(nonEmptyString(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_FALSE(containsVisibleCharacters(QStringLiteral(" \t\n\u200b\ufffc")));
    EXPECT_TRUE(containsVisibleCharacters(QStringLiteral(" .")));
    EXPECT_EQ(stringByTrimmingWhitespaceCharacters(QStringLiteral("\n a b\t\u2028")), QStringLiteral("a b"));
    EXPECT_EQ(stringByDeletingCharactersInSet(QStringLiteral("a-b_c"), QVCharacterSet::punctuation()),
              QStringLiteral("abc"));
    // The data are the UTF-16 units as they lie in memory, two bytes for each and no terminator.
    EXPECT_EQ(characterData(u"A"), QByteArray::fromRawData(reinterpret_cast<const char *>(u"A"), 2));
    EXPECT_TRUE(characterData(u"").isEmpty());
    // Normalization takes the ligature U+FB01 apart into "f" and "i".
    EXPECT_EQ(normalizedCharacterData(QStringLiteral("\ufb01")), characterData(u"fi"));
    EXPECT_TRUE(QVIsDigitCharacter(u'7'));
    // U+0663 is a decimal digit in Unicode, but this check does not accept it.
    EXPECT_FALSE(QVIsDigitCharacter(u'\u0663'));
    EXPECT_TRUE(QVIsLineBreakCharacter(0x0085));
    // U+2028 is not a line break for this function, although the trimming helper above removes it.
    EXPECT_FALSE(QVIsLineBreakCharacter(0x2028));
    EXPECT_TRUE(QVIsWhitespaceOrLineBreakCharacter(u'\t'));
}

TEST(StringCharacters, UniqueStringSharesOneCopy)
{
    const QString first = QStringLiteral("unique-") + QString::number(42);
    const QString second = QStringLiteral("unique-") + QString::number(42);
    // Both texts are put together at run time; if they already shared storage, the next comparison
    // would prove nothing.
    ASSERT_NE(first.constData(), second.constData());
    EXPECT_EQ(uniqueString(first).constData(), uniqueString(second).constData());
}

TEST(CharacterSets, NamedSets)
{
    EXPECT_TRUE(QVCharacterSet::invertedAlphanumerics().contains(u'-'));
    EXPECT_FALSE(QVCharacterSet::invertedAlphanumerics().contains(u'\u00e9'));
    EXPECT_TRUE(QVCharacterSet::whitespace().contains(u'\u00a0'));
    EXPECT_FALSE(QVCharacterSet::whitespace().contains(u'\n'));
    EXPECT_TRUE(QVCharacterSet::whitespaceAndNewlines().contains(u'\n'));
    // "=" and "&" separate the pairs of a query, so they may not stand unencoded inside a value,
    // whereas "?" may.
    EXPECT_FALSE(QVCharacterSet::urlQueryValueAllowed().contains(u'='));
    EXPECT_FALSE(QVCharacterSet::urlQueryValueAllowed().contains(u'&'));
    EXPECT_TRUE(QVCharacterSet::urlQueryValueAllowed().contains(u'?'));
    EXPECT_FALSE(QVCharacterSet::urlQueryValueAllowed().contains(u' '));
    EXPECT_FALSE(QVCharacterSet().contains(u'a'));
    EXPECT_TRUE(QVCharacterSet().inverted().contains(u'a'));
}

} // namespace zinnor
