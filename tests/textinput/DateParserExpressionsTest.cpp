/*
 * Checks the pattern tables that the date parser chooses for a locale, and the regular expression
 * functions beneath them. Most tests fetch a locale's expression set through setOf, then look up
 * its order, delimiter or names, or run its date entries over a text through readsAs. The rest
 * call the pattern builders and the compile and capture functions directly. Texts given to the
 * date tables are written in lowercase, as are the names in the sets.
 */
#include "DateParserTestSupport.h"
#include "QVDateParserExpressionSet.h"
#include "QVDateParserRegularExpressions.h"
#include "QVICURegularExpression.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The returned pointer vouches for the set only while it is held, so a chained use such as
// setOf("de_DE")->dateExpressions must end within its own statement. Tests that look at a set more
// than once keep the pointer in a local.
std::shared_ptr<const QVDateParserExpressionSet> setOf(const char *locale)
{
    return QVDateParserExpressionSet::parserExpressionsForLocale(QString::fromLatin1(locale));
}

// Whether the locale's date table reads the whole text as the type.
bool readsAs(const QVDateParserExpressionSet &set, const QString &text, quint32 type)
{
    for (const QVDateParserExpression &expression : set.dateExpressions) {
        // Several entries can share a type, so one that does not fit only passes the question on
        // to the next. An entry whose pattern did not compile has no searchPattern and must be
        // skipped before it is dereferenced.
        if (expression.type != type || !expression.searchPattern)
            continue;
        UErrorCode error = U_ZERO_ERROR;
        // An ICU matcher refers to its input without copying it, so this string is a named local
        // declared before the matcher; a temporary would leave the matcher with a dangling
        // reference.
        const icu::UnicodeString input = QVICURegularExpression::aliasing(text);
        std::unique_ptr<icu::RegexMatcher> matcher(expression.searchPattern->matcher(input, error));
        // lookingAt ties the match to the start of the text but not to its end, so the end is
        // compared as well: an entry that takes only "1.6" from "1.6.24" ends at 3, not 6, and
        // does not count. Both numbers are in UTF-16 units, which keeps them comparable for
        // Japanese text. The end may be asked for only after a successful match, hence the order
        // of the two conditions.
        if (matcher->lookingAt(error) && matcher->end(error) == text.size())
            return true;
    }
    return false;
}

// Looks at the type alone; whether the entry's pattern compiled or reads anything is left to other
// tests.
bool hasEntryOfType(const std::vector<QVDateParserExpression> &expressions, quint32 type)
{
    return std::any_of(expressions.cbegin(), expressions.cend(),
                       [type](const QVDateParserExpression &expression) { return expression.type == type; });
}

} // namespace

// The order decides what bare digits mean: 1/6 is 6 January where the month comes first and 1 June
// where the day does.
TEST(DateParserExpressions, ShortFormatsGiveOrderAndDelimiter)
{
    const struct
    {
        const char *locale;
        quint32 format;
        const char *delimiter;
    } cases[] = {
        {"de_DE", QVDateParserDateTypeDMY, "."},
        {"en_US", QVDateParserDateTypeMDY, "/"},
        {"ja_JP", QVDateParserDateTypeYMD, "/"},
    };
    for (const auto &test : cases) {
        const auto set = setOf(test.locale);
        EXPECT_EQ(set->dateFormat, test.format) << test.locale;
        EXPECT_EQ(set->dateComponentDelimiter, QString::fromLatin1(test.delimiter)) << test.locale;
    }
}

// Repeated letters count as one, so "d/M/yy" and "dd.MM.yy" both give DMY, and a format without a
// year such as "MM/dd" still gets a type with one. The row "d MMM y" expects YDM and a point
// although the format contains neither that order nor that character.
TEST(DateParserExpressions, LettersOfAShortFormatChooseTheOrder)
{
    const struct
    {
        const char *format;
        quint32 type;
        const char *delimiter;
    } cases[] = {
        {"d/M/yy", QVDateParserDateTypeDMY, "/"},   {"y-MM-dd", QVDateParserDateTypeYMD, "-"},
        {"MM/dd", QVDateParserDateTypeMDY, "/"},    {"dd.MM.yy", QVDateParserDateTypeDMY, "."},
        {"d MMM y", QVDateParserDateTypeYDM, "."}, // spaces stay among the letters
        {"yy/dd/MM", QVDateParserDateTypeYDM, "/"},
    };
    for (const auto &test : cases) {
        // Declared inside the loop so that a delimiter from an earlier row cannot pass for this
        // row's answer. The call below fills it through the pointer, so it is compared only
        // afterwards.
        QString delimiter;
        EXPECT_EQ(QVDateParserExpressionSet::preferredDateFormat(QString::fromLatin1(test.format), &delimiter),
                  test.type)
            << test.format;
        EXPECT_EQ(delimiter, QString::fromLatin1(test.delimiter)) << test.format;
    }
}

