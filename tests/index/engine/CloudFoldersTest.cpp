// The sync clients' folders: which folders the clients keep, how a file in
// one is described, and the scan of their contents by the engine.
#include "EngineTestSupport.h"
#include "QVFileType.h"
#include "QVPathExtensions.h"
#include "QVZRAlertItem.h"
#include "QVZRCloudDocumentsRule.h"
#include "QVZRCloudDocumentsScanner.h"
#include "QVZRCloudFolderDescriptions.h"
#include "QVZRPathItem.h"
#include "QVZRPathItemAppInfo.h"
#include "QVZRTemporaryPathItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Gives each test three synced folders and the clients' settings files that name them. The
// describer, the namer and the source of online drives are static and outlive a test, so what
// SetUp() installs TearDown() has to take back.
class CloudFolders : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The temporary folder may itself lie behind a symbolic link. The real path gives one
        // spelling for the settings files, the scanned items and the expected values, which are
        // compared as plain text.
        root = stringByResolvingSymlinksInPathUsingRealpath(folder.path());
        QVZRRegisterIndexScannerClass<QVZRCloudDocumentsScanner>();
        // Path items get at the descriptions and names of synced folders through these two
        // functions. Without the namer a synced folder shows just its own file name.
        QVZRCloudFolderDescriptions::setDescriber(&QVZRCloudDocumentsRule::cloudParentFolderDescriptionForPath);
        QVZRCloudFolderDescriptions::setNamer(&QVZRCloudDocumentsRule::synchronizedFolderName);
        // No online drive of the machine's own desktop.
        QVZRCloudDocumentsScanner::setOnlineDriveSource({.drives = [] { return QList<QVOnlineAccountDrive>(); }});
        for (const char *name : {"Nextcloud", "Work", "Dropbox"})
            ASSERT_TRUE(QDir().mkpath(root + u'/' + QLatin1String(name)));
        // "Missing" has no folder on disk and must be dropped; "Work/" ends in a slash that must
        // not appear in the folder's path.
        writeNextcloudSettings({"Nextcloud", "Missing", "Work/"});
        ASSERT_TRUE(QVTest::writeFile(QVZRCloudDocumentsRule::dropboxInfoPath(),
                                      "{\"personal\": {\"path\": \"" + root.toUtf8()
                                          + "/Dropbox\", \"host\": 1, \"is_team\": false}}"));
        // Comes after both settings files are written, so that no list of folders from an earlier
        // test answers for the new ones.
        QVZRCloudDocumentsRule::forgetFolders();
    }

    void TearDown() override
    {
        // The settings files lie outside this test's temporary folder and would otherwise remain
        // for the next test. Removing one that does not exist merely returns false, which is
        // ignored.
        for (const QString &file : {QVZRCloudDocumentsRule::nextcloudSettingsPath(),
                                    QVZRCloudDocumentsRule::ownCloudSettingsPath(),
                                    QVZRCloudDocumentsRule::dropboxInfoPath()})
            QFile::remove(file);
        QVZRCloudDocumentsRule::forgetFolders();
        QVZRCloudFolderDescriptions::setDescriber(nullptr);
        QVZRCloudFolderDescriptions::setNamer(nullptr);
        // A test's source may capture its local variables by reference, as the one with the pipe
        // does, so it must not stay installed once the test has ended.
        QVZRCloudDocumentsScanner::setOnlineDriveSource({});
        EngineTest::TearDown();
    }

    // nextcloud.cfg as the client writes it: one account, a folder each.
    void writeNextcloudSettings(std::initializer_list<const char *> folders)
    {
        QByteArray text = "[General]\nclientVersion=3.13.0\n\n[Accounts]\n0\\url=https://cloud.example\n"
                          "0\\dav_user=u\nversion=2\n";
        // Folders are numbered from 1 within account 0: for {"Nextcloud", "Work", "Music"} the
        // last one is written as 0\Folders\3\localPath.
        int n = 1;
        for (const char *name : folders) {
            text += "0\\Folders\\" + QByteArray::number(n) + "\\localPath=" + root.toUtf8() + '/' + name + '\n';
            text += "0\\Folders\\" + QByteArray::number(n) + "\\journalPath=.sync_0123.db\n";
            ++n;
        }
        ASSERT_TRUE(QVTest::writeFile(QVZRCloudDocumentsRule::nextcloudSettingsPath(), text));
    }

    QTemporaryDir folder;
    QString root;
};

