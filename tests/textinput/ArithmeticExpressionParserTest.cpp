#include "QVZRArithmeticExpressionParser.h"

#include <gtest/gtest.h>
#include <random>

namespace zinnor {

namespace {

struct ArithmeticCase
{
    const char16_t *text;
    bool complete;
    bool partial;
};

} // namespace

TEST(ArithmeticExpressionParser, TellsArithmeticFromOtherText)
{
    const ArithmeticCase cases[] = {
        {u"2*3", true, true},
        {u"(1+2)*3", true, true},
        {u"1.234,56 + 7", true, true},
        {u"$5 + 3 €", true, true},
        {u"12,5×2", true, true},
        // A leading 0 belongs to a number only before its fraction: "0+1"
        // starts like a code or a telephone number, not a sum.
        {u"0+1", false, false},
        {u"1-0+2", false, false},
        {u"0 + 1", false, false},
        {u"1+0", true, true},
        {u"10+1", true, true},
        {u"0,5+1", true, true},
        {u"-0.5*2", true, true},
        {u"2+3*", true, true},
        {u"2*(3", false, true},
        {u"5", false, true},
        {u"-5", false, true},
        {u"(2)", false, true},
        {u"*5", false, false},
        {u"2**3", false, false},
        {u"(*2)", false, false},
        {u"2)", false, false},
        {u"2+a", false, false},
        {u"012+1", false, false},
        {u"", false, false},
    };
    for (const ArithmeticCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(QVZRArithmeticExpressionParser::isBasicArithmeticExpression(text, false), c.complete)
            << text.toStdString();
        EXPECT_EQ(QVZRArithmeticExpressionParser::isBasicArithmeticExpression(text, true), c.partial)
            << text.toStdString();
    }
}

// Telephone numbers look like differences and sums, but are text: numbers
// side by side, a text that starts with "+" and a number, a group after a
// dash that starts with 0. Arithmetic around them stays arithmetic.
TEST(ArithmeticExpressionParser, TelephoneNumbersAreNoArithmetic)
{
    const ArithmeticCase cases[] = {
        {u"555-0100", false, false},
        {u"555-01", false, false},
        {u"+49 30 1234567", false, false},
        {u"+49 30", false, false},
        {u"+49", false, false},
        {u" +1-800-555-0199", false, false},
        {u"(030) 1234567", false, false},
        {u"(30) 1234567", false, false},
        {u"030 1234567", false, false},
        {u"30 1234567", false, false},
        {u"2 3", false, false},
        {u"(2)(3) 4", false, false},
        {u"10-3", true, true},
        {u"2*(3+4)", true, true},
        {u"2 - 3", true, true},
        {u"2 -3", true, true},
        {u"(2) + 3", true, true},
        {u"555-0", true, true},
        {u"555-", false, true},
        {u"-49 + 1", true, true},
        {u"1 +49", true, true},
        {u"10 − 3 × 2", true, true},
    };
    for (const ArithmeticCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(QVZRArithmeticExpressionParser::isBasicArithmeticExpression(text, false), c.complete)
            << text.toStdString();
        EXPECT_EQ(QVZRArithmeticExpressionParser::isBasicArithmeticExpression(text, true), c.partial)
            << text.toStdString();
    }
}

// What the window gives on from the calculator to Enter Text while a number
// is typed: the text reads as a telephone number as soon as it can be told
// from arithmetic, the calculator's "−" counting as "-".
TEST(ArithmeticExpressionParser, TellsTelephoneNumbersAsTheyAreTyped)
{
    for (const char16_t *yes : {u"+4", u"+49 3", u"555-01", u"555\u221201", u"(03", u"(030) 1", u"030 1", u"555 0",
                                u"12 3"})
        EXPECT_TRUE(QVZRArithmeticExpressionParser::looksLikeTelephoneNumber(QString::fromUtf16(yes)))
            << QString::fromUtf16(yes).toStdString();
    for (const char16_t *no : {u"55", u"555-", u"555-0", u"10-3", u"10\u22123", u"10-0.5", u"0,05+1", u"1.05",
                               u"2*(3+4)", u"+", u"2**3", u"sin(", u"", u"-49"})
        EXPECT_FALSE(QVZRArithmeticExpressionParser::looksLikeTelephoneNumber(QString::fromUtf16(no)))
            << QString::fromUtf16(no).toStdString();
}

TEST(ArithmeticExpressionParser, RecognisesSingleNumbers)
{
    // The empty text is a number: no character of it is left over.
    for (const char16_t *yes : {u"1,234.56", u"1.234,56", u"-0,5", u"1e5", u"0", u"0.5", u""})
        EXPECT_TRUE(QVZRArithmeticExpressionParser::isNumber(QString::fromUtf16(yes))) << QString::fromUtf16(yes).toStdString();
    for (const char16_t *no : {u"1e", u"1,2345.6", u"012", u"1+2"})
        EXPECT_FALSE(QVZRArithmeticExpressionParser::isNumber(QString::fromUtf16(no))) << QString::fromUtf16(no).toStdString();
}

TEST(ArithmeticExpressionParser, ReadsNumbersOfAnyLength)
{
    const QString digits(100'000, u'7');
    QString grouped = QStringLiteral("1");
    while (grouped.size() < 1'000'000)
        grouped += QStringLiteral(".234");
    EXPECT_TRUE(QVZRArithmeticExpressionParser::isNumber(digits));
    EXPECT_TRUE(QVZRArithmeticExpressionParser::isNumber(u'-' + digits + u",5e10"_qs));
    EXPECT_TRUE(QVZRArithmeticExpressionParser::isNumber(grouped + u",5"_qs));
    EXPECT_FALSE(QVZRArithmeticExpressionParser::isNumber(digits + u'x'));
    EXPECT_FALSE(QVZRArithmeticExpressionParser::isNumber(u'0' + digits));
    EXPECT_FALSE(QVZRArithmeticExpressionParser::isNumber(grouped + u".23"_qs));
    EXPECT_TRUE(QVZRArithmeticExpressionParser::isBasicArithmeticExpression(digits + u'+' + grouped, false));
}

// The tokenizer reads numbers with a scanner of its own; wherever the
// pattern's regular expression answers, the two agree.
TEST(ArithmeticExpressionParser, NumberScannerMatchesThePattern)
{
    // Digits of other scripts (one beyond the 16-bit range), both marks, the
    // exponent, signs and a lone surrogate.
    const QStringList alphabet{u"0"_qs, u"1"_qs, u"5"_qs, u"9"_qs, u"\u0663"_qs, QString::fromUcs4(U"\U0001D7E1"),
                               u","_qs, u"."_qs, u"e"_qs, u"E"_qs, u"+"_qs, u"-"_qs, u"\u2212"_qs, u"x"_qs, u" "_qs,
                               QString(QChar(0xD835))};
    std::mt19937 random(88);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    const icu::RegexPattern *pattern = QVZRArithmeticExpressionParser::numberRegex();
    ASSERT_NE(pattern, nullptr);
    int compared = 0;
    for (int round = 0; round < 40'000; ++round) {
        QString text;
        for (int i = length(random); i > 0; --i)
            text += alphabet.at(pick(random));
        for (qsizetype index = 0; index <= text.size(); ++index) {
            const std::optional<qsizetype> expected = QVZRArithmeticNumberPatternMatchEnd(text, index, pattern);
            ASSERT_EQ(QVZRArithmeticNumberMatchEnd(text, index), expected)
                << text.toStdString() << " at " << index;
            ++compared;
        }
    }
    EXPECT_GT(compared, 100'000);
}

TEST(ArithmeticExpressionParser, NormalisesOperatorsAndDeletesCurrencySymbols)
{
    EXPECT_EQ(QVZRArithmeticExpressionParser::stringByNormalizingOperatorsInExpression(u"3×4−1÷2"_qs), u"3*4-1/2"_qs);
    EXPECT_EQ(QVZRArithmeticExpressionParser::stringByDeletingCurrencySymbolsFromString(u"€1,50"_qs), u"1,50"_qs);
}

TEST(ArithmeticExpressionParser, TokenizesWithSignsBelongingToNumbers)
{
    QVZRArithmeticExpressionParser parser(u"2*-3 x (4) ÷ y"_qs);
    QStringList tokens;
    for (QString token = parser.nextToken(); !token.isNull(); token = parser.nextToken())
        tokens.append(token);
    EXPECT_EQ(tokens, (QStringList{"2", "*", "-3", "*", "(", "4", ")", "/", "?"}));
}

} // namespace zinnor
