/*
 * Checks how text and variants become numbers. Integer text is clamped to the qint64 range,
 * decimal text takes a point and not a comma, and variants reduce to a bool, a qint64 or a double.
 * Reading starts at the front and stops at the first character that does not fit, so "17abc" gives
 * 17 and "x1" gives 0.
 */
#include "QVScalarValue.h"

#include <gtest/gtest.h>
#include <limits>

namespace zinnor {

TEST(ScalarValue, StringIntegersSaturateAtTheLimits)
{
    const struct
    {
        const char *text;
        qint64 value;
    } cases[] = {
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"-99999999999999999999", std::numeric_limits<qint64>::min()},
        {"+42", 42},
        {"\t\n 17abc", 17},
        {"- 3", 0},
        {"x1", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stringIntegerValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ScalarValue, StringDoublesReadTheLeadingNumberInTheCLocale)
{
    const struct
    {
        const char *text;
        double value;
    } cases[] = {
        {".5", 0.5}, {"-1.25e2x", -125.0}, {"3e", 3.0}, {"1,5", 1.0}, {"e5", 0.0}, {"1e999", HUGE_VAL},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(stringDoubleValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ScalarValue, NumbersNormaliseToBoolIntegerOrDouble)
{
    // 2^63 is one more than the largest qint64, so only a double can hold it; the short below fits
    // and widens to qint64.
    EXPECT_EQ(normalizedNumber(QVariant(quint64(1) << 63)).metaType().id(), QMetaType::Double);
    EXPECT_EQ(normalizedNumber(QVariant(short(-4))), QVariant(qint64(-4)));
    EXPECT_FALSE(normalizedNumber(QVariant(QStringLiteral("1"))).isValid());
    EXPECT_EQ(scalarIntegerValue(QVariant(1e30)), std::numeric_limits<qint64>::max());
    EXPECT_EQ(scalarIntegerValue(QVariant(std::nan(""))), 0);
    EXPECT_EQ(scalarUnsignedIntegerValue(QVariant(std::numeric_limits<quint64>::max())),
              std::numeric_limits<quint64>::max());
}

} // namespace zinnor
