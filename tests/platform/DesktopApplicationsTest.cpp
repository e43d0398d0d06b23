/*
 * Checks how desktop entries are parsed and how installed applications are found by path,
 * identifier, MIME type and URL scheme. The DesktopEntry tests mostly parse text in memory, while
 * the fixture's tests write entries into a user and a system folder and ask QVDesktopApplications
 * about them. What it has read from those folders is cached for the whole process, so tests that
 * write mimeapps.list invalidate the cache before asking. The preferred languages are shared as
 * well and are reset after use.
 */
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

// The extra lines come last and so still belong to the entry group; each needs its own line end.
// The program is the name in lower case, which gives every entry an Exec line and lets it count as
// an application.
QByteArray application(const QByteArray &name, const QByteArray &mimeTypes = {}, const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name.toLower() + " %U\nMimeType=" + mimeTypes
        + "\n" + extra;
}

// Application folders and mimeapps.list files under the temporary home,
// emptied before and after each test.
class DesktopApplicationsTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override
    {
        clear();
        QVBundle::setPreferredLanguages({});
    }
    void clear()
    {
        // Deletes whatever folders the class reports, with all they hold, so the test process must
        // have its data folders pointed at the temporary home.
        for (const QString &folder : QVDesktopApplications::applicationFolders())
            QDir(folder).removeRecursively();
        QFile::remove(configHome() + "/mimeapps.list");
        // Comes after the files are gone, so that nothing read from them is kept for the next
        // test.
        QVDesktopApplications::invalidateCache();
    }
    // The folders are in order of precedence: an entry in the first hides one with the same id in
    // the second.
    static QString userFolder() { return QVDesktopApplications::applicationFolders().at(0); }
    static QString systemFolder() { return QVDesktopApplications::applicationFolders().at(1); }
    static QString configHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }
};

} // namespace

TEST(DesktopEntry, ParsesTheEntryGroupWithEscapesListsAndTranslations)
{
    const QByteArray data = "# comment\n[Desktop Entry]\nType=Application\nName=Text Editor\n"
                            "Name[de]=Texteditor\nName[de_AT]=Texteditor AT\nName[fr]=Editeur\n"
                            "Comment=Line one\\nLine\\stwo\\\\\nMimeType=text/plain;text/x-a\\;b;;\n"
                            "Exec=\"/opt/My \\\\\"Editor\\\\\"/bin/edit\" --new %F\nNoDisplay=true\n"
                            "[Desktop Action New]\nName=Other\n";
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::parse(data, "/x/editor.desktop");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isApplication());
    EXPECT_EQ(entry->name(), "Text Editor");
    EXPECT_EQ(entry->value("Comment"), "Line one\nLine two\\");
    EXPECT_EQ(entry->mimeTypes(), (QStringList{"text/plain", "text/x-a;b"}));
    EXPECT_EQ(entry->executableProgram(), "/opt/My \"Editor\"/bin/edit");
    EXPECT_TRUE(entry->noDisplay());
    EXPECT_FALSE(entry->isHidden());
    EXPECT_TRUE(entry->hasLocalizedValues("Name"));
    EXPECT_FALSE(entry->hasLocalizedValues("Comment"));

    // The country is tried before the bare language: de-AT finds Name[de_AT], while de-CH has no
    // line of its own and takes Name[de]. Italian has none at all, so the next preference, French,
    // is used.
    struct
    {
        QStringList languages;
        QString expected;
    } cases[] = {
        {{"de-AT"}, "Texteditor AT"},
        {{"de-CH"}, "Texteditor"},
        {{"it", "fr"}, "Editeur"},
        // The untranslated name is English: a preferred English stops the search.
        {{"en-US", "fr"}, "Text Editor"},
        {{"ja"}, "Text Editor"},
    };
    for (const auto &c : cases) {
        QVBundle::setPreferredLanguages(c.languages);
        EXPECT_EQ(entry->localizedName(), c.expected) << c.languages.join(',').toStdString();
    }
    QVBundle::setPreferredLanguages({});
}

TEST(DesktopEntry, WithoutTheEntryGroupIsAnErrorNamingTheFile)
{
    QVError error;
    // Nothing exists at this path. The text is passed in directly, and the path serves to name the
    // file in the error.
    EXPECT_FALSE(QVDesktopEntry::parse("[Other]\nName=x\n", "/x/broken.desktop", &error));
    EXPECT_TRUE(error.localizedDescription().contains("/x/broken.desktop")) << error.toString().toStdString();
    EXPECT_FALSE(QVDesktopEntry::read("/nonexistent/none.desktop", &error));
    EXPECT_EQ(error.code(), QVFileNoSuchFileError);
}

