/*
 * Runs the desktop file search from typed text to list rows, against index programs and a file
 * indexer that the tests set up themselves. The fixture narrows PATH to a temporary folder and
 * points the session bus at a socket that does not exist, so a search finds just what the test has
 * put in place before it. Scripts written by install() record their arguments and print a prepared
 * answer, while FileIndexer serves described files on a private bus. search() sends a text through
 * the input handler and waits until the list reports a change. Other tests address the handler,
 * the mail item or QVDesktopSearch directly, for selection, mail subtitles and dropped searches.
 */
#include "EmptyItemStore.h"
#include "PrivateBus.h"
#include "QVDesktopSearch.h"
#include "QVMailHeaders.h"
#include "QVUserDefaults.h"
#include "QVZRAsynchronousSpotlightTextInputHandler.h"
#include "QVZRInfoItem.h"
#include "QVZRItemListManager.h"
#include "QVZRSpotlightItem.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A file as the desktop's file indexer records it: the file, and the
// document or message that it stores.
struct IndexedFile
{
    // Absolute, since it is turned into a file URL that identifies the file in the index.
    QString path;
    // The time the index reports, independent of the file's own time on disk. The tests give both
    // the same number of days.
    QDateTime modified;
    // The MIME type. It tells messages and applications apart from ordinary files.
    QString type;
    // Left out of the update when empty, as is the text below, so the index then holds no such
    // property at all.
    QString title;
    QString text;
    // The senders: names and addresses.
    QList<std::pair<QString, QString>> authors;
};

// The indexer's update that records the files.
QByteArray indexUpdate(const QList<IndexedFile> &files)
{
    // Statements about the file and about its content go to two different graphs, so they are
    // collected apart and put together at the end.
    QByteArray fileGraph;
    QByteArray documentGraph;
    int number = 0;
    for (const IndexedFile &file : files) {
        // The encoded URL serves as the file's identifier, as its nie:url value and as the target
        // of nie:isStoredAs. All three must be spelled alike for the two graphs to connect.
        const QByteArray uri = QUrl::fromLocalFile(file.path).toString(QUrl::FullyEncoded).toUtf8();
        // Counted up first, so the first file's content is urn:test:content:1. A number of its own
        // keeps the contents of two files apart.
        const QByteArray content = "<urn:test:content:" + QByteArray::number(++number) + '>';
        fileGraph += '<' + uri + "> a nfo:FileDataObject ; nie:url \"" + uri + "\" ; nfo:fileName \""
            + QFileInfo(file.path).fileName().toUtf8() + "\" ; nfo:fileLastModified \""
            + file.modified.toUTC().toString(Qt::ISODate).toUtf8() + "\" ; nie:interpretedAs " + content + " .\n";
        // The statement is left open here; the optional properties follow, each introduced by a
        // semicolon.
        documentGraph
            += content + " a nfo:Document ; nie:isStoredAs <" + uri + "> ; nie:mimeType \"" + file.type.toUtf8() + '"';
        // Title, text and names are put between the quotes as they are, so test data must not
        // contain quotes, backslashes or line breaks.
        if (!file.title.isEmpty())
            documentGraph += " ; nie:title \"" + file.title.toUtf8() + '"';
        if (!file.text.isEmpty())
            documentGraph += " ; nie:plainTextContent \"" + file.text.toUtf8() + '"';
        // Adds one creator per sender, with the address nested in the contact, so a name and its
        // address stay together.
        for (const auto &[author, address] : file.authors)
            documentGraph += " ; nco:creator [ a nco:Contact ; nco:fullname \"" + author.toUtf8()
                + "\" ; nco:hasEmailAddress [ a nco:EmailAddress ; nco:emailAddress \"" + address.toUtf8() + "\" ] ]";
        // Closes the statement that was left open above, whether or not an optional property was
        // added.
        documentGraph += " .\n";
    }
    return "INSERT DATA {\nGRAPH tracker:FileSystem {\n" + fileGraph + "}\nGRAPH tracker:Documents {\n" + documentGraph
        + "}\n}\n";
}