TEST(DateParserExpressions, FullFormatsGiveTheirLayout)
{
    EXPECT_TRUE(hasEntryOfType(setOf("de_DE")->dateExpressions, QVDateParserDateTypeWDMY));
    EXPECT_TRUE(hasEntryOfType(setOf("en_US")->dateExpressions, QVDateParserDateTypeWMDY));
    EXPECT_TRUE(hasEntryOfType(setOf("ja_JP")->dateExpressions, QVDateParserDateTypeYMDW));

    // One weekday and one month are enough here, because the layout is taken from the format
    // string. Each entry is a pair whose second part is the type, and value(0) on an empty list
    // gives a default pair instead of reading past the end.
    const QStringList weekdays{QStringLiteral("montag")};
    const QStringList months{QStringLiteral("juni")};
    // Quoted words are literals; an abbreviated weekday is no layout letter.
    EXPECT_EQ(QVDateParserRegularExpressions::fullDateExpressionsForDateFormatString(
                  QStringLiteral("EEEE, d 'de' MMMM 'de' y"), weekdays, months, QStringLiteral("ES"))
                  .entries()
                  .value(0)
                  .second,
              quint32(QVDateParserDateTypeWDMY));
    EXPECT_EQ(QVDateParserRegularExpressions::fullDateExpressionsForDateFormatString(QStringLiteral("EEE, d. MMMM y"),
                                                                                     weekdays, months, QString())
                  .size(),
              0);
}

// Months count from 1 for January, but weekdays count from 0 for Monday, so Friday is 4 and Sunday
// 6. This differs from the weekday in QVDateComponents, where Monday is 2, so the two numbers must
// not be mixed.
TEST(DateParserExpressions, NamesComeLowercaseAndTrimmed)
{
    const auto german = setOf("de_DE");
    EXPECT_EQ(german->monthNames.value(QString::fromUtf16(u"märz")), 3);
    EXPECT_EQ(german->monthNames.value(QStringLiteral("sept")), 9);
    EXPECT_EQ(german->monthNames.value(QStringLiteral("jan")), 1);
    EXPECT_EQ(german->weekdayNames.value(QStringLiteral("sonntag")), 6);
    EXPECT_EQ(german->weekdayNames.value(QStringLiteral("mo")), 0);
    EXPECT_EQ(german->weekdayNames.value(QStringLiteral("sa")), 5);
    EXPECT_EQ(setOf("en_US")->monthNames.value(QStringLiteral("sept")), 9);
    EXPECT_EQ(setOf("ja_JP")->weekdayNames.value(QString::fromUtf16(u"金曜日")), 4);
    // The lookups above test chosen names; this loop goes through all the names returned for the
    // locale, abbreviations included.
    for (const auto &[name, number] : QVDateParserExpressionSet::monthNamesForLocale(QStringLiteral("de_DE")))
        EXPECT_FALSE(name.endsWith(u'.') || name != name.toLower()) << name.toStdString();
}

