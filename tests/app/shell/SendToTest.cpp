// Sending files and text to Zinnor from the command line ("zinnor --send-to"):
// reading the arguments and standard input, the message that carries them to
// the running instance, the running instance's handling, and the program
// itself.
#include "QVPasteboard.h"
#include "QVPropertyList.h"
#include "QVZRAppDelegate.h"
#include "QVZRApplicationWindowController.h"
#include "QVZRHandOffMessage.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The returned reader honours the limit it is given, as a reader of a real stream would, so an
// input longer than the limit arrives cut to it. The bytes are captured by copy, so the reader may
// outlive the argument.
QVZRHandOffMessage::InputReader input(const QByteArray &bytes)
{
    return [bytes](qsizetype maximum) { return bytes.left(maximum); };
}

} // namespace

// Each argument list is resolved against the temporary folder. A missing file only fails the call
// when no other file is left: "a.txt" with "gone.txt" gives status 0 and one file, yet still
// reports the missing one, while "gone.txt" alone gives status 1 and no message.
TEST(SendToArguments, FilesAreMadeAbsoluteAndMissingOnesReportedAndLeftOut)
{
    QTemporaryDir folder;
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The file only has to exist; its contents play no part.
    QFile(folder.filePath(QStringLiteral("a.txt"))).open(QIODevice::WriteOnly);
    QFile(folder.filePath(QStringLiteral("b c.pdf"))).open(QIODevice::WriteOnly);
    const QString a = QDir(folder.path()).filePath(QStringLiteral("a.txt"));
    const QString b = QDir(folder.path()).filePath(QStringLiteral("b c.pdf"));
    struct Case
    {
        QStringList arguments;
        QStringList files;
        int status;
        QString reported;
    };
    // The second case mixes an absolute path with "./b c.pdf" and expects the same two paths, so
    // the "./" must be gone from the result. The last case passes one empty argument, which counts
    // as nothing to send and not as a missing file.
    const QList<Case> cases = {
        {{QStringLiteral("a.txt"), QStringLiteral("b c.pdf")}, {a, b}, 0, QString()},
        {{a, QStringLiteral("./b c.pdf")}, {a, b}, 0, QString()},
        {{QStringLiteral("a.txt"), QStringLiteral("gone.txt")}, {a}, 0, QStringLiteral("No such file: gone.txt")},
        {{QStringLiteral("gone.txt")}, {}, 1, QStringLiteral("No such file: gone.txt")},
        {{QString()}, {}, 1, QStringLiteral("Nothing to send")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(',')).toStdString());
        QString error;
        // The start value of -1 is none of the expected codes, so a call that leaves the status
        // unset fails the comparison.
        int status = -1;
        bool inputRead = false;
        // This reader stands in for standard input and only notes that it was called. Even the
        // cases that end without a file must not fall back to it, because arguments were given.
        const auto message = QVZRHandOffMessage::sendToFromArguments(
            c.arguments, folder.path(),
            [&inputRead](qsizetype) {
                inputRead = true;
                return QByteArrayLiteral("unread");
            },
            &error, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(inputRead) << "with files standard input is not read";
        EXPECT_EQ(message.has_value(), c.status == 0);
        if (message) {
            EXPECT_EQ(message->kind, QVZRHandOffMessage::Kind::SendTo);
            EXPECT_EQ(message->files, c.files);
            EXPECT_TRUE(message->text.isEmpty());
        }
        // An error text does not imply failure here. In the case with one file present and one
        // missing, both the message and the report are expected.
        if (c.reported.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.contains(c.reported)) << error.toStdString();
    }
}

