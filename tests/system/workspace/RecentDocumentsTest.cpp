/*
 * Writes recently-used lists as XML and checks what is read from them: the documents of one
 * application, all documents with their newest use, and whether an application may have recent
 * documents at all. Two small builders make the XML, and the fixture provides one application and
 * three existing files. The list has one fixed path and application lookups are cached, so the
 * fixture resets both around each test. Two tests without the fixture cover bookmark data and
 * symbolic links.
 */
#include "QVDesktopApplications.h"
#include "QVRecentDocuments.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

// One <bookmark> of the recently-used list, used by one application.
QByteArray bookmark(const QString &path, const QByteArray &application, const QByteArray &exec,
                    const QByteArray &modified)
{
    // Only the path is encoded. The other values go into the attributes as they are, so callers
    // may pass single quotes but no double quotes, ampersands or angle brackets that would break
    // the XML.
    return "<bookmark href=\"" + QUrl::fromLocalFile(path).toEncoded()
        + "\" added=\"2024-01-01T00:00:00Z\"><info><metadata owner=\"http://freedesktop.org\">"
          "<mime:mime-type type=\"text/plain\"/><bookmark:applications>"
          "<bookmark:application name=\""
        + application + "\" exec=\"" + exec + "\" modified=\"" + modified
        + "\" count=\"1\"/></bookmark:applications></metadata></info></bookmark>\n";
}

QByteArray recentlyUsedList(const QByteArray &bookmarks)
{
    // Declares the two prefixes that bookmark() uses; without them a reader that knows namespaces
    // would reject the list.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
           "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
           "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        + bookmarks + "</xbel>\n";
}

class RecentDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clear();
        editorPath = QVDesktopApplications::applicationFolders().at(0) + "/org.example.Editor.desktop";
        // Name (Scribe), program (scribe) and identifier (org.example.Editor) all differ, so a
        // test can tell by which of them a record was matched.
        writeFile(editorPath, "[Desktop Entry]\nType=Application\nName=Scribe\nExec=/usr/bin/scribe %U\n");
        // clear() has already dropped the cache, but the entry was written after that, so it is
        // dropped again to make the new application visible.
        QVDesktopApplications::invalidateCache();
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            writeFile(documents.filePath(name), "text");
    }
    void TearDown() override { clear(); }
    void clear()
    {
        // Deletes the whole first application folder, so these tests need a home folder of their
        // own.
        QDir(QVDesktopApplications::applicationFolders().at(0)).removeRecursively();
        QFile::remove(QVRecentlyUsedListPath());
        // Defaults outlive a test, so the logging switched on by one of them is taken back here,
        // even if that test stops early.
        QVUserDefaults::standardUserDefaults().removeObjectForKey("DebugLogRecentDocuments");
        QVDesktopApplications::invalidateCache();
    }

    QTemporaryDir documents;
    QString editorPath;
};

} // namespace

TEST_F(RecentDocumentsTest, ListsExistingDocumentsOfTheApplicationOnceMostRecentFirst)
{
    const QString gone = documents.filePath("deleted.txt");
    // The records reach the editor in different ways: a.txt by its name in two spellings, c.txt
    // only by the program in its command, the deleted file by the identifier. b.txt belongs to
    // another application.
    writeFile(QVRecentlyUsedListPath(),
              recentlyUsedList(bookmark(documents.filePath("a.txt"), "Scribe", "'scribe %u'", "2024-03-01T10:00:00Z")
                               + bookmark(documents.filePath("b.txt"), "other", "'other %u'", "2024-05-01T10:00:00Z")
                               + bookmark(documents.filePath("c.txt"), "whatever", "'/usr/bin/scribe %u'",
                                          "2024-04-01T10:00:00.123456Z")
                               + bookmark(gone, "org.example.Editor", "x", "2024-06-01T10:00:00Z")
                               + bookmark(documents.filePath("a.txt"), "scribe", "", "2024-01-01T10:00:00Z")));
    const std::optional<QStringList> paths = QVRecentDocumentPathsOfApplication(editorPath);
    ASSERT_TRUE(paths);
    // Newest first, the matches are the deleted file (June), c.txt (April) and a.txt (March and
    // January). The missing file and the repeat drop out, which leaves c.txt and a.txt.
    EXPECT_EQ(*paths, (QStringList{documents.filePath("c.txt"), documents.filePath("a.txt")}));

    const auto bookmarks = QVSharedRecentDocumentBookmarks("org.example.Editor", false);
    ASSERT_TRUE(bookmarks);
    EXPECT_EQ(bookmarks->size(), 4); // the deleted document and the repeat are still recorded
    EXPECT_EQ(QVPathFromBookmarkData(bookmarks->first()), QString()); // the deleted one, used last
}

TEST_F(RecentDocumentsTest, WithoutAListOrAnIdentifierThereIsNothing)
{
    QVTest::LogCapture log;
    EXPECT_FALSE(QVSharedRecentDocumentBookmarks("org.example.Editor", true));
    EXPECT_EQ(log.count("No recent documents information found at " + QVRecentlyUsedListPath()), 1);
    // An application without identifier: nothing; one with, but no list: empty.
    EXPECT_FALSE(QVRecentDocumentPathsOfApplication(documents.filePath("a.txt")));
    // Compared with an empty list, which an optional without a value would not equal. A known
    // application without records therefore gets a list, not nothing.
    EXPECT_EQ(QVRecentDocumentPathsOfApplication(editorPath), QStringList());
}

