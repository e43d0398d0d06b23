/*
 * Runs metadata queries against a real file indexer that a test starts on a message bus of its
 * own, and checks how query strings and saved search files are parsed. A test makes real files
 * with file(), hands their paths and MIME types to startIndexer(), and from then on
 * DBUS_SESSION_BUS_ADDRESS points at that bus. Queries gather in the background, so a test calls
 * listen() and turns the event loop until posted holds an announcement before it reads the results
 * through paths(). The bus address is state of the whole process, which TearDown() puts back after
 * each test.
 */
#include "PrivateBus.h"
#include "QVApplicationLists.h"
#include "QVDesktopSearch.h"
#include "QVMetadataQuery.h"
#include "QVPropertyList.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "WithoutPlugins.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Starting the indexer is left to each test. Those that only read saved search files, or that want
// no indexer at all, leave bus null and the process unstarted, and TearDown() copes with both.
class MetadataQuery : public ::testing::Test
{
protected:
    // Closing the write channel ends the standard input on which the fixture program takes its
    // updates, so that it can finish by itself; it is stopped by force if 30 seconds were not
    // enough. The test framework also runs this after a failed ASSERT, so a test that gives up
    // early is tidied up in the same way.
    void TearDown() override
    {
        if (indexer.state() != QProcess::NotRunning) {
            indexer.closeWriteChannel();
            if (!indexer.waitForFinished(30'000))
                QVTest::stopProgram(indexer);
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBusAddress);
    }

    // The update that records the files with their content types, each
    // stored as a document.
    static QByteArray indexUpdate(const QList<std::pair<QString, QString>> &files)
    {
        QByteArray fileGraph;
        QByteArray documentGraph;
        for (const auto &[path, type] : files) {
            // The fully encoded form turns a space into %20, for instance, so the address fits
            // both between angle brackets and inside a quoted literal.
            const QByteArray uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8();
            // Hex digits keep any byte of the name valid inside the identifier: cat.png becomes
            // urn:test:content:6361742e706e67. It is made from the name without its folder, so two
            // files of one name in different folders share one content node.
            const QByteArray content = "<urn:test:content:" + QFileInfo(path).fileName().toUtf8().toHex() + '>';
            // The name goes into the literal as it is, so the names that tests use must hold no
            // quote or backslash.
            fileGraph += '<' + uri + "> a nfo:FileDataObject ; nie:url \"" + uri + "\" ; nfo:fileName \""
                + QFileInfo(path).fileName().toUtf8() + "\" ; nie:interpretedAs " + content + " .\n";
            documentGraph += content + " a nfo:Document ; nie:isStoredAs <" + uri + "> ; nie:mimeType \""
                + type.toUtf8() + "\" .\n";
        }
        // The two graphs refer to each other: a file names its document with nie:interpretedAs,
        // the document its file with nie:isStoredAs. The MIME type stands on the document, so a
        // query by type has to follow that link to reach the file.
        return "INSERT DATA {\nGRAPH tracker:FileSystem {\n" + fileGraph + "}\nGRAPH tracker:Documents {\n"
            + documentGraph + "}\n}\n";
    }

    // The desktop's file indexer with the files, on a bus of the test's own
    // that the queries then use.
    bool startIndexer(const QList<std::pair<QString, QString>> &files)
    {
        bus = std::make_unique<PrivateBus>();
        if (!bus->isValid())
            return false;
        const QString update = folder.filePath(QStringLiteral("update.rq"));
        if (!QVTest::writeFile(update, indexUpdate(files)))
            return false;
        // With the error output merged in, whatever the program says before it fails ends up in
        // output and so in the failure message below.
        indexer.setProcessChannelMode(QProcess::MergedChannels);
        indexer.start(QVTest::trackerFixtureProgram(), {bus->address(), update});
        QByteArray output;
        // The program reports ready on a line of its own; no query may be made before that, or it
        // could miss the files of the update.
        if (!QVTest::waitForOutput(indexer, output, "ready\n")) {
            ADD_FAILURE() << output.toStdString();
            return false;
        }
        // The environment changes once the indexer is ready, so a failed start leaves it as it
        // was.
        savedBusAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
        return true;
    }

    // Records more files in the running indexer.
    bool addToIndex(const QList<std::pair<QString, QString>> &files)
    {
        const QString update = folder.filePath(QStringLiteral("more.rq"));
        if (!QVTest::writeFile(update, indexUpdate(files)))
            return false;
        // The running program reads the path of an update from its standard input, one to a line,
        // hence the line break. Waiting for its answer means that the files are recorded when this
        // returns true, and that the next call can write more.rq anew.
        indexer.write(QFile::encodeName(update) + '\n');
        QByteArray output;
        return QVTest::waitForOutput(indexer, output, "updated\n");
    }

    // A file of the test's, which exists (the index's files that are gone
    // are no results).
    QString file(const QString &name)
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QVTest::writeFile(path, "x");
        return path;
    }

    // Gives the bare file names, sorted, so that a comparison depends neither on the temporary
    // folder's path nor on the order in which the indexer returns the rows. Tests that care about
    // the folder ask pathForResultAtIndex() themselves.
    static QStringList paths(QVMetadataQuery &query)
    {
        QStringList found;
        for (qsizetype i = 0; i < query.resultCount(); ++i)
            found.append(QFileInfo(query.pathForResultAtIndex(i)).fileName());
        found.sort();
        return found;
    }

    // Records each announcement of the query in posted.
    void listen(const QVMetadataQuery &query)
    {
        // The connection ends with the query or with context, whichever goes first, so the
        // captured reference is not used after the query is gone. The posted pointer serves as an
        // identity to compare and is not followed.
        QObject::connect(&query, &QVMetadataQuery::didUpdate, &context, [this, &query] { posted.append(&query); });
    }

    QObject context;
    QList<const void *> posted;
    // Members are destroyed from the last to the first: the process goes before the bus it talks
    // to, and both before the folder that holds the update files.
    QTemporaryDir folder;
    std::unique_ptr<PrivateBus> bus;
    QProcess indexer;
    // Read when the fixture is made, so TearDown() has the right value even in a test that sets
    // the variable itself without calling startIndexer().
    QByteArray savedBusAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
};

// A caller that waits for the end of gathering must hear of it even when there was nothing to ask,
// or it would wait for ever.
TEST_F(MetadataQuery, QueryWithoutResultsStillAnnouncesItsGatheringOnTheNextTurn)
{
    // No indexer on the bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(folder.filePath(QStringLiteral("no-bus"))));
    QVMetadataQuery query(QStringLiteral("kMDItemContentTypeTree=public.folder"), {QStringLiteral("/")});
    // Connected once made, the caller hears the first announcement, once.
    listen(query);
    // Reading before the first announcement is allowed: the count is zero and an index out of
    // range gives a null path.
    EXPECT_EQ(query.resultCount(), 0);
    EXPECT_TRUE(query.pathForResultAtIndex(0).isNull());
    ASSERT_TRUE(QVTest::waitUntil([&] { return !posted.isEmpty(); }));
    // A second announcement would arrive during these 20 milliseconds and make the list below too
    // long.
    QVTest::spinEventLoop(20);
    EXPECT_EQ(posted, QList<const void *> {&query});
}

TEST_F(MetadataQuery, TheFileIndexerAnswersInTheScopesAndFollowsItsChanges)
{
    const QString inside = file(QStringLiteral("Pictures/cat.png"));
    const QString document = file(QStringLiteral("Pictures/notes.txt"));
    const QString outside = file(QStringLiteral("Elsewhere/dog.png"));
    ASSERT_TRUE(startIndexer({{inside, QStringLiteral("image/png")},
                              {document, QStringLiteral("text/plain")},
                              {outside, QStringLiteral("image/png")}}));

    // The three files separate the two conditions: notes.txt lies in the scope but is no image,
    // dog.png is an image but lies outside the scope, and cat.png alone meets both.
    QVMetadataQuery query(QStringLiteral("kMDItemContentTypeTree == \"public.image\""),
                          {folder.filePath(QStringLiteral("Pictures"))});
    listen(query);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !posted.isEmpty(); }, 20'000));
    EXPECT_EQ(paths(query), QStringList{QStringLiteral("cat.png")});
    // The query names the type in the form public.image, yet the attribute's value comes back as
    // the MIME type that the index holds.
    EXPECT_EQ(query.valueOfAttribute(QStringLiteral("kMDItemContentType"), 0), QStringLiteral("image/png"));

