#include "QVCommandURL.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

struct ParseCase
{
    const char *url;
    bool convertPlusToSpace;
    const char *command; // nullptr: null
    const char *subcommand;
    const char *query;
    QVariantMap arguments;
};

QString orNull(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QStringList list(std::initializer_list<const char *> values)
{
    QStringList result;
    for (const char *value : values)
        result.append(QString::fromUtf8(value));
    return result;
}

} // namespace

TEST(CommandURL, ParsesTheEdgeCases)
{
    const QString empty = QLatin1String("");
    const ParseCase cases[] = {
        {"x-zinnor://select/sub/more?x=1", false, "select", "sub/more", "x=1", {{"x", "1"}}},
        {"x-zinnor:select/sub/more?x=1", false, "select", "sub/more", "x=1", {{"x", "1"}}},
        {"x-zinnor://calculate?path=/a/b", false, "calculate", nullptr, "path=/a/b", {{"path", "/a/b"}}},
        {"x-zinnor:", false, nullptr, nullptr, nullptr, {}},
        {"x-zinnor://", false, nullptr, "/", nullptr, {}},
        {"x-zinnor:///path", false, nullptr, "path", nullptr, {}},
        {"x-zinnor:select/", false, "select", nullptr, nullptr, {}},
        {"x-zinnor:c?a=b=c", false, "c", nullptr, "a=b=c", {{"a", "b=c"}}},
        {"x-zinnor:c?word", false, "c", nullptr, "word", {{"word", empty}}},
        {"x-zinnor:c?", false, "c", nullptr, "", {{"", empty}}},
        {"x-zinnor:c?a=1&&b=", false, "c", nullptr, "a=1&&b=", {{"a", "1"}, {"", empty}, {"b", empty}}},
        {"x-zinnor:c?v=a+b%2B", true, "c", nullptr, "v=a+b%2B", {{"v", "a b+"}}},
        {"x-zinnor:c?v=a+b%2B", false, "c", nullptr, "v=a+b%2B", {{"v", "a+b+"}}},
        {"x-zinnor:c?a+b=1", true, "c", nullptr, "a+b=1", {{"a+b", "1"}}},
        {"x-zinnor:c?a=1&a=2", false, "c", nullptr, "a=1&a=2", {{"a", "2"}}},
        {"x-zinnor:c?a[]=1&a[]=2", false, "c", nullptr, "a[]=1&a[]=2", {{"a", list({"1", "2"})}}},
        {"x-zinnor:c?a[x]=1&a[y]=2", false, "c", nullptr, "a[x]=1&a[y]=2", {{"a", list({"1", "2"})}}},
        {"x-zinnor:c?a]=1", false, "c", nullptr, "a]=1", {{"a", list({"1"})}}},
        {"x-zinnor:c?a[=1", false, "c", nullptr, "a[=1", {{"a[", "1"}}},
        {"x-zinnor:c?my%20key=a%20b", false, "c", nullptr, "my%20key=a%20b", {{"my%20key", "a b"}}},
        {"x-zinnor:c?a=1&a=%zz", false, "c", nullptr, "a=1&a=%zz", {}},
        {"x-zinnor:c?a=%E9&b=%C3%A9", false, "c", nullptr, "a=%E9&b=%C3%A9", {{"b", "é"}}},
        {"x-zinnor:c?a=1&a[]=2&a[]=%zz", false, "c", nullptr, "a=1&a[]=2&a[]=%zz", {{"a", list({"1", "2"})}}},
        {"x-zinnor:c?a[]=1&a=2", false, "c", nullptr, "a[]=1&a=2", {{"a", "2"}}},
        {"x-zinnor:c?a[]=1&a=2&a[]=3", false, "c", nullptr, "a[]=1&a=2&a[]=3", {{"a", list({"2", "3"})}}},
        {"x-zinnor:c?a[]=1&a=%zz&a[]=2", false, "c", nullptr, "a[]=1&a=%zz&a[]=2", {{"a", list({"2"})}}},
        {"x-zinnor:c?a[]=1&b]=2&a]=3",
         false,
         "c",
         nullptr,
         "a[]=1&b]=2&a]=3",
         {{"a", list({"1", "3"})}, {"b", list({"2"})}}},
        {"x-zinnor:c%20d/e%20f", false, "c%20d", "e%20f", nullptr, {}},
        {"x-zinnor:Select?x=%", false, "Select", nullptr, "x=%", {}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = QVCommandURL::commandURLWithString(QString::fromUtf8(c.url), c.convertPlusToSpace);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->URLString(), QString::fromUtf8(c.url));
        EXPECT_EQ(url->description(), QString::fromUtf8(c.url));
        EXPECT_EQ(url->command(), orNull(c.command));
        EXPECT_EQ(url->command().isNull(), c.command == nullptr);
        EXPECT_EQ(url->subcommand(), orNull(c.subcommand));
        EXPECT_EQ(url->subcommand().isNull(), c.subcommand == nullptr);
        EXPECT_EQ(url->query(), orNull(c.query));
        EXPECT_EQ(url->query().isNull(), c.query == nullptr);
        EXPECT_EQ(url->arguments(), c.arguments);
    }
}

TEST(CommandURL, LongListsKeepEveryValueInOrder)
{
    QString query;
    QStringList expected;
    for (int i = 0; i < 30000; ++i) {
        query += QStringLiteral("t[]=%1&").arg(i);
        expected.append(QString::number(i));
    }
    const auto url = QVCommandURL::commandURLWithString(QStringLiteral("x-zinnor:c?") + query);
    ASSERT_TRUE(url);
    // The final "&" leaves an empty pair: the empty key with the empty value.
    EXPECT_EQ(url->arguments(), (QVariantMap{{"t", expected}, {"", QLatin1String("")}}));
}

TEST(CommandURL, BareFlagValueIsEmptyNotNull)
{
    const auto url = QVCommandURL::commandURLWithString(QStringLiteral("x-zinnor:c?flag"));
    ASSERT_TRUE(url);
    EXPECT_FALSE(url->arguments().value(QStringLiteral("flag")).toString().isNull());
}

TEST(CommandURL, StringWithoutColonGivesNothing)
{
    EXPECT_FALSE(QVCommandURL::commandURLWithString(QStringLiteral("select/sub?x=1")));
    EXPECT_FALSE(QVCommandURL::commandURLWithString(QString()));
}

TEST(CommandURL, RepresentationHasTheCommandAsHost)
{
    const struct
    {
        const char *url;
        const char *expected; // empty: invalid URL
        const char *host;
        const char *path;
    } cases[] = {
        {"x-zinnor:perform-action/org.example.Tool", "x-zinnor://perform-action/org.example.Tool", "perform-action",
         "/org.example.Tool"},
        {"x-zinnor://perform-action/org.example.Tool", "x-zinnor://perform-action/org.example.Tool", "perform-action",
         "/org.example.Tool"},
        {"x-zinnor:select/a%20b", "x-zinnor://select/a%20b", "select", "/a b"},
        {"x-zinnor:select?x=%zz", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url = QVCommandURL::commandURLWithString(QString::fromUtf8(c.url))->URLRepresentation();
        if (!*c.expected) {
            EXPECT_FALSE(url.isValid());
            continue;
        }
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
        EXPECT_EQ(url.host(), QString::fromUtf8(c.host));
        EXPECT_EQ(url.path(), QString::fromUtf8(c.path));
    }
}

} // namespace zinnor
