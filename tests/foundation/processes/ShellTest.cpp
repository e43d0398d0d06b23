/*
 * Runs real programs such as sh, printf and sleep through three ways of starting a process and
 * catching what it prints: a reusable shell object, one-call task helpers and a pipe buffer. A
 * shell keeps its settings and the last result, so a test sets options first, runs a command, and
 * then reads status, output or error text from the same object. The task helpers hand the decoded
 * text straight back and use a null string for failure. The pipe buffer is attached to a process
 * before it starts and gives its data once the writing end is closed. The commands are chosen so
 * that a wrong treatment of quoting, pipes, signals or process groups changes the text or the
 * status seen here.
 */
#include "QVPipeOutputBuffer.h"
#include "QVShell.h"
#include "QVTaskOutput.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zinnor {

namespace {

const QString kSh = QStringLiteral("/bin/sh");

} // namespace

TEST(Shell, ReturnsTheExitStatusAndKeepsTheOutput)
{
    QVShell shell;
    // The shell's printf turns the two characters \n into a line break, so the output has two
    // lines and no break at the end, while 3 comes from the exit alone.
    EXPECT_EQ(shell.executeCommand({kSh, QStringLiteral("-c"), QStringLiteral("printf 'one\\ntwo'; exit 3")}), 3);
    EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(shell.executeCommand({QStringLiteral("true")}), 0);
    // The second command prints nothing, and that must replace the output of the first: a result
    // belongs to the latest command, not to the shell's whole life.
    EXPECT_EQ(shell.lastCommandOutput(), QByteArray());
    EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral(""));
}

TEST(Shell, PassesEveryArgumentLiterallyAndRunsNothingInIt)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    // If a shell read these arguments, the last three would run touch and create the marker file,
    // while the first three would be split or cut at blanks, quotes or the line break.
    const QStringList hostile = {
        QStringLiteral("a b"),
        QStringLiteral("it's \"quoted\""),
        QStringLiteral("line\nbreak"),
        QStringLiteral("$(touch ") + marker + QLatin1Char(')'),
        QStringLiteral("`touch ") + marker + QLatin1Char('`'),
        QStringLiteral("; touch ") + marker,
    };
    QVShell shell;
    // printf repeats its format until the arguments are used up, so six arguments give six pieces,
    // each ended by a zero byte. An argument cannot hold a zero byte, which makes it a separator
    // that even the argument with a line break leaves intact.
    EXPECT_EQ(shell.executeCommand(QStringList{QStringLiteral("printf"), QStringLiteral("%s\\0")} + hostile), 0);
    QStringList received = QString::fromUtf8(shell.lastCommandOutput()).split(QChar(0));
    // Six zero bytes split the output into seven pieces. The last one, after the final zero, is
    // empty and has to go before the lists can match.
    received.removeLast();
    EXPECT_EQ(received, hostile);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Shell, ReportsMinusOneForAProgramThatCannotStart)
{
    QVShell shell;
    // An exit status lies between 0 and 255, so -1 cannot be mistaken for one.
    EXPECT_EQ(shell.executeCommand({QStringLiteral("/nonexistent/program")}), -1);
    // An empty list names no program, and is answered like one that fails to start.
    EXPECT_EQ(shell.executeCommand({}), -1);
}

TEST(Shell, RunsInTheRootFolder)
{
    QVShell shell;
    // No working directory was set, so the folder the tests were started from must not show
    // through.
    ASSERT_EQ(shell.executeCommand({QStringLiteral("pwd")}), 0);
    EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("/\n"));
}