    // A new file of the index is announced, and read after the announcement.
    const QString added = file(QStringLiteral("Pictures/bird.png"));
    // Cleared before the index changes, so that the wait below can end only with an announcement
    // made after the change.
    posted.clear();
    ASSERT_TRUE(addToIndex({{added, QStringLiteral("image/png")}}));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !posted.isEmpty(); }, 20'000));
    EXPECT_EQ(paths(query), (QStringList{QStringLiteral("bird.png"), QStringLiteral("cat.png")}));
}

TEST_F(MetadataQuery, ResultsStayStillWhileOneTurnReadsThem)
{
    const QString first = file(QStringLiteral("a.png"));
    ASSERT_TRUE(startIndexer({{first, QStringLiteral("image/png")}}));
    // The c after the closing quote makes the comparison ignore case, so *.PNG finds a.png. The
    // empty list of scopes sets no limit on the folder.
    QVMetadataQuery query(QStringLiteral("kMDItemFSName == \"*.PNG\"c"), {});
    listen(query);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !posted.isEmpty(); }, 20'000));
    ASSERT_EQ(paths(query), QStringList{QStringLiteral("a.png")});

    // Paused by the reading above until the next turn; then announced.
    query.disableUpdates();
    posted.clear();
    ASSERT_TRUE(addToIndex({{file(QStringLiteral("b.png")), QStringLiteral("image/png")}}));
    // Many turns pass here, so the pause that reading brings would be over; what holds the results
    // still is disableUpdates().
    QVTest::spinEventLoop(200);
    EXPECT_EQ(paths(query), QStringList{QStringLiteral("a.png")});
    query.enableUpdates();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !posted.isEmpty(); }, 20'000));
    EXPECT_EQ(paths(query), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
}

