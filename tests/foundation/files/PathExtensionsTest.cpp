/*
 * Checks the path helpers: splitting into components, prefix and trash tests, resolving links,
 * finding the bundle around an executable, shell escaping, shown file names and the snippet
 * extension. Most tests run a table of inputs with expected results, some against files written to
 * a temporary folder. The tests of shown names also depend on state shared by the whole process:
 * the first application folder, the preferred languages, the user defaults and the caches over
 * them. A test that changes these has to drop the caches before it asks, and put things back
 * afterwards for the tests that follow.
 */
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVFile.h"
#include "QVPathExtensions.h"
#include "QVUserDefaults.h"
#include "QVZRClipboardServices.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

// Gives an absolute path without links, or an empty string when the path does not exist, so it is
// to be called only once the folder is there.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

TEST(PathComponents, SplitLikeThePlatformPaths)
{
    // A trailing slash is ignored, so /tmp/a.b/ splits like /tmp/a.b. A dot at the start or the
    // end of a name begins no extension, and only the last one counts: archive.tar.gz has gz and
    // leaves archive.tar. The root is its own last component and its own parent.
    struct
    {
        QString path, last, parent, extension, withoutExtension;
    } cases[] = {
        {"/tmp/scratch.tiff", "scratch.tiff", "/tmp", "tiff", "/tmp/scratch"},
        {"/tmp/a.b/", "a.b", "/tmp", "b", "/tmp/a"},
        {"/x/.profile", ".profile", "/x", "", "/x/.profile"},
        {"/x/archive.tar.gz", "archive.tar.gz", "/x", "gz", "/x/archive.tar"},
        {"/a", "a", "/", "", "/a"},
        {"/", "/", "/", "", "/"},
        {"name", "name", "", "", "name"},
        {"", "", "", "", ""},
        {"/x/dot.", "dot.", "/x", "", "/x/dot."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lastPathComponent(c.path), c.last) << c.path.toStdString();
        EXPECT_EQ(stringByDeletingLastPathComponent(c.path), c.parent) << c.path.toStdString();
        EXPECT_EQ(pathExtension(c.path), c.extension) << c.path.toStdString();
        EXPECT_EQ(stringByDeletingPathExtension(c.path), c.withoutExtension) << c.path.toStdString();
    }
    // The two bytes c3 a4 are the UTF-8 form of the one character ä.
    EXPECT_EQ(stringWithFileSystemRepresentation("/tmp/\xc3\xa4"), QString::fromUtf8("/tmp/ä"));
}

TEST(PathComponents, ExtensionViewHasTheExtensionsCharacters)
{
    // Every path of up to five characters from an alphabet of the characters
    // that matter, and some longer ones.
    const QString alphabet = QStringLiteral("/.aB");
    QStringList paths{QString(), "/tmp/a.b/", "//", "/x/archive.tar.GZ", QString::fromUtf8("/ü/Grüße.tëxt")};
    QStringList level{QString()};
    // Each round adds the four characters to the strings of the round before, giving 4 + 16 + 64 +
    // 256 + 1024 = 1364 paths. The view is then compared with pathExtension, whose own results the
    // table above pins down.
    for (int length = 1; length <= 5; ++length) {
        QStringList next;
        for (const QString &prefix : level) {
            for (const QChar c : alphabet)
                next.append(prefix + c);
        }
        paths += next;
        level = next;
    }
    for (const QString &path : paths)
        EXPECT_EQ(pathExtensionView(path).toString(), pathExtension(path)) << path.toStdString();
}