// The desktop's file indexer serving the files on a bus of the test's own:
// running once made, or, when startable, started by the bus on the first
// search.
class FileIndexer
{
public:
    // writeFiles() runs while m_bus is being initialized, so it may use m_services, which is
    // declared earlier, but not m_indexer or m_ready.
    explicit FileIndexer(const QList<IndexedFile> &files, bool startable = false)
        : m_bus(writeFiles(files, startable))
    {
        // No process is started in this mode. Ready then means that the bus is up, not that the
        // indexer runs.
        if (startable) {
            m_ready = m_bus.isValid();
            return;
        }
        if (!m_bus.isValid())
            return;
        // Error output is merged in, so the message of a failed start shows what the program
        // printed.
        m_indexer.setProcessChannelMode(QProcess::MergedChannels);
        m_indexer.start(QVTest::trackerFixtureProgram(), {m_bus.address(), updatePath()});
        QByteArray output;
        // The constructor returns when the program has printed its ready line or the wait has
        // failed, so a search cannot come too early.
        m_ready = QVTest::waitForOutput(m_indexer, output, "ready\n");
        EXPECT_TRUE(m_ready) << output.toStdString();
    }
    ~FileIndexer()
    {
        // The end of its input asks the program to finish. It gets 30 seconds before it is
        // stopped; without a running process nothing is waited for.
        m_indexer.closeWriteChannel();
        if (m_indexer.state() != QProcess::NotRunning && !m_indexer.waitForFinished(30'000))
            QVTest::stopProgram(m_indexer);
    }

    bool isReady() const { return m_ready; }
    QString address() const { return m_bus.address(); }

private:
    // Used while the bus is still being initialized, so it may rely on m_services alone.
    QString updatePath() const { return m_services.filePath(u"update.rq"_qs); }
    // The update, and the service that the bus starts: in place before the
    // bus reads its service folder. The folder, when the bus starts it.
    QString writeFiles(const QList<IndexedFile> &files, bool startable)
    {
        QVTest::writeFile(updatePath(), indexUpdate(files));
        // Without a service file the bus gets an empty folder name; the program is started by the
        // constructor instead.
        if (!startable)
            return QString();
        // The name has to be the one the searches call, since the bus starts the program on a call
        // to it. A "-" takes the place of the bus address that the constructor would pass.
        QVTest::writeFile(m_services.filePath(u"indexer.service"_qs),
                          "[D-BUS Service]\nName=org.freedesktop.Tracker3.Miner.Files\nExec="
                              + QFile::encodeName(QVTest::trackerFixtureProgram()) + " - "
                              + QFile::encodeName(updatePath()) + '\n');
        return m_services.path();
    }

    // Must stay ahead of m_bus: members are initialized in this order, and the bus needs the
    // folder filled. On destruction the order reverses, so the folder goes last.
    QTemporaryDir m_services;
    PrivateBus m_bus;
    QProcess m_indexer;
    bool m_ready = false;
};

// Index programs of the test's own on a PATH that holds nothing else: each
// writes its arguments (NUL-separated) beside itself and prints its answer.
class DesktopSearch : public ::testing::Test
{
protected:
    // Runs before each test and removes what could lead a search to the real desktop: programs,
    // bus, row limit and Baloo index.
    void SetUp() override
    {
        // Kept for TearDown(), and for starting a bus, whose program lies on the real PATH.
        m_path = qEnvironmentVariable("PATH");
        qputenv("PATH", programs.path().toLocal8Bit());
        // No desktop file indexer but the test's own.
        m_busAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // An address that nothing listens on. Removing the variable instead could let the bus
        // library look for a default bus.
        useBus(u"unix:path="_qs + programs.filePath(u"no-bus"_qs));
        // Drops a limit left in the defaults, so the tests start from the built-in one.
        QVUserDefaults::standardUserDefaults().removeObjectForKey(u"MaxSpotlightSearchResultItems"_qs);
        QDir(baloIndexFolder()).removeRecursively();
    }
    // Also runs after a failed ASSERT, so the environment of the process and the stored limit do
    // not leak into the next test.
    void TearDown() override
    {
        qputenv("PATH", m_path.toLocal8Bit());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(u"MaxSpotlightSearchResultItems"_qs);
        QDir(baloIndexFolder()).removeRecursively();
    }

    // The indexer on a bus of its own, which the searches then use. The bus
    // is the system's program, outside the test's PATH.
    std::unique_ptr<FileIndexer> startIndexer(const QList<IndexedFile> &files, bool startable = false)
    {
        // The real PATH is needed just while the bus and the indexer start. It is narrowed again
        // straight after, before any search runs.
        qputenv("PATH", m_path.toLocal8Bit());
        auto indexer = std::make_unique<FileIndexer>(files, startable);
        qputenv("PATH", programs.path().toLocal8Bit());
        // When the start failed, the address stays at the dead socket. Callers check isReady()
        // first.
        if (indexer->isReady())
            useBus(indexer->address());
        // The caller has to hold the pointer for as long as it searches, because its destruction
        // ends the indexer and the bus.
        return indexer;
    }

    // A bus on which the file indexer's name answers every call with an
    // error, which the searches then use.
    std::unique_ptr<PrivateBus> startFailingIndexer()
    {
        qputenv("PATH", m_path.toLocal8Bit());
        auto bus = std::make_unique<PrivateBus>();
        qputenv("PATH", programs.path().toLocal8Bit());
        // A null pointer tells the test that the setup failed, so it can stop with an ASSERT.
        if (!bus->isValid())
            return nullptr;
        // The name without any object: each call is refused.
        QDBusConnection connection = bus->connect(u"zinnor-test-indexer"_qs);
        // Owning the name makes the indexer look present, while no object is registered that could
        // answer a call.
        if (!connection.registerService(u"org.freedesktop.Tracker3.Miner.Files"_qs))
            return nullptr;
        useBus(bus->address());
        return bus;
    }

    static void useBus(const QString &address) { qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8()); }

    // SetUp() and TearDown() delete this folder with its contents, so XDG_DATA_HOME must point to
    // a place that belongs to the test run.
    static QString baloIndexFolder() { return qEnvironmentVariable("XDG_DATA_HOME") + u"/baloo"_qs; }

    // A program printing the answer (a file's bytes).
    void install(const QString &name, const QByteArray &answer)
    {
        // The answer lies in a file beside the script, so that zero bytes and line breaks reach
        // the output unchanged and need no shell quoting.
        const QString script = programs.filePath(name);
        const QString answerFile = script + u".answer"_qs;
        QVTest::writeFile(answerFile, answer);
        // The script calls /bin/cat by its full path, because the PATH it inherits holds nothing
        // but the test's programs. printf is built into the shell. The arguments file is
        // overwritten on each run and shows the last call.
        QVTest::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                                      + QFile::encodeName(script) + ".args'\n/bin/cat '" + QFile::encodeName(answerFile)
                                      + "'\n");
        // The script must be executable to be found and started through PATH.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList argumentsOf(const QString &name) const
    {
        // A zero byte follows each argument, the last one too. "-l" and "rep" thus split into
        // three parts, of which the last is empty and is removed below.
        QStringList arguments = QString::fromUtf8(QVTest::readFile(programs.filePath(name) + u".args"_qs)).split(QChar(0));
        arguments.removeLast();
        return arguments;
    }

    // A file of the user's, last changed the given number of days ago.
    QString userFile(const QString &name, int daysAgo)
    {
        // Placed in a folder apart from the programs, so user files do not turn up on PATH.
        const QString path = files.filePath(name);
        QVTest::writeFile(path, "x");
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        // Set after the content was written, as writing would move the time to now. The tests rely
        // on it for the newest-first order.
        file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-daysAgo), QFileDevice::FileModificationTime);
        return path;
    }

    // The rows the live search shows for the text, once it has answered.
    QStringList search(const QString &text)
    {
        // A new handler and list for each call, so rows of an earlier search cannot be taken for
        // the answer.
        QVZRAsynchronousSpotlightTextInputHandler handler;
        auto list = std::make_shared<QVZRItemListManager>();
        handler.setItemListManager(list);
        bool answered = false;
        // Ends the connection when the function returns. The announcer is shared and lives on, and
        // without this a later change would write to a variable that is gone. Declared after
        // answered, it is destroyed before it.
        QObject context;
        QObject::connect(&QVZRItemListManager::announcements(),
                         &QVZRItemListAnnouncements::focusedItemListContentDidChange, &context,
                         [&answered, shown = list.get()](const QVZRItemListManager *changed) {
                             // The announcer reports changes of all lists; those of other lists
                             // are ignored.
                             if (changed == shown)
                                 answered = true;
                         });
        // Comes after the connection, so a change announced during the call itself is seen too.
        handler.textInputDidChange(text);
        // On a timeout the test is marked as failed, and the rows present at that moment are still
        // returned.
        EXPECT_TRUE(QVTest::waitUntil([&] { return answered; }));
        QStringList rows;
        for (const auto &item : list->items())
            rows.append(item->itemListTitleForDisplayContext(nullptr, 0));
        return rows;
    }

    // Installed for the whole test, as a member that exists before SetUp() runs.
    EmptyItemStoreInstalled store;
    QTemporaryDir programs;
    QTemporaryDir files;

