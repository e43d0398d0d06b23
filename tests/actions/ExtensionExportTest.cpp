// Exporting workflows as one extension: the archive the installation reads
// again, the dialog's suggestions and fields, and failures that leave no
// archive behind.
#include "ActionsTestSupport.h"
#include "QVZRComponentArchive.h"
#include "QVZRExtensionManager.h"
#include "QVZRInstallableObject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace zinnor {

namespace {

// Exports two small scripts, one a plain file and one a symbolic link, into a temporary folder.
// The extension manager is shared by the whole process, so its fields are emptied for each test.
class ExtensionExport : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        ASSERT_TRUE(root.isValid());
        scripts = root.filePath(QStringLiteral("scripts"));
        resize = scripts + QStringLiteral("/Resize.workflow");
        archive = scripts + QStringLiteral("/Archive.workflow");
        ASSERT_TRUE(QVTest::writeFile(resize, "#!/bin/sh\nconvert -resize 50% \"$@\"\n"));
        // The execute permission is set so that a test can check that it survives packing and
        // unpacking.
        ASSERT_TRUE(QFile::setPermissions(resize, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // A script the folder holds through a link is exported as its content.
        ASSERT_TRUE(QVTest::writeFile(root.filePath(QStringLiteral("elsewhere/archive.sh")), "#!/bin/sh\ntar c \"$@\"\n"));
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("elsewhere/archive.sh")), archive));
        // Collects the paths that would be shown to the user; an empty list means that an export
        // did not get that far.
        QVZRExtensionManager::setRevealForTesting([this](const QString &path) { revealed.append(path); });
        // These fields keep their values from one export to the next, and thus from one test to
        // the next. A leftover value would show up as an extra key in the information dictionary.
        manager().extensionDescription.clear();
        manager().extensionVersion.clear();
        manager().authorName.clear();
        manager().authorEmail.clear();
        manager().authorWebsite.clear();
        manager().setAuthorProfile(QString());
        // Selects the key under which the profile is written: with 0 it is ZRTwitter, with 1
        // ZRMastodon.
        manager().authorProfileType = 0;
    }
    void TearDown() override
    {
        // The replacements hold references to this fixture and to a test's local variables, so
        // they must not outlive the test.
        QVZRExtensionManager::setRevealForTesting(nullptr);
        QVZRExtensionManager::setSavePanelForTesting(nullptr);
        ActionsTest::TearDown();
    }
    static QVZRExtensionManager &manager() { return QVZRExtensionManager::sharedInstance(); }
    static QVariantMap item(const QString &path)
    {
        return {{QVZRExtExportItemsPathKey, path},
                {QVZRExtExportItemsNameKey, QFileInfo(path).fileName()},
                {QVZRExtExportItemsKindKey, QStringLiteral("Workflow")}};
    }
    // The folders the exports left in the temporary folder.
    static QStringList exportFolders()
    {
        // The tests compare this list before and after an export and do not expect it to be empty,
        // because the system's temporary folder may hold folders of other runs.
        return QDir(QDir::tempPath()).entryList({QStringLiteral("zinnor-zrext-*")}, QDir::Dirs | QDir::Hidden);
    }

    QTemporaryDir root;
    QString scripts;
    QString resize;
    QString archive;
    QStringList revealed;
};

