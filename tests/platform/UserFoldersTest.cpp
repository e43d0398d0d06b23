/*
 * Checks how the text of a user-dirs.dirs file becomes folder paths, first as plain parsing and
 * then through the file on disk. The UserFoldersFile tests hand bytes and a home directory
 * straight to QVUserFolders::parse() and touch no files. The UserFolders tests put a file, or a
 * FIFO, where XDG_CONFIG_HOME points and ask QVUserFolders::path() for the result, so they share
 * the environment and that one path. Each of them has to leave both as it found them for the next.
 */
#include "QVFileSystemNames.h"
#include "QVUserFolders.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using Folder = QVUserFolders::Folder;

// parse() takes the home directory as an argument, so these cases give the same result whichever
// account runs them.
const QString Home = QStringLiteral("/home/ann");

// Reads the environment on each call, so the result follows a change of XDG_CONFIG_HOME made in
// between. The variable has to be set: without it the path would be /user-dirs.dirs in the root
// directory.
QString userDirsPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
}

class UserFolders : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too, so one test's file cannot decide the folders of the next.
    void TearDown() override { QFile::remove(userDirsPath()); }
};

} // namespace

TEST(UserFoldersFile, ReadsTheAssignmentsTheXdgToolWrites)
{
    // The texts are C++ literals: \\\"b\\\" here is \"b\" in the file and "b" in the folder's
    // name. $HOME counts only as a whole component, so "$HOME" and "$HOME/" both give /home/ann
    // while "$HOMEDIR/Musik" gives nothing.
    const struct
    {
        const char *label;
        // The case with a NUL passes its length, 29 bytes including the line feed, because a
        // QByteArray made from the bare literal would end at the NUL.
        QByteArray text;
        QString name;
        QString expected; // null: no entry
    } cases[] = {
        {"relative to home", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "DOCUMENTS", Home + "/Dokumente"},
        {"absolute", "XDG_MUSIC_DIR=\"/data/music\"\n", "MUSIC", "/data/music"},
        {"home itself", "XDG_DESKTOP_DIR=\"$HOME/\"\n", "DESKTOP", Home},
        {"home without slash", "XDG_DESKTOP_DIR=\"$HOME\"\n", "DESKTOP", Home},
        {"blanks around", "  \tXDG_VIDEOS_DIR \t=\t \"$HOME/Vidéos\"\n", "VIDEOS", Home + "/Vidéos"},
        {"escaped quote, backslash and dollar", "XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\\\c \\$d\"\n", "PICTURES",
         Home + "/a \"b\" \\c $d"},
        {"trailing slash and dots cleaned", "XDG_TEMPLATES_DIR=\"$HOME/./Vorlagen//\"\n", "TEMPLATES",
         Home + "/Vorlagen"},
        {"carriage return after the quote", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\r\n", "DOWNLOAD",
         Home + "/Downloads"},
        {"no closing quote takes the line", "XDG_DOWNLOAD_DIR=\"$HOME/Unclosed\n", "DOWNLOAD", Home + "/Unclosed"},
        {"the last line of a name wins",
         "XDG_MUSIC_DIR=\"$HOME/Old\"\nXDG_MUSIC_DIR=\"$HOME/New\"\n", "MUSIC", Home + "/New"},
        {"no final line feed", "XDG_MUSIC_DIR=\"$HOME/Musik\"", "MUSIC", Home + "/Musik"},
        {"comment", "# XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "MUSIC", QString()},
        {"relative path without $HOME", "XDG_MUSIC_DIR=\"Musik\"\n", "MUSIC", QString()},
        {"unquoted", "XDG_MUSIC_DIR=$HOME/Musik\n", "MUSIC", QString()},
        {"other variable of the home", "XDG_MUSIC_DIR=\"$HOMEDIR/Musik\"\n", "MUSIC", QString()},
        {"no _DIR", "XDG_MUSIC=\"$HOME/Musik\"\n", "MUSIC", QString()},
        {"empty name", "XDG__DIR=\"$HOME/Musik\"\n", "", QString()},
        {"NUL inside", QByteArray("XDG_MUSIC_DIR=\"$HOME/Mu\0sik\"\n", 29), "MUSIC", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QHash<QString, QString> folders = QVUserFolders::parse(c.text, Home);
        EXPECT_EQ(folders.value(c.name), c.expected);
        // QString compares null and empty as equal, so the value alone cannot tell a missing entry
        // from an empty one; the size can. It also shows that a repeated name leaves one entry.
        if (c.expected.isNull())
            EXPECT_TRUE(folders.isEmpty());
        else
            EXPECT_EQ(folders.size(), 1);
    }
}

TEST(UserFoldersFile, BytesThatAreNoUtf8KeepTheirValues)
{
    // The byte FC cannot occur in UTF-8, so a plain conversion to QString would replace it.
    // Encoding the parsed name again has to give back the same bytes.
    const QByteArray bytes = "/data/m\xFCsik";
    const QHash<QString, QString> folders = QVUserFolders::parse("XDG_MUSIC_DIR=\"" + bytes + "\"\n", Home);
    EXPECT_EQ(QVEncodeFileName(folders.value(QStringLiteral("MUSIC"))), bytes);
}

TEST_F(UserFolders, TheDesktopsFileNamesTheFoldersAndTheUsualOnesFillIn)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    // No file: every folder is its usual one.
    QFile::remove(userDirsPath());
    // The usual name is not always the enumerator's: Download gives Downloads and PublicShare
    // gives Public.
    const std::pair<Folder, const char *> usual[] = {
        {Folder::Desktop, "Desktop"}, {Folder::Documents, "Documents"}, {Folder::Download, "Downloads"},
        {Folder::Music, "Music"},     {Folder::Pictures, "Pictures"},   {Folder::Videos, "Videos"},
        {Folder::PublicShare, "Public"}, {Folder::Templates, "Templates"},
    };
    for (const auto &[folder, name] : usual)
        EXPECT_EQ(QVUserFolders::path(folder), home + u'/' + QLatin1String(name)) << name;

    // The file's folders, and the usual ones for what it leaves out.
    ASSERT_TRUE(QVTest::writeFile(userDirsPath(), "# written by xdg-user-dirs-update\n"
                                                  "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                  "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                  "XDG_MUSIC_DIR=\"/srv/musik\"\n"
                                                  "XDG_VIDEOS_DIR=\"$HOME/\"\n"));
    // path() has already answered for these folders without a file, so the new names appear only
    // if that earlier answer is not kept.
    EXPECT_EQ(QVUserFolders::path(Folder::Desktop), home + QStringLiteral("/Schreibtisch"));
    EXPECT_EQ(QVUserFolders::path(Folder::Documents), home + QStringLiteral("/Dokumente"));
    EXPECT_EQ(QVUserFolders::path(Folder::Music), QStringLiteral("/srv/musik"));
    EXPECT_EQ(QVUserFolders::path(Folder::Videos), home);
    EXPECT_EQ(QVUserFolders::path(Folder::Pictures), home + QStringLiteral("/Pictures"));

    // XDG_CONFIG_HOME moves the file; a relative one counts as unset.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // The ASSERTs below can leave the test early. The guard still puts the variable back, and does
    // so before TearDown() uses it to find the file.
    const auto restore = qScopeGuard([&configHome] { qputenv("XDG_CONFIG_HOME", configHome); });
    const QString elsewhere = home + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QVTest::writeFile(elsewhere + QStringLiteral("/user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/Muziek\"\n"));
    qputenv("XDG_CONFIG_HOME", elsewhere.toUtf8());
    // Each location names a different music folder, so the answer tells which file was read.
    EXPECT_EQ(QVUserFolders::path(Folder::Music), home + QStringLiteral("/Muziek"));
    ASSERT_TRUE(QVTest::writeFile(home + QStringLiteral("/.config/user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/Musica\"\n"));
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(QVUserFolders::path(Folder::Music), home + QStringLiteral("/Musica"));
    // TearDown() looks only under the restored XDG_CONFIG_HOME, so the files written elsewhere are
    // removed here.
    QFile::remove(home + QStringLiteral("/.config/user-dirs.dirs"));
    QDir(elsewhere).removeRecursively();
}

TEST_F(UserFolders, AFileThatCannotBeReadGivesTheUsualFoldersWithoutWaiting)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    // A FIFO in its place is never waited on.
    ASSERT_TRUE(QVTest::makeFifo(userDirsPath()));
    QString music;
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(userDirsPath(),
                                                     [&music] { music = QVUserFolders::path(Folder::Music); }));
    EXPECT_EQ(music, home + QStringLiteral("/Music"));
    // The FIFO has to go first, so that the write below creates a regular file instead of opening
    // the pipe.
    QFile::remove(userDirsPath());

    // Larger than any real one: refused, not cut short.
    QByteArray large = "XDG_MUSIC_DIR=\"$HOME/Musik\"\n";
    // The valid line is 28 bytes long, which puts the file 28 bytes over the limit. Because that
    // line comes first, reading only up to the limit would still find Musik; the expected Music
    // shows that the whole file was refused.
    large += QByteArray(QVUserFolders::MaximumFileSize, '#');
    ASSERT_TRUE(QVTest::writeFile(userDirsPath(), large));
    QVTest::LogCapture log;
    EXPECT_EQ(QVUserFolders::path(Folder::Music), home + QStringLiteral("/Music"));
    EXPECT_EQ(log.messages().filter(QStringLiteral("Using the usual user folders")).size(), 1);
}

} // namespace zinnor
