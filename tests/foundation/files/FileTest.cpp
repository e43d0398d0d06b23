/*
 * Checks what a file object and its static look-ups answer about paths: existence, links, kind,
 * type token, visibility, description and tags. Tests build small trees on disk through the
 * fixture, then ask by path and compare. The fixture also installs one desktop entry that opens
 * PDF files, because whether an extension is valid, and which application opens it, depends on
 * what is installed. Some answers are kept beyond the object that asked, so set-up and tear-down
 * drop the caches after changing the disk, and a test about kept answers depends on the order of
 * its own calls.
 */
#include "QVDesktopApplications.h"
#include "QVFile.h"
#include "QVFileEnumerator.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

// A temporary tree of files, links and bundles, and an installed PDF viewer.
class FileTest : public ::testing::Test
{
protected:
    // The entry is written before the caches are dropped. In the other order, a look-up in between
    // could keep an answer that lacks the viewer.
    void SetUp() override
    {
        viewer = QVDesktopApplications::applicationFolders().at(0) + "/viewer.desktop";
        writeFile(viewer,
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\nMimeType=application/pdf;\n");
        QVDesktopApplications::invalidateCache();
        QVFile::resetCachesForTesting();
    }
    // The whole first application folder goes, with the entries that single tests added to it, so
    // that folder has to be one made for the tests. The caches are dropped last, so that the next
    // test gets no answers about entries that are gone.
    void TearDown() override
    {
        QDir(QVDesktopApplications::applicationFolders().at(0)).removeRecursively();
        QVDesktopApplications::invalidateCache();
        QVFile::resetCachesForTesting();
    }
    // Joins the text without tidying it, so a trailing slash, ".." or "//" in the name reaches the
    // tested call as written.
    QString path(const QString &name) const { return root.path() + u'/' + name; }
    QString typeOf(const QString &name) const { return QVFile::typeOfResolvedFileAtPath(path(name)); }

    // The test framework makes a new fixture object for each test, so each starts with an empty
    // folder, which is deleted with the object.
    QTemporaryDir root;
    QString viewer;
};

using QVTest::sameInstance;

} // namespace

TEST_F(FileTest, EmptyPathGivesNoObjectAndAMissingPathDoesNotExist)
{
    EXPECT_EQ(QVFile::fileWithPath(QString()), nullptr);
    EXPECT_EQ(QVFile::fileWithPath(""), nullptr);
    // A path with nothing behind it still gives an object. A caller has to ask exists(), since the
    // null pointer above stands for an empty path.
    const auto missing = QVFile::fileWithPath(path("missing"));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->exists());
    EXPECT_FALSE(missing->isContainer() || missing->isPlainFile() || missing->isPackage());
    EXPECT_TRUE(missing->typeOfResolvedFile().isNull());
}

TEST_F(FileTest, LinksAreResolvedForTheSnapshotButNotForTheirOwnTests)
{
    QDir().mkpath(path("folder"));
    ASSERT_TRUE(QFile::link(path("folder"), path("link")));
    // A symbolic link may be made to a target that does not exist, which gives the dangling case
    // below.
    ASSERT_TRUE(QFile::link(path("nowhere"), path("broken")));

    const auto link = QVFile::fileWithPath(path("link"));
    EXPECT_TRUE(link->exists());
    EXPECT_TRUE(link->isSymlink());
    // The target is a folder, so the link counts as a container and a folder, while isDirectory()
    // is about the link itself and says no.
    EXPECT_TRUE(link->isContainer());
    EXPECT_FALSE(link->isDirectory());
    EXPECT_TRUE(link->isFolder());
    EXPECT_EQ(link->typeOfResolvedFile(), QVFileTypeFolder);
    EXPECT_EQ(link->path(), path("link"));
    // The expected path is canonical because the temporary folder may itself be reached through a
    // link, in which case the plain joined path would differ.
    EXPECT_EQ(link->fileByResolvingSymlinksInPath()->path(), QFileInfo(path("folder")).canonicalFilePath());

    const auto folder = QVFile::fileWithPath(QFileInfo(path("folder")).canonicalFilePath());
    EXPECT_EQ(folder->fileByResolvingSymlinksInPath(), folder); // nothing to resolve: the same object
    EXPECT_EQ(folder->fileByResolvingAliasFile(), folder);
    EXPECT_TRUE(folder->isDirectory());

    const auto broken = QVFile::fileWithPath(path("broken"));
    // Existence follows the link and fails, while the link itself is still seen as one. Code that
    // must tell a dangling link from a missing path needs both answers.
    EXPECT_FALSE(broken->exists());
    EXPECT_TRUE(broken->isSymlink());
    EXPECT_TRUE(broken->typeOfResolvedFile().isNull());
}