TEST_F(CloudFolders, AreTheExistingFoldersOfEachClient)
{
    using Folder = QVZRCloudDocumentsRule::Folder;
    // A folder named like its client gets the client's name alone; any other has its own name
    // added in brackets. The comparison also fixes the order: Nextcloud's folders as its settings
    // list them, then Dropbox's.
    EXPECT_EQ(QVZRCloudDocumentsRule::applicationSpecificDocumentsFolders(),
              (QList<Folder>{{root + QStringLiteral("/Nextcloud"), QStringLiteral("Nextcloud")},
                             {root + QStringLiteral("/Work"), QStringLiteral("Nextcloud (Work)")},
                             {root + QStringLiteral("/Dropbox"), QStringLiteral("Dropbox")}}));
}

TEST_F(CloudFolders, DescribeThePlaceOfAFileInTheirFolder)
{
    struct Case
    {
        const char *path;
        const char *description; // null: none
    };
    // The description starts with the synced folder's name, adds the folders below it and leaves
    // out the last part of the path. So /Work/a/b.txt gives "Nextcloud (Work)" and "a", and the
    // synced folder itself gives an empty text. /NextcloudOther begins with the same letters as
    // /Nextcloud but is another folder, so a match has to end at a slash.
    const Case cases[] = {
        {"/Nextcloud/Photos/2024/x.jpg", "Nextcloud \u25B8 Photos \u25B8 2024"},
        {"/Nextcloud/top.txt", "Nextcloud"},
        {"/Nextcloud", ""},
        {"/Work/a/b.txt", "Nextcloud (Work) \u25B8 a"},
        {"/Dropbox/Notes/n.md", "Dropbox \u25B8 Notes"},
        {"/NextcloudOther/x", nullptr},
        {"/elsewhere.txt", nullptr},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.path);
        const QString path = root + QString::fromUtf8(test.path);
        // None of the files in the table is created: the answer comes from the path alone. Outside
        // the synced folders it has to be a null string, not merely an empty one.
        const QString description = QVZRCloudDocumentsRule::cloudParentFolderDescriptionForPath(path);
        if (test.description)
            EXPECT_EQ(description, QString::fromUtf8(test.description));
        else
            EXPECT_TRUE(description.isNull()) << description.toStdString();
    }
    // A path item shows it as its subtitle and where it is.
    const auto photo = QVZRPathItem::pathItem(nullptr, root + QStringLiteral("/Nextcloud/Photos/2024/x.jpg"),
                                              QString(), nullptr);
    EXPECT_EQ(photo->subtitleForDisplayContext(nullptr), QStringLiteral("Nextcloud \u25B8 Photos \u25B8 2024"));
    EXPECT_EQ(photo->inspectorDetailsString(), QStringLiteral("Nextcloud \u25B8 Photos \u25B8 2024"));
}

// The name depends on the namer in force: the item for Work has the client's name while the namer
// is set, and an item made after it was cleared has the folder's own.
TEST_F(CloudFolders, ShownOutsideTheIndexGoByTheirClientsName)
{
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/Nextcloud/Photos/x.jpg")));
    const struct
    {
        const char *path;
        const char *name;
    } cases[] = {
        {"/Nextcloud", "Nextcloud"},
        {"/Work", "Nextcloud (Work)"},
        {"/Dropbox", "Dropbox"},
        // Only the synced folders themselves.
        {"/Nextcloud/Photos", "Photos"},
        {"/Nextcloud/Photos/x.jpg", "x.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto item = QVZRPathItem::pathItem<QVZRTemporaryPathItem>(nullptr, root + QLatin1String(c.path),
                                                                        QString(), nullptr);
        EXPECT_EQ(item->originalName(), QString::fromUtf8(c.name));
    }
    // Without the index configuration a folder keeps its own name.
    QVZRCloudFolderDescriptions::setNamer(nullptr);
    EXPECT_EQ(QVZRPathItem::pathItem<QVZRTemporaryPathItem>(nullptr, root + QStringLiteral("/Work"), QString(), nullptr)
                  ->originalName(),
              QStringLiteral("Work"));
}