private:
    QString m_path;
    QByteArray m_busAddress;
};


} // namespace

// With Baloo present the name database is left aside, and the answer is filtered and sorted before
// it is shown.
TEST_F(DesktopSearch, BalooAnswersWithTheUsersFilesNewestFirst)
{
    // SetUp() removed the folder, so the index has to be created again in addition to the search
    // program.
    QDir().mkpath(baloIndexFolder() + u"/index"_qs);
    const QString cached = qEnvironmentVariable("XDG_CACHE_HOME") + u"/x/report.log"_qs;
    QVTest::writeFile(cached, "x");
    // The files come out of order, 9, 1 and 5 days old, mixed with a file from the cache folder
    // and a closing line that is no path. The rows must be the three user files, sorted by age.
    const QString answer = userFile(u"report-old.txt"_qs, 9) + u'\n' + cached + u'\n' + userFile(u"report.pdf"_qs, 1)
                           + u'\n' + userFile(u"report-mid.txt"_qs, 5) + u"\nElapsed: 0.4 msecs\n"_qs;
    install(u"baloosearch"_qs, answer.toUtf8());
    install(u"plocate"_qs, QByteArray());
    EXPECT_EQ(QVDesktopSearch::availableIndex(), QVDesktopSearch::Index::baloo);

    EXPECT_EQ(search(u"rep"_qs), (QStringList{u"report.pdf"_qs, u"report-mid.txt"_qs, u"report-old.txt"_qs}));
    // The "--" ends the options, so a typed text that begins with a dash is still taken as text.
    EXPECT_EQ(argumentsOf(u"baloosearch"_qs), (QStringList{u"-l"_qs, u"256"_qs, u"--"_qs, u"rep"_qs}));

    // The limit applies after sorting: of the three files the two newest remain.
    QVUserDefaults::standardUserDefaults().setInteger(2, u"MaxSpotlightSearchResultItems"_qs);
    EXPECT_EQ(search(u"rep"_qs), (QStringList{u"report.pdf"_qs, u"report-mid.txt"_qs}));
}