TEST(Shell, RunsWhereItIsToldReadingWhatItIsTold)
{
    QTemporaryDir dir;
    QFile input(dir.filePath(QStringLiteral("input")));
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    input.write("from the file");
    // Closing writes out what QFile still buffers. Without it the command could find the file
    // empty.
    input.close();
    QVShell shell;
    shell.setWorkingDirectory(dir.path());
    shell.setStandardInputFile(input.fileName());
    ASSERT_EQ(shell.executeCommand({kSh, QStringLiteral("-c"), QStringLiteral("pwd; cat")}), 0);
    // The temporary folder may be reached through a link, while pwd names the real folder, so the
    // expected path is made canonical first.
    EXPECT_EQ(shell.lastCommandOutputString(), QDir(dir.path()).canonicalPath() + QStringLiteral("\nfrom the file"));
    // The null device is at its end at once, so cat stops without output instead of repeating the
    // file set before.
    shell.setStandardInputFile(QProcess::nullDevice());
    ASSERT_EQ(shell.executeCommand({QStringLiteral("cat")}), 0);
    EXPECT_EQ(shell.lastCommandOutput(), QByteArray());
}

TEST(Shell, TellsHowTheLastCommandEnded)
{
    QVShell shell;
    EXPECT_EQ(shell.lastCommandStatus().kind, QVShellCommandStatus::NotRun);
    struct Case
    {
        QStringList command;
        QVShellCommandStatus::Kind kind;
        // The meaning depends on the kind: the exit status for Exited, the signal number for
        // Signalled, and 0 where the program did not start.
        int code;
    };
    // In the second case the shell sends SIGTERM to itself, so it dies of the signal and does not
    // exit with a status of its own. The last two cases show that an empty command and a missing
    // program end alike.
    const Case cases[] = {
        {{kSh, QStringLiteral("-c"), QStringLiteral("exit 7")}, QVShellCommandStatus::Exited, 7},
        {{kSh, QStringLiteral("-c"), QStringLiteral("kill -TERM $$")}, QVShellCommandStatus::Signalled, SIGTERM},
        {{QStringLiteral("/nonexistent/program")}, QVShellCommandStatus::FailedToStart, 0},
        {{}, QVShellCommandStatus::FailedToStart, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.join(u' ').toStdString());
        shell.executeCommand(c.command);
        EXPECT_EQ(shell.lastCommandStatus().kind, c.kind);
        EXPECT_EQ(shell.lastCommandStatus().code, c.code);
        // Both sides are true or false together: a text is expected for FailedToStart, and none
        // for a command that ran, even if it ended with 7 or by a signal.
        EXPECT_EQ(shell.lastCommandStatus().errorString.isEmpty(), c.kind != QVShellCommandStatus::FailedToStart);
    }
    // The limit does not count seconds: 100 of them would let the sleep of 60 end by itself, and
    // the kind would be Exited.
    shell.setTimeLimit(100);
    shell.executeCommand({QStringLiteral("sleep"), QStringLiteral("60")});
    EXPECT_EQ(shell.lastCommandStatus().kind, QVShellCommandStatus::TimedOut);
}

TEST(Shell, CollectsStandardErrorApartFromTheOutput)
{
    QVShell shell;
    shell.setCollectsStandardError(true);
    // More than a pipe holds, so that the command would stall if it were not
    // read while it runs.
    ASSERT_EQ(shell.executeCommand({kSh, QStringLiteral("-c"),
                                    QStringLiteral("head -c 200000 /dev/zero | tr '\\0' e >&2; echo out")}),
              0);
    EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("out\n"));
    // tr turns each of the 200000 zero bytes into an e, so one lost or doubled piece changes the
    // length. The word "out" must not be mixed in.
    EXPECT_EQ(shell.lastCommandErrorOutput(), QByteArray(200000, 'e'));
}

TEST(Shell, ACommandLeadingItsGroupIsReportedOnceItStarts)
{
    QVShell shell;
    // The leader of a process group has a process id equal to the group's id, which is what the
    // command is made to print.
    shell.setLeadsProcessGroup(true);
    // No started command has the id 0, so a value of 0 after the run means that the handler was
    // not called.
    qint64 started = 0;
    shell.setStartedHandler([&started](qint64 processId) { started = processId; });
    // The fifth field of the stat line is the process group.
    ASSERT_EQ(shell.executeCommand({kSh, QStringLiteral("-c"),
                                    QStringLiteral("read -r pid comm state ppid group rest < /proc/$$/stat; "
                                                   "echo \"$pid $group\"")}),
              0);
    ASSERT_NE(started, 0);
    // Both places take the same number, so this checks that the command leads its group and also
    // that the handler was given its id.
    EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("%1 %1\n").arg(started));
}

