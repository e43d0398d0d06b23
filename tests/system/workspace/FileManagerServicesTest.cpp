/*
 * Checks how file manager service menus and scripts are found, read and started, within a
 * temporary folder that stands in for the user's and the system's data folders. The fixture points
 * the XDG variables there; a test then writes menus or scripts and asks installedServices for the
 * list or performService to run one. The menus' Exec lines name a recording program, so a test can
 * compare the arguments it received or show that it never ran. Files must be in place before the
 * services are asked for.
 */
#include "QVFileManagerServices.h"

#include "DesktopFixtures.h"
#include "FakePrograms.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

using DesktopFixtures::Recorder;
using FakePrograms::EnvironmentGuard;

namespace {

// The fake system data folder, and one that holds only the machine's MIME
// database, so that files are typed as anywhere else.
QByteArray dataFoldersWithFileTypes(const QTemporaryDir &root)
{
    // The types folder must exist before the link is made, since QFile::link creates no parent
    // folders. The result is a colon-separated list with the fake system folder first.
    const QString types = root.filePath(QStringLiteral("types"));
    QDir().mkpath(types);
    QFile::link(QStringLiteral("/usr/share/mime"), types + QStringLiteral("/mime"));
    return (root.filePath(QStringLiteral("system")) + u':' + types).toUtf8();
}

// One menu with two actions that differ on purpose: rotate has no Icon of its own and takes all
// files at once with %F, while shrink names its own icon and takes a single file with %f.
QByteArray imageMenu(const QString &program)
{
    return "[Desktop Entry]\n"
           "Type=Service\n"
           "MimeType=image/*;\n"
           "Actions=rotate;shrink;\n"
           "Icon=image-x-generic\n"
           "\n"
           "[Desktop Action rotate]\n"
           "Name=Rotate Image\n"
           "Name[de]=Bild drehen\n"
           "Exec="
        + program.toUtf8()
        + " --rotate %F\n"
          "\n"
          "[Desktop Action shrink]\n"
          "Name=Shrink Image\n"
          "Icon=zoom-out\n"
          "Exec="
        + program.toUtf8() + " --shrink %f\n";
}

using FakePrograms::writeOwnerFile;

// Members are built in the order they are declared and destroyed in reverse. The folder therefore
// has to come first: both guards need its path, and they are gone again before it is removed.
class FileManagerServices : public ::testing::Test
{
protected:
    QTemporaryDir root;
    EnvironmentGuard dataHome{"XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toUtf8()};
    // The system's data folder is a fake, with the machine's file types in it.
    EnvironmentGuard dataDirs{"XDG_DATA_DIRS", dataFoldersWithFileTypes(root)};
    // Its path goes into the Exec lines, and its list of runs tells what was really started.
    Recorder program;

    // Builds the path and writes nothing, so a test can also use it for a file that does not
    // exist.
    QString systemMenu(const QString &name) const
    {
        return root.filePath(QStringLiteral("system/kio/servicemenus/") + name);
    }
    QString userMenu(const QString &name) const
    {
        return root.filePath(QStringLiteral("home/kio/servicemenus/") + name);
    }
    // The name may contain a subfolder, as in "Mail/Send as Attachment".
    QString script(const QString &name) const { return root.filePath(QStringLiteral("home/nautilus/scripts/") + name); }
    // Unlike the path helpers above, this writes the file as well, so a path it returns can be
    // passed straight to performService.
    QString file(const QString &name) const
    {
        const QString path = root.filePath(QStringLiteral("files/") + name);
        // The contents agree with the suffix: a .png name gets the eight signature bytes of a PNG,
        // any other name gets text. The type is then the same whether it is judged by name or by
        // content.
        writeOwnerFile(path,
                       name.endsWith(QStringLiteral(".png")) ? QByteArray("\x89PNG\r\n\x1a\n", 8) : "plain text\n");
        return path;
    }
};

} // namespace

TEST_F(FileManagerServices, ListsEachMenuActionAndEachScript)
{
    // A menu in the system folder counts without being executable; the user's folder is stricter.
    ASSERT_TRUE(writeOwnerFile(systemMenu(QStringLiteral("images.desktop")), imageMenu(program.path)));
    ASSERT_TRUE(writeOwnerFile(script(QStringLiteral("Mail/Send as Attachment")), "#!/bin/sh\n", true));
    // Not executable: no script.
    ASSERT_TRUE(writeOwnerFile(script(QStringLiteral("notes.txt")), "text\n"));

    const QList<QVFileManagerService> services = QVFileManagerServices::installedServices();
    // Two actions from the menu and one script; notes.txt adds nothing. The checks by index rely
    // on the order: actions as the Actions line lists them, then scripts.
    ASSERT_EQ(services.size(), 3);
    EXPECT_EQ(services[0].name, QStringLiteral("rotate"));
    EXPECT_EQ(services[0].localizedName, QStringLiteral("Rotate Image"));
    EXPECT_EQ(services[0].identifier, QStringLiteral("images.desktop"));
    // Rotate has no Icon line, so it gets the one of the entry group.
    EXPECT_EQ(services[0].icon, QStringLiteral("image-x-generic"));
    EXPECT_EQ(services[0].mimeTypes, QStringList{QStringLiteral("image/*")});
    EXPECT_EQ(services[1].name, QStringLiteral("shrink"));
    EXPECT_EQ(services[1].icon, QStringLiteral("zoom-out"));
    EXPECT_FALSE(services[1].isScript);
    // A script is named by its path below the scripts folder, which keeps equal file names in
    // different subfolders apart.
    EXPECT_EQ(services[2].name, QStringLiteral("Mail/Send as Attachment"));
    EXPECT_EQ(services[2].identifier, QVFileManagerServices::scriptsIdentifier());
    EXPECT_TRUE(services[2].isScript);
}

TEST_F(FileManagerServices, TakesUserMenusOnlyWhenExecutableAndBeforeTheSystems)
{
    ASSERT_TRUE(writeOwnerFile(systemMenu(QStringLiteral("images.desktop")), imageMenu(program.path)));
    QByteArray own = imageMenu(program.path);
    // A changed label shows later which of the two files with the same name was read.
    own.replace("Rotate Image", "Turn Image");
    ASSERT_TRUE(writeOwnerFile(userMenu(QStringLiteral("images.desktop")), own));
    ASSERT_TRUE(writeOwnerFile(userMenu(QStringLiteral("other.desktop")), imageMenu(program.path)));

    // Anything downloaded could land in the user's folder: not executable, not a menu.
    QList<QVFileManagerService> services = QVFileManagerServices::installedServices();
    ASSERT_EQ(services.size(), 2);
    EXPECT_EQ(services[0].path, systemMenu(QStringLiteral("images.desktop")));
    // The rule holds for performing too, not just for listing: naming the path directly does not
    // get round it.
    EXPECT_FALSE(QVFileManagerServices::performService(userMenu(QStringLiteral("other.desktop")),
                                                       QStringLiteral("rotate"), {file(QStringLiteral("a.png"))}));

    ASSERT_TRUE(writeOwnerFile(userMenu(QStringLiteral("images.desktop")), own, true));
    services = QVFileManagerServices::installedServices();
    // Still two and not four: the user's images.desktop replaces the system's file of the same
    // name instead of adding to it.
    ASSERT_EQ(services.size(), 2);
    EXPECT_EQ(services[0].path, userMenu(QStringLiteral("images.desktop")));
    EXPECT_EQ(services[0].localizedName, QStringLiteral("Turn Image"));
    EXPECT_TRUE(program.runs().isEmpty());
}

TEST_F(FileManagerServices, ReadsMenusByTheirRules)
{
    struct Case {
        const char *what;
        QByteArray menu;
        QStringList names;
        QStringList mimeTypes;
    };
    // In the fourth case the list is a;b;c;a: a has no group, b has no Exec, so c alone is left.
    // In the last case the types come from a comma-separated list, where the plugin entry is
    // dropped and the space before inode/directory is trimmed.
    const QList<Case> cases{
        {"no actions line", "[Desktop Entry]\nMimeType=text/plain;\n[Desktop Action a]\nName=A\nExec=a\n", {}, {}},
        {"hidden", "[Desktop Entry]\nHidden=true\nActions=a\n[Desktop Action a]\nName=A\nExec=a\n", {}, {}},
        {"no entry group", "[Desktop Action a]\nName=A\nExec=a\n", {}, {}},
        {"missing group and missing Exec skipped",
         "[Desktop Entry]\nMimeType=text/plain\nActions=a;b;c;a\n[Desktop Action b]\nName=B\n"
         "[Desktop Action c]\nName=C\nExec=c %f\n",
         {QStringLiteral("c")},
         {QStringLiteral("text/plain")}},
        {"types among the service types",
         "[Desktop Entry]\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin,image/png, inode/directory\nActions=a\n"
         "[Desktop Action a]\nExec=a\n",
         {QStringLiteral("a")},
         {QStringLiteral("image/png"), QStringLiteral("inode/directory")}},
    };
    for (const Case &c : cases) {
        // Both stay empty when a menu yields no service, which is why the first case expects no
        // types although its menu has a MimeType line.
        QStringList names, mimeTypes;
        for (const QVFileManagerService &service :
             QVFileManagerServices::servicesFromServiceMenu(c.menu, QStringLiteral("/m.desktop"))) {
            names.append(service.name);
            mimeTypes = service.mimeTypes;
            // Without a Name the action is called by its id.
            EXPECT_FALSE(service.localizedName.isEmpty()) << c.what;
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(mimeTypes, c.mimeTypes) << c.what;
    }
}

TEST_F(FileManagerServices, PerformsAMenuActionWithEachFileAsOneArgument)
{
    ASSERT_TRUE(writeOwnerFile(systemMenu(QStringLiteral("images.desktop")), imageMenu(program.path)));
    const QString spaced = file(QStringLiteral("a b.png"));
    const QString hostile = file(QStringLiteral("; touch x.png"));
    QVError error;
    ASSERT_TRUE(QVFileManagerServices::performService(systemMenu(QStringLiteral("images.desktop")),
                                                      QStringLiteral("rotate"), {spaced, hostile}, &error))
        << error.localizedDescription().toStdString();
    const QList<FakePrograms::Run> runs = program.waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    // Both files arrive in a single run, because %F stands for the whole list, and without added
    // quotes.
    EXPECT_EQ(runs[0].arguments, (QStringList{QStringLiteral("--rotate"), spaced, hostile}));
    EXPECT_FALSE(QFile::exists(QDir::home().filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("files/x"))));
}

TEST_F(FileManagerServices, RefusesWhatItCannotPerform)
{
    ASSERT_TRUE(writeOwnerFile(systemMenu(QStringLiteral("images.desktop")), imageMenu(program.path)));
    // The same menu outside the service menu folders.
    const QString stray = root.filePath(QStringLiteral("Downloads/images.desktop"));
    // Executable and with valid contents, so that its folder is the one reason left to refuse it.
    ASSERT_TRUE(writeOwnerFile(stray, imageMenu(program.path), true));
    const QString menu = systemMenu(QStringLiteral("images.desktop"));
    struct Case {
        const char *what;
        QString path;
        QString name;
        QStringList files;
        qint64 code;
    };
    // The climbing path starts in the service menu folder, goes up three levels to the root and
    // ends at the stray menu, a file that does exist. It must be judged by where it leads, not by
    // how it begins.
    const QList<Case> cases{
        {"a text file to an image action", menu, QStringLiteral("rotate"), {file(QStringLiteral("t.txt"))},
         QVFileManagerServiceWrongType},
        {"one wrong file among right ones", menu, QStringLiteral("rotate"),
         {file(QStringLiteral("a.png")), file(QStringLiteral("t.txt"))}, QVFileManagerServiceWrongType},
        {"no files", menu, QStringLiteral("rotate"), {}, QVFileManagerServiceNoFiles},
        {"an action the menu lacks", menu, QStringLiteral("delete"), {file(QStringLiteral("a.png"))},
         QVFileManagerServiceUnknown},
        {"a menu outside the folders", stray, QStringLiteral("rotate"), {file(QStringLiteral("a.png"))},
         QVFileManagerServiceUnknown},
        {"a path climbing out of the folders",
         root.filePath(QStringLiteral("system/kio/servicemenus/../../../Downloads/images.desktop")),
         QStringLiteral("rotate"), {file(QStringLiteral("a.png"))}, QVFileManagerServiceUnknown},
        {"a removed script", script(QStringLiteral("gone")), QStringLiteral("gone"), {file(QStringLiteral("a.png"))},
         QVFileManagerServiceUnknown},
    };
    for (const Case &c : cases) {
        QVError error;
        EXPECT_FALSE(QVFileManagerServices::performService(c.path, c.name, c.files, &error)) << c.what;
        EXPECT_EQ(error.domain(), QVFileManagerServicesErrorDomain) << c.what;
        EXPECT_EQ(error.code(), c.code) << c.what;
    }
    // A refusal must come before anything is started, also when just one of several files has the
    // wrong type.
    EXPECT_TRUE(program.runs().isEmpty());
}

TEST_F(FileManagerServices, RunsAScriptWithThePathsAsArgumentsAndInItsEnvironment)
{
    const QString out = root.filePath(QStringLiteral("script-output"));
    // The script writes each argument followed by a zero byte, then the environment variable, then
    // its working folder. It collects them in a .tmp file and renames that at the end, so once the
    // output file exists it is complete.
    const QByteArray body = "#!/bin/sh\n"
                            "{ printf '%s\\0' \"$@\"; printf '%s' \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\"; } > '"
        + out.toUtf8() + ".tmp' && pwd -P >> '" + out.toUtf8() + ".tmp' && mv '" + out.toUtf8() + ".tmp' '"
        + out.toUtf8() + "'\n";
    ASSERT_TRUE(writeOwnerFile(script(QStringLiteral("Tools/Collect")), body, true));
    const QString first = file(QStringLiteral("; touch x"));
    const QString second = file(QStringLiteral("a b.png"));
    QVError error;
    ASSERT_TRUE(QVFileManagerServices::performService(script(QStringLiteral("Tools/Collect")),
                                                      QStringLiteral("Tools/Collect"), {first, second}, &error))
        << error.localizedDescription().toStdString();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QFile::exists(out); }));
    QFile output(out);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(output.readAll());
    // Arguments end in a zero byte, the paths in the variable in a line break. The working folder
    // is that of the selected files; its canonical path is compared because pwd -P resolves
    // symbolic links.
    EXPECT_EQ(text,
              first + QChar(0) + second + QChar(0) + first + u'\n' + second + u'\n'
                  + QFileInfo(root.filePath(QStringLiteral("files"))).canonicalFilePath() + u'\n');
    // The script runs in this folder, so a file name taken as a command would have left its x
    // here.
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("files/x"))));
}

} // namespace zinnor