TEST(DesktopEntry, ALongLineAndInvalidUtf8ReadWithoutHarmToTheFile)
{
    // A line of a megabyte, a name that is no UTF-8, and the entry after them.
    const QByteArray data = "[Desktop Entry]\nComment=" + QByteArray(1024 * 1024, 'c') + "\nName=Ed\xFF\xC3(itor\x80\n"
        + "Exec=editor %f\n";
    const QString path = QVTest::homePath() + "/long-line.desktop";
    ASSERT_TRUE(writeFile(path, data));
    QVError error;
    // The byte FF is never valid, C3 must be followed by a continuation byte but meets a bracket,
    // and 80 is a continuation byte on its own. That makes three replacement characters, and the
    // bracket itself survives.
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path, &error);
    ASSERT_TRUE(entry) << error.toString().toStdString();
    EXPECT_EQ(entry->value("Comment").size(), 1024 * 1024);
    // Each invalid byte reads as the replacement character.
    EXPECT_EQ(entry->name(), QString::fromUtf8("Ed\uFFFD\uFFFD(itor\uFFFD"));
    // Exec stands after both the long line and the broken name, so finding it shows that parsing
    // went on past them.
    EXPECT_EQ(entry->executableProgram(), "editor");
    EXPECT_EQ(QVTest::readFile(path), data);
}

// The kinds of entry that claim to be applications, and whether they are.
struct ApplicationCase
{
    const char *id;
    QByteArray lines;
    bool application;
};
// Used both for parsing alone and for the folder listing, so the two must agree. The blank Exec
// decodes to white space only and counts as no command. Bus activation makes up for a missing
// Exec, but only when written exactly as "true": "True" does not count.
const ApplicationCase applicationCases[] = {
    {"exec", "Exec=editor %f\n", true},
    {"no-exec", "", false},
    {"empty-exec", "Exec=\n", false},
    {"blank-exec", "Exec=\\s \\t\n", false},
    {"bus", "DBusActivatable=true\n", true},
    {"bus-with-exec", "DBusActivatable=true\nExec=editor\n", true},
    {"not-bus", "DBusActivatable=false\n", false},
    {"bus-other-case", "DBusActivatable=True\n", false},
    {"link-with-exec", "Exec=editor\n", false}, // of type Link below
};

QByteArray applicationCaseEntry(const ApplicationCase &c)
{
    // The type follows from the id: a case whose id begins with "link" becomes a Link, all others
    // an Application.
    const QByteArray type = QByteArray(c.id).startsWith("link") ? "Link" : "Application";
    return "[Desktop Entry]\nType=" + type + "\nName=" + c.id + "\n" + c.lines;
}

TEST(DesktopEntry, AnApplicationNeedsAnExecLineOrBusActivation)
{
    for (const ApplicationCase &c : applicationCases) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::parse(applicationCaseEntry(c), "/x/e.desktop");
        ASSERT_TRUE(entry) << c.id;
        EXPECT_EQ(entry->isApplication(), c.application) << c.id;
    }
}

TEST_F(DesktopApplicationsTest, OnlyEntriesThatCanStartAreListedAsApplications)
{
    QStringList expected;
    for (const ApplicationCase &c : applicationCases) {
        // The id also serves as the file name, so two cases with the same id would overwrite each
        // other.
        const QString path = systemFolder() + '/' + c.id + ".desktop";
        writeFile(path, applicationCaseEntry(c));
        if (c.application)
            expected.append(path);
    }
    // Both lists are sorted because this test is about which entries are listed, not in what
    // order.
    QStringList listed = QVDesktopApplications::allApplicationPaths();
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    // A lookup by id applies the same rule as the listing, although the file is there.
    EXPECT_TRUE(QVDesktopApplications::applicationPathForDesktopFileId("no-exec.desktop").isEmpty());
}