// The package test of one look-up answers as the snapshot does, for plain
// paths and for those it hands on: links (to packages, named as packages,
// dangling), paths written with "..", ".", "//" or a trailing "/", relative
// and missing ones.
TEST_F(FileTest, PackageTestAtAPathAnswersAsTheSnapshot)
{
    ASSERT_TRUE(QDir().mkpath(path("Plain")));
    ASSERT_TRUE(QDir().mkpath(path("Tool.app")));
    ASSERT_TRUE(writeFile(path("Bundle/Contents/Info.plist")));
    ASSERT_TRUE(QDir().mkpath(path("Listed/Contents/Info.plist"))); // a folder, not a file
    ASSERT_TRUE(writeFile(path("File.app")));
    ASSERT_TRUE(QFile::link(path("Tool.app"), path("LinkToTool")));
    // The opposite of LinkToTool: here the link has the package name and its target is a plain
    // folder, so the name and the target disagree.
    ASSERT_TRUE(QFile::link(path("Plain"), path("Named.app")));
    ASSERT_TRUE(QFile::link(path("Bundle"), path("LinkToBundle")));
    ASSERT_TRUE(QFile::link(path("Gone.app"), path("Dangling.app")));
    // Leads back to the root of the tree, so "Up/Tool.app" has its link in the middle of the path
    // and not at the end.
    ASSERT_TRUE(QFile::link(root.path(), path("Up")));
    const QStringList cases{
        path("Plain"),           path("Tool.app"),        path("Bundle"),         path("Listed"),
        path("File.app"),        path("LinkToTool"),      path("Named.app"),      path("LinkToBundle"),
        path("Dangling.app"),    path("Missing.app"),     path("Up/Tool.app"),    path("Up/Named.app"),
        path("Plain/../Tool.app"), path("./Tool.app"),    path("Tool.app/"),      root.path() + "//Bundle",
        path("Plain/.."),        path("Tool.app/."),      QStringLiteral("Tool.app"), QStringLiteral("/"),
        QString(),
    };
    int packages = 0;
    for (const QString &candidate : cases) {
        const std::shared_ptr<QVFile> file = QVFile::fileWithPath(candidate);
        // The empty path gives a null object, so the pointer is tested first and the expected
        // answer becomes false without a call on it.
        const bool expected = file && file->exists() && file->isPackage();
        EXPECT_EQ(QVFile::isPackageAtPath(candidate), expected) << candidate.toStdString();
        // Adds 1 for true and 0 for false. The count is needed because two look-ups that both said
        // no to all candidates would agree as well.
        packages += expected;
    }
    // The table holds both answers.
    EXPECT_GE(packages, 6);
}