TEST(Shell, KeepsWhatArrivedWhenAChildHoldsTheOutputPastTheWaitLimit)
{
    QVShell shell;
    // The sleep left behind stays in the group of the shell that started it. With a group of its
    // own, that sleep can be ended through the group id after the shell is gone, without touching
    // the test's group.
    shell.setLeadsProcessGroup(true);
    qint64 group = 0;
    shell.setStartedHandler([&group](qint64 processId) { group = processId; });
    // A limit of 0 leaves no time for waiting after the program ends, 100 leaves a little. Both
    // must give the same text, as "early" was written before the program ended.
    for (const int limit : {0, 100}) {
        SCOPED_TRACE(limit);
        shell.setOutputWaitLimit(limit);
        // The background sleep inherits the output and holds it open for a minute. The status is
        // still that of the shell, which ends at once with 0.
        EXPECT_EQ(shell.executeCommand({kSh, QStringLiteral("-c"), QStringLiteral("echo early; sleep 60 &")}), 0);
        EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("early\n"));
        // This check must come before the kill: a group of 0 would make the call signal the test's
        // own process group.
        ASSERT_NE(group, 0);
        ::kill(pid_t(-group), SIGKILL);
    }
}

TEST(Shell, ExportsVariablesToItsCommandsOnly)
{
    const QString name = QStringLiteral("QV_SHELL_TEST_VARIABLE");
    {
        // The inner block destroys the shell before the last check, so that check also covers what
        // its end might leave behind in this process.
        QVShell shell;
        shell.setVariable(name, QStringLiteral("value with $(x) inside"));
        // Variables inherited from this process are not listed, just the one set on the shell.
        EXPECT_EQ(shell.allVariables(), QStringList{name});
        ASSERT_EQ(shell.executeCommand({QStringLiteral("printenv"), name}), 0);
        EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("value with $(x) inside\n"));
        EXPECT_FALSE(qEnvironmentVariableIsSet(qPrintable(name)));

        // A null string takes the variable away instead of setting it to an empty value.
        shell.setVariable(name, QString());
        EXPECT_TRUE(shell.allVariables().isEmpty());
        // printenv ends with 1 for a variable that does not exist. An empty but existing one would
        // give 0.
        EXPECT_EQ(shell.executeCommand({QStringLiteral("printenv"), name}), 1);
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet(qPrintable(name)));
}

TEST(Shell, CollectsOutputUntilItsEndNotJustUntilTheProgramEnds)
{
    // The child keeps the output open and writes to it only once the program
    // it came from has ended and been waited for.
    QVShell shell;
    // kill -0 sends nothing and just asks whether the process id still exists. An ended program
    // keeps its id until its parent has waited for it, so the loop goes on until then and "late"
    // is written after that.
    EXPECT_EQ(shell.executeCommand({kSh, QStringLiteral("-c"),
                                    QStringLiteral("p=$$; (while kill -0 $p 2>/dev/null; do sleep 0.05; done; "
                                                   "echo late) & echo early")}),
              0);
    EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("early\nlate\n"));
}

