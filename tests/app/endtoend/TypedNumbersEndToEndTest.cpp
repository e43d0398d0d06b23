// Numbers typed into the built zinnor's window: arithmetic is calculated,
// telephone numbers stay text, although typing switches to the calculator
// before the two can be told apart ("55" of "555-0100"). Return takes the
// result, or the text, and copying it shows which it was.
#include "RunningZinnor.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class TypedNumbers : public RunningZinnor
{
protected:
    void TearDown() override
    {
        // An xclip still serving the clipboard ends when it loses it.
        if (X11TestDisplay::isAvailable())
            copyWithXclip(QString());
        RunningZinnor::TearDown();
    }
};

} // namespace

TEST_F(TypedNumbers, ArithmeticIsCalculatedAndTelephoneNumbersStayText)
{
    ASSERT_TRUE(writeSettings({{QStringLiteral("DebugLogClipboardHistory"), true}}));
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    ASSERT_NO_FATAL_FAILURE(sendTheWindowAwayBehind(other));
    const struct
    {
        QString typed;
        QString copied;
    } cases[] = {
        {QStringLiteral("555-0100"), QStringLiteral("555-0100")},
        {QStringLiteral("+49 30 1234567"), QStringLiteral("+49 30 1234567")},
        {QStringLiteral("(030) 1234567"), QStringLiteral("(030) 1234567")},
        {QStringLiteral("10-3"), QStringLiteral("7")},
        {QStringLiteral("2*(3+4)"), QStringLiteral("14")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        // The copy of another program before the window comes up: zinnor
        // has taken it into its clipboard history before the keys come.
        readOutput();
        const int added = int(m_errors.count("Clipboard History: Adding data from"));
        ASSERT_TRUE(copyWithXclip(QStringLiteral("before")));
        ASSERT_TRUE(waitForText("Clipboard History: Adding data from", true, kStepTimeoutMs, added + 1));
        ASSERT_FALSE(bringUpTheWindow().isEmpty());
        ASSERT_NO_FATAL_FAILURE(type(c.typed));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ctrl+c")));
        EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText() == c.copied; }, kStepTimeoutMs))
            << "the clipboard holds \"" << qPrintable(clipboardText()) << "\"";
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape Escape Escape")));
        ASSERT_TRUE(QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, kStepTimeoutMs));
    }
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

} // namespace zinnor
