#include "QVZRArithmeticExpressionParser.h"

#include <gtest/gtest.h>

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
        {u"2 3", true, true},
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

TEST(ArithmeticExpressionParser, RecognisesSingleNumbers)
{
    for (const char16_t *yes : {u"1,234.56", u"1.234,56", u"-0,5", u"1e5", u"0", u"0.5"})
        EXPECT_TRUE(QVZRArithmeticExpressionParser::isNumber(QString::fromUtf16(yes))) << QString::fromUtf16(yes).toStdString();
    for (const char16_t *no : {u"1e", u"1,2345.6", u"012", u"", u"1+2"})
        EXPECT_FALSE(QVZRArithmeticExpressionParser::isNumber(QString::fromUtf16(no))) << QString::fromUtf16(no).toStdString();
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