TEST(PathTests, PrefixesTrashBackupsAndCloudDocuments)
{
    struct
    {
        const char *path;
        const char *prefix;
        bool expected;
    } prefixes[] = {
        {"/Users/ann", "/Users", true}, {"/Users/ann", "/Users/", true}, {"/Users/ann", "/User", false},
        {"/Users/ann", "", false},      {"/Users", "/Users", true},      {"/Usersx", "/Users", false},
    };
    // Prefixes match by whole components, so /User is none of /Users/ann and /Users is none of
    // /Usersx. A trailing slash on the prefix makes no difference, a path is a prefix of itself,
    // and an empty prefix matches nothing.
    for (const auto &c : prefixes)
        EXPECT_EQ(hasPathPrefix(c.path, c.prefix), c.expected) << c.path << " " << c.prefix;

    // The variable has to be set for the test run; if it were unset, the path checked below would
    // be just /Trash/files/a.txt.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_TRUE(isTrashFolderSubPath("/Volumes/Disk/.Trashes/501/a.txt"));
    EXPECT_TRUE(isTrashFolderSubPath("/home/ann/.Trash/a.txt"));
    EXPECT_TRUE(isTrashFolderSubPath("/media/ann/usb/.Trash-1000/files/a.txt"));
    EXPECT_TRUE(isTrashFolderSubPath(dataHome + "/Trash/files/a.txt"));
    // The folder name has to match in full, so Trashy is an ordinary folder, and .Trash-x fails
    // because a user number is expected after the dash.
    EXPECT_FALSE(isTrashFolderSubPath(dataHome + "/Trashy/a.txt"));
    EXPECT_FALSE(isTrashFolderSubPath("/home/ann/.Trash-x/a"));

    EXPECT_TRUE(isTimeMachineBackupSubPath("/Volumes/Backup/Backups.backupdb/mac/x"));
    EXPECT_FALSE(isTimeMachineBackupSubPath("/mnt/Backups.backupdb/x"));
    EXPECT_TRUE(isMobileDocumentsFolderSubPath(QDir::homePath() + "/Library/Mobile Documents/x"));
    EXPECT_TRUE(iCloudDriveFolderPath().isNull());
}

TEST(PathTests, ResolvingValidLinksKeepsWhatDoesNotExist)
{
    QTemporaryDir folder;
    // The temporary folder may itself lie behind a link. The expected values are built from its
    // resolved path, or they would differ from the results in their first components.
    const QString root = canonical(folder.path());
    QDir().mkpath(root + "/real/dir");
    // A relative target counts from the folder that holds the link, so rel leads to real beside
    // it, whatever the working directory is.
    ASSERT_TRUE(QFile::link("real", root + "/rel"));
    ASSERT_TRUE(QFile::link(root + "/real/dir", root + "/abs"));
    ASSERT_TRUE(QFile::link("loop2", root + "/loop1"));
    ASSERT_TRUE(QFile::link("loop1", root + "/loop2"));

    struct
    {
        QString path, expected;
    } cases[] = {
        {root + "/rel/dir", root + "/real/dir"},
        {root + "/abs/", root + "/real/dir"},
        {root + "/rel/dir/../dir/./", root + "/real/dir"},
        {root + "/rel/missing/x/../y", root + "/real/missing/x/../y"},
        {root + "/abs/missing//z", root + "/real/dir/missing//z"},
        {root + "/loop1/x", root + "/loop1/x"}, // a loop: unchanged
        {"relative/rel", "relative/rel"},
        {"/", "/"},
        {"", ""},
        {"/" + QString(1100, u'a'), "/" + QString(1100, u'a')},
    };
    // Resolving stops at the first component that does not exist, and the rest is kept letter by
    // letter. In rel/missing/x/../y only rel becomes real; the .. stays, because what x is cannot
    // be known. Where everything exists, . and .. are worked out and the trailing slash goes.
    for (const auto &c : cases)
        EXPECT_EQ(stringByResolvingValidSymlinksInPath(c.path), c.expected) << c.path.toStdString();

    // realpath resolves only what exists.
    EXPECT_EQ(stringByResolvingSymlinksInPathUsingRealpath(root + "/rel/dir"), root + "/real/dir");
    // One missing component leaves the whole path as it was, even the link rel before it, where
    // the function above would give real/missing.
    EXPECT_EQ(stringByResolvingSymlinksInPathUsingRealpath(root + "/rel/missing"), root + "/rel/missing");
}

