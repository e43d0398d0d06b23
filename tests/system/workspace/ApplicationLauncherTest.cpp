/*
 * Starts applications through QVApplicationLauncher and checks what the started program really
 * received. Most tests write a desktop entry whose command line runs a Recorder, launch it with
 * some URLs, wait for the recorded runs and compare arguments and working folder. The wait has to
 * come before the comparison, because the program runs as a process of its own. The remaining
 * checks need no process: splitting a command line into words, and the error codes of refused
 * launches.
 */
#include "QVApplicationLauncher.h"
#include "QVDesktopEntry.h"
#include "QVFileSystemNames.h"
#include "QVSystemFacts.h"

#include "DesktopFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace zinnor {

using DesktopFixtures::Recorder;

namespace {

// File names that a shell would split, expand or run.
// Were a name run by a shell, the marker file would appear in the working
// folder (the home folder).
QStringList hostileNames(const QString &marker)
{
    // With the marker executed-by-launcher the fourth name is "$(touch executed-by-launcher).txt",
    // so a shell would create that file while expanding it. The last name looks like an option and
    // holds field codes, so it would come out changed if file names were expanded a second time.
    return {
        QStringLiteral("two words.txt"),
        QStringLiteral("it's \"quoted\".txt"),
        QStringLiteral("line\nbreak.txt"),
        QStringLiteral("$(touch ") + marker + QStringLiteral(").txt"),
        QStringLiteral("`touch ") + marker + QStringLiteral("`; | & > x.txt"),
        QStringLiteral("-begins-with-dash %f %U.txt"),
    };
}

// Creates empty files and returns their full paths in the order of the names. The folder goes away
// with dir, so dir has to live until the launched program has been checked.
QStringList makeFiles(const QTemporaryDir &dir, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        paths.append(path);
    }
    return paths;
}

QList<QUrl> fileURLs(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

} // namespace

TEST(ApplicationLauncher, SplitsExecLinesByTheirQuotingRules)
{
    struct Case
    {
        QString line;
        QStringList arguments;
    };
    // Splitting removes quotes and backslashes and turns %% into %, but leaves %F and %u in place
    // for the later expansion. Two spaces in a row make no empty argument, as the second case
    // shows, while a pair of quotes with nothing between them does, as the last one shows.
    const QList<Case> cases = {
        {QStringLiteral("prog %F"), {QStringLiteral("prog"), QStringLiteral("%F")}},
        {QStringLiteral("\"/opt/my app/run\"  --a=%u  %%"),
         {QStringLiteral("/opt/my app/run"), QStringLiteral("--a=%u"), QStringLiteral("%")}},
        {QStringLiteral("prog \"q\\\"uote \\$HOME \\\\ \\`x\\`\""),
         {QStringLiteral("prog"), QStringLiteral("q\"uote $HOME \\ `x`")}},
        {QStringLiteral("prog 'single $x' back\\ slash \"\""),
         {QStringLiteral("prog"), QStringLiteral("single $x"), QStringLiteral("back slash"), QString("")}},
    };
    // A line that fails to split compares as "<error>", so the test reports a mismatch instead of
    // reading an empty optional.
    for (const Case &c : cases)
        EXPECT_EQ(QVApplicationLauncher::splitExecLine(c.line).value_or(QStringList{QStringLiteral("<error>")}),
                  c.arguments)
            << c.line.toStdString();

    QVError error;
    EXPECT_FALSE(QVApplicationLauncher::splitExecLine(QStringLiteral("prog \"open"), &error).has_value());
    EXPECT_EQ(error.code(), QVLaunchInvalidExecLine);
    // The column counts from 1 and points at the quote that is never closed: in prog "open it is
    // the sixth character.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("column 6")));
    // A line of blanks names no program, so it is an error and not an empty list.
    EXPECT_FALSE(QVApplicationLauncher::splitExecLine(QStringLiteral("   ")).has_value());
}

