#include "QVPathExtensions.h"
#include "QVSingleLineTextField.h"
#include "QVTerminalServices.h"
#include "QVZRShellCommandTextInputHandler.h"
#include "QVZRTextInputHandlers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A terminal on the PATH that writes down its working folder and arguments
// and runs what follows "-e", as a terminal does, with no input.
class FakeTerminal
{
public:
    FakeTerminal()
        : m_path(qEnvironmentVariable("PATH"))
    {
        const QString script = m_folder.filePath(QStringLiteral("x-terminal-emulator"));
        const QByteArray log = QFile::encodeName(logPath());
        QVTest::writeFile(script, "#!/bin/sh\n"
                                  "{ pwd; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '"
                                      + log + ".part'\n"
                                              "shift\n"
                                              "\"$@\" < /dev/null > /dev/null 2>&1\n"
                                              "mv '"
                                      + log + ".part' '" + log + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (m_folder.path() + u':' + m_path).toLocal8Bit());
    }
    ~FakeTerminal() { qputenv("PATH", m_path.toLocal8Bit()); }

    QString logPath() const { return m_folder.filePath(QStringLiteral("run.log")); }
    // The working folder and the arguments, once the command has run.
    std::pair<QString, QStringList> waitForRun() const
    {
        if (!QVTest::waitUntil([this] { return QFileInfo::exists(logPath()); }))
            return {};
        const QByteArray log = QVTest::readFile(logPath());
        const qsizetype lineEnd = log.indexOf('\n');
        QStringList arguments;
        for (const QByteArray &argument : log.mid(lineEnd + 1).split('\0'))
            arguments.append(QString::fromUtf8(argument));
        arguments.removeLast();
        return {QString::fromUtf8(log.left(lineEnd)), arguments};
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

class ShellCommandHandler : public ::testing::Test
{
protected:
    void SetUp() override { QVZRShellCommandTextInputHandler::resetTemplate(); }
    void TearDown() override { QVZRShellCommandTextInputHandler::resetTemplate(); }

    static std::pair<QString, std::optional<QVRange>> initial(const QVZRTextInputHandler &handler)
    {
        QString text;
        std::optional<QVRange> range;
        handler.getInitialStringValue(&text, &range);
        return {text, range};
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ShellCommandHandler, RunsTheTextWithTheLoginShellAndKeepsAnAwkwardNameOneWord)
{
    FakeTerminal terminal;
    const QString name = QStringLiteral("a b$(touch x)\n.txt");
    ASSERT_TRUE(QVTest::writeFile(dir.filePath(name)));
    const auto handler = QVZRTextInputHandlers().shellCommandHandlerWithDirectory(dir.path(), name);
    ASSERT_TRUE(handler);
    const auto [text, selection] = initial(*handler);
    const QString escaped = shellEscapedPath(name);
    EXPECT_EQ(text, u' ' + escaped);
    EXPECT_EQ(selection, (QVRange{0, 0}));

    const QString command = QStringLiteral("printf '[%s]' ") + escaped + QStringLiteral(" > out");
    EXPECT_EQ(handler->commitTextInputWithString(command, 0, nullptr), quint64(QVZRTextInputCommitDone));
    const auto [folder, arguments] = terminal.waitForRun();
    EXPECT_EQ(folder, dir.path());
    ASSERT_GE(arguments.size(), 3);
    EXPECT_EQ(arguments.mid(arguments.size() - 2),
              (QStringList{QVTerminalServices::loginShell(), command}));
    EXPECT_EQ(QString::fromUtf8(QVTest::readFile(dir.filePath(QStringLiteral("out")))), u'[' + name + u']');
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x"))));

    // What the terminal runs is exactly [shell, "-c", text]: the same vector
    // with a shell that writes down its arguments.
    const QString shell = dir.filePath(QStringLiteral("recording-shell"));
    const QString record = dir.filePath(QStringLiteral("shell.log"));
    ASSERT_TRUE(QVTest::writeFile(shell, "#!/bin/sh\n[ $# -gt 0 ] && printf '%s\\0' \"$0\" \"$@\" > '"
                                             + QFile::encodeName(record) + "'\n"));
    QFile::setPermissions(shell, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList vector = arguments.mid(arguments.indexOf(QStringLiteral("-e")) + 1);
    ASSERT_EQ(vector.size(), 6);
    vector[4] = shell;
    QProcess run;
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(vector.first(), vector.mid(1));
    ASSERT_TRUE(run.waitForFinished());
    EXPECT_EQ(QVTest::readFile(record), shell.toUtf8() + '\0' + "-c" + '\0' + command.toUtf8() + '\0');

    // The command is offered again for the next file, its name where the
    // last one stood and the command part selected.
    const auto next = QVZRTextInputHandlers().shellCommandHandlerWithDirectory(dir.path(), QStringLiteral("next.txt"));
    EXPECT_EQ(initial(*next),
              std::make_pair(QStringLiteral("printf '[%s]' next.txt > out"), std::optional<QVRange>(QVRange{0, 13})));
    // Without a file it means nothing.
    EXPECT_EQ(initial(*QVZRTextInputHandlers().shellCommandHandlerWithDirectory(dir.path(), QString())),
              std::make_pair(QString(), std::optional<QVRange>(QVRange{0, 0})));
}

TEST_F(ShellCommandHandler, ACommandWithoutTheNameBecomesTheTemplate)
{
    FakeTerminal terminal;
    QVZRShellCommandTextInputHandler here(dir.path(), QString());
    EXPECT_EQ(initial(here), std::make_pair(QString(), std::optional<QVRange>(QVRange{0, 0})));
    here.commitTextInputWithString(QStringLiteral("ls -l"), 0, nullptr);
    terminal.waitForRun();
    EXPECT_EQ(initial(QVZRShellCommandTextInputHandler(dir.path(), QString())),
              std::make_pair(QStringLiteral("ls -l"), std::optional<QVRange>(QVRange{0, 5})));
    EXPECT_EQ(initial(QVZRShellCommandTextInputHandler(dir.path(), QStringLiteral("my file"))),
              std::make_pair(QStringLiteral("ls -l my\\ file"), std::optional<QVRange>(QVRange{0, 5})));
}

TEST_F(ShellCommandHandler, ADirectoryThatNamesAFileStandsForItsFolder)
{
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(QVTest::writeFile(file));
    EXPECT_EQ(QVZRShellCommandTextInputHandler(file, QString()).directoryPath(), dir.path());
    EXPECT_EQ(QVZRShellCommandTextInputHandler(dir.path(), QString()).directoryPath(), dir.path());
    EXPECT_FALSE(QVZRTextInputHandlers().shellCommandHandlerWithDirectory(QString(), QString()));

    const QString home = QDir::homePath();
    const struct
    {
        QString directory;
        QString title;
    } titles[] = {
        {QStringLiteral("/usr"), QStringLiteral("/usr")},
        {QStringLiteral("/usr/share"), QStringLiteral("/usr/share")},
        {QStringLiteral("/usr/share/doc/bash"), QStringLiteral("/usr/…/bash")},
        {home + QStringLiteral("/a/b"), QStringLiteral("~/a/b")},
        {home + QStringLiteral("/a/b/c"), QStringLiteral("~/a/…/c")},
    };
    for (const auto &t : titles)
        EXPECT_EQ(QVZRShellCommandTextInputHandler(t.directory, QString()).textInputTitle(), t.title) << t.directory.toStdString();
}

TEST_F(ShellCommandHandler, TabCompletesThePathBeforeTheCaret)
{
    for (const char *name : {"my file.txt", "other", "sub/inner.txt"})
        ASSERT_TRUE(QVTest::writeFile(dir.filePath(QString::fromUtf8(name))));
    ASSERT_TRUE(QDir(QDir::homePath()).mkpath(QStringLiteral("Documents")));
    QVZRShellCommandTextInputHandler handler(dir.path(), QString());
    const QString documents = shellEscapedPath(QDir::homePath() + QStringLiteral("/Documents/"));
    const struct
    {
        QString text;
        qsizetype caret;
        QString completed; // null: nothing happens
        qsizetype after;
    } cases[] = {
        {QStringLiteral("cat my\\ f"), 9, QStringLiteral("cat my\\ file.txt"), 16},
        {QStringLiteral("cat my\\ f | wc"), 9, QStringLiteral("cat my\\ file.txt | wc"), 16},
        {QStringLiteral("cat 'my f"), 9, QStringLiteral("cat my\\ file.txt"), 16},
        {QStringLiteral("cd ~/Do"), 7, QStringLiteral("cd ") + documents, 3 + documents.size()},
        {QStringLiteral("cd su"), 5, QStringLiteral("cd sub/"), 7},
        {QStringLiteral("cat sub/../oth"), 14, QStringLiteral("cat other"), 9},
        {QStringLiteral("cat zz"), 6, QString(), 0},
        {QStringLiteral("cat "), 4, QString(), 0},
    };
    for (const auto &c : cases) {
        const auto completed = handler.completedText(c.text, c.caret);
        if (c.completed.isNull()) {
            EXPECT_FALSE(completed) << c.text.toStdString();
            continue;
        }
        ASSERT_TRUE(completed) << c.text.toStdString();
        EXPECT_EQ(completed->first, c.completed) << c.text.toStdString();
        EXPECT_EQ(completed->second, c.after) << c.text.toStdString();
    }

    // Through the field: the caret lands after the completion.
    QVSingleLineTextField field;
    handler.beginTextInputInTextField(&field);
    field.setText(QStringLiteral("cat my\\ f"));
    field.setSelectedRange({9, 0});
    EXPECT_FALSE(handler.handleTabKeyEvent());
    EXPECT_EQ(field.text(), QStringLiteral("cat my\\ file.txt"));
    EXPECT_EQ(field.selectedRange(), (QVRange{16, 0}));
    handler.endTextInput();
}

} // namespace zinnor