TEST_F(ExtensionExport, TwoWorkflowsBecomeOneExtensionTheInstallationUnpacksIntact)
{
    const QStringList foldersBefore = exportFolders();
    manager().extensionDescription = QStringLiteral("Picture tools");
    manager().extensionVersion = QStringLiteral("1.2");
    manager().authorName = QStringLiteral("Ann");
    manager().setAuthorProfile(QStringLiteral("ann"));
    const QString destination = root.filePath(QStringLiteral("out/Tools.zrext"));
    // The export does not make missing folders; a destination in one is among the failures tested
    // below.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("out"))));

    // Returns the text of the error, so an empty string means success.
    EXPECT_EQ(manager().performExportOfItems({item(resize), item(archive)}, destination), QString());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(revealed, QStringList{destination});
    EXPECT_EQ(exportFolders(), foldersBefore); // the bundle's temporary folder is gone
    // Also shows that no partly written file is left beside the archive.
    EXPECT_EQ(QVTest::entries(root.filePath(QStringLiteral("out"))), QStringList{QStringLiteral("Tools.zrext")});

    // The installation's unpacker takes it: one bundle named like the file.
    const QString unpacked = root.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    QVError error;
    ASSERT_TRUE(QVZRComponentArchive::extract(destination, unpacked, false, QStringLiteral("zrext"), &error))
        << error.localizedDescription().toStdString();
    // The archive holds a single folder, the bundle, which bears the full name of the archive file
    // with its suffix.
    EXPECT_EQ(QVTest::entries(unpacked), QStringList{QStringLiteral("Tools.zrext")});
    const QString workflows = unpacked + QStringLiteral("/Tools.zrext/Contents/Resources/Workflows");
    EXPECT_EQ(QVTest::entries(workflows), (QStringList{QStringLiteral("Archive.workflow"), QStringLiteral("Resize.workflow")}));
    EXPECT_EQ(QVTest::readFile(workflows + QStringLiteral("/Resize.workflow")), QVTest::readFile(resize));
    EXPECT_TRUE(QFileInfo(workflows + QStringLiteral("/Resize.workflow")).isExecutable());
    // The exported file must not be a link, as its target would be missing on another computer.
    EXPECT_FALSE(QFileInfo(workflows + QStringLiteral("/Archive.workflow")).isSymLink());
    EXPECT_EQ(QVTest::readFile(workflows + QStringLiteral("/Archive.workflow")), QByteArray("#!/bin/sh\ntar c \"$@\"\n"));

    const auto collection = QVZRInstallableObject::installableObjectWithFileAtPath(destination, &error);
    ASSERT_TRUE(collection);
    const std::optional<QVariantMap> info = collection->uncompressedInfoDictionary(&error);
    ASSERT_TRUE(info);
    // The name is taken from the destination without its suffix: Tools.zrext gives Tools.
    EXPECT_EQ(info->value(QStringLiteral("CFBundleName")), QVariant(QStringLiteral("Tools")));
    EXPECT_EQ(info->value(QStringLiteral("CFBundleVersion")), QVariant(QStringLiteral("1.2")));
    EXPECT_FALSE(info->contains(QStringLiteral("CFBundleIdentifier")));
    // Empty fields write no key.
    EXPECT_EQ(info->value(QStringLiteral("ZRDescription")).toMap(),
              (QVariantMap{{QStringLiteral("ZRSummary"), QStringLiteral("Picture tools")},
                           {QStringLiteral("ZRAuthor"), QStringLiteral("Ann")},
                           {QStringLiteral("ZRTwitter"), QStringLiteral("@ann")}}));
}

TEST_F(ExtensionExport, FailuresSayWhyAndLeaveNoPartialArchive)
{
    const QString out = root.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QStringList foldersBefore = exportFolders();

    // A workflow that is gone: the others are exported, then the alert.
    const QString withMissing = out + QStringLiteral("/Partly.zrext");
    // The missing workflow comes first in the list, which shows that the export goes on after a
    // failure. The text is returned and shown in an alert, yet the archive is written with the
    // remaining workflow.
    EXPECT_EQ(manager().performExportOfItems({item(scripts + QStringLiteral("/Gone.workflow")), item(resize)}, withMissing),
              QStringLiteral("Could not copy items."));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).messageText, QStringLiteral("An error occurred"));
    EXPECT_EQ(alerts.at(0).informativeText, QStringLiteral("Could not copy items."));
    EXPECT_EQ(alerts.at(0).buttonTitles, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(QFileInfo(withMissing).isFile());

    // A destination that cannot be written: no file at all, and an earlier
    // archive of that name stays as it was.
    alerts.clear();
    // The checks below expect this list to stay empty, so anything the export above added has to
    // go first.
    revealed.clear();
    const struct
    {
        const char *what;
        QString destination;
    } cases[] = {
        {"a folder that does not exist", out + QStringLiteral("/none/X.zrext")},
        {"a folder in the file's place", out + QStringLiteral("/Folder.zrext")},
    };
    // A folder that bears the archive's name cannot be replaced by a file; it has to exist before
    // the loop runs.
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/Folder.zrext")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        EXPECT_EQ(manager().performExportOfItems({item(resize)}, c.destination),
                  QStringLiteral("Could not create extension file."));
        EXPECT_EQ(alerts.size(), 1);
        EXPECT_TRUE(revealed.isEmpty());
    }
    // Both failures left the folder as it was: Partly.zrext from the first export is still there
    // and nothing new has appeared, neither here nor inside Folder.zrext.
    EXPECT_EQ(QVTest::entries(out), (QStringList{QStringLiteral("Folder.zrext"), QStringLiteral("Partly.zrext")}));
    EXPECT_TRUE(QVTest::entries(out + QStringLiteral("/Folder.zrext")).isEmpty());
    // The temporary folder is removed on the failing ways out too, not just after a success.
    EXPECT_EQ(exportFolders(), foldersBefore);
}

