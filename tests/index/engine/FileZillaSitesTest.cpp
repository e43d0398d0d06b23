// The file-transfer client's saved sites: the Site Manager file read into
// sites (locator, name, URL), the scan of the rule, opening a site in the
// client, and when the rule joins a new configuration.
#include "DesktopFixtures.h"
#include "EngineTestSupport.h"
#include "FakePrograms.h"
#include "QVOutsideXmlReader.h"
#include "QVPathExtensions.h"
#include "QVZRAlertItem.h"
#include "QVZRCyberduckBookmarkItem.h"
#include "QVZRCyberduckRule.h"
#include "QVZRCyberduckScanner.h"
#include "QVZRInfoItem.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace zinnor {

namespace {

// A marker in the password and account elements: it must reach nothing.
constexpr char kSecret[] = "s3cr3t-marker";

// Pastes the given markup unescaped between the Servers tags, so a caller can pass folders,
// several servers or nothing at all, and has to escape special characters itself.
QByteArray sitesFile(const QByteArray &servers)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
           "<FileZilla3 version=\"3.63.0\" platform=\"*nix\">\n<Servers>\n"
        + servers + "\n</Servers>\n</FileZilla3>\n";
}

// Adds a password, an account and a key file path after the caller's elements, and all three carry
// the marker. Every site built through this helper therefore also tests that those elements are
// skipped. The password is base64 text, as its encoding attribute says; the other two hold the
// marker in plain text.
QByteArray server(const QByteArray &elements)
{
    return "<Server>" + elements + "<Pass encoding=\"base64\">" + QByteArray(kSecret).toBase64() + "</Pass><Account>"
        + kSecret + "</Account><Keyfile>/home/u/.ssh/" + kSecret + "</Keyfile></Server>";
}

} // namespace