// plocate reports matches anywhere in a name, and the search then keeps those where the text
// begins a word.
TEST_F(DesktopSearch, TheNameDatabaseAnswersWithoutAnIndexKeepingWordStarts)
{
    // A line break in the name shows why the output is separated by zero bytes: split at lines,
    // this path would fall apart.
    const QString odd = userFile(u"report\nnew.pdf"_qs, 1);
    const QByteArray answer = QFile::encodeName(odd) + '\0' + QFile::encodeName(userFile(u"prep.txt"_qs, 1)) + '\0'
                              + QFile::encodeName(userFile(u"old_rep.txt"_qs, 2)) + '\0';
    install(u"plocate"_qs, answer);
    // "prep.txt" contains the text but not at the start of a word and is dropped. In "old_rep.txt"
    // the underscore counts as a boundary.
    EXPECT_EQ(search(u"rep"_qs), (QStringList{u"report\nnew.pdf"_qs, u"old_rep.txt"_qs}));
    EXPECT_EQ(argumentsOf(u"plocate"_qs),
              (QStringList{u"-i"_qs, u"-0"_qs, u"-l"_qs, u"256"_qs, u"--"_qs, u"rep"_qs}));
}

// The user gets an explaining row instead of an empty list, which would look like a search without
// hits.
TEST_F(DesktopSearch, WithoutAnIndexAnInformationRowSaysSo)
{
    EXPECT_EQ(QVDesktopSearch::availableIndex(), QVDesktopSearch::Index::none);
    EXPECT_EQ(search(u"rep"_qs), QStringList{u"No desktop search index is available"_qs});
}