TEST(ApplicationLauncher, EachHostileFileNameArrivesAsOneArgumentAndNothingRuns)
{
    Recorder recorder;
    QTemporaryDir dir;
    const QStringList paths = makeFiles(dir, hostileNames(QStringLiteral("executed-by-launcher")));
    // Without the files on disk the later comparison would say little about real names, so the
    // test stops here if one could not be created.
    for (const QString &path : paths)
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    const QString marker = QDir::homePath() + QStringLiteral("/executed-by-launcher");
    const QString entry = DesktopFixtures::writeEntry(
        QStringLiteral("org.test.Files"), DesktopFixtures::execOf(recorder.path, QStringLiteral("--open %F")));
    QVError error;
    ASSERT_TRUE(QVApplicationLauncher::launchApplication(entry, fileURLs(paths), &error))
        << error.toString().toStdString();
    const QList<FakePrograms::Run> runs = recorder.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    // The whole list is compared: --open followed by six paths, seven arguments in all. A name
    // split at a blank or a line break would make the list longer.
    EXPECT_EQ(runs[0].arguments, QStringList{QStringLiteral("--open")} + paths);
    EXPECT_EQ(runs[0].workingDirectory, QDir::homePath());
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(ApplicationLauncher, FileNamesThatAreNotUtf8ReachTheProgramAsTheirBytes)
{
    QTemporaryDir dir;
    // The byte E9 followed by a dot is not valid UTF-8, so an ordinary conversion to QString and
    // back would lose it.
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xE9.txt";
    // Created with the system call, so that the name on disk is exactly these bytes and does not
    // depend on how Qt encodes file names.
    const int created = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(created, 0);
    ::close(created);
    // Declared after dir and bytes, so it runs before either is destroyed: the file is removed by
    // its raw name while the folder still exists.
    const auto removeFixture = qScopeGuard([&] { ::unlink(bytes.constData()); });
    const QString path = QVDecodeFileName(bytes);
    const QList<QUrl> urls = QVFileURLsForPaths({path});
    ASSERT_EQ(urls.size(), 1);
    // The byte is escaped as it stands, %E9, and not as the two bytes that UTF-8 would use for the
    // letter.
    EXPECT_EQ(urls.first().toEncoded(), "file://" + QFile::encodeName(dir.path()) + "/caf%E9.txt");

    struct Case
    {
        QString code;
        QByteArray received;
    };
    const Case cases[] = {
        {QStringLiteral("--file=%f"), "--file=" + bytes},
        {QStringLiteral("%F"), bytes},
        // A local file is handed over as its path whatever the code.
        {QStringLiteral("%u"), bytes},
    };
    for (const Case &test : cases) {
        // A new recorder for each case, so the run read below as number 0 belongs to this case.
        Recorder recorder;
        const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Bytes"),
                                                          DesktopFixtures::execOf(recorder.path, test.code));
        QVError error;
        ASSERT_TRUE(QVApplicationLauncher::launchApplication(entry, urls, &error)) << error.toString().toStdString();
        ASSERT_EQ(recorder.waitForRuns().size(), 1) << test.code.toStdString();
        QFile arguments(recorder.path + QStringLiteral(".runs/0/args"));
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        // Read as raw bytes, since decoded strings could hide a changed byte. Each argument ends
        // with a zero byte, so equality also shows that there was just one argument.
        EXPECT_EQ(arguments.readAll(), test.received + '\0') << test.code.toStdString();
        EXPECT_EQ(recorder.runs().value(0).workingDirectory, QDir::homePath());
    }
}

TEST(ApplicationLauncher, SingleFileCodesStartOncePerFile)
{
    Recorder recorder;
    QTemporaryDir dir;
    const QStringList paths = makeFiles(dir, {QStringLiteral("a"), QStringLiteral("b c")});
    const QString entry = DesktopFixtures::writeEntry(
        QStringLiteral("org.test.Single"), DesktopFixtures::execOf(recorder.path, QStringLiteral("--file=%f")));
    ASSERT_TRUE(QVApplicationLauncher::launchApplication(entry, fileURLs(paths)));
    QList<FakePrograms::Run> runs = recorder.waitForRuns(2);
    ASSERT_EQ(runs.size(), 2);
    // The two programs run side by side and may record in either order. Sorting makes the result
    // fixed: the paths share a folder, and "a" comes before "b c".
    QStringList seen = {runs[0].arguments.value(0), runs[1].arguments.value(0)};
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("--file=") + paths[0], QStringLiteral("--file=") + paths[1]}));
}

