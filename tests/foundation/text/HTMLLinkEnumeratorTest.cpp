/*
 * Walks the links of HTML files from beginning to end. Each nextObject() moves on to the next
 * closed link and returns its text, after which attributes() describes that same link, so the two
 * have to be called in this order. A null string ends the walk or reports a file that could not be
 * read, while an empty string is a link without text.
 */
#include "QVHTMLLinkEnumerator.h"

#include "QtPrinters.h"
#include "TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

TEST(HTMLLinkEnumerator, ReadsTheLinksOfABookmarkFile)
{
    // The entity table is read once per process, so the folder has to be set before the first
    // character reference is decoded.
    qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
    QVHTMLLinkEnumerator links(QVTest::sourcePath(u"tests/foundation/data/bookmarks.html"));

    EXPECT_EQ(links.nextObject(), QStringLiteral("Example & Co"));
    EXPECT_EQ(links.attributes(),
              (QVariantMap{{QStringLiteral("href"), QStringLiteral("https://example.com/a?x=1&y=2")},
                           {QStringLiteral("add_date"), QStringLiteral("1600000001")},
                           {QStringLiteral("title"), QStringLiteral("a > b")}}));

    EXPECT_EQ(links.nextObject(), QStringLiteral("Bold link"));
    EXPECT_EQ(links.attributes().value(QStringLiteral("href")), QStringLiteral("https://example.org/"));

    // "<a>" without attributes and "<abbr>" are no links.
    EXPECT_EQ(links.nextObject(), QStringLiteral("Smile\U0001F600face"));
    EXPECT_EQ(links.attributes().value(QStringLiteral("href")), QStringLiteral("https://example.net/"));

    const QString empty = links.nextObject(); // an empty link does not end the walk
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(links.attributes().value(QStringLiteral("href")), QStringLiteral("https://empty.example/"));

    EXPECT_TRUE(links.nextObject().isNull()); // the last link is never closed
    // Asking again after the end has to give null again rather than start over.
    EXPECT_TRUE(links.nextObject().isNull());
}

TEST(HTMLLinkEnumerator, UnreadableFileYieldsNothing)
{
    QTemporaryDir folder;
    EXPECT_TRUE(QVHTMLLinkEnumerator(folder.filePath(QStringLiteral("missing.html"))).nextObject().isNull());

    QFile file(folder.filePath(QStringLiteral("latin1.html")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The byte E9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence, which the
    // following "<" breaks.
    file.write("<a href=\"x\">caf\xe9</a>");
    file.close();
    EXPECT_TRUE(QVHTMLLinkEnumerator(file.fileName()).nextObject().isNull());
    EXPECT_EQ(QVHTMLLinkEnumerator(file.fileName(), QStringConverter::Latin1).nextObject(), QStringLiteral("café"));
}

TEST(HTMLLinkEnumerator, ManyUnclosedLinksYieldNothing)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("unclosed.html")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Searching the rest of the file anew for each of the 50000 openings would take time quadratic
    // in its size.
    file.write("<a href=\"first\">First</a>" + QByteArray("<a x>").repeated(50000));
    file.close();

    QVHTMLLinkEnumerator links(file.fileName());
    EXPECT_EQ(links.nextObject(), QStringLiteral("First"));
    EXPECT_EQ(links.attributes().value(QStringLiteral("href")), QStringLiteral("first"));
    EXPECT_TRUE(links.nextObject().isNull()); // none of the others is ever closed
}

} // namespace zinnor