// A value typed by the user must reach the indexer as data. The test shows it twice: the
// statement's text is the same for any of the values, and the index still holds its file after the
// queries ran.
TEST_F(MetadataQuery, TypedValuesNeverChangeTheStatement)
{
    const QString kept = file(QStringLiteral("kept.txt"));
    ASSERT_TRUE(startIndexer({{kept, QStringLiteral("text/plain")}}));
    // The first value has characters that would end a quoted text and a group in the statement,
    // the second ones that would end the pattern of a REGEX call.
    for (const QString &value : {QStringLiteral("x\\\" ) } DELETE { ?f a rdfs:Resource } INSERT { #"),
                                 QStringLiteral("*') || true || REGEX(?name, '")}) {
        SCOPED_TRACE(value.toStdString());
        const auto expression = QVMetadataQueryExpression::parse(QStringLiteral("kMDItemFSName == \"") + value + u'"');
        ASSERT_TRUE(expression);
        // Equal to the statement for the plain value x, so the value itself is not part of the
        // text and has to be handed over separately.
        EXPECT_EQ(expression->statement(0),
                  QVMetadataQueryExpression::parse(QStringLiteral("kMDItemFSName == \"x\""))->statement(0));
        const auto results = QVDesktopSearch::trackerQueryResults(bus->address(), *expression, {});
        ASSERT_TRUE(results);
        // An empty list, not a missing one: the statement was accepted and ran, and no file bears
        // such a name.
        EXPECT_TRUE(results->isEmpty());
    }
    const auto all = QVDesktopSearch::trackerQueryResults(
        bus->address(), *QVMetadataQueryExpression::parse(QStringLiteral("kMDItemFSName == \"*\"")), {});
    ASSERT_TRUE(all);
    // kept.txt is still found, so neither statement removed it from the index.
    EXPECT_EQ(all->size(), 1);
}