TEST(ApplicationLauncher, ExpandsTheOtherFieldCodes)
{
    Recorder recorder;
    // %i becomes two arguments, --icon and the icon's name, and %k the path of the entry. The
    // quoted %f stays as literal text, %d vanishes without leaving an empty argument, and %U takes
    // both URLs.
    const QString entry
        = DesktopFixtures::writeEntry(QStringLiteral("org.test.Codes"),
                                      DesktopFixtures::execOf(recorder.path, QStringLiteral("%i %c %k \"%f\" %d %U")),
                                      QStringLiteral("Icon=org.test.icon\nPath=/\n"));
    ASSERT_TRUE(QVApplicationLauncher::launchApplication(
        entry, {QUrl(QStringLiteral("https://example.com/a?b=c d")), QUrl::fromLocalFile(QStringLiteral("/tmp/x y"))}));
    const QList<FakePrograms::Run> runs = recorder.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    // The web address stays a URL with its blank escaped as %20, while the local file becomes a
    // plain path that keeps its blank.
    EXPECT_EQ(runs[0].arguments,
              (QStringList{QStringLiteral("--icon"), QStringLiteral("org.test.icon"), QStringLiteral("org.test.Codes"),
                           entry, QStringLiteral("%f"), QStringLiteral("https://example.com/a?b=c%20d"),
                           QStringLiteral("/tmp/x y")}));
    // The entry's Path key decides the folder; entries without it are expected to start in the
    // home folder.
    EXPECT_EQ(runs[0].workingDirectory, QStringLiteral("/"));
}

TEST(ApplicationLauncher, FilesOnlyApplicationsRefuseOtherURLs)
{
    Recorder recorder;
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.FilesOnly"),
                                                      DesktopFixtures::execOf(recorder.path, QStringLiteral("%F")));
    QVError error;
    // %F can only pass paths, and a web address has none, so the launch fails with an error.
    EXPECT_FALSE(
        QVApplicationLauncher::launchApplication(entry, {QUrl(QStringLiteral("https://example.com/"))}, &error));
    EXPECT_EQ(error.code(), QVLaunchCannotOpenURL);
}

TEST(ApplicationLauncher, LinesWithoutFileCodesGetTheFilesAppended)
{
    Recorder recorder;
    const QString entry = DesktopFixtures::writeEntry(
        QStringLiteral("org.test.NoCode"), DesktopFixtures::execOf(recorder.path, QStringLiteral("--new-window")));
    ASSERT_TRUE(QVApplicationLauncher::launchApplication(entry, {}));
    ASSERT_EQ(recorder.waitForRuns().value(0).arguments, QStringList{QStringLiteral("--new-window")});
    ASSERT_TRUE(QVApplicationLauncher::launchApplication(entry, {QUrl::fromLocalFile(QStringLiteral("/a b"))}));
    // Both launches write to the same recorder, so the second one is the run at index 1.
    ASSERT_EQ(recorder.waitForRuns(2).value(1).arguments,
              (QStringList{QStringLiteral("--new-window"), QStringLiteral("/a b")}));
}

TEST(ApplicationLauncher, TerminalEntriesRunInTheTerminal)
{
    // The recorder takes the name of the terminal program, and its folder is put on the PATH so
    // that the launcher finds it instead of a real terminal.
    Recorder terminal(QStringLiteral("x-terminal-emulator"));
    FakePrograms::PathGuard path(terminal.folder.path());
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Tui"), QStringLiteral("top -d 1 %f"),
                                                      QStringLiteral("Terminal=true\n"));
    ASSERT_TRUE(QVApplicationLauncher::launchApplication(entry, {QUrl::fromLocalFile(QStringLiteral("/x"))}));
    // The command follows -e as separate words, not as one string, with %f already replaced by /x.
    EXPECT_EQ(terminal.waitForRuns().value(0).arguments,
              (QStringList{QStringLiteral("-e"), QStringLiteral("top"), QStringLiteral("-d"), QStringLiteral("1"),
                           QStringLiteral("/x")}));
}

TEST(ApplicationLauncher, PlainExecutablesTakeThePaths)
{
    Recorder recorder;
    // The recorder's program is given directly, without a desktop entry, so there are no field
    // codes and the path becomes its only argument.
    ASSERT_TRUE(QVApplicationLauncher::isLaunchableApplication(recorder.path));
    ASSERT_TRUE(QVApplicationLauncher::launchApplication(recorder.path, {QUrl::fromLocalFile(QStringLiteral("/a b"))}));
    EXPECT_EQ(recorder.waitForRuns().value(0).arguments, QStringList{QStringLiteral("/a b")});

    QVError error;
    EXPECT_FALSE(QVApplicationLauncher::launchApplication(QStringLiteral("/nonexistent"), {}, &error));
    EXPECT_EQ(error.code(), QVLaunchNotAnApplication);
    // A folder usually has its execute permission set too, so that permission alone must not make
    // something an application.
    EXPECT_FALSE(QVApplicationLauncher::isLaunchableApplication(QDir::homePath()));
}

} // namespace zinnor