TEST_F(CloudFolders, ScanIndexesTheFoldersContentsAndFollowsTheClients)
{
    // The database beside the photos and the file in the cache folder lie under names that begin
    // with a dot, and neither may show up among the items.
    for (const char *file : {"Nextcloud/Photos/2024/x.jpg", "Nextcloud/.sync_0123.db", "Work/w.txt",
                             "Dropbox/d.txt", "Dropbox/.dropbox.cache/c"})
        ASSERT_TRUE(QVTest::writeFile(root + u'/' + QLatin1String(file)));
    const auto rule = addRule<QVZRCloudDocumentsRule>();
    // Reads the rule's items anew at each call, so the same function serves before and after an
    // update. Sorting makes the result independent of the order in which the folders were scanned.
    const auto names = [&] {
        QStringList found;
        for (const auto &item : rule->items())
            found.append(item->path().mid(root.size() + 1));
        found.sort();
        return found;
    };
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    // The synced folders themselves are not items of the rule, but the folders inside them are,
    // such as Nextcloud/Photos.
    EXPECT_EQ(names(), (QStringList{"Dropbox/d.txt", "Nextcloud/Photos", "Nextcloud/Photos/2024",
                                    "Nextcloud/Photos/2024/x.jpg", "Work/w.txt"}));

    // A folder the client gained is found on the next update.
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/Music/m.mp3")));
    // Written after the folder Music exists, since a folder that is not on disk is left out of the
    // list.
    writeNextcloudSettings({"Nextcloud", "Work", "Music"});
    rule->updateIndexForReason(QStringLiteral("test"));
    // Waits for the result itself, up to ten seconds, because the engine might still count as idle
    // just after the update was asked for. The wait for idleness that follows lets the remaining
    // work end before the settings files are removed.
    ASSERT_TRUE(QVTest::waitUntil([&] { return names().contains(QStringLiteral("Music/m.mp3")); }, 10000))
        << names().join(u' ').toStdString();
    ASSERT_TRUE(waitUntilIdle());

    // Without any client there is nothing to index, and nothing goes wrong.
    for (const QString &file : {QVZRCloudDocumentsRule::nextcloudSettingsPath(),
                                QVZRCloudDocumentsRule::dropboxInfoPath()})
        ASSERT_TRUE(QFile::remove(file));
    rule->updateIndexForReason(QStringLiteral("test"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return rule->items().isEmpty(); }, 10000));
    // The test does not call forgetFolders() after removing the files: the list has to follow them
    // without that help.
    EXPECT_TRUE(QVZRCloudDocumentsRule::applicationSpecificDocumentsFolders().isEmpty());
}

TEST_F(CloudFolders, OnlineDrivesAreWalkedToTheRulesLevelsAndOneThatHangsBecomesAnAlert)
{
    // The files lie at three depths, so that the limit on subfolder levels cuts between them; the
    // hidden file is expected to be left out.
    for (const char *file : {"Drive/top.txt", "Drive/a/mid.txt", "Drive/a/b/deep.txt", "Drive/.hidden"})
        ASSERT_TRUE(QVTest::writeFile(root + u'/' + QLatin1String(file)));
    // The slow drive's listing waits on a pipe that nobody writes to, as a
    // listing of an offline service waits for its answer.
    const QString pipe = root + QStringLiteral("/slow");
    // Opening a pipe for reading blocks until someone opens it for writing. This gives a listing
    // that hangs for as long as the test wants, without any network.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QVZROnlineDriveWalk::Lister local = QVZROnlineDriveWalk::folderLister();
    // Replaces the drives, the way their folders are listed and the time allowed, here 2000
    // milliseconds, after which a drive that has not answered is given up.
    QVZRCloudDocumentsScanner::setOnlineDriveSource(
        {.drives =
             [&] {
                 return QList<QVOnlineAccountDrive>{
                     {QStringLiteral("me@example.com"), QStringLiteral("google-drive://me@example.com/"),
                      root + QStringLiteral("/Drive")},
                     {QStringLiteral("Offline"), QStringLiteral("davs://me@cloud.example/dav"), pipe}};
             },
         .lister =
             [local, pipe](const QString &folder) -> std::optional<QList<std::shared_ptr<QVFile>>> {
                 // The lister holds its own copies of the pipe's path and of the real lister, so
                 // it does not depend on the test's variables while it is blocked.
                 if (folder == pipe) {
                     const int descriptor = ::open(QFile::encodeName(pipe).constData(), O_RDONLY);
                     if (descriptor >= 0)
                         ::close(descriptor);
                     // No value means that the folder could not be listed, which differs from an
                     // empty list for a folder without contents.
                     return std::nullopt;
                 }
                 return local(folder);
             },
         .timeoutMs = 2000});
    const auto rule = addRule<QVZRCloudDocumentsRule>();
    // Level 0 is the drive's own contents and level 1 those of its subfolders. Drive/a/mid.txt and
    // the folder Drive/a/b are therefore found, while Drive/a/b/deep.txt would need level 2.
    rule->setOnlineDriveSubfolderLevels(1);
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    // The engine has to become idle although one listing is still blocked; a hanging drive must
    // not hold up the scan of the others.
    ASSERT_TRUE(waitUntilIdle());
    // Let the walk blocked on the pipe end.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);

    QStringList found;
    std::shared_ptr<QVZRAlertItem> alert;
    for (const auto &item : rule->items()) {
        if (auto each = std::dynamic_pointer_cast<QVZRAlertItem>(item))
            alert = each;
        else
            found.append(item->path().mid(root.size() + 1));
    }
    found.sort();
    // The sync clients' folders, then the quick drive down to one level of
    // subfolders; nothing of the slow one.
    EXPECT_EQ(found, (QStringList{"Drive/a", "Drive/a/b", "Drive/a/mid.txt", "Drive/top.txt"}));
    // Has to stop the test on failure, since the lines below dereference the alert.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->displayName(), QStringLiteral("“Offline” does not answer"));
    EXPECT_FALSE(alert->subtitle().isEmpty());
    EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("davs://me@cloud.example/dav")))
        << alert->informativeText().toStdString();
    // The alert belongs to the rule whose scan made it. The cast brings the rule to the type of
    // the parent, so that both sides compare as the same kind of pointer.
    EXPECT_EQ(alert->parentObject(), std::static_pointer_cast<QVZRObject>(rule));
}