// In the German table the length of the year separates two types: "1.6.24" reads as DMY and
// "1.6.2024" as DMX. A passing check says that some entry of the type reads the text, not that no
// other type does.
TEST(DateParserExpressions, DateTablesReadTheirLayouts)
{
    const auto german = setOf("de_DE");
    EXPECT_TRUE(readsAs(*german, QStringLiteral("1.6.24"), QVDateParserDateTypeDMY));
    EXPECT_TRUE(readsAs(*german, QStringLiteral("1.6.2024"), QVDateParserDateTypeDMX));
    EXPECT_TRUE(readsAs(*german, QStringLiteral("1.6"), QVDateParserDateTypeDM));
    EXPECT_TRUE(readsAs(*german, QStringLiteral("1 juni 2024"), QVDateParserDateTypeDMX));
    EXPECT_TRUE(readsAs(*german, QStringLiteral("freitag"), QVDateParserDateTypeWeekday));
    EXPECT_TRUE(readsAs(*german, QStringLiteral("fr"), QVDateParserDateTypeWeekday));
    EXPECT_TRUE(readsAs(*german, QStringLiteral("morgen"), QVDateParserDateTypeTomorrow));
    // The word ends in "morgen", but a match has to begin at the first character, so the day after
    // tomorrow is not taken for tomorrow.
    EXPECT_FALSE(readsAs(*german, QString::fromUtf16(u"übermorgen"), QVDateParserDateTypeTomorrow));
    // The year-first form with hyphens is read here too, although the locale's own short format is
    // day first with points.
    EXPECT_TRUE(readsAs(*german, QStringLiteral("2024-06-01"), QVDateParserDateTypeYMD));

    const auto english = setOf("en_US");
    EXPECT_TRUE(readsAs(*english, QStringLiteral("6/1/2024"), QVDateParserDateTypeMDX));
    EXPECT_TRUE(readsAs(*english, QStringLiteral("sept 3"), QVDateParserDateTypeMD));
    // The two word orders have separate types, so later code can tell "friday next week" from
    // "next friday".
    EXPECT_TRUE(readsAs(*english, QStringLiteral("friday next week"), QVDateParserDateTypeWeekdayNextWeek));
    EXPECT_TRUE(readsAs(*english, QStringLiteral("next friday"), QVDateParserDateTypeNextWeekday));
    EXPECT_TRUE(readsAs(*english, QStringLiteral("wednesday, june 19, 2024"), QVDateParserDateTypeWMDY));

    const auto japanese = setOf("ja_JP");
    EXPECT_TRUE(readsAs(*japanese, QString::fromUtf16(u"2024年6月20日"), QVDateParserDateTypeYMD));
    EXPECT_TRUE(readsAs(*japanese, QString::fromUtf16(u"来週の金曜日"), QVDateParserDateTypeWeekdayNextWeek));
    EXPECT_TRUE(readsAs(*japanese, QString::fromUtf16(u"明日"), QVDateParserDateTypeTomorrow));

    const auto british = setOf("en_GB");
    EXPECT_TRUE(readsAs(*british, QStringLiteral("3rd of june 2024"), QVDateParserDateTypeDMY));
    EXPECT_TRUE(readsAs(*british, QStringLiteral("4th june"), QVDateParserDateTypeDM));
}

// Tables follow the language and not the country: en_US and en_GB both have 22 entries. typeOf is
// asked with the exact pattern text, so changing even one character of a pattern means changing it
// here.
TEST(DateParserExpressions, TimeAndDurationTablesFollowTheLanguage)
{
    const QVDateParserPatternTable german
        = QVDateParserRegularExpressions::timeRegularExpressionsForLocal(QStringLiteral("de_DE"));
    const QVDateParserPatternTable english
        = QVDateParserRegularExpressions::timeRegularExpressionsForLocal(QStringLiteral("en_US"));
    const QVDateParserPatternTable british
        = QVDateParserRegularExpressions::timeRegularExpressionsForLocal(QStringLiteral("en_GB"));
    const QVDateParserPatternTable french
        = QVDateParserRegularExpressions::timeRegularExpressionsForLocal(QStringLiteral("fr_FR"));
    EXPECT_EQ(german.size(), 24);
    EXPECT_EQ(english.size(), 22);
    EXPECT_EQ(british.size(), 22);
    EXPECT_EQ(french.size(), 21); // "o'clock" only for English
    // The minutes are optional but the word is not: "14.30 uhr" captures 14 and 30, while "14 uhr"
    // leaves the second group unset.
    EXPECT_EQ(german.typeOf(QStringLiteral("([12]?[0-9])(?:[.:h]([0-5][0-9]))?(?:\\s*uhr)")),
              quint32(QVDateParserTimeSuffixType24H));
    // Without a separator the last two digits are the minutes: "1430" splits into 14 and 30, and
    // "930" into 9 and 30, because the optional first digit can only be 0, 1 or 2.
    EXPECT_EQ(english.typeOf(QStringLiteral("([012]{0,1}[0-9])([012345][0-9])\\s*")),
              quint32(QVDateParserTimeSuffixType24HOrMilitary));

    const QVDateParserPatternTable durations
        = QVDateParserRegularExpressions::durationDateRegularExpressionsForLocal(QStringLiteral("en_US"));
    EXPECT_EQ(durations.typeOf(QStringLiteral("([0-9]+)\\s*(?:min[s]?)[.,]?")),
              quint32(QVDateParserDurationTypeMinutes));
    // Decimal hours take a point or a comma and exactly one digit after it, as in "1.5 hours".
    EXPECT_EQ(durations.typeOf(QStringLiteral("([0-9]+[,.][0-9])\\s*(?:hour[s]?)")),
              quint32(QVDateParserDurationTypeHours));
}