TEST(PathTests, EnclosingBundleOfExecutables)
{
    QTemporaryDir folder;
    const QString root = canonical(folder.path());
    const QString app = root + "/X.app";
    // The information names X as the executable, which is what sets X apart from Helper beside it
    // in the cases below.
    writeFile(app + "/Contents/Info.plist",
              "<plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
              "<string>X</string></dict></plist>");
    writeFile(app + "/Contents/MacOS/X");
    writeFile(app + "/Contents/MacOS/Helper");
    writeFile(app + "/Contents/Resources/a.png");
    writeFile(app + "/Contents/PlugIns/Share.appex/Contents/Info.plist",
              "<plist version=\"1.0\"><dict><key>CFBundleExecutable</key><string>Share</string></dict></plist>");
    writeFile(app + "/Contents/PlugIns/Share.appex/Contents/MacOS/Share");
    writeFile(root + "/Plain.app/Contents/MacOS/Plain"); // no information: no bundle

    // The innermost bundle wins, so Share belongs to Share.appex and not to X.app. Where the
    // information names an executable, another program directly in Contents/MacOS stands for
    // itself. Plain.app has no information and Y.app does not exist, yet both are given for the
    // program that bears the folder's name, so the shape of the path is enough there.
    struct
    {
        QString path, expected;
    } cases[] = {
        {app + "/Contents/MacOS/X", app},
        {app + "/Contents/MacOS/Helper", app + "/Contents/MacOS/Helper"}, // not the bundle's executable
        {app + "/Contents/Resources/a.png", app + "/Contents/Resources/a.png"},
        {app + "/Contents/MacOS/../Java/lib/x.jar", app},
        {app + "/Contents/MacOS/sub/tool", app + "/Contents/MacOS/sub/tool"},
        {app + "/Contents/PlugIns/jre.bundle/Contents/Home/bin/java", app},
        {app + "/Contents/PlugIns/Share.appex/Contents/MacOS/Share", app + "/Contents/PlugIns/Share.appex"},
        {root + "/Plain.app/Contents/MacOS/Plain", root + "/Plain.app"},
        {"/nonexistent/Y.app/Contents/MacOS/Y", "/nonexistent/Y.app"},
        {"/usr/bin/env", "/usr/bin/env"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVEnclosingBundlePath(c.path), c.expected) << c.path.toStdString();
    EXPECT_TRUE(QVEnclosingBundlePath(QString()).isNull());
    EXPECT_EQ(enclosingBundleURL(QUrl::fromLocalFile(app + "/Contents/MacOS/X")), QUrl::fromLocalFile(app));
    const QUrl web("https://example.org/a");
    // A URL that is no local file has no bundle and comes back unchanged.
    EXPECT_EQ(enclosingBundleURL(web), web);

    EXPECT_EQ(QVBundleExecutablePath(app), app + "/Contents/MacOS/X");
    // Without information no executable can be named, and the path that was passed in comes back.
    EXPECT_EQ(QVBundleExecutablePath(root + "/Plain.app"), root + "/Plain.app");
    EXPECT_TRUE(QVBundleExecutablePath(QString()).isNull());
    // For a desktop entry the program comes from the Exec line, and the placeholder %f after it is
    // no part of the path.
    writeFile(root + "/tool.desktop",
              "[Desktop Entry]\nType=Application\nName=Tool\nExec=" + (app + "/Contents/MacOS/X").toUtf8() + " %f\n");
    EXPECT_EQ(QVBundleExecutablePath(root + "/tool.desktop"), app + "/Contents/MacOS/X");
}

TEST(PathTests, ShellEscapedPathIsOneWordThatStandsForThePath)
{
    // The written forms.
    EXPECT_EQ(shellEscapedPath("/a b#c"), "/a\\ b\\#c");
    // The tilde is escaped because the shell would replace it with a home folder. The characters
    // from - to % mean nothing special at this place and stay as they are.
    EXPECT_EQ(shellEscapedPath("~/x}]-_.,+@%"), "\\~/x\\}\\]-_.,+@%");
    EXPECT_EQ(shellEscapedPath(" !\"$&'()*:;<>?[\\`{|"),
              "\\ \\!\\\"\\$\\&\\'\\(\\)\\*\\:\\;\\<\\>\\?\\[\\\\\\`\\{\\|");
    // A word that starts with a dash would be read as options by the command it is given to; ./ in
    // front keeps it a path to the same file.
    EXPECT_EQ(shellEscapedPath("-rf"), "./-rf");
    // The shell drops a backslash together with the newline after it, so a name with a newline is
    // put in single quotes instead. A quote inside closes them, adds an escaped quote and opens
    // them again.
    EXPECT_EQ(shellEscapedPath(QStringLiteral("it's\nhere")), QStringLiteral("'it'\\''s\nhere'"));
    // The emoji takes two UTF-16 units, and the backslash stands before the pair; one between the
    // halves would break the character. Letters such as ü and ß need none.
    EXPECT_EQ(shellEscapedPath(QStringLiteral("Grüße 🙂")), QStringLiteral("Grüße\\ \\🙂"));

    // What the shell makes of them: exactly the name, one word, nothing run.
    QTemporaryDir dir;
    const QString names[] = {
        QStringLiteral("a b$(touch x)\n.txt"), QStringLiteral("`touch x`;|&<>"), QStringLiteral("~user/#x *?[a]"),
        QStringLiteral("tab\there 'q' \"d\" \\"),  QStringLiteral("{a,b} !x $HOME"),
        QStringLiteral("Grüße 🙂 =x"),
    };
    for (const QString &name : names) {
        QProcess shell;
        // Were touch x in one of the names run, it would leave its file in this folder, where the
        // check below looks for it.
        shell.setWorkingDirectory(dir.path());
        // printf repeats its format for further arguments, so a name that fell apart into the
        // words a and b would print [a][b]. One pair of brackets around the exact name shows that
        // it stayed one word.
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("printf '[%s]' ") + shellEscapedPath(name)});
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), u'[' + name + u']') << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x")))) << name.toStdString();
        EXPECT_EQ(shellUnescapedWord(shellEscapedPath(name)), name) << name.toStdString();
    }
}