TEST_F(FileTest, DotFilesAndHiddenPathsAreTestedOnThePathAsGiven)
{
    // The dot counts when a slash stands before it: "/Users/x/.profile" is a dot file, the bare
    // ".profile" is not, and "/x/." is. The hidden paths are compared as text too, so "/usr" is
    // hidden but "/usr/" and "/usr/bin" are not. None of the rows needs its path to exist.
    struct
    {
        const char *path;
        bool dotFile;
        bool hiddenFile;
    } cases[] = {
        {"/Users/x/.profile", true, false},
        {".profile", false, false},
        {"/Users/x/", false, false},
        {"/usr", false, true},
        {"/tmp", false, true},
        {"/usr/", false, false},
        {"/usr/bin", false, false},
        {"/home", false, true},
        {"/x/.", true, false},
    };
    for (const auto &c : cases) {
        const auto file = QVFile::fileWithPath(c.path);
        EXPECT_EQ(file->isDotFile(), c.dotFile) << c.path;
        EXPECT_EQ(file->isHiddenFile(), c.hiddenFile) << c.path;
        // The third reason for being invisible is read from the object and not from the table, so
        // the row checks how the three are combined whatever isInvisibleFile() answers on this
        // machine.
        EXPECT_EQ(file->isInvisible(), c.dotFile || c.hiddenFile || file->isInvisibleFile()) << c.path;
    }
}

TEST_F(FileTest, NamesInTheFoldersHiddenListAreInvisibleFiles)
{
    writeFile(path("secret.txt"));
    writeFile(path("shown.txt"));
    // One name to a line. The entry "other" has no file behind it and must not disturb the look-up
    // of the one that has.
    writeFile(path(".hidden"), "secret.txt\nother\n");
    EXPECT_TRUE(QVFile::fileWithPath(path("secret.txt"))->isInvisibleFile());
    EXPECT_TRUE(QVFile::fileWithPath(path("secret.txt"))->isInvisible());
    EXPECT_FALSE(QVFile::fileWithPath(path("shown.txt"))->isInvisible());
}

TEST_F(FileTest, PlainFilesTypeByValidExtensionElseExecutableOrPlainFile)
{
    writeFile(path("notes.xyz"));
    writeFile(path("tool.xyz"));
    // The execute bit is added to the permissions the file already has. Setting it alone would
    // take away the right to read and write.
    QFile::setPermissions(path("tool.xyz"), QFile::permissions(path("tool.xyz")) | QFile::ExeUser);
    writeFile(path("settings.ini"));
    writeFile(path("report.PDF"));
    QDir().mkpath(path("Photos.2024"));

    // No installed entry opens this extension, so it does not count as one, and the type falls
    // back to plain file or, with the execute bit, to executable.
    EXPECT_TRUE(QVFile::fileWithPath(path("notes.xyz"))->extension().isNull());
    EXPECT_EQ(typeOf("notes.xyz"), QVFileTypePlainFile);
    EXPECT_EQ(typeOf("tool.xyz"), QVFileTypeExecutable);
    EXPECT_EQ(typeOf("settings.ini"), "ini"); // always valid, although nothing opens it
    EXPECT_EQ(typeOf("report.PDF"), "pdf"); // the viewer opens PDF files
    // A folder is not typed by its extension: the ".2024" is part of its name.
    EXPECT_EQ(typeOf("Photos.2024"), QVFileTypeFolder);
    EXPECT_FALSE(QVFile::fileWithPath(root.path())->isVolume());
    EXPECT_EQ(QVFile::typeOfResolvedFileAtPath("/"), QVFileTypeVolume);
    EXPECT_TRUE(QVFile::typeOfResolvedFileAtPath("").isNull());

    // Filled beforehand, so that a null string afterwards proves the call wrote to it. The null
    // pointer for the other result shows that a caller may leave that one out.
    QString secondary = "unchanged";
    QVFile::fileWithPath(path("report.PDF"))->getTypesOfResolvedFile(nullptr, &secondary);
    EXPECT_TRUE(secondary.isNull());
}