TEST(Shell, StartsFromTheBaseEnvironmentWithItsVariablesOnTop)
{
    // A QProcessEnvironment made this way is empty, so nothing from this process's own environment
    // can reach the command unless it is inserted here.
    QProcessEnvironment base;
    base.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    base.insert(QStringLiteral("QV_SHELL_BASE"), QStringLiteral("base"));
    base.insert(QStringLiteral("QV_SHELL_OVERRIDDEN"), QStringLiteral("base"));
    QVShell shell;
    shell.setBaseEnvironment(base);
    shell.setVariable(QStringLiteral("QV_SHELL_OVERRIDDEN"), QStringLiteral("shell"));
    // env is run directly, because a shell in between could add variables of its own, such as PWD,
    // and the list is compared whole.
    ASSERT_EQ(shell.executeCommand({QStringLiteral("env")}), 0);
    QStringList lines = shell.lastCommandOutputString().split(u'\n', Qt::SkipEmptyParts);
    // The order in which env prints is not fixed, so the lines are sorted to match the expected
    // list.
    lines.sort();
    // The name set in both places appears once, with the shell's value: "shell" wins over "base".
    EXPECT_EQ(lines, (QStringList{QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("QV_SHELL_BASE=base"),
                                  QStringLiteral("QV_SHELL_OVERRIDDEN=shell")}));
}

TEST(Shell, KillsACommandThatRunsPastItsTimeLimit)
{
    QVShell shell;
    shell.setTimeLimit(100);
    // exec turns the shell itself into the sleep, so the process that is killed is also the one
    // holding the output open. A sleep left as a child would outlive the shell and keep the pipe
    // from ending.
    EXPECT_EQ(shell.executeCommand({kSh, QStringLiteral("-c"), QStringLiteral("printf started; exec sleep 60")}), -1);
    // What the command wrote before it was killed is kept, even though the call answers -1.
    EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("started"));
    // Within the limit a command ends as usual.
    EXPECT_EQ(shell.executeCommand({kSh, QStringLiteral("-c"), QStringLiteral("exit 4")}), 4);
}

TEST(Shell, DropsStandardErrorWhenAsked)
{
    // This process's standard error, caught in a file for the test.
    QTemporaryDir dir;
    QFile caught(dir.filePath(QStringLiteral("stderr")));
    ASSERT_TRUE(caught.open(QIODevice::ReadWrite));
    // The descriptor itself is redirected, because a child process inherits descriptors and knows
    // nothing of this process's streams. The copy kept here is the way back.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(caught.handle(), STDERR_FILENO);
    QVShell shell;
    shell.executeCommand({kSh, QStringLiteral("-c"), QStringLiteral("echo forwarded >&2")});
    shell.setDiscardsStandardError(true);
    // The status is stored and checked later, so that standard error is restored before the first
    // check.
    const int status = shell.executeCommand({kSh, QStringLiteral("-c"), QStringLiteral("echo dropped >&2; echo out")});
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("out\n"));
    // The commands wrote through a duplicate of this descriptor, which shares its file position,
    // so reading has to go back to the start.
    caught.seek(0);
    EXPECT_EQ(caught.readAll(), QByteArray("forwarded\n"));
}

TEST(Shell, DebugModeLogsAndRunsNothing)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    QVShell shell;
    // Leaves a known output, so that the test can tell whether the debug run touches it.
    shell.executeCommand({QStringLiteral("printf"), QStringLiteral("before")});
    shell.setDebugMode(true);
    QVTest::LogCapture log;
    // The answer is 0, as for a success, although nothing ran. A caller cannot tell from the
    // status that the command was skipped.
    EXPECT_EQ(shell.executeCommand({QStringLiteral("touch"), marker}), 0);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(shell.lastCommandOutputString(), QStringLiteral("before"));
    EXPECT_EQ(log.count(QStringLiteral("shell: touch ") + marker), 1);
}

TEST(Shell, LogsArgumentsThatNeedQuotingInQuotes)
{
    // Plain words stay bare. A quote inside a quoted word closes the quoting, adds an escaped
    // quote and opens it again, so it's becomes 'it'\''s', which a shell reads as the same word.
    EXPECT_EQ(QVShell::displayCommandLine(
                  {QStringLiteral("ls"), QStringLiteral("-l"), QStringLiteral("a b"), QStringLiteral("it's")}),
              QStringLiteral("ls -l 'a b' 'it'\\''s'"));
}