// Hits are full results and not suggestions, and Tab returns the selected one.
TEST_F(DesktopSearch, TheHitsAreTheResultAndTabTakesTheFirst)
{
    install(u"plocate"_qs, QFile::encodeName(userFile(u"report.pdf"_qs, 1)) + '\0'
                               + QFile::encodeName(userFile(u"report.txt"_qs, 2)) + '\0');
    QVZRAsynchronousSpotlightTextInputHandler handler;
    auto list = std::make_shared<QVZRItemListManager>();
    handler.setItemListManager(list);
    // Before any input there is no item for Tab to take.
    EXPECT_FALSE(handler.handleTabKeyEvent());
    handler.textInputDidChange(u"rep"_qs);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !handler.isAsynchronousOperationInProgress(); }));
    ASSERT_EQ(list->items().size(), 2);
    EXPECT_FALSE(list->isShowingTextInputSuggestions());
    // The first hit is selected without any action, which is why Tab returns it below.
    EXPECT_EQ(list->indexOfSelectedItem(), 0);
    const auto tabbed = handler.handleTabKeyEvent();
    ASSERT_TRUE(tabbed);
    EXPECT_EQ(tabbed->itemListTitleForDisplayContext(nullptr, 0), u"report.pdf"_qs);
    // After the selection has moved, Tab follows it and does not stay with the first row.
    list->selectItemAtIndex(1);
    EXPECT_EQ(handler.handleTabKeyEvent(), list->items().at(1));
}

// Clearing the text is handled without a search.
TEST_F(DesktopSearch, AnEmptyTextEmptiesTheListAtOnce)
{
    QVZRAsynchronousSpotlightTextInputHandler handler;
    auto list = std::make_shared<QVZRItemListManager>();
    handler.setItemListManager(list);
    list->setTextInputSuggestions({QVZRInfoItem::infoItemWithString(u"old"_qs, QString())}, true);
    handler.textInputDidChange(QString());
    // Checked with no waiting in between, so the old suggestion must be gone when
    // textInputDidChange() returns.
    EXPECT_TRUE(list->items().isEmpty());
    EXPECT_FALSE(handler.isAsynchronousOperationInProgress());
}

// Files in system and configuration folders are not the user's, but a desktop entry counts even
// there.
TEST_F(DesktopSearch, ApplicationsCountWhereverTheyLie)
{
    // The last row guards the folder comparison: "/etcetera" begins with the letters of "/etc" but
    // is a different folder, so its file counts.
    const struct
    {
        QString path;
        QString type;
        bool userFile;
    } cases[] = {
        {u"/usr/share/applications/org.example.App.desktop"_qs, u"application/x-desktop"_qs, true},
        {u"/usr/share/doc/report.txt"_qs, u"text/plain"_qs, false},
        {qEnvironmentVariable("XDG_CONFIG_HOME") + u"/report.conf"_qs, u"text/plain"_qs, false},
        {QDir::homePath() + u"/Documents/report.txt"_qs, u"text/plain"_qs, true},
        {u"/etcetera/report.txt"_qs, u"text/plain"_qs, true},
    };
    for (const auto &c : cases) {
        // The same kind of map that a search delivers for a hit; path and content type are enough
        // for the decision.
        const QVariantMap result{{u"kMDItemPath"_qs, c.path}, {QVMetadataItemContentTypeAttribute, c.type}};
        EXPECT_EQ(QVZRAsynchronousSpotlightTextInputHandler::isUserFileItem(result), c.userFile)
            << c.path.toStdString();
    }
}