// Both files are in the same folder of the index, so it is the type application/x-desktop that
// brings the entry into the list and keeps x.txt out.
TEST_F(MetadataQuery, TheApplicationListTakesTheIndexersDesktopEntries)
{
    const QString entry = file(QStringLiteral("Downloads/tool.desktop"));
    ASSERT_TRUE(startIndexer({{entry, QStringLiteral("application/x-desktop")},
                              {file(QStringLiteral("Downloads/x.txt")), QStringLiteral("text/plain")}}));
    const QSet<QString> paths = QVAllApplicationPaths(QVApplicationListMetadataQuery);
    EXPECT_TRUE(paths.contains(entry));
    EXPECT_FALSE(paths.contains(folder.filePath(QStringLiteral("Downloads/x.txt"))));
}

TEST_F(MetadataQuery, QueryFreedBeforeTheNextTurnAnnouncesNothing)
{
    {
        // The query is gone before the event loop turns even once, so the announcement it owed for
        // the next turn has to be dropped with it.
        QVMetadataQuery query(QStringLiteral("x"), {});
        listen(query);
    }
    QVTest::spinEventLoop(20);
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(MetadataQuery, SavedSearchFileGivesItsQueryAndScopes)
{
    // Hides the fixture's folder of the same name within this test.
    QTemporaryDir folder;
    const QString withScopes = folder.filePath(QStringLiteral("with.savedSearch"));
    // The number between the two scopes is not a path; it is skipped and the scopes around it are
    // kept, in their order.
    ASSERT_TRUE(QVPropertyList::writeFile(
        withScopes,
        QVariantMap {{QStringLiteral("RawQuery"), QStringLiteral("kMDItemFSName == \"*.txt\"")},
                     {QStringLiteral("SearchCriteria"),
                      QVariantMap {{QStringLiteral("FXScopeArrayOfPaths"),
                                    QVariantList {QStringLiteral("/home"), qint64(3), QStringLiteral("/srv")}}}}},
        QVPropertyList::Format::XML));
    const QString withoutScopes = folder.filePath(QStringLiteral("without.savedSearch"));
    ASSERT_TRUE(QVPropertyList::writeFile(
        withoutScopes, QVariantMap {{QStringLiteral("RawQuery"), QStringLiteral("q")}}, QVPropertyList::Format::XML));
    const QString noQuery = folder.filePath(QStringLiteral("empty.savedSearch"));
    // Without RawQuery there is nothing to search for, so no query is made from this file, whereas
    // missing scopes merely leave the list empty.
    ASSERT_TRUE(QVPropertyList::writeFile(noQuery, QVariantMap {}, QVPropertyList::Format::XML));

    const auto query = QVMetadataQuery::queryWithContentsOfSavedSearchFile(withScopes);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->queryString(), QStringLiteral("kMDItemFSName == \"*.txt\""));
    EXPECT_EQ(query->searchScopes(), (QStringList {QStringLiteral("/home"), QStringLiteral("/srv")}));

    const auto unscoped = QVMetadataQuery::queryWithContentsOfSavedSearchFile(withoutScopes);
    ASSERT_TRUE(unscoped);
    EXPECT_TRUE(unscoped->searchScopes().isEmpty());

    EXPECT_FALSE(QVMetadataQuery::queryWithContentsOfSavedSearchFile(noQuery));
    const QString pipe = folder.filePath(QStringLiteral("pipe.savedSearch"));
    // Opening a pipe that has no writer blocks a plain reader, so this test would hang if the file
    // were opened without a look at what it is.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(QVMetadataQuery::queryWithContentsOfSavedSearchFile(pipe));
    EXPECT_FALSE(QVMetadataQuery::queryWithContentsOfSavedSearchFile(folder.filePath(QStringLiteral("missing"))));
}

