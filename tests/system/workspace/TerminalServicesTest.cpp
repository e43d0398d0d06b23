/*
 * Checks that terminal windows open in the right folder and that commands and executables reach
 * the terminal with their arguments intact. Recorders stand in for the terminal and the other
 * programs, and each test reads the working directory and arguments they noted. The default
 * terminal is found through PATH, which the fixture points at its recorder; other terminals are
 * given by their desktop entries. Programs start asynchronously, so results are read through
 * waiting calls.
 */
#include "QVTerminalServices.h"

#include "DesktopFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

using DesktopFixtures::Recorder;

namespace {

// The order of the members matters: the path guard is built from the recorder's folder, so the
// recorder must be declared first. It also makes the guard end before the folder it points at goes
// away.
struct TerminalFixture
{
    Recorder terminal{QStringLiteral("x-terminal-emulator")};
    FakePrograms::PathGuard path{terminal.folder.path()};
};

} // namespace

TEST(TerminalServices, OpensAWindowWithTheFolderAsWorkingDirectory)
{
    TerminalFixture fixture;
    QTemporaryDir dir;
    // Quotes, an apostrophe and a line break would break a path pasted into shell text. Handed
    // over as the working directory, with no arguments, the name needs no quoting.
    const QString folder = dir.filePath(QStringLiteral("a folder's \"name\"\nwith a line break"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QVTerminalServices::sharedInstance().openTerminalWindowAtPath(folder));
    const QList<FakePrograms::Run> runs = fixture.terminal.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].workingDirectory, folder);
    EXPECT_TRUE(runs[0].arguments.isEmpty());
}

TEST(TerminalServices, AFileOpensItsFolder)
{
    TerminalFixture fixture;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QVTerminalServices::sharedInstance().openTerminalWindowAtPath(file));
    // If nothing was started, value(0) gives an empty run, so the comparison fails without reading
    // past the list.
    EXPECT_EQ(fixture.terminal.waitForRuns().value(0).workingDirectory, dir.path());
}

TEST(TerminalServices, RunsTheCommandTextAsAnArgumentOfAFixedScript)
{
    TerminalFixture fixture;
    QTemporaryDir dir;
    const QString command = QStringLiteral("ls -l 'it''s' | grep \"$x\"");
    ASSERT_TRUE(QVTerminalServices::sharedInstance().runTerminalCommand(command, dir.path(), true));
    const FakePrograms::Run run = fixture.terminal.waitForRuns().value(0);
    EXPECT_EQ(run.workingDirectory, dir.path());
    // The script text stays the same for every command. "sh" becomes $0, the login shell $1 and
    // the command $2, so the command's quotes, pipe and $x are read by the login shell alone. The
    // final exec replaces the script with a fresh login shell, which keeps the window in use after
    // the command ends.
    EXPECT_EQ(run.arguments,
              (QStringList{QStringLiteral("-e"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                           QStringLiteral("\"$1\" -c \"$2\"; exec \"$1\""), QStringLiteral("sh"),
                           QVTerminalServices::loginShell(), command}));
    // An empty command is refused.
    EXPECT_FALSE(QVTerminalServices::sharedInstance().runTerminalCommand(QString(), QString(), false));
}

TEST(TerminalServices, OpensOnlyTerminalApplications)
{
    TerminalFixture fixture;
    Recorder other;
    Recorder console(QStringLiteral("console"));
    const QString editor = DesktopFixtures::writeEntry(QStringLiteral("org.test.Editor"),
                                                       DesktopFixtures::execOf(other.path, QStringLiteral("%F")));
    const QString terminalEntry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Console"),
                                                              DesktopFixtures::execOf(console.path, QString()),
                                                              QStringLiteral("Categories=System;TerminalEmulator;\n"));
    QTemporaryDir dir;
    // The editor's entry lacks the TerminalEmulator category, so naming it as the terminal fails
    // and must not fall back to another one.
    EXPECT_FALSE(QVTerminalServices::sharedInstance().openTerminalWindowAtPath(dir.path(), editor));
    EXPECT_TRUE(QVTerminalServices::sharedInstance().terminalApplicationPaths().contains(terminalEntry));
    EXPECT_TRUE(QVTerminalServices::sharedInstance().isTerminalApplication(fixture.terminal.path));
    ASSERT_TRUE(QVTerminalServices::sharedInstance().openTerminalWindowAtPath(dir.path(), terminalEntry));
    EXPECT_EQ(console.waitForRuns().value(0).workingDirectory, dir.path());
    // Read after the console's run has arrived, this also shows that the refused editor was not
    // started along the way.
    EXPECT_TRUE(other.runs().isEmpty());
}

TEST(TerminalServices, RunsExecutablesInTheBackgroundOrInATerminal)
{
    TerminalFixture fixture;
    Recorder tool(QStringLiteral("tool"));
    QPointer<QProcess> process
        = QVTerminalServices::sharedInstance().runUnixExecutableWithPaths(tool.path, {QStringLiteral("/a 'b'")}, true);
    ASSERT_TRUE(process);
    EXPECT_EQ(tool.waitForRuns().value(0).arguments, QStringList{QStringLiteral("/a 'b'")});
    // The process object goes away by itself once the tool has ended, so a caller must hold it
    // through a QPointer and expect null at any later time.
    EXPECT_TRUE(QVTest::waitUntil([&] { return process.isNull(); }));

    // Run in a terminal, the tool yields no process to follow, so null here does not mean failure.
    // The launch shows only in the terminal's own record, with the tool and its argument after -e
    // and no shell between.
    EXPECT_TRUE(
        QVTerminalServices::sharedInstance().runUnixExecutable(tool.path, {QStringLiteral("x")}, false).isNull());
    EXPECT_EQ(fixture.terminal.waitForRuns().value(0).arguments,
              (QStringList{QStringLiteral("-e"), tool.path, QStringLiteral("x")}));
}

} // namespace zinnor
