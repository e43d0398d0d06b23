// Escape out of the calculator with the built zinnor on the virtual display,
// as a new user meets it: Super+Space, "7*6" (the calculator takes over and
// shows its result below the field), then Escape three times. The first
// Escape ends the calculator (its result goes with it, the window stays);
// by the last the window is gone.
#include "RunningZinnor.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class TextInputEscape : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        ASSERT_TRUE(writeSettings());
    }

    // The height of the window; 0 when it is not shown.
    int heightOf(const QString &window) const
    {
        if (!visibleWindows().contains(window))
            return 0;
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("Geometry: \\d+x(\\d+)"))
                  .match(X11TestDisplay::xdotool({QStringLiteral("getwindowgeometry"), window}));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }
};

} // namespace

TEST_F(TextInputEscape, ThreeEscapesLeaveTheCalculatorAndHideTheWindow)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    ASSERT_NO_FATAL_FAILURE(sendTheWindowAwayBehind(other));
    const QString window = bringUpTheWindow();
    ASSERT_FALSE(window.isEmpty());
    const int inputAreaHeight = heightOf(window);
    ASSERT_GT(inputAreaHeight, 0);

    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("7*6")));
    ASSERT_TRUE(QVTest::waitUntil([&] { return heightOf(window) > inputAreaHeight; }, kStepTimeoutMs))
        << "the calculator did not show its result below the field";

    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return heightOf(window) == inputAreaHeight; }, kStepTimeoutMs))
        << "the first Escape did not end the calculator (height " << heightOf(window) << ", the input area "
        << inputAreaHeight << ")";

    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return !visibleWindows().contains(window); }, kStepTimeoutMs))
        << "the window stayed on screen after three Escapes";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

} // namespace zinnor
