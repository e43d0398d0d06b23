// The built zinnor inserting into a terminal on the virtual display, as a
// user tries it under a window manager: an emoji chosen with the emoji hot
// key and snippets opened with Return arrive in an xterm as themselves, not
// as the control character of a paste key the terminal does not take.
#include "RunningZinnor.h"
#include "TerminalWindow.h"
#include "TestSupport.h"
#include "X11TestWindowManager.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class TerminalEndToEnd : public RunningZinnor
{
};

} // namespace

TEST_F(TerminalEndToEnd, AnEmojiAndSnippetsArriveInATerminalAsThemselves)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        << "xterm is not installed (scripts/install-deps)";
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/usr/share/unicode/emoji/emoji-test.txt")))
        << "unicode-data is not installed";
    X11TestWindowManager windowManager;
    QString reason;
    ASSERT_TRUE(windowManager.start(&reason)) << qPrintable(reason);
    // A short snippet, typed as keys, and one too long for that, pasted.
    const QString shrug = QStringLiteral("¯\\_(ツ)_/¯");
    const QString loop = QStringLiteral("for f in *.txt; do wc -l \"$f\"; done # déjà vu");
    ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".local/share/Zinnor/Snippets/shrug.txt")), shrug.toUtf8()));
    ASSERT_TRUE(
        QVTest::writeFile(homeFile(QStringLiteral(".local/share/Zinnor/Snippets/wordcount loop.txt")), loop.toUtf8()));
    // The debug option logs each rule's indexing, which the test waits for.
    ASSERT_TRUE(writeSettings({{QStringLiteral("EmojiHotKeyEnabled"), true}, {QStringLiteral("DebugOptions"), 1}}));
    TerminalWindow terminal;

    // One insertion for each start of zinnor: a hot key pressed the moment
    // the text has arrived is not what this test is about.
    const struct
    {
        const char *hotKey;
        QString abbreviation;
        QString text;
    } cases[] = {
        {"shift+super+space", QStringLiteral("grin"), QStringLiteral("\U0001F600")},
        {"super+space", QStringLiteral("shrug"), shrug},
        {"super+space", QStringLiteral("wordcount"), loop},
    };
    QByteArray expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.abbreviation.toStdString());
        ASSERT_NO_FATAL_FAILURE(startAndWaitForRules({QByteArrayLiteral("Emoji"), QByteArrayLiteral("Snippets")}));
        ASSERT_TRUE(terminal.waitUntilFocused(true)) << "the terminal did not get the focus";
        ASSERT_FALSE(bringUpTheWindow(QString::fromLatin1(c.hotKey)).isEmpty());
        ASSERT_NO_FATAL_FAILURE(type(c.abbreviation));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
        expected += c.text.toUtf8();
        EXPECT_TRUE(QVTest::waitUntil([&] { return terminal.received() == expected; }, kStepTimeoutMs))
            << "the terminal received: " << terminal.received().toHex(' ').constData();
        QVTest::stopProgram(m_process);
        readOutput();
    }
}

} // namespace zinnor