// Subject and correspondents come from the message's headers when the index gave none, and from
// the index values when they are present, even if empty.
TEST_F(DesktopSearch, AMailMessageShowsItsSubjectAndCorrespondents)
{
    const QString path = files.filePath(u"message.eml"_qs);
    // Covers the difficult forms: a recipient list folded onto a second line, a subject in two
    // encoded words whose separating blank must vanish, and a line in the body that looks like a
    // header.
    QVTest::writeFile(path, "From: \"Ann Example\" <ann@example.org>\r\n"
                            "To: Bob <bob@example.org>,\r\n carol@example.org\r\n"
                            "Subject: =?utf-8?Q?Caf=C3=A9?= =?utf-8?B?IG1lbnU=?=\r\n"
                            "\r\n"
                            "Subject: not a header\r\n");
    const QVariantMap mail{{u"kMDItemPath"_qs, path}, {QVMetadataItemContentTypeAttribute, u"message/rfc822"_qs}};
    const auto fromHeaders = QVZRSpotlightItem::itemWithMetadataItem(mail);
    EXPECT_EQ(fromHeaders->itemListTitleForDisplayContext(nullptr, 0), u"Café menu"_qs);
    // A correspondent is shown by name, or by address when there is no name, as with carol.
    EXPECT_EQ(fromHeaders->itemListSubtitleForDisplayContext(nullptr, nullptr),
              u"From: Ann Example To: Bob, carol@example.org"_qs);

    // Adds index values to the same message. Now the headers must no longer show through.
    QVariantMap indexed = mail;
    indexed.insert(QVMetadataItemSubjectAttribute, QString());
    indexed.insert(QVMetadataItemAuthorsAttribute, QStringList{u"Ann"_qs});
    indexed.insert(QVMetadataItemRecipientsAttribute, QStringList());
    indexed.insert(QVMetadataItemAuthorEmailAddressesAttribute, QStringList{u"ann@example.org"_qs});
    indexed.insert(QVMetadataItemRecipientEmailAddressesAttribute, QStringList{u"me@example.org"_qs});
    const auto item = QVZRSpotlightItem::itemWithMetadataItem(indexed);
    // The empty subject from the index leads to the placeholder and not to the subject in the
    // file.
    EXPECT_EQ(item->itemListTitleForDisplayContext(nullptr, 0), u"(No Subject)"_qs);
    const struct
    {
        // The user's own addresses, which decide what the subtitle leaves out. As the sender, the
        // user becomes "Me" because no recipient name is known; as a recipient, the "To" part is
        // dropped. The address in other letter case does not match, so the last row reads like the
        // first.
        QStringList mine;
        QString subtitle;
    } cases[] = {
        {{}, u"From: Ann To: ?"_qs},
        {{u"ann@example.org"_qs}, u"From: Me"_qs},
        {{u"me@example.org"_qs}, u"From: Ann"_qs},
        {{u"ME@example.org"_qs}, u"From: Ann To: ?"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(item->emailSubtitle(c.mine), c.subtitle) << c.mine.join(u' ').toStdString();

    // Without a path no item is made, whatever else the metadata holds.
    EXPECT_FALSE(QVZRSpotlightItem::itemWithMetadataItem({{QVMetadataItemDisplayNameAttribute, u"x"_qs}}));
}

namespace {

// Gives the index the same age that userFile() gives the file on disk.
QDateTime daysAgo(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(-days);
}

} // namespace

// The indexer takes precedence over the index programs, and its hits pass through the same filter
// and order.
TEST_F(DesktopSearch, TheFileIndexerAnswersWithTheUsersFilesNewestFirst)
{
    const QString cached = qEnvironmentVariable("XDG_CACHE_HOME") + u"/x/report.log"_qs;
    QVTest::writeFile(cached, "x");
    // Lies outside the usual application folders. It still counts, and its row shows the name from
    // the desktop entry and not the file name.
    const QString application = qEnvironmentVariable("XDG_DATA_HOME") + u"/test-apps/org.example.Reporter.desktop"_qs;
    QVTest::writeFile(application, "[Desktop Entry]\nType=Application\nName=Reporter\nExec=true\n");
    // Deliberately unsorted. "notes.txt" can be found by its text alone, through "reply";
    // "summary.txt" matches nowhere and must be missing from the rows.
    const auto indexer = startIndexer({
        {.path = userFile(u"report-old.txt"_qs, 9), .modified = daysAgo(9), .type = u"text/plain"_qs},
        {.path = cached, .modified = daysAgo(0), .type = u"text/plain"_qs},
        {.path = userFile(u"report.pdf"_qs, 1), .modified = daysAgo(1), .type = u"application/pdf"_qs},
        {.path = userFile(u"notes.txt"_qs, 3),
         .modified = daysAgo(3),
         .type = u"text/plain"_qs,
         .text = u"see the reply from Bob"_qs},
        {.path = application, .modified = daysAgo(2), .type = u"application/x-desktop"_qs},
        {.path = userFile(u"report-mid.txt"_qs, 5), .modified = daysAgo(5), .type = u"text/plain"_qs},
        {.path = userFile(u"summary.txt"_qs, 1), .modified = daysAgo(1), .type = u"text/plain"_qs},
    });
    ASSERT_TRUE(indexer->isReady());
    // An index program too: the indexer comes first.
    QDir().mkpath(baloIndexFolder() + u"/index"_qs);
    // Would answer with nothing. It is there to show that it is not asked.
    install(u"baloosearch"_qs, QByteArray());
    EXPECT_EQ(QVDesktopSearch::availableIndex(), QVDesktopSearch::Index::tracker);

    EXPECT_EQ(
        search(u"rep"_qs),
        (QStringList{u"report.pdf"_qs, u"Reporter"_qs, u"notes.txt"_qs, u"report-mid.txt"_qs, u"report-old.txt"_qs}));
    // The script writes this file whenever it runs, so its absence proves that it was not started.
    EXPECT_FALSE(QFile::exists(programs.filePath(u"baloosearch.args"_qs)));

    // Cuts the five hits to the three newest, aged 1, 2 and 3 days.
    QVUserDefaults::standardUserDefaults().setInteger(3, u"MaxSpotlightSearchResultItems"_qs);
    EXPECT_EQ(search(u"rep"_qs), (QStringList{u"report.pdf"_qs, u"Reporter"_qs, u"notes.txt"_qs}));
}

// Quotes, braces and search operators in the typed text must stay text and not become part of the
// query.
TEST_F(DesktopSearch, TheTypedTextReachesTheFileIndexerOnlyAsText)
{
    const auto indexer = startIndexer(
        {{.path = userFile(u"report.pdf"_qs, 1), .modified = daysAgo(1), .type = u"application/pdf"_qs}});
    ASSERT_TRUE(indexer->isReady());
    // An answer that is empty, not an information row, is the indexer's.
    for (const QString &text : {u"x\" } DELETE {"_qs, u"x\" } DELETE { ?f a rdfs:Resource } INSERT {"_qs,
                                u"rep\" OR \"x"_qs, u"\""_qs, u"NEAR(rep"_qs})
        EXPECT_EQ(search(text), QStringList()) << text.toStdString();
    // The normal searches come last: had one of the texts above deleted the entry, they would find
    // nothing.
    EXPECT_EQ(search(u"rep"_qs), QStringList{u"report.pdf"_qs});
    // The indexer's matching does not depend on letter case.
    EXPECT_EQ(search(u"REPORT"_qs), QStringList{u"report.pdf"_qs});
}

TEST_F(DesktopSearch, AnEmptyTextFindsNothingInTheFileIndexer)
{
    const auto indexer = startIndexer(
        {{.path = userFile(u"report.pdf"_qs, 1), .modified = daysAgo(1), .type = u"application/pdf"_qs}});
    ASSERT_TRUE(indexer->isReady());
    // A null text and one of blanks alone must behave alike.
    for (const QString &text : {QString(), u"  "_qs}) {
        QVDesktopSearch search;
        // Stays unset until the signal arrives, which tells an empty answer from none at all.
        std::optional<QList<QVariantMap>> answer;
        bool indexAvailable = false;
        QObject::connect(&search, &QVDesktopSearch::finished, [&](const QList<QVariantMap> &results, bool available) {
            answer = results;
            indexAvailable = available;
        });
        search.start(text, 10);
        ASSERT_TRUE(QVTest::waitUntil([&] { return answer.has_value(); }));
        EXPECT_TRUE(answer->isEmpty());
        // The index is reported as available: finding nothing is not the same as having no index.
        EXPECT_TRUE(indexAvailable);
    }
}

TEST_F(DesktopSearch, TheBusStartsTheFileIndexerWhenAsked)
{
    // With the last argument set, the indexer is left for the bus to start from its service file.
    const auto indexer = startIndexer(
        {{.path = userFile(u"report.pdf"_qs, 1), .modified = daysAgo(1), .type = u"application/pdf"_qs}}, true);
    ASSERT_TRUE(indexer->isReady());
    // The index counts as available before the first search has been made; it need not have been
    // started by the test.
    EXPECT_EQ(QVDesktopSearch::availableIndex(), QVDesktopSearch::Index::tracker);
    EXPECT_EQ(search(u"rep"_qs), QStringList{u"report.pdf"_qs});
}

// Presence of the indexer's name decides which index is tried first, and an error from it moves
// the search on to the next one.
TEST_F(DesktopSearch, AFailingFileIndexerLeavesTheSearchToTheNextIndex)
{
    // Held until the end of the test, because the bus goes away with it.
    const auto bus = startFailingIndexer();
    ASSERT_TRUE(bus);
    EXPECT_EQ(QVDesktopSearch::availableIndex(), QVDesktopSearch::Index::tracker);
    install(u"plocate"_qs, QFile::encodeName(userFile(u"report.pdf"_qs, 1)) + '\0');
    // Begins capturing just before the search, so the count below covers this search alone.
    QVTest::LogCapture log;
    EXPECT_EQ(search(u"rep"_qs), QStringList{u"report.pdf"_qs});
    EXPECT_EQ(argumentsOf(u"plocate"_qs),
              (QStringList{u"-i"_qs, u"-0"_qs, u"-l"_qs, u"256"_qs, u"--"_qs, u"rep"_qs}));
    const QStringList messages = log.messages();
    // The failure is reported exactly once, neither silently nor repeatedly.
    EXPECT_EQ(std::ranges::count_if(messages,
                                    [](const QString &message) {
                                        return message.startsWith(u"The file indexer did not answer the search: "_qs);
                                    }),
              1)
        << messages.join(u'\n').toStdString();
}

// Values are combined per property: what the index lacks is read from the file.
TEST_F(DesktopSearch, AMailMessageTakesWhatTheFileIndexerHoldsAndTheRestFromItsHeaders)
{
    const QString path = files.filePath(u"message.eml"_qs);
    // Sender and subject differ from the indexed ones, so the rows show which source was used.
    QVTest::writeFile(path,
                      "From: Zed <zed@example.org>\r\nTo: Bob <bob@example.org>\r\nSubject: From the headers\r\n\r\n");
    const auto indexer
        = startIndexer({{.path = path,
                         .modified = daysAgo(1),
                         .type = u"message/rfc822"_qs,
                         .title = u"Report due"_qs,
                         .authors = {{u"Ann"_qs, u"ann@example.org"_qs}, {u"Cy"_qs, u"cy@example.org"_qs}}}});
    ASSERT_TRUE(indexer->isReady());

    QVZRAsynchronousSpotlightTextInputHandler handler;
    auto list = std::make_shared<QVZRItemListManager>();
    handler.setItemListManager(list);
    // The word matches the indexed title; it occurs neither in the file's name nor in its headers.
    handler.textInputDidChange(u"report"_qs);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !handler.isAsynchronousOperationInProgress(); }));
    ASSERT_EQ(list->items().size(), 1);
    const auto item = list->items().first();
    EXPECT_EQ(item->itemListTitleForDisplayContext(nullptr, 0), u"Report due"_qs);
    // Both senders come from the index, while the recipient, which the index does not hold, comes
    // from the header.
    EXPECT_EQ(item->itemListSubtitleForDisplayContext(nullptr, nullptr), u"From: Ann, Cy To: Bob"_qs);
    // emailSubtitle() is called on the concrete type, since the list hands out its general item.
    auto spotlightItem = std::dynamic_pointer_cast<QVZRSpotlightItem>(item);
    ASSERT_TRUE(spotlightItem);
    // One own address among several senders is enough to leave out the "From" part; with a known
    // recipient the "To" part stands alone.
    EXPECT_EQ(spotlightItem->emailSubtitle({u"cy@example.org"_qs}), u"To: Bob"_qs);
}

