#include "QVZRWindowManager.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Spins the event loop until the timer shows the time has passed.
void spinUntilElapsed(const QElapsedTimer &timer, qint64 ms)
{
    while (timer.elapsed() < ms)
        QVTest::spinEventLoop(5);
}

class RecordingWindowManager : public QVZRWindowManager
{
public:
    int hides = 0;
    void hideZinnorWindow() override { ++hides; }
};

} // namespace

TEST(WindowManager, PreventionClearsItselfAfterTheInterval)
{
    QVZRWindowManager &manager = QVZRWindowManager::windowManager();
    ASSERT_FALSE(manager.isPreventingShowingZinnorWindowWhenAppBecomesActive());
    QElapsedTimer timer;
    timer.start();
    manager.preventShowingZinnorWindowWhenAppBecomesActive();
    EXPECT_TRUE(manager.isPreventingShowingZinnorWindowWhenAppBecomesActive());
    ASSERT_TRUE(QVTest::waitUntil([&] { return !manager.isPreventingShowingZinnorWindowWhenAppBecomesActive(); }));
    // Not cleared by anything quicker than its own timer.
    EXPECT_GE(timer.elapsed(), 150);
}

TEST(WindowManager, ASecondPreventionRestartsTheInterval)
{
    QVZRWindowManager &manager = QVZRWindowManager::windowManager();
    manager.preventShowingZinnorWindowWhenAppBecomesActive();
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    spinUntilElapsed(sinceFirst, 120);
    manager.preventShowingZinnorWindowWhenAppBecomesActive();
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    // The first call's timer has fired by now; the flag belongs to the second.
    spinUntilElapsed(sinceSecond, 130);
    EXPECT_TRUE(manager.isPreventingShowingZinnorWindowWhenAppBecomesActive());
    EXPECT_TRUE(QVTest::waitUntil([&] { return !manager.isPreventingShowingZinnorWindowWhenAppBecomesActive(); }));
}

TEST(WindowManager, TheInstalledManagerAnswersUntilRemoved)
{
    QVZRWindowManager &fallback = QVZRWindowManager::windowManager();
    auto installed = std::make_shared<RecordingWindowManager>();
    QVZRWindowManager::setSharedInstance(installed);
    EXPECT_EQ(&QVZRWindowManager::windowManager(), installed.get());
    QVZRWindowManager::windowManager().hideZinnorWindow();
    EXPECT_EQ(installed->hides, 1);
    // A manager replaced while its timer is pending is not touched by it.
    QVZRWindowManager::windowManager().preventShowingZinnorWindowWhenAppBecomesActive();
    QVZRWindowManager::setSharedInstance(nullptr);
    installed.reset();
    QVTest::spinEventLoop(300);
    EXPECT_EQ(&QVZRWindowManager::windowManager(), &fallback);
}

} // namespace zinnor
