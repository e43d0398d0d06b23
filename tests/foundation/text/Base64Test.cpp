/*
 * Checks that text is encoded as UTF-8 on a single line, and that decoding skips whitespace but
 * gives null for input it cannot turn into text.
 */
#include "QVBase64.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(Base64, EncodesUTF8OnOneLine)
{
    EXPECT_EQ(base64EncodedString(QStringLiteral("Grüße")), QStringLiteral("R3LDvMOfZQ=="));
    EXPECT_EQ(base64EncodedString(QString(200, QLatin1Char('x'))).indexOf(QLatin1Char('\n')), -1);
    EXPECT_EQ(base64EncodedString(QString()), QString(QLatin1String("")));
}

TEST(Base64, DecodingPassesOverLineBreaksAndSpaces)
{
    EXPECT_EQ(base64DecodedString(QStringLiteral("R3LDvMOf\r\nZQ==\n")), QStringLiteral("Grüße"));
    EXPECT_EQ(base64DecodedString(QStringLiteral(" R3LD vMOf ZQ== ")), QStringLiteral("Grüße"));
    // QString's equality takes null and empty as equal, so only isNull() shows that empty input is
    // not reported as a failure.
    const QString empty = base64DecodedString(QString());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Base64, TextThatIsNotUTF8OrNotBase64GivesNull)
{
    EXPECT_TRUE(base64DecodedString(QStringLiteral("/w==")).isNull()); // the byte 0xFF
    EXPECT_TRUE(base64DecodedString(QStringLiteral("4pyT4p==yT")).isNull());
    // "YWJj" alone decodes to "abc"; the fifth character makes the whole result null instead of
    // being dropped.
    EXPECT_TRUE(base64DecodedString(QStringLiteral("YWJjY")).isNull()); // a lone sixth of a byte
    EXPECT_EQ(base64DecodedString(QStringLiteral("YWJj")), QStringLiteral("abc"));
}

} // namespace zinnor
