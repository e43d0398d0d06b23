#include "QVURLString.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(URLString, SchemeRange)
{
    const struct
    {
        const char *url;
        qsizetype length; // -1: no scheme
    } cases[] = {
        {"https://x", 5}, {"x-zinnor:foo", 8}, {"svn+ssh://h", 7}, {"mailto:a@b", 6}, {"1http://x", -1},
        {"", -1},         {"http", -1},        {"ht tp://x", -1},  {":x", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const QVTextRange range = rangeOfURLScheme(QString::fromUtf8(c.url));
        if (c.length < 0) {
            EXPECT_FALSE(range.isFound());
            EXPECT_TRUE(URLScheme(QString::fromUtf8(c.url)).isNull());
        } else {
            EXPECT_EQ(range, (QVTextRange{0, c.length}));
        }
    }
    EXPECT_EQ(URLScheme(QStringLiteral("HTTPS://x")), QStringLiteral("HTTPS"));
}

TEST(URLString, HostSkipsUserAndPort)
{
    const struct
    {
        const char *url;
        const char *host; // nullptr: no host
    } cases[] = {
        {"https://user:secret@example.com:8080/path", "example.com"},
        {"http://example.com", "example.com"},
        {"http://example.com/a:b", "example.com"},
        {"http://example.com?q=1", "example.com?q=1"},
        {"mailto:someone@example.com", nullptr},
        {"http:///path", nullptr},
        {"http://user@:80/", nullptr},
        {"no scheme", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const QString host = URLHost(QString::fromUtf8(c.url));
        EXPECT_EQ(host, c.host ? QString::fromUtf8(c.host) : QString());
        EXPECT_EQ(host.isNull(), c.host == nullptr);
    }
    EXPECT_EQ(rangeOfURLHost(QStringLiteral("https://user:secret@example.com:8080/")), (QVTextRange{20, 11}));
}

TEST(URLString, PartiallyEncodedStringKeepsItsEscapes)
{
    const struct
    {
        QString input;
        const char *output;
    } cases[] = {
        {QStringLiteral("a%20b"), "a%20b"},
        {QStringLiteral("100%"), "100%25"},
        {QStringLiteral("%2"), "%252"},
        {QStringLiteral("%zz"), "%25zz"},
        {QStringLiteral("a b"), "a%20b"},
        {QStringLiteral("é"), "%C3%A9"},
        {QStringLiteral("x?q=1&r=[2]#frag"), "x?q=1&r=%5B2%5D#frag"},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "ab"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(stringByAddingPercentEncodingToPartiallyEncodedString(c.input), QString::fromUtf8(c.output));
    }
}

TEST(URLString, QueryValueEncoding)
{
    const QString value = QStringLiteral("a b+c&d=e#f%/?é");
    EXPECT_EQ(percentEncodedQueryValueReplacingSpaceCharactersWithPlus(value, false),
              QStringLiteral("a%20b+c%26d%3De%23f%25/?%C3%A9"));
    EXPECT_EQ(percentEncodedQueryValueReplacingSpaceCharactersWithPlus(value, true),
              QStringLiteral("a+b%2Bc%26d%3De%23f%25/?%C3%A9"));
}

} // namespace zinnor