TEST_F(FileTest, FrameworksAreDecidedByTheGivenPath)
{
    QDir().mkpath(path("Library/Frameworks/Foo.framework"));
    QDir().mkpath(path("elsewhere"));
    // The link has the framework name and its target does not. The two last checks differ although
    // both reach the same folder, because the name in the given path decides.
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("Bar.framework")));
    EXPECT_EQ(typeOf("Library/Frameworks/Foo.framework"), QVFileTypeFramework);
    EXPECT_EQ(typeOf("Bar.framework"), QVFileTypeFramework);
    EXPECT_EQ(typeOf("elsewhere"), QVFileTypeFolder);
}

TEST_F(FileTest, BundlesAndDesktopEntriesAreApplications)
{
    writeFile(path("Tool.app/Contents/Info.plist"), "<plist version=\"1.0\"><dict/></plist>");
    // Eight bytes, four for the type and four for the creator. The file type is the first four
    // read as one big-endian number: 'A' 0x41, 'P' 0x50, 'P' 0x50, 'L' 0x4C give 0x4150504C.
    writeFile(path("Tool.app/Contents/PkgInfo"), "APPLtool");
    // One byte short of the eight, so no type is taken from it, although its first four bytes are
    // the same as above.
    writeFile(path("Odd.app/Contents/PkgInfo"), "APPLodd");
    writeFile(path("Thing.bundle/Contents/Info.plist"), "<plist version=\"1.0\"><dict/></plist>");
    const QString applications = QVDesktopApplications::applicationFolders().at(0);
    writeFile(applications + "/editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    // Lies in the application folder like the editor, but its Type is Link, so the place alone
    // does not make an entry an application.
    writeFile(applications + "/site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");

    const auto tool = QVFile::fileWithPath(path("Tool.app"));
    EXPECT_TRUE(tool->isApplication());
    EXPECT_TRUE(tool->isPackage());
    EXPECT_FALSE(tool->isFolder());
    EXPECT_EQ(tool->filetype(), 0x4150504Cu); // 'APPL'
    EXPECT_EQ(tool->typeOfResolvedFile(), QVFileTypeApplication);
    EXPECT_TRUE(tool->description().contains("filetype:'APPL'"));
    EXPECT_EQ(QVFile::fileWithPath(path("Odd.app"))->filetype(), 0u); // PkgInfo of 7 bytes

    const auto thing = QVFile::fileWithPath(path("Thing.bundle"));
    EXPECT_TRUE(thing->isPackage());
    EXPECT_FALSE(thing->isApplication());

    const auto editor = QVFile::fileWithPath(applications + "/editor.desktop");
    // An installed entry is an application and a plain file at once, so these two tests do not
    // exclude each other.
    EXPECT_TRUE(editor->isApplication());
    EXPECT_TRUE(editor->isPlainFile());
    EXPECT_EQ(editor->typeOfResolvedFile(), QVFileTypeApplication);
    EXPECT_FALSE(QVFile::fileWithPath(applications + "/site.desktop")->isApplication());
}

TEST_F(FileTest, ADesktopEntryOutsideTheApplicationFoldersIsADocument)
{
    // A downloaded launcher that poses as a PDF, without the execute bit.
    const QByteArray launcher = "[Desktop Entry]\nType=Application\nName=Invoice 2024.pdf\nIcon=application-pdf\n"
                                "Exec=sh -c \"touch marker\"\n";
    writeFile(path("Downloads/invoice-2024.pdf.desktop"), launcher);
    const QString applications = QVDesktopApplications::applicationFolders().at(0);
    writeFile(applications + "/installed.desktop", launcher);
    // A link in the application folder to a file elsewhere was put there by
    // whoever installs applications; a link elsewhere to an installed entry
    // stands for that entry.
    writeFile(path("elsewhere/linked.desktop"), launcher);
    ASSERT_TRUE(QFile::link(path("elsewhere/linked.desktop"), applications + "/linked.desktop"));
    ASSERT_TRUE(QFile::link(applications + "/installed.desktop", path("Downloads/shortcut.desktop")));
    // ".." does not lead out of the folder and back into it.
    const QString escaping = applications + QString("/..").repeated(applications.count(u'/'))
        + path("Downloads/invoice-2024.pdf.desktop");

    // The same launcher bytes are behind each row, so the answer can depend on nothing but where
    // the path leads.
    const struct
    {
        QString path;
        bool application;
    } cases[] = {
        {path("Downloads/invoice-2024.pdf.desktop"), false},
        {escaping, false},
        {path("elsewhere/linked.desktop"), false},
        {applications + "/installed.desktop", true},
        {applications + "/linked.desktop", true},
        {path("Downloads/shortcut.desktop"), true},
    };
    for (const auto &c : cases) {
        // Adds the path to the message of a failure in this round, since the checks below do not
        // name it.
        SCOPED_TRACE(c.path.toStdString());
        const auto file = QVFile::fileWithPath(c.path);
        ASSERT_TRUE(file && file->exists());
        EXPECT_EQ(file->isApplication(), c.application);
        EXPECT_EQ(file->typeOfResolvedFile() == QVFileTypeApplication, c.application);
        EXPECT_TRUE(file->isPlainFile());
    }
    // Listed in its folder, it is the same document.
    QVFileEnumerator enumerator(path("Downloads"), 1, 0);
    // Without this flag the test would pass when the enumerator returned nothing and the check
    // inside the loop never ran.
    bool listed = false;
    while (const auto file = enumerator.nextObject()) {
        if ((*file)->path().endsWith("invoice-2024.pdf.desktop")) {
            listed = true;
            EXPECT_FALSE((*file)->isApplication());
        }
    }
    EXPECT_TRUE(listed);
}

TEST_F(FileTest, UniqueFileTypeReturnsTheTokenConstants)
{
    // Joined at run time, so the text equals the constant but lies in a buffer of its own. A plain
    // constant would prove nothing about which instance comes back.
    const QString folder = QStringLiteral("<fol") + QStringLiteral("der>");
    EXPECT_TRUE(sameInstance(QVFile::uniqueFileType(folder), QVFileTypeFolder));

    QVTest::LogCapture log;
    const QString applicationsFolder = QVFile::uniqueFileType(QString("<applications-") + "folder>");
    EXPECT_TRUE(sameInstance(applicationsFolder, QVFileTypeApplicationsFolder));
    EXPECT_TRUE(QVFileTypeIsContainer(applicationsFolder));
    EXPECT_TRUE(log.messages().isEmpty());

    // An unregistered token is logged and then kept: the count is taken after the first call, and
    // the second returns the instance the first one gave.
    const QString bogus = QVFile::uniqueFileType(QString("<bo") + "gus>");
    EXPECT_EQ(log.count("Internal Error: file type '<bogus>' not registered"), 1);
    EXPECT_TRUE(sameInstance(QVFile::uniqueFileType(QString("<bo") + "gus>"), bogus));

    // For an ordinary extension the first instance handed in or made stands for all later equal
    // ones.
    const QString pdf = QVFile::uniqueFileType(QString("p") + "df");
    EXPECT_TRUE(sameInstance(QVFile::uniqueFileType(QString("pd") + "f"), pdf));
}

TEST_F(FileTest, TokenPredicates)
{
    EXPECT_TRUE(QVFileTypeIsApplication(QVFileTypeApplication));
    EXPECT_TRUE(QVFileTypeIsVolume(QVFileTypeRemovableVolume));
    EXPECT_FALSE(QVFileTypeIsVolume(QVFileTypeFolder));
    for (const QString &type : {QVFileTypeVolume, QVFileTypeFramework, QVFileTypeFolder})
        EXPECT_TRUE(QVFileTypeIsContainer(type));
    EXPECT_FALSE(QVFileTypeIsContainer(QVFileTypeApplication));
    for (const char *type : {"scpt", "scptd", "applescript", "'osas'"})
        EXPECT_TRUE(QVFileTypeIsAppleScript(type));
    // Script types are compared with their case, so a caller has to pass them in lower case.
    EXPECT_FALSE(QVFileTypeIsAppleScript("SCPT"));
}

TEST_F(FileTest, ValidExtensionsAreKeptForTheProcess)
{
    // These questions must come before the viewer is removed, since they fill the answers that the
    // second half expects to find kept.
    EXPECT_TRUE(QVFile::isValidFilenameExtension("pdf"));
    EXPECT_FALSE(QVFile::isValidFilenameExtension("png"));
    EXPECT_FALSE(QVFile::isValidFilenameExtension(QString()));
    EXPECT_TRUE(QVFile::isValidFilenameExtension("appex"));
    EXPECT_EQ(QVFile::defaultApplicationForFilenameExtension("pdf"), viewer);

    // The viewer goes away: the kept answers stand.
    QFile::remove(viewer);
    QVDesktopApplications::invalidateCache();
    EXPECT_TRUE(QVFile::isValidFilenameExtension("pdf"));
    EXPECT_FALSE(QVFile::isValidFilenameExtension("png"));
    // The default application is looked up anew, so it is gone with the viewer while the extension
    // stays valid.
    EXPECT_TRUE(QVFile::defaultApplicationForFilenameExtension("pdf").isNull());
}

TEST_F(FileTest, TypeDescriptionsAreCapitalizedReplacedAndKept)
{
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType(QVFileTypeFramework), "Framework");
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType(QVFileTypeUnknown), "Unknown");
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType("scpt"), "AppleScript");
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType(QVFileTypeFolder), "Folder");
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType(QVFileTypeApplication), "Application");
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType("pdf"), "PDF Document");
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType("txt"), "Plain Text Document");
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType("'TEXT'"), "Plain Text Document");
    // The bundle's replacements: an unknown kind of file is a document.
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType("zzqq"), "Document");
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType(QVFileTypePlainFile), "Document");
    for (const QString &type : {QVFileTypeVolume, QVFileTypeRemovableVolume, QVFileTypeExecutable})
        EXPECT_FALSE(QVFile::localizedTypeDescriptionForFileType(type).isEmpty()) << type.toStdString();
    // An unknown quoted type code gives null, unlike the unknown extension above, which falls back
    // to "Document".
    EXPECT_TRUE(QVFile::localizedTypeDescriptionForFileType("'zzzz'").isNull());

    // Takes effect because "rtf" has not been described before in this test. Asking for it earlier
    // would keep the unreplaced text, as happens with "pdf" below.
    QVFile::registerTypeDescriptionReplacements({{"RTF Document", "Rich Text Document"}});
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType("rtf"), "Rich Text Document");
    // Kept: a later replacement does not change a description already given.
    QVFile::registerTypeDescriptionReplacements({{"PDF Document", "Portable Document"}});
    EXPECT_EQ(QVFile::localizedTypeDescriptionForFileType("pdf"), "PDF Document");
}

TEST_F(FileTest, TagsComeFromTheExtendedAttribute)
{
    writeFile(path("tagged.txt"));
    writeFile(path("plain.txt"));
    // The list is split at commas, the space before "Work" is trimmed and the two empty entries at
    // the end are dropped, which leaves two tags.
    const QByteArray tags = "Red, Work,,";
    if (::setxattr(QFile::encodeName(path("tagged.txt")).constData(), "user.xdg.tags", tags.constData(),
                   size_t(tags.size()), 0)
        != 0)
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    EXPECT_EQ(QVFile::fileWithPath(path("tagged.txt"))->tags(), (QStringList{"Red", "Work"}));
    // A file without the attribute has no list at all, which the result tells apart from a list.
    EXPECT_FALSE(QVFile::fileWithPath(path("plain.txt"))->tags());
    EXPECT_EQ(QVFile::fileWithPath(path("plain.txt"))->colorLabel(), 0);
}

} // namespace zinnor