TEST(Shell, RootShellIsNotAvailable)
{
    QVShell shell;
    QVError error;
    EXPECT_FALSE(shell.requestRootShell(&error));
    EXPECT_EQ(error.domain(), QVShellErrorDomain);
    EXPECT_EQ(error.code(), QVShellRootNotAvailable);
    // Setting the flag has no effect, and the shell made from this one in the next check is no
    // root shell either.
    shell.setIsRootShell(true);
    EXPECT_FALSE(shell.isRootShell());
    EXPECT_FALSE(QVShell::shellWithAuthorizationReferenceFromShell(shell)->isRootShell());
}

TEST(Shell, OutputThatIsNotUtf8GivesNullString)
{
    QVShell shell;
    // The octal escapes make printf write the bytes 0xFF and 0xFE, neither of which can occur in
    // UTF-8.
    ASSERT_EQ(shell.executeCommand({QStringLiteral("printf"), QStringLiteral("\\377\\376")}), 0);
    EXPECT_EQ(shell.lastCommandOutput(), QByteArray("\xff\xfe"));
    // The string is null when the bytes cannot be decoded. The raw bytes stay available through
    // lastCommandOutput().
    EXPECT_TRUE(shell.lastCommandOutputString().isNull());
}

TEST(TaskOutput, ReturnsStandardOutputDecoded)
{
    QTemporaryDir dir;
    EXPECT_EQ(QVTaskOutput::standardOutputOfLaunchedTask(QStringLiteral("/bin/pwd"), {}, dir.path()),
              dir.path() + QLatin1Char('\n'));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("GREETING"), QStringLiteral("héllo"));
    // The accented letter shows that both the environment value and the output pass as UTF-8, and
    // the error line shows that standard error stays out of the result.
    EXPECT_EQ(QVTaskOutput::standardOutputOfLaunchedTask(
                  kSh, {QStringLiteral("-c"), QStringLiteral("printf %s \"$GREETING\"; echo error >&2")}, QString(),
                  environment),
              QStringLiteral("héllo"));
    EXPECT_TRUE(QVTaskOutput::standardOutputOfLaunchedTask(QStringLiteral("/nonexistent"), {}).isNull());
    EXPECT_TRUE(
        QVTaskOutput::standardOutputOfLaunchedTask(QStringLiteral("printf"), {QStringLiteral("\\377")}).isNull());
    // A program that ran and printed nothing gives an empty string that is not null, so callers
    // can tell it from the failures above by isNull().
    const QString empty = QVTaskOutput::standardOutputOfLaunchedTask(QStringLiteral("true"), {});
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(TaskOutput, CollectsBothStreamsEvenWhenStandardErrorOverflowsAPipe)
{
    QProcess task;
    task.setProgram(kSh);
    // The error text comes first and is larger than a Linux pipe holds by default. If just
    // standard output were read, the command would block and never reach "done".
    task.setArguments({QStringLiteral("-c"), QStringLiteral("head -c 300000 /dev/zero | tr '\\0' e >&2; printf done")});
    QString error;
    EXPECT_EQ(QVTaskOutput::standardOutputOfLaunchedTask(task, QStringConverter::Utf8, &error), QStringLiteral("done"));
    EXPECT_EQ(error, QString(300000, QLatin1Char('e')));

    QProcess quiet;
    quiet.setProgram(QStringLiteral("true"));
    // Starts with a text of its own, so that the check below proves the call sets the string to
    // null when nothing came.
    QString quietError = QStringLiteral("unchanged");
    QVTaskOutput::standardOutputOfLaunchedTask(quiet, QStringConverter::Utf8, &quietError);
    EXPECT_TRUE(quietError.isNull());
}

