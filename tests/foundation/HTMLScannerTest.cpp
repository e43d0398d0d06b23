/*
 * Walks short HTML strings with one scanner per test and checks both what each call returns and
 * where it leaves the scan location, since the next call goes on from there.
 */
#include "QVHTMLScanner.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(HTMLScanner, FindsTagsRespectingQuotes)
{
    const QString html = QStringLiteral("a<b>c<img alt=\"x>y\" title='\"'>d<!-- e -->f<open");
    QVHTMLScanner scanner(html);
    EXPECT_EQ(scanner.nextTag(), QStringLiteral("<b>"));
    // "a<b>" fills positions 0 to 3, so the scan goes on at 4, just after the tag.
    EXPECT_EQ(scanner.scanLocation(), 4);
    EXPECT_EQ(scanner.nextTag(), QStringLiteral("<img alt=\"x>y\" title='\"'>"));
    EXPECT_EQ(scanner.nextTag(), QStringLiteral("<!-- e -->"));
    EXPECT_FALSE(scanner.nextTagRange().isFound()); // "<open" has no ">"
    EXPECT_TRUE(scanner.nextTag().isNull());
    // A failed tag search uses up the rest of the text.
    EXPECT_EQ(scanner.scanLocation(), html.size());
}

TEST(HTMLScanner, AdvancesOverTextUpToAString)
{
    QVHTMLScanner scanner(QStringLiteral("link text</A>rest"));
    // Unlike a failed tag search, a failed advance leaves the location alone, so the next call can
    // look for another string.
    EXPECT_TRUE(scanner.advanceToString(QStringLiteral("</b"), true).isNull());
    EXPECT_EQ(scanner.scanLocation(), 0);
    EXPECT_EQ(scanner.advanceToString(QStringLiteral("</a"), true), QStringLiteral("link text"));
    // The match itself is passed too: 9 characters of text and 3 of "</A" make 12.
    EXPECT_EQ(scanner.scanLocation(), 12);
    EXPECT_TRUE(scanner.advanceToString(QStringLiteral("R"), false).isNull());
    EXPECT_EQ(scanner.advanceToString(QStringLiteral(">"), false), QString(QLatin1String("")));
    EXPECT_EQ(scanner.scanLocation(), 13);
    EXPECT_TRUE(scanner.advanceToString(QStringLiteral("longer than the rest"), false).isNull());
    EXPECT_EQ(scanner.scanLocation(), 13);
}