// readsAs passes over entries without a compiled pattern, so a broken one would otherwise show up
// only as a text that is not read.
TEST(DateParserExpressions, EveryEntryOfTheDefaultLocalesCompiles)
{
    for (const QString &locale :
         QVDateParser::defaultLocales() + QStringList{QStringLiteral("en_GB"), QStringLiteral("en_AU")}) {
        const auto set = QVDateParserExpressionSet::parserExpressionsForLocale(locale);
        // The braces hold pointers, so no table is copied; the tables must share one type for the
        // loop variable to be deduced.
        for (const auto *table : {&set->timeExpressions, &set->dateExpressions, &set->shortDurationExpressions})
            for (const QVDateParserExpression &expression : *table) {
                EXPECT_TRUE(expression.searchPattern)
                    << locale.toStdString() << " " << expression.pattern.toStdString();
                EXPECT_TRUE(expression.capturePattern) << expression.pattern.toStdString();
            }
    }
}

TEST(DateParserExpressions, ABadPatternIsLoggedOnceAndMatchesNothing)
{
    // The capture has to start before the first compile. The second compile of the same text must
    // stay silent, so a failure is remembered; keep this text unlike those in other tests, or its
    // message may already have been spent.
    QVTest::LogCapture log;
    const QString bad = QStringLiteral("(unclosed-35");
    EXPECT_FALSE(QVICURegularExpression::compile(bad));
    EXPECT_FALSE(QVICURegularExpression::compile(bad));
    EXPECT_EQ(log.messages().filter(QStringLiteral("Error creating regular expression")).size(), 1);
    // No pattern gives no value at all, which differs from the empty list that a working pattern
    // gives when nothing matches.
    EXPECT_FALSE(QVICURegularExpression::captureComponents(QStringLiteral("x"), nullptr).has_value());
}

TEST(DateParserExpressions, NamesWithPatternCharactersMatchThemselves)
{
    // Names have to be escaped before they are joined: a bare point would let "a.b" match "axb",
    // and a bare parenthesis would open a group and keep the pattern from compiling.
    const QString names = QVDateParserRegularExpressions::alternation({QStringLiteral("a.b"), QStringLiteral("(x")});
    const auto pattern = QVICURegularExpression::compile(QStringLiteral("^(%1)$").arg(names));
    ASSERT_TRUE(pattern);
    // Entry 0 is the whole match and entry 1 the first group, here the name between the anchors.
    EXPECT_EQ(QVICURegularExpression::captureComponents(QStringLiteral("a.b"), pattern.get())->value(1), "a.b");
    EXPECT_EQ(QVICURegularExpression::captureComponents(QStringLiteral("(x"), pattern.get())->value(1), "(x");
    EXPECT_TRUE(QVICURegularExpression::captureComponents(QStringLiteral("axb"), pattern.get())->isEmpty());
}

TEST(DateParserExpressions, CapturesKnowEveryScript)
{
    // An ideographic space is white space, and a CJK character is part of a word.
    const auto pattern = QVICURegularExpression::compile(QStringLiteral("^\\s*(明日)(?=\\b)"));
    ASSERT_TRUE(pattern);
    EXPECT_EQ(QVICURegularExpression::captureComponents(QString::fromUtf16(u"\u3000明日 "), pattern.get()),
              QStringList({QString::fromUtf16(u"\u3000明日"), QString::fromUtf16(u"明日")}));
    // Between two CJK characters there is no word boundary, so the lookahead fails and the word is
    // not cut out of a longer run.
    EXPECT_TRUE(QVICURegularExpression::captureComponents(QString::fromUtf16(u"明日午後"), pattern.get())->isEmpty());
    // Every match, each with its groups, an absent group as empty text.
    const auto groups = QVICURegularExpression::compile(QStringLiteral("([0-9])(x)?"));
    // Each match adds three entries here, the whole and two groups. Without the empty text for the
    // absent "x" the second match would be shorter, and positions could no longer be worked out
    // from the group count.
    EXPECT_EQ(QVICURegularExpression::captureComponents(QStringLiteral("1x 2"), groups.get()),
              QStringList({"1x", "1", "x", "2", "2", ""}));
}

} // namespace zinnor