TEST(TaskOutput, KillsATaskThatRunsPastItsTimeLimit)
{
    QProcess slow;
    slow.setProgram(kSh);
    slow.setArguments({QStringLiteral("-c"), QStringLiteral("printf started; exec sleep 60")});
    bool timedOut = false;
    // Unlike the shell, which keeps partial output, a task that runs out of time gives null, even
    // though it had already written "started".
    EXPECT_TRUE(QVTaskOutput::standardOutputOfLaunchedTask(slow, QStringConverter::Utf8, nullptr, 100, &timedOut)
                    .isNull());
    EXPECT_TRUE(timedOut);
    // The killed task has fully ended by the time the call returns, so no running process is left
    // in the QProcess.
    EXPECT_EQ(slow.state(), QProcess::NotRunning);

    QProcess quick;
    quick.setProgram(kSh);
    quick.setArguments({QStringLiteral("-c"), QStringLiteral("printf done; exit 2")});
    // The flag is still true from the slow task, so the call itself must set it back to false. The
    // exit status of 2 does not make the output null; it is read from the process.
    EXPECT_EQ(QVTaskOutput::standardOutputOfLaunchedTask(quick, QStringConverter::Utf8, nullptr, 10000, &timedOut),
              QStringLiteral("done"));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(quick.exitCode(), 2);
}

TEST(PipeOutputBuffer, CollectsTheOutputOfAProgramThatHasEnded)
{
    QVPipeOutputBuffer buffer;
    ASSERT_TRUE(buffer.isValid());
    QProcess process;
    process.setProgram(kSh);
    process.setArguments({QStringLiteral("-c"), QStringLiteral("head -c 100000 /dev/zero | tr '\\0' x")});
    // Has to come before start(), which is when the process is given its output.
    buffer.attachAsStandardOutput(process);
    process.start();
    // The output is larger than a Linux pipe holds by default and data() has not been called yet,
    // so the program can end only if the buffer reads while it runs.
    ASSERT_TRUE(process.waitForFinished(10000));
    const std::optional<QByteArray> data = buffer.data();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, QByteArray(100000, 'x'));
}

TEST(PipeOutputBuffer, AnswersNothingWhileTheWriterIsStillWriting)
{
    QVPipeOutputBuffer buffer;
    const char partial[] = "partial";
    // Seven bytes leave out the zero that ends the array. The writing end stays open after this,
    // so the data has no end yet.
    ASSERT_EQ(::write(buffer.fileDescriptorForWriting(), partial, 7), 7);
    // When the wait of 50 runs out there is no value at all, not the part that has arrived. The
    // bytes are not lost: the call after closing returns them.
    EXPECT_FALSE(buffer.data(50).has_value());
    buffer.closeWritingEnd();
    EXPECT_EQ(buffer.data().value_or(QByteArray()), QByteArray("partial"));
}

TEST(PipeOutputBuffer, DrainTakesWhatHasArrivedWithoutWaitingForTheEnd)
{
    QVPipeOutputBuffer buffer;
    ASSERT_EQ(::write(buffer.fileDescriptorForWriting(), "arrived", 7), 7);
    EXPECT_EQ(buffer.drain(), QByteArray("arrived"));
    // Reading has stopped: what comes later is not taken.
    ASSERT_EQ(::write(buffer.fileDescriptorForWriting(), "later", 5), 5);
    EXPECT_EQ(buffer.drain(), QByteArray("arrived"));
    // The writing end is still open and the buffer no longer reads, so the end has not been seen
    // and data() has no answer.
    EXPECT_FALSE(buffer.data(0).has_value());
}

TEST(PipeOutputBuffer, DrainAfterTheEndAnswersEverything)
{
    QVPipeOutputBuffer buffer;
    ASSERT_EQ(::write(buffer.fileDescriptorForWriting(), "all", 3), 3);
    buffer.closeWritingEnd();
    // data() has reached the end and returned everything here, and the drain that follows must
    // still give the same bytes, not just what is new.
    ASSERT_TRUE(buffer.data().has_value());
    EXPECT_EQ(buffer.drain(), QByteArray("all"));
}

} // namespace zinnor
