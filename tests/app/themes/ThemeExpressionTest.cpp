/*
 * Feeds texts to the expression evaluator and checks that plain arithmetic gives a number and that
 * other text gives an empty optional. Unfinished text, names, function calls, division by zero and
 * results too large for a double all end that way, so a caller does not have to look for infinity
 * or NaN.
 */
#include "QVZRThemeExpression.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(ThemeExpression, EvaluatesArithmeticOnly)
{
    // Power binds tighter than a sign before it, so -2 ** 2 is -4, and groups from the right: 2 **
    // 3 ** 2 is 2 ** 9 = 512. Subtraction and division group from the left.
    const struct
    {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"14.000000 * 1.4", 19.6},
        {"1+2*3", 7},
        {"(1 + 2) * 3", 9},
        {"-5", -5},
        {"--5", 5},
        {"+2.5e1 / 5", 5},
        {"10 - 2 - 3", 5},
        {"8 / 2 / 2", 2},
        {" -(3 + 4) / 2 ", -3.5},
        {".5 + 1.", 1.5},
        {"", std::nullopt},
        {"2/0", std::nullopt},
        {"0/0", std::nullopt},
        {"sqrt(4)", std::nullopt},
        {"1 +", std::nullopt},
        {"(1 + 2", std::nullopt},
        {"1 2", std::nullopt},
        {"2 ** 3", 8},
        {"2**3 * 2", 16},
        {"-2 ** 2", -4},
        {"(-2) ** 2", 4},
        {"2 ** 3 ** 2", 512},
        {"2 ** -1", 0.5},
        {"2 * * 3", std::nullopt},
        {"2 *** 3", std::nullopt},
        {"2 **", std::nullopt},
        {"10 ** 400", std::nullopt},
        {"(-8) ** 0.5", std::nullopt},
        {"0 ** -1", std::nullopt},
        {"1e400", std::nullopt},
        {"@x + 1", std::nullopt},
        {"FUNCTION(1, 'x')", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<double> value = QVZRThemeExpression::evaluate(QString::fromLatin1(c.text));
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
        if (value) {
            EXPECT_NEAR(*value, *c.value, 1e-9) << c.text;
        }
    }
}

TEST(ThemeExpression, RejectsTextBeyondTheLimits)
{
    const QString deep = QString(QVZRThemeExpression::maximumNesting + 1, u'(') + u'1'
        + QString(QVZRThemeExpression::maximumNesting + 1, u')');
    EXPECT_FALSE(QVZRThemeExpression::evaluate(deep));
    const QString shallow = QString(10, u'(') + u'1' + QString(10, u')');
    EXPECT_EQ(QVZRThemeExpression::evaluate(shallow), 1.0);
    // Deep unary signs nest too, and do not exhaust the stack.
    EXPECT_FALSE(QVZRThemeExpression::evaluate(QString(100000, u'-') + u'1'));
    QString longSum = QStringLiteral("1");
    // The text grows by 2 from 1, so it ends 1 or 2 characters past the limit. The sum is valid
    // arithmetic, which leaves its length as the reason to reject it.
    while (longSum.size() <= QVZRThemeExpression::maximumLength)
        longSum += QStringLiteral("+1");
    EXPECT_FALSE(QVZRThemeExpression::evaluate(longSum));
}

} // namespace zinnor
