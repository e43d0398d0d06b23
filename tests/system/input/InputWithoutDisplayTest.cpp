// The input observers without an X11 display: these tests run in processes of
// their own (see X11TestDisplay.h).
#include "QVKeyDownEventMonitor.h"
#include "QVModifierTaps.h"
#include "QVMouseUpEventMonitor.h"
#include "QVX11RawInput.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Everything the input observers could tell without a display: nothing.
void expectNothingInstalled(const char *why)
{
    SCOPED_TRACE(why);
    EXPECT_EQ(QVX11RawInput::shared(), nullptr);

    QVTest::LogCapture log;
    QVModifierTaps &taps = QVModifierTaps::sharedInstance();
    EXPECT_FALSE(taps.isInstalled());
    EXPECT_EQ(log.count("Internal Error: Failed to get event monitor target for modifier taps"), 1);
    EXPECT_EQ(&QVModifierTaps::sharedInstance(), &taps);
    EXPECT_EQ(log.count("Internal Error: Failed to get event monitor target for modifier taps"), 1);

    QObject observer;
    int heard = 0;
    QVMouseUpEventMonitor &mouseUp = QVMouseUpEventMonitor::defaultMonitor();
    mouseUp.addObserver(&observer, [&] { ++heard; });
    EXPECT_FALSE(mouseUp.isInstalled());
    EXPECT_EQ(log.count("Internal Error: Unable to install mouse-up event monitor (error code -1)"), 1);
    // The next first observer tries again.
    mouseUp.removeObserver(&observer);
    mouseUp.addObserver(&observer, [&] { ++heard; });
    EXPECT_EQ(log.count("Internal Error: Unable to install mouse-up event monitor (error code -1)"), 2);
    mouseUp.removeObserver(&observer);

    // Other applications' keys are not the application's to watch: nothing is
    // tried.
    QVKeyDownEventMonitor &keyDown = QVKeyDownEventMonitor::defaultMonitor();
    keyDown.addObserver(&observer, [&](bool) { ++heard; });
    EXPECT_FALSE(keyDown.isInstalled());
    EXPECT_EQ(log.count("Internal Error: Could not create event tap"), 0);
    keyDown.removeObserver(&observer);
    EXPECT_EQ(heard, 0);
}

} // namespace

TEST(WithoutX11, InputObserversInstallNothing)
{
    expectNothingInstalled("no X11 display");
}

TEST(WithoutGui, InputObserversInstallNothing)
{
    expectNothingInstalled("no graphical interface");
}

} // namespace zinnor