TEST_F(RecentDocumentsTest, ADamagedListIsReportedAndGivesNothing)
{
    // Cut off inside an attribute, so the parser fails before a single bookmark is complete.
    writeFile(QVRecentlyUsedListPath(), "<xbel version=\"1.0\"><bookmark href=");
    QVTest::LogCapture log;
    EXPECT_FALSE(QVSharedRecentDocumentBookmarks("org.example.Editor", false));
    // Logged although the second argument is false, so that argument does not silence damage.
    EXPECT_EQ(log.count("Failed to read recent documents information from " + QVRecentlyUsedListPath()), 1);
}

TEST_F(RecentDocumentsTest, AListThatDeclaresEntitiesIsRefusedUnread)
{
    // Only the command differs between the two lists of this test, so the refusal of the first
    // cannot come from the rest of the record.
    const auto list = [&](const QByteArray &exec) {
        return recentlyUsedList(bookmark(documents.filePath("a.txt"), "scribe", exec, "2024-03-02T00:00:00Z"));
    };
    // The document type goes between the XML declaration and the list.
    writeFile(QVRecentlyUsedListPath(), list("'scribe %u' " + QVTest::entityBombReferences())
                                            .replace("\n<xbel", "\n" + QVTest::entityBombDocumentType("xbel") + "<xbel"));
    {
        QVTest::LogCapture log;
        EXPECT_FALSE(QVSharedRecentDocumentBookmarks("org.example.Editor", false));
        EXPECT_EQ(log.count("Failed to read recent documents information from " + QVRecentlyUsedListPath()), 1);
        // Both ways of reading the list have to refuse it, not just the one that asks for an
        // application.
        EXPECT_FALSE(QVRecentlyUsedEntries());
    }

    // The same list without the declarations is read.
    writeFile(QVRecentlyUsedListPath(), list("'scribe %u'"));
    const auto bookmarks = QVSharedRecentDocumentBookmarks("org.example.Editor", false);
    ASSERT_TRUE(bookmarks);
    EXPECT_EQ(bookmarks->size(), 1);
    const auto entries = QVRecentlyUsedEntries();
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 1);
}

TEST_F(RecentDocumentsTest, AListThatIsNoRegularFileIsNotReadAndDoesNotBlock)
{
    // A FIFO in the list's place would block a blind read for ever.
    ASSERT_TRUE(QVTest::makeFifo(QVRecentlyUsedListPath()));
    // Starts without a value, so the last check says something only together with the one that the
    // call returned.
    std::optional<QList<QByteArray>> bookmarks;
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(QVRecentlyUsedListPath(), [&] {
        bookmarks = QVSharedRecentDocumentBookmarks("org.example.Editor", false);
    }));
    EXPECT_FALSE(bookmarks);
}

TEST_F(RecentDocumentsTest, MayHaveRecentDocumentsHonoursTheFixedSetsAndTheCallersHint)
{
    writeFile(QVRecentlyUsedListPath(),
              recentlyUsedList(bookmark(documents.filePath("a.txt"), "Scribe", "", "2024-03-01T10:00:00Z")
                               + bookmark(documents.filePath("a.txt"), "OmniFocus", "", "2024-03-01T10:00:00Z")));
    // The Finder has no record and the hint is false, while OmniFocus has both a record and the
    // hint. The fixed answers therefore come before either of them.
    EXPECT_TRUE(QVApplicationMayHaveRecentDocuments("com.apple.finder", false)); // no records, always
    EXPECT_FALSE(QVApplicationMayHaveRecentDocuments("com.omnigroup.OmniFocus", true)); // has records, never
    EXPECT_TRUE(QVApplicationMayHaveRecentDocuments("org.example.Editor", true));
    // For other applications the hint and a record are both needed: the editor has a record but no
    // hint here, and the unknown application below has the hint but no record.
    EXPECT_FALSE(QVApplicationMayHaveRecentDocuments("org.example.Editor", false));
    EXPECT_FALSE(QVApplicationMayHaveRecentDocuments("org.example.Unknown", true));

    QVUserDefaults::standardUserDefaults().setBool(true, "DebugLogRecentDocuments");
    QVTest::LogCapture log;
    // The result is not used; the call is made for its log line, which shows the hint and the
    // finding separately.
    QVApplicationMayHaveRecentDocuments("org.example.Editor", true);
    EXPECT_EQ(log.count("Application org.example.Editor might have (YES) and actually has (YES) recent documents"), 1);
}