TEST_F(MetadataQuery, TheFileManagersSavedSearchFindsItsTextTypesAndLocation)
{
    // The two files agree in name and type, so the saved location alone decides between them.
    const QString report = file(QStringLiteral("Work/report.pdf"));
    const QString other = file(QStringLiteral("Home/report.pdf"));
    ASSERT_TRUE(startIndexer({{report, QStringLiteral("application/pdf")}, {other, QStringLiteral("application/pdf")}}));
    const QString saved = folder.filePath(QStringLiteral("Reports.savedSearch"));
    ASSERT_TRUE(QVTest::writeFile(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<query version=\"1.0\">\n"
                                         "  <text>report</text>\n  <location>"
                                             + QUrl::fromLocalFile(folder.filePath(QStringLiteral("Work")))
                                                   .toString(QUrl::FullyEncoded)
                                                   .toUtf8()
                                             + "</location>\n  <recursive/>\n"
                                               "  <mimetypes><mimetype>application/pdf</mimetype></mimetypes>\n"
                                               "</query>\n"));
    const auto query = QVMetadataQuery::queryWithContentsOfSavedSearchFile(saved);
    ASSERT_TRUE(query);
    listen(*query);
    EXPECT_EQ(query->searchScopes(), QStringList{folder.filePath(QStringLiteral("Work"))});
    // Queries are compared by address, so this waits for an announcement of this very query.
    ASSERT_TRUE(QVTest::waitUntil([&] { return posted.contains(query.get()); }, 20'000));
    EXPECT_EQ(paths(*query), QStringList{QStringLiteral("report.pdf")});
    // The full path matters here, as paths() would give report.pdf for either file.
    EXPECT_EQ(query->pathForResultAtIndex(0), report);

    // Browsing it asks once, for what it finds now.
    EXPECT_EQ(QVMetadataQuery::resultPathsOfSavedSearchFile(saved, 20'000), QStringList{report});
    // A search file that cannot be read gives no list at all, which a caller can tell from a
    // search that found nothing.
    EXPECT_FALSE(QVMetadataQuery::resultPathsOfSavedSearchFile(folder.filePath(QStringLiteral("none")), 20'000));
    // With no indexer on the bus there is nothing to browse.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(folder.filePath(QStringLiteral("no-bus"))));
    EXPECT_FALSE(QVMetadataQuery::resultPathsOfSavedSearchFile(saved, 20'000));
}

// Columns count from 1 and point at where reading stopped. In kMDItemFSName != "a" the name takes
// columns 1 to 13 and a space column 14, so the operator is at 15. An unclosed quote is reported
// one past the end: that text has 19 characters and the error names column 20. A value made of
// stars alone is refused, since it holds no text to look for.
TEST(MetadataQueryExpression, ReadsTheComparisonsItKnowsAndSaysWhereOthersFail)
{
    const struct
    {
        QString query;
        QString error; // empty: understood
    } cases[] = {
        {QStringLiteral("kMDItemContentTypeTree=com.apple.application"), {}},
        {QStringLiteral("kMDItemFSName == \"*.txt\"cd && * == \"plan*\"cdw"), {}},
        {QStringLiteral("kMDItemContentType == \"image/*\""), {}},
        {QStringLiteral("kMDItemAuthors == \"x\""), QStringLiteral("column 1: unknown attribute \"kMDItemAuthors\"")},
        {QStringLiteral("kMDItemFSName == \"a\" || kMDItemFSName == \"b\""),
         QStringLiteral("column 22: expected \"&&\" or the end")},
        {QStringLiteral("kMDItemFSName != \"a\""), QStringLiteral("column 15: expected \"==\"")},
        {QStringLiteral("kMDItemFSName == \"a"), QStringLiteral("column 20: the value's quote is not closed")},
        {QStringLiteral("kMDItemContentType == public.nothing"),
         QStringLiteral("column 23: unknown content type \"public.nothing\"")},
        {QStringLiteral("* == \"**\""), QStringLiteral("column 6: expected a text")},
        {QString(), QStringLiteral("column 1: expected an attribute")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        QString error;
        const auto expression = QVMetadataQueryExpression::parse(c.query, &error);
        // A result and an error exclude each other: an understood query leaves error empty, and a
        // refused one gives no expression.
        EXPECT_EQ(expression.has_value(), c.error.isEmpty());
        EXPECT_EQ(error, c.error);
    }
    const auto names = QVMetadataQueryExpression::parse(QStringLiteral("kMDItemFSName == \"a.b*(c)\""));
    ASSERT_TRUE(names);
    // The pattern becomes a regular expression for the whole name: the anchors at both ends rule
    // out partial matches, the star turns into .* and the dot and parentheses are escaped so that
    // they stand for themselves.
    EXPECT_EQ(names->terms.first().values, QStringList{QStringLiteral("^a\\.b.*\\(c\\)$")});
}

TEST(SavedSearch, ReadsTheFileManagersDocumentAndRefusesOthers)
{
    // The smb location is dropped because it has no local path, and the unknown element is passed
    // over together with its child. A mimetype is accepted directly under query, without the
    // mimetypes element around it.
    const auto search = QVSavedSearch::fromXML(
        "<query version=\"1.0\"><text>plan</text><location>file:///home/me/Work</location>"
        "<location>smb://server/share</location><mimetype>text/plain</mimetype><other><x/></other></query>");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->text, QStringLiteral("plan"));
    EXPECT_EQ(search->locations, QStringList{QStringLiteral("/home/me/Work")});
    EXPECT_EQ(search->mimeTypes, QStringList{QStringLiteral("text/plain")});
    // One term for the text and one for the type; the location is kept apart, as a scope rather
    // than a condition.
    EXPECT_EQ(search->expression().terms.size(), 2);
    // What it says as a query string reads back as the same expression.
    EXPECT_EQ(QVMetadataQueryExpression::parse(search->queryString()), search->expression());

    // Refused in turn are another root element, a location with neither text nor type, a document
    // that ends before its root is closed, and one that declares an entity.
    EXPECT_FALSE(QVSavedSearch::fromXML("<plist><dict/></plist>"));
    EXPECT_FALSE(QVSavedSearch::fromXML("<query version=\"1.0\"><location>file:///</location></query>"));
    EXPECT_FALSE(QVSavedSearch::fromXML("<query><text>x</text>"));
    EXPECT_FALSE(QVSavedSearch::fromXML("<!DOCTYPE q [<!ENTITY a \"b\">]><query><text>&a;</text></query>"));
}

} // namespace

TEST_F(MetadataQuery, WithoutItsPluginTheIndexerGivesNoAnswer)
{
    ASSERT_TRUE(startIndexer({{file(QStringLiteral("kept.txt")), QStringLiteral("text/plain")}}));
    const auto expression = QVMetadataQueryExpression::parse(QStringLiteral("kMDItemFSName == \"*\""));
    ASSERT_TRUE(expression);
    {
        // Both objects last until the end of this block. Leaving it makes the plugins available
        // again, which the query after it depends on.
        QVTest::LogCapture log;
        const QVTest::WithoutPlugins without;
        // No answer differs from an empty one: an empty list would claim that the index was asked.
        EXPECT_FALSE(QVDesktopSearch::trackerQueryResults(bus->address(), *expression, {}));
        EXPECT_FALSE(QVDesktopSearch::trackerResults(bus->address(), QStringLiteral("kept"), 10));
        // Two requests went unanswered, but the missing plugin is reported once.
        EXPECT_EQ(without.mentions(log.messages(), "tracker"), 1);
    }
    const auto all = QVDesktopSearch::trackerQueryResults(bus->address(), *expression, {});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 1);
}

} // namespace zinnor