// A new start or a stop drops the search before it, whose answer must not appear later.
TEST_F(DesktopSearch, OnlyTheLastSearchStartedAnswers)
{
    const auto indexer = startIndexer({
        {.path = userFile(u"report.pdf"_qs, 1), .modified = daysAgo(1), .type = u"application/pdf"_qs},
        {.path = userFile(u"summary.txt"_qs, 2), .modified = daysAgo(2), .type = u"text/plain"_qs},
    });
    ASSERT_TRUE(indexer->isReady());
    QVDesktopSearch search;
    QStringList answers;
    // Each answer becomes one string of file names, so the list shows how many answers came, in
    // what order and for which text.
    QObject::connect(&search, &QVDesktopSearch::finished, [&](const QList<QVariantMap> &results, bool) {
        QStringList names;
        for (const QVariantMap &result : results)
            names.append(result.value(QVMetadataItemDisplayNameAttribute).toString());
        answers.append(names.join(u','));
    });
    // Replaced at once by the next line, before it can answer.
    search.start(u"rep"_qs, 10);
    search.start(u"sum"_qs, 10);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !answers.isEmpty(); }));
    // Ended by stop() right away; it must not answer, and isRunning() must be false immediately.
    search.start(u"rep"_qs, 10);
    search.stop();
    EXPECT_FALSE(search.isRunning());
    search.start(u"report"_qs, 10);
    ASSERT_TRUE(QVTest::waitUntil([&] { return answers.size() >= 2; }));
    // One more search: a late answer of a dropped one would show among these.
    search.start(u"summary"_qs, 10);
    ASSERT_TRUE(QVTest::waitUntil([&] { return answers.size() >= 3; }));
    // Five searches were started and three may answer: the second, the fourth and the fifth.
    EXPECT_EQ(answers, (QStringList{u"summary.txt"_qs, u"report.pdf"_qs, u"summary.txt"_qs}));
}

} // namespace zinnor