TEST(Bookmarks, ResolveToExistingFilesOnly)
{
    QTemporaryDir folder;
    // The space in the name makes the round trip cover encoding and decoding as well.
    const QString path = folder.filePath("report 1.pdf");
    writeFile(path, "x");
    EXPECT_EQ(QVPathFromBookmarkData(QVBookmarkDataForPath(path)), path);
    EXPECT_TRUE(QVPathFromBookmarkData(QVBookmarkDataForPath(folder.filePath("missing"))).isNull());
    EXPECT_TRUE(QVPathFromBookmarkData("https://example.org/a").isNull());
    EXPECT_TRUE(QVPathFromBookmarkData(QByteArray()).isNull());
    EXPECT_TRUE(QVPathFromAliasRecord("alis").isNull());

    QVUserDefaults::standardUserDefaults().setBool(true, "DebugLogBookmarkResolution");
    QVTest::LogCapture log;
    QVPathFromBookmarkData(QVBookmarkDataForPath(folder.filePath("missing")));
    // Removed before the checks, because a failing ASSERT leaves the test at once and would keep
    // the logging on for later ones.
    QVUserDefaults::standardUserDefaults().removeObjectForKey("DebugLogBookmarkResolution");
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().first().startsWith(
        "URLByResolvingBookmarkData failed to resolve bookmark data (stale:0 url:file://"));
}

TEST(Bookmarks, SymbolicLinksStandInForAliases)
{
    QTemporaryDir folder;
    writeFile(folder.filePath("target.txt"), "x");
    ASSERT_TRUE(QFile::link(folder.filePath("target.txt"), folder.filePath("alias")));
    // A link to a link: alias2 leads to alias and that to target.txt, so the chain has to be
    // followed to its end.
    ASSERT_TRUE(QFile::link(folder.filePath("alias"), folder.filePath("alias2")));
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), folder.filePath("broken")));
    // Canonical, because the temporary folder may itself lie behind a link and the resolved path
    // would then differ from the one built here.
    const QString target = QFileInfo(folder.filePath("target.txt")).canonicalFilePath();
    EXPECT_EQ(QVResolvedAliasFilePath(QUrl::fromLocalFile(folder.filePath("alias2"))), target);
    // A file that is no link gives null, not its own path, so a caller can tell that there was
    // nothing to resolve.
    EXPECT_TRUE(QVResolvedAliasFilePath(QUrl::fromLocalFile(folder.filePath("target.txt"))).isNull());
    EXPECT_TRUE(QVResolvedAliasFilePath(QUrl::fromLocalFile(folder.filePath("broken"))).isNull());
    EXPECT_TRUE(QVResolvedAliasFilePath(QUrl("https://example.org/")).isNull());
}

TEST_F(RecentDocumentsTest, EveryDocumentWithItsNewestUseAndPrivacy)
{
    const QString a = documents.filePath("a.txt");
    const QString b = documents.filePath("b.txt");
    const QString c = documents.filePath("c.txt");
    // b was used by two applications: the later time counts.
    QByteArray twoUses = bookmark(b, "scribe", "'scribe %u'", "2024-03-01T10:00:00Z");
    // The closing tag is replaced by a second application and the tag itself, which gives one
    // bookmark two uses, on 1 March and on 5 March.
    twoUses.replace("</bookmark:applications>",
                    "<bookmark:application name=\"viewer\" exec=\"'viewer %u'\" modified=\"2024-03-05T08:00:00.5Z\" "
                    "count=\"2\"/></bookmark:applications>");
    QByteArray kept = bookmark(c, "scribe", "'scribe %u'", "2024-03-09T00:00:00Z");
    kept.replace("</metadata>", "<bookmark:private/></metadata>");
    writeFile(QVRecentlyUsedListPath(),
              recentlyUsedList(bookmark(a, "scribe", "'scribe %u'", "2024-03-02T00:00:00Z") + twoUses + kept
                               + "<bookmark href=\"https://example.org/\"><info/></bookmark>\n"));
    const auto entries = QVRecentlyUsedEntries();
    ASSERT_TRUE(entries);
    // Four bookmarks were written; the web address is no local document and is left out without
    // spoiling the rest.
    ASSERT_EQ(entries->size(), 3);
    // By newest use the order is c (9 March), b (5 March), a (2 March). Had the earlier use of b
    // counted, it would come last. A private document stays in the list and is only marked.
    EXPECT_EQ(entries->at(0).path, c);
    EXPECT_TRUE(entries->at(0).isPrivate);
    EXPECT_EQ(entries->at(1).path, b);
    // The fraction has to survive: ".5" is 500 milliseconds.
    EXPECT_EQ(entries->at(1).lastUsed, QDateTime::fromString("2024-03-05T08:00:00.5Z", Qt::ISODateWithMs));
    EXPECT_FALSE(entries->at(1).isPrivate);
    EXPECT_EQ(entries->at(2).path, a);

    EXPECT_EQ(QVLastUsedDateOfPath(b), entries->at(1).lastUsed);
    // A document without a record gets the distant past, so it compares as older than those that
    // were used.
    EXPECT_EQ(QVLastUsedDateOfPath(documents.filePath("none.txt")), QVDistantPast());

    writeFile(QVRecentlyUsedListPath(), "<xbel");
    // No value instead of an empty list, so damage can be told from a list without documents.
    EXPECT_FALSE(QVRecentlyUsedEntries());
}

} // namespace zinnor