namespace {

// A PDF viewer is installed; the user's settings start unset.
class FileNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(QVDesktopApplications::applicationFolders().at(0) + "/viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\nMimeType=application/pdf;\n");
        // The caches are dropped after the entry is written, so that the next lookup reads the
        // folder again and finds the viewer.
        QVDesktopApplications::invalidateCache();
        QVFile::resetCachesForTesting();
        // German is preferred so that Name[de] is chosen, which tells a translated name from the
        // plain one.
        QVBundle::setPreferredLanguages({"de"});
    }
    void TearDown() override
    {
        // This deletes the first application folder with everything in it, so the test run has to
        // point it at a folder of its own.
        QDir(QVDesktopApplications::applicationFolders().at(0)).removeRecursively();
        QVDesktopApplications::invalidateCache();
        QVFile::resetCachesForTesting();
        QVBundle::setPreferredLanguages({});
        // Settings outlive the fixture. The names built from this one are remembered as well, so
        // they are dropped after it is removed.
        QVUserDefaults::standardUserDefaults().removeObjectForKey("AppendEnglishFilename");
        invalidateLocalizedFilenames();
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(FileNamesTest, FilenameExtensionOnlyForValidExtensionsOfNonContainers)
{
    QDir().mkpath(folder.filePath("Photos.2024"));
    QDir().mkpath(folder.filePath("Archive.pdf"));
    writeFile(folder.filePath("report.PDF"));
    writeFile(folder.filePath("notes.xyz"));
    // Both folders give no extension, although pdf is a known one: in a folder's name the part
    // after the dot belongs to the name. For files the extension has to be known, which pdf is
    // through the viewer and xyz is not.
    EXPECT_EQ(filenameExtension(folder.filePath("Photos.2024")), "");
    EXPECT_EQ(filenameExtension(folder.filePath("Archive.pdf")), "");
    EXPECT_EQ(filenameExtension(folder.filePath("report.PDF")), "PDF");
    EXPECT_EQ(filenameExtension(folder.filePath("notes.xyz")), "");
    EXPECT_EQ(stringByDeletingFilenameExtension(folder.filePath("report.PDF")), folder.filePath("report"));
    // Deleting follows the same rule as reading: what does not count as an extension stays in the
    // name.
    EXPECT_EQ(stringByDeletingFilenameExtension(folder.filePath("notes.xyz")), folder.filePath("notes.xyz"));
    EXPECT_TRUE(hasHTMLPathExtension("/x/Index.HTM"));
    EXPECT_FALSE(hasHTMLPathExtension("/x/index.shtml"));
}

TEST_F(FileNamesTest, LocalizedFileNamesShowApplicationsAndEnglishNames)
{
    const QString files = QVDesktopApplications::applicationFolders().at(0) + "/Files.desktop";
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\nExec=files\n";
    // Where an entry lies decides how it is shown. In an application folder it is an application
    // with a translated name; the same bytes in the temporary folder are shown as Files.desktop.
    writeFile(files, entry);
    // The same entry anywhere else is a document known by its file name.
    writeFile(folder.filePath("Files.desktop"), entry);
    writeFile(folder.filePath("Tool.app/Contents/Info.plist"), "<plist version=\"1.0\"><dict/></plist>");
    writeFile(folder.filePath("note.zinnorsnippetbundle"));
    writeFile(folder.filePath("Music.localized/x"));

    EXPECT_EQ(localizedFileName(files), "Dateien");
    EXPECT_EQ(localizedFileName(folder.filePath("Files.desktop")), "Files.desktop");
    EXPECT_EQ(localizedFileName(folder.filePath("Tool.app")), "Tool");
    EXPECT_EQ(localizedFileName(folder.filePath("note.zinnorsnippetbundle")), "note");
    EXPECT_EQ(localizedFileName(folder.filePath("report.pdf")), "report.pdf");

    // The setting is read once, until the settings change.
    QVUserDefaults::standardUserDefaults().setBool(true, "AppendEnglishFilename");
    // The remembered setting still applies, so the English name is missing until the next call
    // drops it.
    EXPECT_EQ(localizedFileName(files), "Dateien");
    invalidateLocalizedFilenames();
    EXPECT_EQ(localizedFileName(files), "Dateien (Files)");
    EXPECT_EQ(localizedFileName(folder.filePath("Files.desktop")), "Files.desktop");
    // The English name is added only where it differs from the shown one. For Tool.app both are
    // Tool, so it is not repeated, while Music.localized is shown in full and its English name
    // Music follows.
    EXPECT_EQ(localizedFileName(folder.filePath("Tool.app")), "Tool");
    EXPECT_EQ(localizedFileName(folder.filePath("Music.localized")), "Music.localized (Music)");
    EXPECT_EQ(localizedFileName("/"), "/");
}

TEST_F(FileNamesTest, ShownNameLosesItsSuffixEvenWhenNothingRemains)
{
    // The shown name drops ".app" or ".savedSearch" whatever is left; the
    // English name drops a suffix only when something remains before it.
    const struct
    {
        const char *name;
        const char *shown;
        const char *shownWithEnglish;
    } cases[] = {
        {".app", "", " (.app)"},     {".savedSearch", "", " (.savedSearch)"},    {"a.app", "a", "a"},
        {"a.savedSearch", "a", "a"}, {".localized", ".localized", ".localized"}, {"app", "app", "app"},
        {".App", ".App", ".App"},
    };
    // With the setting on, .app is shown as nothing, but its English name keeps the suffix, so the
    // two differ and the result is " (.app)" with its leading space. For a.app both names are a,
    // and nothing is added. The suffix is matched by case, so .App stays.
    for (const bool appendEnglish : {false, true}) {
        QVUserDefaults::standardUserDefaults().setBool(appendEnglish, "AppendEnglishFilename");
        invalidateLocalizedFilenames();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (appendEnglish ? " with the English name" : ""));
            EXPECT_EQ(localizedFileName(folder.filePath(c.name)),
                      QString::fromUtf8(appendEnglish ? c.shownWithEnglish : c.shown));
        }
    }
}