TEST(SendToArguments, WithoutFilesTheTextOnStandardInputIsSent)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        int status;
        QString text;
    };
    // Status 1 stands for input that is empty or too long, status 2 for input that is not
    // acceptable text. A byte-order mark is dropped before the emptiness check, so its three bytes
    // alone count as nothing. "h\xe9llo" fails because 0xE9 needs continuation bytes and "l" is
    // none; "caf\xc3" ends after the first byte of a two-byte sequence. The NUL case passes its
    // length of 3, as the array would otherwise end at "a". At eight bytes below the maximum the
    // text fits by itself, but no longer once it is encoded as a message.
    const QList<Case> cases = {
        {"UTF-8 text", QByteArrayLiteral("h\xc3\xa9llo"), 0, QStringLiteral("héllo")},
        {"lines", QByteArrayLiteral("one\ntwo\n"), 0, QStringLiteral("one\ntwo\n")},
        {"a byte-order mark first", QByteArrayLiteral("\xef\xbb\xbfmarked"), 0, QStringLiteral("marked")},
        {"nothing", QByteArray(), 1, QString()},
        {"a byte-order mark alone", QByteArrayLiteral("\xef\xbb\xbf"), 1, QString()},
        {"not UTF-8", QByteArrayLiteral("h\xe9llo"), 2, QString()},
        {"a cut sequence", QByteArrayLiteral("caf\xc3"), 2, QString()},
        {"a NUL character", QByteArray("a\0b", 3), 2, QString()},
        {"too long", QByteArray(QVZRHandOffMessage::maximumSize + 10, 'x'), 1, QString()},
        {"too long with the message around it", QByteArray(QVZRHandOffMessage::maximumSize - 8, 'x'), 1, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        int status = -1;
        const auto message
            = QVZRHandOffMessage::sendToFromArguments({}, QDir::tempPath(), input(c.bytes), &error, &status);
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(message.has_value(), c.status == 0);
        if (message) {
            EXPECT_EQ(message->text, c.text);
            EXPECT_TRUE(message->files.isEmpty());
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// The option counts only in first place. After another argument it is an ordinary one, and an
// empty list must be accepted without being taken for a send.
TEST(SendToArguments, OnlyAnArgumentListStartingWithTheOptionSends)
{
    EXPECT_TRUE(QVZRHandOffMessage::isSendTo({QStringLiteral("--send-to")}));
    EXPECT_TRUE(QVZRHandOffMessage::isSendTo({QStringLiteral("--send-to"), QStringLiteral("a")}));
    EXPECT_FALSE(QVZRHandOffMessage::isSendTo({QStringLiteral("a"), QStringLiteral("--send-to")}));
    EXPECT_FALSE(QVZRHandOffMessage::isSendTo({}));
}

TEST(SendToMessage, FilesOrTextReadBackAndEverythingElseIsRefused)
{
    QVZRHandOffMessage files;
    files.kind = QVZRHandOffMessage::Kind::SendTo;
    files.files = {QStringLiteral("/tmp/a b.txt"), QStringLiteral("/srv/c")};
    QVZRHandOffMessage text;
    text.kind = QVZRHandOffMessage::Kind::SendTo;
    text.text = QStringLiteral("héllo\nwörld");
    for (const QVZRHandOffMessage &message : {files, text}) {
        // The encoded message starts with four bytes that decode does not take, so they are cut
        // off before reading back. The refused dictionaries below are passed to it without such a
        // prefix.
        const auto decoded = QVZRHandOffMessage::decode(message.encode().mid(4));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->kind, QVZRHandOffMessage::Kind::SendTo);
        EXPECT_EQ(decoded->files, message.files);
        EXPECT_EQ(decoded->text, message.text);
    }

    const QString kind = QStringLiteral("kind");
    const QString sendTo = QStringLiteral("sendTo");
    // Each dictionary is a well-formed property list that breaks one rule: a send carries either
    // files or text, the text is a non-empty string, file paths are absolute, and the kinds
    // "reopen" and "open" carry no text. A relative path would depend on the working folder of
    // whichever process reads it.
    const struct
    {
        const char *what;
        QVariantMap dictionary;
    } refused[] = {
        {"neither files nor text", {{kind, sendTo}}},
        {"files and text",
         {{kind, sendTo},
          {QStringLiteral("files"), QStringList{QStringLiteral("/tmp")}},
          {QStringLiteral("text"), QStringLiteral("x")}}},
        {"URLs", {{kind, sendTo}, {QStringLiteral("urls"), QStringList{QStringLiteral("https://example.org")}}}},
        {"text that is no text", {{kind, sendTo}, {QStringLiteral("text"), qint64(5)}}},
        {"empty text", {{kind, sendTo}, {QStringLiteral("text"), QString()}}},
        {"relative file", {{kind, sendTo}, {QStringLiteral("files"), QStringList{QStringLiteral("a.txt")}}}},
        {"reopen with text", {{kind, QStringLiteral("reopen")}, {QStringLiteral("text"), QStringLiteral("x")}}},
        {"open with text", {{kind, QStringLiteral("open")}, {QStringLiteral("text"), QStringLiteral("x")}}},
    };
    for (const auto &c : refused)
        EXPECT_FALSE(QVZRHandOffMessage::decode(binaryPlist(c.dictionary))) << c.what;
}

namespace {

// Keeps what is sent to the main window.
class SendToWindowController : public QVZRApplicationWindowController
{
public:
    // Both lists grow by one entry per call, so the same index in each belongs to the same send. A
    // pasteboard without paths adds an empty list, which keeps the indexes in step.
    QList<QStringList> paths;
    QStringList texts;
    bool sendToZinnor(const std::shared_ptr<QVPasteboard> &pasteboard) override
    {
        // The namespace is spelled out because the member called paths hides the function of that
        // name inside this class.
        paths.append(zinnor::paths(*pasteboard).value_or(QStringList()));
        texts.append(string(*pasteboard));
        return true;
    }
};

} // namespace

TEST(SendToHandOff, RunningInstanceGivesTheWindowTheFilesThatStillExist)
{
    auto controller = std::make_shared<SendToWindowController>();
    // The delegate is not handed the controller, so the recording one has to be in place as the
    // shared instance before the first message is handled.
    QVZRApplicationWindowController::setSharedInstance(controller);
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("a.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    QVZRAppDelegate delegate({});

    QVZRHandOffMessage message;
    message.kind = QVZRHandOffMessage::Kind::SendTo;
    message.files = {file, QDir(folder.path()).filePath(QStringLiteral("gone.txt"))};
    EXPECT_TRUE(delegate.handleHandOff(message));
    // With no file left the hand-off is refused and the window is not asked. That is why three
    // messages leave two entries in the controller, and the text is found at index 1.
    message.files = {QDir(folder.path()).filePath(QStringLiteral("gone.txt"))};
    EXPECT_FALSE(delegate.handleHandOff(message));
    // The message object is reused, so its files are removed before it becomes a text message; a
    // send holds one or the other.
    message.files.clear();
    message.text = QStringLiteral("héllo");
    EXPECT_TRUE(delegate.handleHandOff(message));

    ASSERT_EQ(controller->paths.size(), 2);
    EXPECT_EQ(controller->paths.at(0), QStringList{file});
    EXPECT_EQ(controller->texts.at(1), QStringLiteral("héllo"));
    QVZRApplicationWindowController::setSharedInstance(nullptr);
}

namespace {

// The program in a home folder of its own.
class SendToProgram : public ::testing::Test
{
protected:
    // The folder "run" has to exist before start() passes its path to the program's environment. A
    // failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("run"))); }
    // A first instance goes on running after its test, so it is killed here. This happens before
    // the members are destroyed, so the processes are stopped before the temporary home folder is
    // removed.
    void TearDown() override
    {
        for (QProcess *process : std::as_const(m_processes)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    // Programs started by one test share the same home and run folder, which is how a sender can
    // find the instance started before it. The home is also the working folder, so a relative name
    // such as "a.txt" refers to a file there. The process stays owned by the fixture.
    QProcess *start(const QStringList &arguments, const QByteArray &standardInput = QByteArray())
    {
        auto *process = new QProcess;
        m_processes.append(process);
        const QString home = m_home.path();
        QProcessEnvironment environment = QVTest::programEnvironmentInHome(home, home + QStringLiteral("/run"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Each process gets this same fixed value, whatever display the machine running the tests
        // has.
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":sendtotest"));
        process->setProcessEnvironment(environment);
        // With both channels merged, one buffer holds everything the program prints, whether it
        // goes to standard output or standard error.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setWorkingDirectory(home);
        process->start(QVTest::zinnorProgram(), arguments);
        if (process->waitForStarted(30'000)) {
            process->write(standardInput);
            // Closing the channel gives the program its end of input once the bytes are written,
            // even when there are none. Without it a sender reading standard input would keep
            // waiting.
            process->closeWriteChannel();
        }
        return process;
    }

    bool waitForOutput(QProcess *process, const QByteArray &text, int timeoutMs = 60'000)
    {
        // Output is collected per process and not cleared between calls, so a text printed before
        // the call is found at once.
        QByteArray &output = m_output[process];
        output += process->readAll();
        QElapsedTimer timer;
        timer.start();
        // A silent second is no answer: a busy machine may keep the program
        // quiet for a while; only its end or the limit stops the wait.
        while (!output.contains(text) && timer.elapsed() < timeoutMs) {
            // The remaining time is kept at 1 or more because a wait of -1 has no limit: if the
            // clock reaches 60'001 after the loop's check, 60'000 - 60'001 would be exactly that.
            if (!process->waitForReadyRead(int(qMax<qint64>(1, timeoutMs - timer.elapsed())))
                && process->state() == QProcess::NotRunning)
                break;
            output += process->readAll();
        }
        // A process may print its last lines just before it ends, so what is left is read once
        // more after the loop.
        output += process->readAll();
        return output.contains(text);
    }

    // The exit code of a process that ends by itself; -1 when it does not.
    int exitCode(QProcess *process)
    {
        // The state is checked first because waitForFinished() also returns false for a process
        // that has already ended. A crash gives -1 too.
        if ((process->state() != QProcess::NotRunning && !process->waitForFinished(60'000))
            || process->exitStatus() != QProcess::NormalExit)
            return -1;
        // The remaining output is stored here, so tests call exitCode() before they look into
        // m_output for a sender.
        m_output[process] += process->readAll();
        return process->exitCode();
    }

    // Every file below the configuration folder with its contents.
    QHash<QString, QByteArray> configuration() const
    {
        QHash<QString, QByteArray> files;
        // Hidden files are asked for explicitly, as the iterator would otherwise skip them. A
        // missing configuration folder gives an empty result.
        QDirIterator it(m_home.filePath(QStringLiteral(".config")), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.insert(file.fileName(), file.readAll());
        }
        return files;
    }

    QTemporaryDir m_home;
    QList<QProcess *> m_processes;
    QHash<QProcess *, QByteArray> m_output;
};

} // namespace

TEST_F(SendToProgram, FilesAndTextReachTheRunningInstance)
{
    QFile(m_home.filePath(QStringLiteral("a.txt"))).open(QIODevice::WriteOnly);
    QFile(m_home.filePath(QStringLiteral("b c.pdf"))).open(QIODevice::WriteOnly);
    QProcess *first = start({});
    // The wait makes sure the first instance is up before a sender starts, and that the snapshot
    // below is taken after its start.
    ASSERT_TRUE(waitForOutput(first, "instance:"));
    const QHash<QString, QByteArray> before = configuration();
    // The path is cut from the program's own output: from "settings: /x/s\nmore" the first section
    // call keeps "/x/s\nmore" and the second "/x/s".
    const QString settings
        = QString::fromUtf8(m_output[first]).section(QStringLiteral("settings: "), 1).section(QLatin1Char('\n'), 0, 0);

    EXPECT_EQ(exitCode(start({QStringLiteral("--send-to"), QStringLiteral("a.txt"), QStringLiteral("b c.pdf")})), 0);
    EXPECT_TRUE(waitForOutput(first, "Received 2 files sent to Zinnor"));
    EXPECT_EQ(exitCode(start({QStringLiteral("--send-to")}, QByteArrayLiteral("h\xc3\xa9llo"))), 0);
    // The count is in characters: "héllo" has five, though it is sent as six bytes.
    EXPECT_TRUE(waitForOutput(first, "Received a text of 5 characters sent to Zinnor"));
    // Only the end of the text is searched for, so the check does not depend on how the accented
    // letter would be printed.
    EXPECT_FALSE(m_output[first].contains("llo\n")) << "the text itself is not logged";

    QHash<QString, QByteArray> after = configuration();
    QHash<QString, QByteArray> unchanged = before;
    // Zinnor's own settings may change; nothing else in the configuration.
    after.remove(settings);
    unchanged.remove(settings);
    EXPECT_EQ(after, unchanged);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SendToProgram, NothingToSendEndsTheStartWithFailureAndShowsNothing)
{
    QProcess *first = start({});
    ASSERT_TRUE(waitForOutput(first, "instance:"));
    struct Case
    {
        QStringList arguments;
        QByteArray input;
        int status;
        QByteArray said;
    };
    const QList<Case> cases = {
        {{QStringLiteral("--send-to"), QStringLiteral("missing.txt")}, {}, 1, "No such file: missing.txt"},
        {{QStringLiteral("--send-to")}, {}, 1, "Nothing to send"},
        {{QStringLiteral("--send-to")}, QByteArrayLiteral("h\xe9llo"), 2, "not UTF-8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        QProcess *sender = start(c.arguments, c.input);
        EXPECT_EQ(exitCode(sender), c.status);
        EXPECT_TRUE(m_output[sender].contains(c.said)) << m_output[sender].toStdString();
        // A sender that printed "instance:" would have become an instance itself instead of
        // ending.
        EXPECT_FALSE(m_output[sender].contains("instance:"));
    }
    // This waits for something that must not come, so it uses up its whole limit; one second keeps
    // that short. The searched words are part of both the file and the text report.
    EXPECT_FALSE(waitForOutput(first, "sent to Zinnor", 1000));
}

TEST_F(SendToProgram, WithoutARunningInstanceAFailedSendDoesNotStartZinnor)
{
    // If the program did start up and stay, exitCode() would give -1 after its time limit instead
    // of 1.
    QProcess *sender = start({QStringLiteral("--send-to"), QStringLiteral("missing.txt")});
    EXPECT_EQ(exitCode(sender), 1);
    EXPECT_FALSE(m_output[sender].contains("instance:"));
}

TEST_F(SendToProgram, AFirstStartTakesItsOwnFilesOnceStarted)
{
    QFile(m_home.filePath(QStringLiteral("a.txt"))).open(QIODevice::WriteOnly);
    // No other instance exists in this home, so the process that was asked to send becomes the
    // instance, reports the file itself and keeps running.
    QProcess *first = start({QStringLiteral("--send-to"), QStringLiteral("a.txt")});
    ASSERT_TRUE(waitForOutput(first, "instance:"));
    EXPECT_TRUE(waitForOutput(first, "Received 1 files sent to Zinnor"));
    EXPECT_EQ(first->state(), QProcess::Running);
}

} // namespace zinnor