TEST_F(DesktopApplicationsTest, EarlierFoldersWinAndHiddenEntriesAreRemoved)
{
    writeFile(userFolder() + "/org.example.Editor.desktop", application("UserEditor"));
    writeFile(systemFolder() + "/org.example.Editor.desktop", application("SystemEditor"));
    // The user's copy is marked Hidden and takes the system's copy out with it, so the application
    // counts as not installed at all, in the listing and by identifier.
    writeFile(userFolder() + "/org.example.Gone.desktop", application("Gone", {}, "Hidden=true\n"));
    writeFile(systemFolder() + "/org.example.Gone.desktop", application("Gone"));
    writeFile(systemFolder() + "/kde/viewer.desktop", application("Viewer"));
    writeFile(systemFolder() + "/helper.desktop", application("Helper", {}, "NoDisplay=true\n"));
    writeFile(systemFolder() + "/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");

    EXPECT_EQ(QVDesktopApplications::allApplicationPaths(),
              (QStringList{userFolder() + "/org.example.Editor.desktop", systemFolder() + "/kde/viewer.desktop"}));
    EXPECT_EQ(QVDesktopApplications::applicationPathForBundleIdentifier("org.example.Editor"),
              userFolder() + "/org.example.Editor.desktop");
    EXPECT_TRUE(QVDesktopApplications::applicationPathForBundleIdentifier("org.example.Gone").isEmpty());
    // Not shown in menus, but installed.
    EXPECT_EQ(QVDesktopApplications::applicationPathForDesktopFileId("helper.desktop"),
              systemFolder() + "/helper.desktop");
    // The id is the path below the application folder with its slashes turned into hyphens:
    // kde/viewer.desktop becomes kde-viewer.desktop. An entry outside those folders is known by
    // its file name alone, and a file that is not a .desktop entry has no id.
    EXPECT_EQ(QVDesktopApplications::desktopFileId(systemFolder() + "/kde/viewer.desktop"), "kde-viewer.desktop");
    EXPECT_EQ(QVDesktopApplications::bundleIdentifierOfDesktopEntry("/elsewhere/tool.desktop"), "tool");
    EXPECT_TRUE(QVDesktopApplications::desktopFileId("/elsewhere/tool.txt").isEmpty());
}

TEST_F(DesktopApplicationsTest, DefaultApplicationFollowsMimeAppsThenAssociationsThenAncestors)
{
    writeFile(systemFolder() + "/a-viewer.desktop", application("AViewer", "application/pdf;"));
    writeFile(systemFolder() + "/b-viewer.desktop", application("BViewer", "application/pdf;"));
    writeFile(systemFolder() + "/editor.desktop", application("Editor", "text/plain;"));
    writeFile(systemFolder() + "/browser.desktop", application("Browser", "x-scheme-handler/https;"));
    writeFile(systemFolder() + "/files.desktop", application("Files", "inode/directory;"));

    // Without mimeapps.list: the first application that lists the type.
    EXPECT_EQ(QVDesktopApplications::defaultApplicationPathForMimeType("application/pdf"),
              systemFolder() + "/a-viewer.desktop");
    // C source code is plain text: the plain-text editor opens it.
    EXPECT_EQ(QVDesktopApplications::defaultApplicationPathForMimeType("text/x-csrc"),
              systemFolder() + "/editor.desktop");
    // A scheme is looked up as the MIME type x-scheme-handler/ with the scheme in lower case, so
    // HTTPS finds the browser. The file scheme has no such handler here and goes to the
    // application for folders.
    EXPECT_EQ(QVDesktopApplications::defaultApplicationPathForURLScheme("HTTPS"), systemFolder() + "/browser.desktop");
    EXPECT_EQ(QVDesktopApplications::defaultApplicationPathForURLScheme("file"), systemFolder() + "/files.desktop");
    EXPECT_TRUE(QVDesktopApplications::defaultApplicationPathForURLScheme("gopher").isEmpty());
    EXPECT_TRUE(QVDesktopApplications::defaultApplicationPathForMimeType("image/png").isEmpty());

    // The user's default (skipping one that is not installed) wins; a removed
    // association no longer counts.
    writeFile(configHome() + "/mimeapps.list",
              "[Default Applications]\napplication/pdf=missing.desktop;b-viewer.desktop;\n"
              "[Removed Associations]\ntext/plain=editor.desktop;\n");
    // The lookups above have already read the settings, so the new mimeapps.list is announced
    // explicitly.
    QVDesktopApplications::invalidateCache();
    EXPECT_EQ(QVDesktopApplications::defaultApplicationPathForMimeType("application/pdf"),
              systemFolder() + "/b-viewer.desktop");
    // The editor was the one application for plain text, so with its association removed nothing
    // is left to choose.
    EXPECT_TRUE(QVDesktopApplications::defaultApplicationPathForMimeType("text/plain").isEmpty());
}

TEST_F(DesktopApplicationsTest, ReadsTheFoldersAgainWhenTheyChange)
{
    // Asked before anything is written, so that an empty listing is already cached. The cache is
    // not invalidated here: the second call has to notice the change by itself.
    EXPECT_TRUE(QVDesktopApplications::allApplicationPaths().isEmpty());
    writeFile(systemFolder() + "/new.desktop", application("New"));
    // A new folder changes its parent's modification time.
    EXPECT_EQ(QVDesktopApplications::allApplicationPaths(), QStringList{systemFolder() + "/new.desktop"});
}