TEST_F(FileNamesTest, LocalizedFilePathsShowComponentsOrDropLocalizedSuffixes)
{
    // Read once per process: set before the first use.
    QVUserDefaults::standardUserDefaults().setBool(true, "LocalizeFilenames");
    // The folder is made in the home folder because only paths below it are shortened to ~. The X
    // characters are replaced to make the name unique.
    QTemporaryDir inHome(QDir::homePath() + "/paths-XXXXXX");
    const QString desktop = canonical(inHome.path()) + "/Desktop";
    const QString applications = QVDesktopApplications::applicationFolders().at(0) + "/paths";
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\nExec=files\n";
    writeFile(applications + "/files.desktop", entry);
    writeFile(desktop + "/files.desktop", entry);
    // Cutting off as many characters as the home path has leaves the part after it, with its
    // leading slash, ready to follow ~. This needs the application folder to lie below the home
    // folder.
    const QString relative = applications.mid(QDir::homePath().size());
    const QString desktopRelative = desktop.mid(QDir::homePath().size());

    // The entry lies one level down, in paths, and still counts as being in an application folder.
    EXPECT_EQ(abbreviatedLocalizedFilePath(applications + "/files.desktop"), "~" + relative + "/Dateien");
    EXPECT_EQ(localizedFilePath(applications + "/files.desktop"), QDir::homePath() + relative + "/Dateien");
    // Outside the application folders the entry is a document under its file name.
    EXPECT_EQ(abbreviatedLocalizedFilePath(desktop + "/files.desktop"), "~" + desktopRelative + "/files.desktop");
    EXPECT_EQ(abbreviatedLocalizedFilePath(QDir::homePath()), "~");
    // The suffix goes from both components, and none of these folders is created here, so the
    // names alone decide.
    EXPECT_EQ(abbreviatedLocalizedFilePath(QDir::homePath() + "/Music.localized/Old.localized"), "~/Music/Old");
    EXPECT_EQ(localizedFilePath("/nowhere/Music.localized/a"), "/nowhere/Music/a");
    QVUserDefaults::standardUserDefaults().removeObjectForKey("LocalizeFilenames");
}

