// The built-in actions of the built zinnor on the virtual display, as a user
// reaches them: Super+Space, a few letters of an item, Tab, the first letters
// of an action, Return. A file offers Copy, Show Kind and Calculate MD5
// Checksum; a text (here one copied in another program, chosen from the
// clipboard history) offers Convert to UPPERCASE and Speak Text; a running
// application started from its desktop entry offers Quit Application. Each
// action is found in the item's action menu by its own letters and shows
// that it ran by what it did: the clipboard's text, a new window, the words
// sent to the speech dispatcher the test plays, the application gone.
#include "FakeSpeechDispatcher.h"
#include "RunningZinnor.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class BuiltInActionsEndToEnd : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/readme.txt")), "Read me first.\n"));
        // An application that runs until it is told to quit; it lives
        // outside the home folder, so the index lists only its entry.
        ASSERT_TRUE(writeScript(outsideFile(QStringLiteral("tools/sleepwell")), "#!/bin/sh\nexec sleep 600\n"));
        ASSERT_TRUE(QVTest::writeFile(sleepwellEntry(), QStringLiteral("[Desktop Entry]\nType=Application\nName=Sleepwell\nExec=%1\n")
                                                            .arg(outsideFile(QStringLiteral("tools/sleepwell")))
                                                            .toUtf8()));
        // The indexing engine logs each finished rule and the history each
        // copy it records, which is how the test knows they are done.
        ASSERT_TRUE(writeSettings({{QStringLiteral("DebugOptions"), 1},
                                   {QStringLiteral("DebugLogClipboardHistory"), true}}));
    }

    void TearDown() override
    {
        if (m_application.state() != QProcess::NotRunning) {
            m_application.kill();
            m_application.waitForFinished(10000);
        }
        // An xclip still serving the clipboard ends when it loses it.
        if (X11TestDisplay::isAvailable())
            copyWithXclip(QStringLiteral(""));
        RunningZinnor::TearDown();
    }

    QString sleepwellEntry() const { return homeFile(QStringLiteral(".local/share/applications/sleepwell.desktop")); }
    QString speechSocket() const { return outsideFile(QStringLiteral("speech")); }

    QProcessEnvironment environment() const override
    {
        QProcessEnvironment environment = RunningZinnor::environment();
        environment.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + speechSocket());
        return environment;
    }

    // Starts zinnor, waits for its first indexing of the applications and
    // the documents, and sends its window away behind another one.
    void startAndWaitForTheIndex(QWidget &other)
    {
        ASSERT_NO_FATAL_FAILURE(startAndWaitForRules({QByteArrayLiteral("Applications"), QByteArrayLiteral("Documents")}));
        ASSERT_NO_FATAL_FAILURE(sendTheWindowAwayBehind(other));
    }

    // The item's letters (none: the one selected), Tab, the action's letters
    // and Return.
    void runAction(const QString &itemLetters, const QString &actionLetters)
    {
        if (!itemLetters.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(type(itemLetters));
        }
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Tab")));
        ASSERT_NO_FATAL_FAILURE(type(actionLetters));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    }

    QProcess m_application;
};

} // namespace

TEST_F(BuiltInActionsEndToEnd, AFileOffersCopyShowKindAndItsMD5Checksum)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    const QString readme = homeFile(QStringLiteral("Documents/readme.txt"));

    // Copy puts the file itself on the clipboard (Copy Name would put only
    // "readme.txt").
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow());
    ASSERT_NO_FATAL_FAILURE(runAction(QStringLiteral("readm"), QStringLiteral("copy")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText().contains(readme); }, kStepTimeoutMs))
        << "Copy of readme.txt left \"" << qPrintable(clipboardText()) << "\" on the clipboard, as "
        << qPrintable(clipboardTargets());

    // The checksum comes back as a text item in the window, which Copy
    // puts on the clipboard.
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash("Read me first.\n", QCryptographicHash::Md5).toHex());
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow());
    ASSERT_NO_FATAL_FAILURE(runAction(QStringLiteral("readm"), QStringLiteral("md5")));
    ASSERT_NO_FATAL_FAILURE(runAction(QString(), QStringLiteral("copy")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText().trimmed() == md5; }, kStepTimeoutMs))
        << "the clipboard holds \"" << qPrintable(clipboardText()) << "\", not readme.txt's MD5 " << qPrintable(md5);

    // Show Kind shows its answer in a window of its own, beside the main one.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape")));
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow());
    const int windowsBefore = visibleWindows().size();
    ASSERT_NO_FATAL_FAILURE(runAction(QStringLiteral("readm"), QStringLiteral("showk")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return visibleWindows().size() > windowsBefore; }, kStepTimeoutMs))
        << "Show Kind of readme.txt showed no window";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

// The name of an action of two words typed as it is written: the space goes
// on to "Copy Name" instead of starting Copy's text, and Return puts the
// file's name on the clipboard.
TEST_F(BuiltInActionsEndToEnd, AnActionNameOfTwoWordsIsTypedWithItsSpace)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    ASSERT_TRUE(copyWithXclip(QStringLiteral("before")));
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow());
    ASSERT_NO_FATAL_FAILURE(runAction(QStringLiteral("readm"), QStringLiteral("copy name")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText() == QStringLiteral("readme.txt"); }, kStepTimeoutMs))
        << "Copy Name of readme.txt left \"" << qPrintable(clipboardText()) << "\" on the clipboard";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

TEST_F(BuiltInActionsEndToEnd, ATextOffersUppercaseAndSpeech)
{
    FakeSpeechDispatcher dispatcher(speechSocket());
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    ASSERT_TRUE(copyWithXclip(QStringLiteral("hello")));
    ASSERT_TRUE(waitForText("Clipboard History: Adding data from", true, kStepTimeoutMs))
        << "the copy made with xclip was not recorded";

    // The history shows "hello" selected; Speak Text sends it to the speech
    // dispatcher.
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("alt+super+backslash")));
    ASSERT_NO_FATAL_FAILURE(runAction(QString(), QStringLiteral("speak")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return dispatcher.commands().contains(QStringLiteral("data:hello")); },
                                  kStepTimeoutMs))
        << "the speech dispatcher was asked: " << qPrintable(dispatcher.commands().join(QStringLiteral(" | ")));

    // Convert to UPPERCASE gives a text item, which Copy puts on the
    // clipboard.
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("alt+super+backslash")));
    ASSERT_NO_FATAL_FAILURE(runAction(QString(), QStringLiteral("upper")));
    ASSERT_NO_FATAL_FAILURE(runAction(QString(), QStringLiteral("copy")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText() == QStringLiteral("HELLO"); }, kStepTimeoutMs))
        << "the clipboard holds \"" << qPrintable(clipboardText()) << "\"";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

TEST_F(BuiltInActionsEndToEnd, ARunningApplicationOffersQuit)
{
    // Sleepwell runs as its desktop entry starts it, with no window: quitting
    // it ends its process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), sleepwellEntry());
    m_application.setProcessEnvironment(environment);
    m_application.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; exec %1")
                                                   .arg(outsideFile(QStringLiteral("tools/sleepwell")))});
    ASSERT_TRUE(m_application.waitForStarted(10000));

    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow());
    // "quita": Force Quit has no "a" after its "Quit".
    ASSERT_NO_FATAL_FAILURE(runAction(QStringLiteral("sleepw"), QStringLiteral("quita")));
    EXPECT_TRUE(m_application.waitForFinished(kStepTimeoutMs)) << "Quit Application left Sleepwell running";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

} // namespace zinnor