TEST_F(DesktopApplicationsTest, LongLinesOfMimeAppsAreReadWhole)
{
    writeFile(systemFolder() + "/other.desktop", application("Other", "application/pdf;"));
    writeFile(systemFolder() + "/viewer.desktop", application("Viewer", "application/pdf;"));
    writeFile(systemFolder() + "/editor.desktop", application("Editor", "text/plain;"));
    QByteArray ids;
    // The ids add up to 1,088,890 bytes, and those that matter stand at the very end of each line.
    // If a line were cut short, viewer.desktop would not be reached as the default and the
    // editor's association would not be removed.
    for (int i = 0; i < 50000; ++i)
        ids += "missing-" + QByteArray::number(i) + ".desktop;";
    writeFile(configHome() + "/mimeapps.list",
              "[Default Applications]\napplication/pdf=" + ids + "viewer.desktop;other.desktop;\n"
                  + "[Removed Associations]\ntext/plain=" + ids + "editor.desktop;\n");
    QVDesktopApplications::invalidateCache();
    EXPECT_EQ(QVDesktopApplications::defaultApplicationPathForMimeType("application/pdf"),
              systemFolder() + "/viewer.desktop");
    EXPECT_TRUE(QVDesktopApplications::defaultApplicationPathForMimeType("text/plain").isEmpty());
}

TEST_F(DesktopApplicationsTest, ApplicationsOfATypeAreEveryOneThatTakesItTheDefaultFirst)
{
    // Each entry reaches the list by a different way, or is kept out for a different reason: its
    // own MimeType line, the folder's cache, an added or removed association, or a type that does
    // not match.
    writeFile(systemFolder() + "/editor.desktop", application("Editor", "text/plain;"));
    writeFile(systemFolder() + "/csource.desktop", application("CSource", "text/x-csrc;"));
    writeFile(systemFolder() + "/cached.desktop", application("Cached"));
    writeFile(systemFolder() + "/added.desktop", application("Added"));
    writeFile(systemFolder() + "/removed.desktop", application("Removed", "text/plain;"));
    writeFile(systemFolder() + "/bytes.desktop", application("Bytes", "application/octet-stream;"));
    // The user's copy of an entry hides the system's, and with it what the
    // system folder's cache says of the system's copy.
    writeFile(systemFolder() + "/shadowed.desktop", application("Shadowed", "text/plain;"));
    writeFile(userFolder() + "/shadowed.desktop", application("Shadowed"));
    // cached.desktop names no types itself and counts through this file alone. missing.desktop has
    // no entry on disk, so it must not appear.
    writeFile(systemFolder() + "/mimeinfo.cache",
              "[MIME Cache]\ntext/plain=cached.desktop;shadowed.desktop;missing.desktop;\n");
    // For plain text this puts the default first, then added.desktop, then cached.desktop from the
    // folder's cache and editor.desktop from its own MimeType line. removed.desktop is both
    // default and removed, which tests that being the default wins.
    writeFile(configHome() + "/mimeapps.list",
              "[Default Applications]\ntext/plain=removed.desktop;\n"
              "[Added Associations]\ntext/plain=added.desktop;\n"
              "[Removed Associations]\ntext/plain=removed.desktop;\n");
    QVDesktopApplications::invalidateCache();

    const auto inSystemFolder = [&](const QStringList &names) {
        QStringList paths;
        for (const QString &name : names)
            paths.append(systemFolder() + u'/' + name + QStringLiteral(".desktop"));
        return paths;
    };
    // A default stays the default, even where it is no longer associated.
    EXPECT_EQ(QVDesktopApplications::applicationPathsForMimeType("text/plain"),
              inSystemFolder({"removed", "added", "cached", "editor"}));
    // Source code is text: its own applications first, then those of text.
    EXPECT_EQ(QVDesktopApplications::applicationPathsForMimeType("text/x-csrc"),
              inSystemFolder({"csource", "removed", "added", "cached", "editor"}));
    // bytes.desktop takes application/octet-stream, yet it is not offered for an image: that
    // general type does not stand in where no application takes the type asked for. An empty type
    // gives an empty list as well.
    EXPECT_TRUE(QVDesktopApplications::applicationPathsForMimeType("image/png").isEmpty());
    EXPECT_TRUE(QVDesktopApplications::applicationPathsForMimeType("").isEmpty());
}

} // namespace zinnor