TEST(ClipboardServices, StripsOnlyTheSpecialSnippetExtension)
{
    // The extension has to match to the last letter and be set off by a dot, and something has to
    // stand before it, or the name would become empty.
    EXPECT_EQ(QVZRStripHashedFileNameSuffix("Greeting.zinnorsnippetbundle"), "Greeting");
    EXPECT_EQ(QVZRStripHashedFileNameSuffix(".zinnorsnippetbundle"), ".zinnorsnippetbundle"); // nothing before it
    EXPECT_EQ(QVZRStripHashedFileNameSuffix("Greeting.zinnorsnippetbundlf"), "Greeting.zinnorsnippetbundlf");
    EXPECT_EQ(QVZRStripHashedFileNameSuffix("Greeting-zinnorsnippetbundle"), "Greeting-zinnorsnippetbundle");
    EXPECT_EQ(QVZRStripHashedFileNameSuffix("short.txt"), "short.txt");
}

TEST(ClipboardServices, RecognisesTheSnippetExtensionAlone)
{
    // Asked twice: the second round is answered by the remembered match.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(QVZRIsHashedSpecialExtension("zinnorsnippet"));
        EXPECT_TRUE(QVZRIsHashedSpecialExtensionForURL("zinnorsnippet"));
        EXPECT_TRUE(QVZRPathHasHashedSpecialExtension("/tmp/Greeting.zinnorsnippet"));
        EXPECT_FALSE(QVZRIsHashedSpecialExtension("zinnorsnippe"));
        // Case counts here, unlike in the check for HTML extensions.
        EXPECT_FALSE(QVZRIsHashedSpecialExtension("ZINNORSNIPPET"));
        EXPECT_FALSE(QVZRIsHashedSpecialExtension(""));
        EXPECT_FALSE(QVZRPathHasHashedSpecialExtension("/tmp/Greeting.txt"));
    }
}

TEST(ClipboardServices, ApplicationNamesOfIdentifiers)
{
    writeFile(QVDesktopApplications::applicationFolders().at(0) + "/org.example.Mail.desktop",
              "[Desktop Entry]\nType=Application\nName=Mail\nName[de]=Post\nExec=mail\n");
    QVDesktopApplications::invalidateCache();
    QVBundle::setPreferredLanguages({"de"});
    EXPECT_EQ(QVZRAppNameFromNormalizedAppBundleIdentifier("org.example.Mail"), "Post");
    // No entry is written for this identifier, and it has a name all the same; org.example.Missing
    // has neither and gives a null string.
    EXPECT_EQ(QVZRAppNameFromNormalizedAppBundleIdentifier("org.keepassxc.KeePassXC"), "KeePassXC");
    EXPECT_TRUE(QVZRAppNameFromNormalizedAppBundleIdentifier("org.example.Missing").isNull());
    // This test has no fixture to clean up after it, so it undoes the language, the entry and the
    // cache itself. Left in place, they would change the names other tests see.
    QVBundle::setPreferredLanguages({});
    QDir(QVDesktopApplications::applicationFolders().at(0)).removeRecursively();
    QVDesktopApplications::invalidateCache();
}

} // namespace zinnor