TEST_F(CloudFolders, OnlineDriveLevelsAreKeptWithTheRule)
{
    const auto rule = addRule<QVZRCloudDocumentsRule>();
    EXPECT_EQ(rule->valueForKey(QStringLiteral("onlineDriveSubfolderLevels")).toLongLong(),
              QVZRCloudDocumentsRule::DefaultOnlineDriveSubfolderLevels);
    rule->setValueForKey(qint64(5), QStringLiteral("onlineDriveSubfolderLevels"));
    EXPECT_EQ(rule->onlineDriveSubfolderLevels(), 5);
    // Negative levels are raised to 0, which still lists the drive's own contents.
    rule->setValueForKey(qint64(-3), QStringLiteral("onlineDriveSubfolderLevels"));
    EXPECT_EQ(rule->onlineDriveSubfolderLevels(), 0);
}

TEST_F(CloudFolders, TheirFilesCountAsCloudDocumentsForTheStatistics)
{
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/Nextcloud/Photos/x.jpg")));
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/Dropbox/d.txt")));
    const auto rule = addRule<QVZRCloudDocumentsRule>();
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    // The three are the folder Nextcloud/Photos, the photo in it and Dropbox/d.txt; a folder
    // inside a synced folder counts like a file.
    ASSERT_EQ(rule->items().size(), 3);
    for (const auto &item : rule->items())
        EXPECT_EQ(item->featureKey(), QStringLiteral("iCloudDocuments")) << item->path().toStdString();

    // These items are made directly from a path and a type, without a scan, so the key cannot come
    // from the rule that found them.
    const struct
    {
        const char *path;
        QString type;
        const char *key;
    } cases[] = {
        {"/Work/w.txt", QStringLiteral("txt"), "iCloudDocuments"},
        {"/Nextcloud", QVFileTypeFolder, "iCloudDocuments"},
        // The type decides before the folder.
        {"/Nextcloud/tools/editor.desktop", QVFileTypeApplication, "LaunchingApplications"},
        {"/NextcloudOther/x.txt", QStringLiteral("txt"), "OpeningDocuments"},
        {"/elsewhere.txt", QStringLiteral("txt"), "OpeningDocuments"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = root + QLatin1String(c.path);
        const QVZRPathItemAppInfo info(path, QVariant());
        // Only the application is given its details; the other types pass null.
        const auto item
            = QVZRPathItem::pathItem(nullptr, path, c.type, c.type == QVFileTypeApplication ? &info : nullptr);
        EXPECT_EQ(item->featureKey(), QLatin1String(c.key));
    }
}

// Needs no fixture, because the function takes the contents of the file rather than its path.
TEST(DropboxInfo, ListsEveryAccountsFolderPersonalFirst)
{
    struct Case
    {
        const char *json;
        QStringList folders;
    };
    // The business account stands first in the JSON text, yet the personal folder has to come
    // first in the result. An account without a path, a document that is not an object and an
    // empty text all give an empty list. The raw strings carry the delimiter j because the folder
    // name "Dropbox (Work)" ends in a bracket and a quote, which would close a plain raw string.
    const Case cases[] = {
        {R"j({"business": {"path": "/home/u/Dropbox (Work)"}, "personal": {"path": "/home/u/Dropbox"}})j",
         {"/home/u/Dropbox", "/home/u/Dropbox (Work)"}},
        {R"j({"personal": {"host": 5}})j", {}},
        {R"j(["not", "an object"])j", {}},
        {"", {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.json);
        EXPECT_EQ(QVZRCloudDocumentsRule::folderPathsOfDropboxInfo(test.json), test.folders);
    }
}

} // namespace

} // namespace zinnor