// Parses each row as a file of its own, which has to give exactly one site and no error. The
// expected values stand in the order locator, name, URL, icon name.
TEST(FileZillaSites, SitesAreReadWithTheirFolderLocatorAndURL)
{
    // The rows fix how the URL is built. Port 22 is dropped for protocol 1 and port 80 for
    // protocol 19, while 2222 with protocol 1, 990 with protocol 3 and 21 with an unreadable
    // protocol stay in. A missing protocol element means FTP, but one that is present and not
    // understood gives https. In the first row the folder text ends in a line break that the
    // locator "0/Team/Prod" does not have, so folder names are trimmed.
    const struct
    {
        const char *what;
        // Goes inside the Servers element, so a row can wrap its server in a folder or leave out
        // the helper, as the older file's row does.
        QByteArray xml;
        QVZRFileZillaSite expected;
    } cases[] = {
        {"sftp in a folder, its own port and a remote folder",
         "<Folder expanded=\"1\">Team\n"
             + server("<Host>host</Host><Port>2222</Port><Protocol>1</Protocol><User>deploy</User>"
                      "<Name>Prod</Name><RemoteDir>1 0 3 srv 3 www</RemoteDir>")
             + "</Folder>",
         {QStringLiteral("0/Team/Prod"), QStringLiteral("Prod"), QStringLiteral("sftp://deploy@host:2222/srv/www"),
          QStringLiteral("Cyberduck_ftp")}},
        {"the protocol's own port is left out",
         server("<Host>host</Host><Port>22</Port><Protocol>1</Protocol><Name>Ssh</Name>"),
         {QStringLiteral("0/Ssh"), QStringLiteral("Ssh"), QStringLiteral("sftp://host"),
          QStringLiteral("Cyberduck_ftp")}},
        {"FTP without a port has no colon",
         server("<Host>ftp.example.org</Host><Protocol>0</Protocol><Name>Plain</Name>"),
         {QStringLiteral("0/Plain"), QStringLiteral("Plain"), QStringLiteral("ftp://ftp.example.org"),
          QStringLiteral("Cyberduck_ftp")}},
        {"protocol 3 is FTPS",
         server("<Host>h</Host><Port>990</Port><Protocol>3</Protocol><Name>Tls</Name>"),
         {QStringLiteral("0/Tls"), QStringLiteral("Tls"), QStringLiteral("ftps://h:990"),
          QStringLiteral("Cyberduck_ftp")}},
        {"\"/\" and \"\\\" in a name are escaped in the locator",
         "<Folder>Team" + server("<Host>h</Host><Protocol>1</Protocol><Name>a/b\\c</Name>") + "</Folder>",
         {QStringLiteral("0/Team/a\\/b\\\\c"), QStringLiteral("a/b\\c"), QStringLiteral("sftp://h"),
          QStringLiteral("Cyberduck_ftp")}},
        {"no name",
         server("<Host>h</Host><Protocol>1</Protocol>"),
         {QStringLiteral("0/"), QStringLiteral("Untitled Bookmark"), QStringLiteral("sftp://h"),
          QStringLiteral("Cyberduck_ftp")}},
        {"an older file names the server by its text",
         "<Server><Host>h</Host><Protocol>0</Protocol>Old Site</Server>",
         {QStringLiteral("0/Old Site"), QStringLiteral("Old Site"), QStringLiteral("ftp://h"),
          QStringLiteral("Cyberduck_ftp")}},
        {"a web storage protocol is written as https",
         server("<Host>bucket.example.org</Host><Protocol>5</Protocol><Name>Bucket</Name>"),
         {QStringLiteral("0/Bucket"), QStringLiteral("Bucket"), QStringLiteral("https://bucket.example.org"),
          QStringLiteral("Cyberduck_ftp")}},
        {"no protocol is FTP", server("<Host>h</Host><Name>Bare</Name>"),
         {QStringLiteral("0/Bare"), QStringLiteral("Bare"), QStringLiteral("ftp://h"), QStringLiteral("Cyberduck_ftp")}},
        {"a protocol that is no number is unknown, not FTP",
         server("<Host>h</Host><Port>21</Port><Protocol>sftp</Protocol><Name>Word</Name>"),
         {QStringLiteral("0/Word"), QStringLiteral("Word"), QStringLiteral("https://h:21"),
          QStringLiteral("Cyberduck_ftp")}},
        {"an empty protocol is unknown", server("<Host>h</Host><Protocol></Protocol><Name>Empty</Name>"),
         {QStringLiteral("0/Empty"), QStringLiteral("Empty"), QStringLiteral("https://h"),
          QStringLiteral("Cyberduck_ftp")}},
        {"a number the client may add later is unknown",
         server("<Host>h</Host><Protocol>999</Protocol><Name>Later</Name>"),
         {QStringLiteral("0/Later"), QStringLiteral("Later"), QStringLiteral("https://h"),
          QStringLiteral("Cyberduck_ftp")}},
        {"WebDAV over plain HTTP", server("<Host>dav.example.org</Host><Port>80</Port><Protocol>19</Protocol>"),
         {QStringLiteral("0/"), QStringLiteral("Untitled Bookmark"), QStringLiteral("http://dav.example.org"),
          QStringLiteral("Cyberduck_ftp")}},
        {"S3", server("<Host>s3.example.org</Host><Protocol>7</Protocol><Name>S3</Name>"),
         {QStringLiteral("0/S3"), QStringLiteral("S3"), QStringLiteral("https://s3.example.org"),
          QStringLiteral("Cyberduck_s3")}},
        {"Azure files", server("<Host>a.example.org</Host><Protocol>10</Protocol><Name>Az</Name>"),
         {QStringLiteral("0/Az"), QStringLiteral("Az"), QStringLiteral("https://a.example.org"),
          QStringLiteral("Cyberduck_azure")}},
        {"Azure blobs", server("<Host>a.example.org</Host><Protocol>11</Protocol><Name>Az</Name>"),
         {QStringLiteral("0/Az"), QStringLiteral("Az"), QStringLiteral("https://a.example.org"),
          QStringLiteral("Cyberduck_azure")}},
        {"Swift", server("<Host>sw.example.org</Host><Protocol>12</Protocol><Name>Sw</Name>"),
         {QStringLiteral("0/Sw"), QStringLiteral("Sw"), QStringLiteral("https://sw.example.org"),
          QStringLiteral("Cyberduck_swift")}},
        {"Google Cloud Storage", server("<Host>g.example.org</Host><Protocol>13</Protocol><Name>G</Name>"),
         {QStringLiteral("0/G"), QStringLiteral("G"), QStringLiteral("https://g.example.org"),
          QStringLiteral("Cyberduck_googlestorage")}},
        {"Rackspace", server("<Host>r.example.org</Host><Protocol>20</Protocol><Name>R</Name>"),
         {QStringLiteral("0/R"), QStringLiteral("R"), QStringLiteral("https://r.example.org"),
          QStringLiteral("Cyberduck_rackspace")}},
        {"a storage service without an icon of its own (Dropbox)",
         server("<Host>d.example.org</Host><Protocol>15</Protocol><Name>D</Name>"),
         {QStringLiteral("0/D"), QStringLiteral("D"), QStringLiteral("https://d.example.org"),
          QStringLiteral("Cyberduck_ftp")}},
    };
    for (const auto &c : cases) {
        // Adds the row's description to any failure in this pass of the loop, since the checks
        // themselves show only the differing values.
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so a message from one row cannot be taken for the next row's.
        QString error;
        const QList<QVZRFileZillaSite> sites = QVZRFileZillaSites::sitesFromXML(sitesFile(c.xml), &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        // An ASSERT, because first() on an empty list is undefined. It ends the whole test, so the
        // rows after a failing one are not run.
        ASSERT_EQ(sites.size(), 1);
        EXPECT_EQ(sites.first().locator, c.expected.locator);
        EXPECT_EQ(sites.first().name, c.expected.name);
        EXPECT_EQ(sites.first().URLString, c.expected.URLString);
        EXPECT_EQ(sites.first().iconName, c.expected.iconName);
        // The URL takes in the user name, host, port and remote folder from the same server
        // element that holds the marker, so this shows that none of the secret elements is mixed
        // in with them.
        EXPECT_FALSE(sites.first().URLString.contains(QLatin1String(kSecret)));
    }
}

// The folder path has to grow and shrink with the nesting: the end of Inner takes its segment off
// before B is read, and the end of Team does the same before C. A reader that forgot either step
// would give "0/Team/Inner/B" or "0/Team/C".
TEST(FileZillaSites, NestedFoldersAndSitesAfterThemKeepTheirPlaces)
{
    // The error argument is left out here, so the parser has to work without a place to put its
    // message.
    const QList<QVZRFileZillaSite> sites = QVZRFileZillaSites::sitesFromXML(
        sitesFile("<Folder>Team<Folder>Inner" + server("<Host>a</Host><Name>A</Name>") + "</Folder>"
                  + server("<Host>b</Host><Name>B</Name>") + "</Folder>" + server("<Host>c</Host><Name>C</Name>")));
    QStringList locators;
    for (const QVZRFileZillaSite &site : sites)
        locators.append(site.locator);
    // The list is compared as a whole, which also fixes the order: sites come out as they stand in
    // the file, with no sorting by folder.
    EXPECT_EQ(locators,
              (QStringList{QStringLiteral("0/Team/Inner/A"), QStringLiteral("0/Team/B"), QStringLiteral("0/C")}));
}

// After the two leading numbers come pairs of a length and a name. The length decides where a name
// ends, not the next space: in "1 0 7 my docs" the seven characters include the space, and the
// result is "/my docs". With no pairs the path is the root. "1 0 9 short" promises nine characters
// where five are left, so the whole path is given up instead of being cut short.
TEST(FileZillaSites, RemoteFoldersAreReadByTheirCountedSegments)
{
    const struct
    {
        QString remoteDir;
        QString path;
    } cases[] = {
        {QStringLiteral("1 0 4 home 4 user"), QStringLiteral("/home/user")},
        {QStringLiteral("1 0 3 srv 3 www"), QStringLiteral("/srv/www")},
        {QStringLiteral("1 0 7 my docs"), QStringLiteral("/my docs")},
        {QStringLiteral("1 0"), QStringLiteral("/")},
        {QStringLiteral(""), QString()},
        {QStringLiteral("1 0 9 short"), QString()},
        {QStringLiteral("x y"), QString()},
    };
    // QString compares null and empty as equal, so the rows that expect QString() ask for an empty
    // path, not for a null one.
    for (const auto &c : cases)
        EXPECT_EQ(QVZRFileZillaSites::remotePath(c.remoteDir), c.path) << qPrintable(c.remoteDir);
}

// The text breaks off inside the second server's host. The first server was already closed, so it
// is returned; the half-read one is dropped. A caller thus gets a list and an error together and
// cannot take a filled list as a sign of success.
TEST(FileZillaSites, DamagedXMLKeepsTheSitesBeforeTheDamageAndSaysWhy)
{
    QString error;
    const QList<QVZRFileZillaSite> sites = QVZRFileZillaSites::sitesFromXML(
        "<FileZilla3><Servers>" + server("<Host>a</Host><Name>A</Name>") + "<Server><Host>b", &error);
    EXPECT_EQ(sites.size(), 1);
    EXPECT_FALSE(error.isEmpty());
}

// The tests of the program share one home: each starts without a sites file.
class FileZillaTest : public EngineTest
{
protected:
    // The base class sets up first, then the leftover file goes. QFile::remove only returns false
    // when there is no file, so a first test passes through here unharmed.
    void SetUp() override
    {
        EngineTest::SetUp();
        QFile::remove(QVZRCyberduckRule::bookmarksPath());
    }
};

using FileZillaScan = FileZillaTest;

namespace {

// The rule's sites file in the test's home.
QString writeSites(const QByteArray &xml)
{
    // Replaces the whole sites file and returns its path, or an empty string if it cannot be
    // opened, which the callers that need the file assert on.
    const QString path = QVZRCyberduckRule::bookmarksPath();
    // Opening a file for writing does not create its folder, so the folder has to be made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The data is flushed and the file closed when the local QFile is destroyed on return, so a
    // scan started afterwards reads the complete text.
    file.write(xml);
    return path;
}

} // namespace

// Runs three scans for one rule, each with a new scanner: without a file, with one site, and with
// a damaged file. They have to end as completed and empty, completed with one item, and failed.
TEST_F(FileZillaScan, TheScanListsEachSiteAndNoSecret)
{
    const auto rule = makeRule<QVZRCyberduckRule>();
    {
        // The block ends this log capture and this scanner before the second pair is made.
        QVTest::LogCapture log;
        const auto scanner = QVZRIndexScannerBase::make<QVZRCyberduckScanner>(rule);
        std::atomic<bool> details = false;
        std::atomic<bool> stop = false;
        scanner->timedScanItems(nullptr, &details, &stop);
        EXPECT_EQ(scanner->status(), QVZRIndexScannerBase::Completed) << "no sites file: no items, success";
        EXPECT_TRUE(scanner->items().isEmpty());
    }

    ASSERT_FALSE(writeSites(sitesFile("<Folder>Team"
                                      + server("<Host>host</Host><Port>2222</Port><Protocol>1</Protocol>"
                                               "<User>deploy</User><Name>Prod</Name>")
                                      + "</Folder>"))
                     .isEmpty());
    // Started before the scan, so that what the scan logs can be searched for the marker at the
    // end.
    QVTest::LogCapture log;
    const auto scanner = QVZRIndexScannerBase::make<QVZRCyberduckScanner>(rule);
    std::atomic<bool> details = true;
    std::atomic<bool> stop = false;
    scanner->timedScanItems(nullptr, &details, &stop);
    ASSERT_EQ(scanner->status(), QVZRIndexScannerBase::Completed);
    ASSERT_EQ(scanner->items().size(), 1);
    // The cast gives null for an item of another class, so it is asserted before the item is used.
    const auto site = std::dynamic_pointer_cast<QVZRCyberduckBookmarkItem>(scanner->items().first());
    ASSERT_TRUE(site);
    EXPECT_EQ(site->resourceLocator(), QStringLiteral("0/Team/Prod"));
    // The identifier is the class name, a colon and the locator, so a change to how locators are
    // written would also change the identity of every site item.
    EXPECT_EQ(site->itemIdentifier().toString(), QStringLiteral("QVZRCyberduckBookmarkItem:0/Team/Prod"));
    // This server has no remote folder, so the URL ends after the port.
    EXPECT_EQ(site->pasteboardString(), QStringLiteral("sftp://deploy@host:2222"));
    const QVZRItemList info = site->additionalInfoItems();
    ASSERT_EQ(info.size(), 1);
    const auto url = std::dynamic_pointer_cast<QVZRInfoItem>(info.first());
    ASSERT_TRUE(url);
    EXPECT_EQ(url->infoItemType(), QVZRInfoItemTypeURL);
    for (const QString &message : log.messages())
        EXPECT_FALSE(message.contains(QLatin1String(kSecret))) << qPrintable(message);

    // A file that is no sites file fails the scan, so the rule keeps its items.
    writeSites("<FileZilla3><Servers><Server>");
    // A new scanner, so that the status comes from this scan alone. The file breaks off with its
    // only server still open, so there is no complete site in it.
    const auto damaged = QVZRIndexScannerBase::make<QVZRCyberduckScanner>(rule);
    damaged->timedScanItems(nullptr, &details, &stop);
    EXPECT_EQ(damaged->status(), QVZRIndexScannerBase::Failed);
}

// Checks the refusal twice, first in the parser and then in a full scan, and ends with the same
// text minus the declarations, to show that these alone caused it.
TEST_F(FileZillaScan, ASitesFileThatDeclaresEntitiesIsRefusedUnread)
{
    // "HOST" stands for the server's host.
    const QByteArray sites = sitesFile(server("<Host>HOST</Host><Protocol>1</Protocol><Name>Prod</Name>"));
    // replace() edits the array in place, so it works on a copy and leaves the original text for
    // the last check. The document type is put directly before the root element, after the XML
    // declaration, where XML allows it.
    const QByteArray bomb = QByteArray(sites).replace("HOST", QVTest::entityBombReferences())
                                .replace("<FileZilla3", QVTest::entityBombDocumentType("FileZilla3") + "<FileZilla3");
    QString error;
    EXPECT_TRUE(QVZRFileZillaSites::sitesFromXML(bomb, &error).isEmpty());
    // Only the start is compared, so the parser may add details after the fixed text.
    EXPECT_TRUE(error.startsWith(QVOutsideXmlReader::entityDeclarationsError())) << qPrintable(error);

    // The scan fails, so that the rule keeps the items it had, with nothing
    // read but an alert item that names the file.
    const QString path = writeSites(bomb);
    ASSERT_FALSE(path.isEmpty());
    const auto rule = makeRule<QVZRCyberduckRule>();
    QVTest::LogCapture log;
    const auto scanner = QVZRIndexScannerBase::make<QVZRCyberduckScanner>(rule);
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;
    scanner->timedScanItems(nullptr, &details, &stop);
    EXPECT_EQ(scanner->status(), QVZRIndexScannerBase::Failed);
    // A failed scan still hands out an item here: the alert, and no site beside it.
    ASSERT_EQ(scanner->items().size(), 1);
    const auto alert = std::dynamic_pointer_cast<QVZRAlertItem>(scanner->items().first());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->subtitleForDisplayContext(nullptr), stringByAbbreviatingWithTildeInPath(path));

    // The same file without the declarations is read.
    const QList<QVZRFileZillaSite> read
        = QVZRFileZillaSites::sitesFromXML(QByteArray(sites).replace("HOST", "laugh.example.org"), &error);
    ASSERT_EQ(read.size(), 1);
    // The placeholder is now an ordinary host name, and protocol 1 turns it into an sftp URL.
    EXPECT_EQ(read.first().URLString, QStringLiteral("sftp://laugh.example.org"));
}