TEST_F(ExtensionExport, TheDialogSuggestsANameAndKeepsTheExtensionFields)
{
    // A single item lends its name without the suffix; several items have no common name and get a
    // fixed one.
    EXPECT_EQ(QVZRExtensionManager::suggestedFileName({item(resize)}), QStringLiteral("Resize"));
    EXPECT_EQ(QVZRExtensionManager::suggestedFileName({item(resize), item(archive)}), QStringLiteral("Untitled.zrext"));
    // The sign is put in front just where it is missing, so validating twice changes nothing. An
    // empty profile stays empty and does not become a lone "@", which would be written as a key.
    EXPECT_EQ(QVZRExtensionManager::validatedAuthorProfile(QStringLiteral("ann")), QStringLiteral("@ann"));
    EXPECT_EQ(QVZRExtensionManager::validatedAuthorProfile(QStringLiteral("@ann")), QStringLiteral("@ann"));
    EXPECT_EQ(QVZRExtensionManager::validatedAuthorProfile(QString()), QString());

    QStringList suggested;
    // Captured by reference, so the one replacement serves both exports: while this is still null
    // it acts as a cancelled dialog, and once a path is assigned it acts as the user's choice.
    QString answer;
    // Plays the dialog: it notes the suggested name and fills in fields on the manager it is
    // handed, as a user would before choosing a file.
    QVZRExtensionManager::setSavePanelForTesting([&](const QString &name, QVZRExtensionManager &shown) {
        suggested.append(name);
        shown.extensionDescription = QStringLiteral("Kept");
        shown.authorProfileType = 1;
        shown.setAuthorProfile(QStringLiteral("ann@example.social"));
        return answer;
    });
    // A cancelled dialog exports nothing.
    manager().exportExtensionItems({item(resize)}, nullptr);
    EXPECT_EQ(suggested, QStringList{QStringLiteral("Resize")});
    EXPECT_TRUE(revealed.isEmpty());

    answer = root.filePath(QStringLiteral("Mine.zrext"));
    manager().exportExtensionItems({item(resize), item(archive)}, nullptr);
    EXPECT_EQ(revealed, QStringList{answer});
    EXPECT_EQ(manager().extensionDescription, QStringLiteral("Kept")); // for the next export
    // SetUp emptied the name and nothing in this test sets it, so it was filled in on the way to
    // the dialog.
    EXPECT_FALSE(manager().authorName.isEmpty()); // the account's name
    const QVariantMap description
        = manager().infoDictionaryForFileName(QStringLiteral("Mine.zrext")).value(QStringLiteral("ZRDescription")).toMap();
    EXPECT_EQ(description.value(QStringLiteral("ZRMastodon")), QVariant(QStringLiteral("@ann@example.social")));
    // The profile type decides on one key; the profile is not written under both.
    EXPECT_FALSE(description.contains(QStringLiteral("ZRTwitter")));
    EXPECT_FALSE(description.contains(QStringLiteral("ZREmail")));
}

} // namespace

} // namespace zinnor
