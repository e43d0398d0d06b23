/*
 * Checks the functions that turn HTML into plain text: one deletes markup, one decodes character
 * references and one reads the attributes of a single tag. Deleting markup leaves references as
 * they are, so a caller who wants both has to call both. Most cases are tables of input and
 * expected output, and input that cannot be interpreted is expected back unchanged.
 */
#include "QVHTMLString.h"

#include "QVHTMLTypesetter.h"
#include "QtPrinters.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The entity table is read once per process, from the build's resources.
class HTMLStringTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the folder is known by the time a reference
    // is first decoded.
    static void SetUpTestSuite() { qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit()); }
};

} // namespace

TEST_F(HTMLStringTest, PlainTextKeepsLineBreaksBlocksAndBullets)
{
    // Runs of spaces, tabs and line feeds shrink to one space and vanish at the end, but "\r"
    // stays. A script with an end tag is dropped whole. In "<script>a<script>b<script>c" none is
    // closed: the first drops "a<script>", "b" stays, and the last has no ">" after it, so only
    // the tag goes and "bc" is left.
    const struct
    {
        const char *html;
        const char *text;
    } cases[] = {
        {"one<br>two", "one\ntwo"},
        {"one<br><br>two", "one\n\ntwo"},
        {"one<BR/>two", "one\ntwo"},
        {"<p>one</p><p>two</p>", "\none\ntwo"},
        {"<P>Cap</P>", "\nCap"},
        {"<div>a<br/>b</div>tail", "\na\nb\ntail"},
        {"<ul><li>a</li><li>b</li></ul>", "\n\u2022 a\n\u2022 b"},
        {"<h1>Title</h1>Body text", "\nTitle\nBody text"},
        {"a  \t\n b \r c   ", "a b \r c"},
        {"x <i>y</i> z", "x y z"},
        {"x<script>var a = '<b>';</script>y", "xy"},
        {"x<SCRIPT type=a>alert(1)</Script >y", "xy"},
        {"x<script>never closed", "xnever closed"},
        {"<script>a<script>b<script>c", "bc"},
        {"<script>a</p><script>b</script>c", "c"},
        {"<a title='a>b' href=\"c>d\">link</a>", "link"},
        {"a <b unclosed", "a <b unclosed"},
        {"&amp; stays", "&amp; stays"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(stringByDeletingHTMLMarkup(QString::fromUtf8(c.html)), QString::fromUtf8(c.text));
    }
}

TEST_F(HTMLStringTest, ManyUnclosedScriptTagsEachDropUpToTheNextTagEnd)
{
    // Without an end tag a script only drops the text up to the next ">",
    // which here is the end of the following script tag.
    EXPECT_EQ(stringByDeletingHTMLMarkup(QStringLiteral("<script>").repeated(50000)), QLatin1String(""));
}

TEST_F(HTMLStringTest, ReplacesDecodableCharacterReferences)
{
    // A reference stays as written if it lacks digits or its semicolon, has an unknown name, or
    // denotes zero, a surrogate or a value above 10FFFF. 18446744073709551681 is 2^64 + 65, so a
    // 64-bit sum that wrapped around would wrongly give "A".
    const struct
    {
        const char *input;
        const char *output;
    } cases[] = {
        {"&#65;", "A"},
        {"&#x41;", "A"},
        {"&#X41;", "A"},
        {"&#x1F600;", "\U0001F600"},
        {"&#128512;!", "\U0001F600!"},
        {"&amp;&lt;&gt;&quot;", "&<>\""},
        {"&eacute;t&eacute;", "été"},
        {"&bopf;", "\U0001D553"},
        {"a & b &amp; c", "a & b & c"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
        {"&#0;", "&#0;"},
        {"&nosuch;", "&nosuch;"},
        {"&AMP;", "&"},
        {"&#65", "&#65"},
        {"&#xD83D;", "&#xD83D;"},
        {"&#x110000;", "&#x110000;"},
        {"&#18446744073709551681;", "&#18446744073709551681;"},
        {"no references", "no references"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(stringByReplacingHTMLEscapes(QString::fromUtf8(c.input)), QString::fromUtf8(c.output));
    }
}

TEST_F(HTMLStringTest, EmojiReferenceDecodesToOneCharacter)
{
    const QString decoded = stringByReplacingHTMLEscapes(QStringLiteral("&#x1F600;"));
    // U+1F600 takes two UTF-16 units in a QString, so characters are counted after conversion to
    // UCS-4.
    EXPECT_EQ(decoded.toUcs4(), QList<uint>{0x1F600});
    // The range is a location and a length: seven characters from index 1 are "#x1F600", without
    // the "&" and the ";".
    EXPECT_EQ(QVHTMLTypesetter::decodeCharacterReferenceInString(QStringLiteral("&#x1F600;"), {1, 7}), 0x1F600u);
}

TEST_F(HTMLStringTest, TextWithoutReferencesComesBackShared)
{
    // The text holds both "&" and ";" but no reference between them, so finding these characters
    // alone must not cause a copy.
    const QString text = QString::fromLatin1("plain text & more; no reference");
    const QString result = stringByReplacingHTMLEscapes(text);
    EXPECT_TRUE(result.isSharedWith(text));
}

TEST_F(HTMLStringTest, TagAttributesHaveLowerCaseNamesAndDecodedValues)
{
    // Spaces around "=" are allowed, and "checked" has no value and is therefore left out of the
    // map.
    const QVariantMap attributes
        = HTMLTagAttributes(QStringLiteral("<a HREF = \"http://x/?a=1&amp;b=2\" Title='T > U' checked data-x=plain>"));
    EXPECT_EQ(attributes,
              (QVariantMap{{QStringLiteral("href"), QStringLiteral("http://x/?a=1&b=2")},
                           {QStringLiteral("title"), QStringLiteral("T > U")},
                           {QStringLiteral("data-x"), QStringLiteral("plain")}}));
}

TEST_F(HTMLStringTest, UnterminatedQuoteEndsTheAttributes)
{
    // The attribute with the open quote is dropped, but those read before it are kept.
    EXPECT_EQ(HTMLTagAttributes(QStringLiteral("<a href=\"x\" title=\"oops>")),
              (QVariantMap{{QStringLiteral("href"), QStringLiteral("x")}}));
    EXPECT_EQ(HTMLTagAttributes(QStringLiteral("<br>")), QVariantMap());
}

} // namespace zinnor