using FileZillaSiteOpening = FileZillaTest;

// Tries to open the same site three times: without the client, with an item as the second
// argument, and plainly. Only the last may start a program.
TEST_F(FileZillaSiteOpening, OpeningStartsTheClientOnTheSite)
{
    const auto rule = makeRule<QVZRCyberduckRule>();
    auto site
        = QVZRItem::create<QVZRCyberduckBookmarkItem>(rule, QStringLiteral("0/Team/Prod"), QStringLiteral("Prod"));
    site->setURLString(QStringLiteral("sftp://deploy@host:2222/srv/www"));

    // Not installed: -1.
    EXPECT_EQ(site->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);

    QTemporaryDir programs;
    const QString recorder = programs.filePath(QStringLiteral("filezilla"));
    // The recorder stands in for the client and notes the arguments it is started with, so the
    // command line can be checked without the real program.
    ASSERT_TRUE(FakePrograms::writeRecorder(recorder));
    DesktopFixtures::writeEntry(QStringLiteral("filezilla"), DesktopFixtures::execOf(recorder, QStringLiteral("%F")));
    // The client can be found by now, so this failure comes from the item passed along. That it
    // also starts nothing is shown further down, where one run is counted, not two.
    EXPECT_EQ(site->openInDisplayContext(
                  nullptr, QVZRItem::create<QVZRCyberduckBookmarkItem>(rule, QStringLiteral("x"), QStringLiteral("x")),
                  0, nullptr),
              QVZRActionResponseFailed);
    EXPECT_EQ(site->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    // The program is started as a separate process, so its record may appear only after the call
    // has returned.
    const QList<FakePrograms::Run> runs = FakePrograms::waitForRuns(recorder);
    ASSERT_EQ(runs.size(), 1);
    // The site is named by its locator, with the leading "0/", and not by the URL set above. The
    // %F in the desktop entry adds no argument of its own.
    EXPECT_EQ(runs.first().arguments, QStringList{QStringLiteral("--site=0/Team/Prod")});
}

using FileZillaRule = FileZillaTest;

TEST_F(FileZillaRule, JoinsANewConfigurationWhenTheClientWroteItsSettingsWithin90Days)
{
    // One fixed moment serves both as the rule's current date and as the base of the file dates.
    // With a running clock, a file dated 90 days back would already be slightly older than that
    // when the rule looks.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVZRIndexingRule::setCurrentDateFunction([now] { return now; });
    // Lets the rule find the client whatever is installed on the machine, so the next check fails
    // for the missing sites file alone.
    QVZRCyberduckRule::setApplicationFinderForTesting(
        [] { return QStringLiteral("/usr/share/applications/filezilla.desktop"); });
    const auto rule = makeRule<QVZRCyberduckRule>();
    EXPECT_FALSE(rule->shouldBeIncludedInFactoryConfiguration()) << "no sites file";
    // A file without a single site is enough: its presence counts here, not its content.
    ASSERT_FALSE(writeSites(sitesFile("")).isEmpty());
    const QString settings = QVZRCyberduckRule::settingsFolder() + QStringLiteral("/filezilla.xml");
    ASSERT_TRUE(QVTest::writeFile(settings, "<FileZilla3/>"));
    // The limit is inclusive: 90 days still joins, 91 does not.
    const struct
    {
        int daysAgo;
        bool included;
    } cases[] = {{0, true}, {90, true}, {91, false}};
    for (const auto &c : cases) {
        QFile file(settings);
        // setFileTime needs an open file, and ReadWrite opens it without emptying it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addDays(-c.daysAgo), QFileDevice::FileModificationTime));
        file.close();
        // The same rule object is asked in each pass, so it has to look at the file's date again
        // each time instead of keeping its first answer.
        EXPECT_EQ(rule->shouldBeIncludedInFactoryConfiguration(), c.included) << c.daysAgo << " days ago";
    }
    QVZRCyberduckRule::setApplicationFinderForTesting([] { return QString(); });
    EXPECT_FALSE(rule->shouldBeIncludedInFactoryConfiguration()) << "the client is not installed";
    // Both hooks are static and would otherwise stay in force for later tests in the same process.
    QVZRCyberduckRule::setApplicationFinderForTesting({});
    QVZRIndexingRule::setCurrentDateFunction({});
}

} // namespace zinnor
