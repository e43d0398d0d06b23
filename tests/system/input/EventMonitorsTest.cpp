#include "QVKeyDownEventMonitor.h"
#include "QVMouseUpEventMonitor.h"
#include "QVUserDefaults.h"
#include "QVX11RawInput.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QRegularExpression>

namespace zinnor {

namespace {

// Input typed by another client (xdotool) into the virtual display; the
// monitors hear it through the shared raw input.
class EventMonitorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        input = QVX11RawInput::shared();
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(input->hasXInput2());
    }

    void xdotool(const QString &arguments)
    {
        ASSERT_EQ(X11TestDisplay::run("xdotool", arguments.split(' ')), 0) << arguments.toStdString();
        input->synchronize();
        QVTest::spinEventLoop(20);
    }

    QVX11RawInput *input = nullptr;
};

class KeyDownEventMonitor : public EventMonitorFixture
{
protected:
    void SetUp() override
    {
        EventMonitorFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        monitor().addObserver(&observer, [this](bool isARepeat) { repeats.push_back(isARepeat); });
        ASSERT_TRUE(monitor().isInstalled());
    }

    void TearDown() override
    {
        monitor().removeObserver(&observer);
        QVUserDefaults::standardUserDefaults().removeObjectForKey("DebugLogCommandC");
    }

    static QVKeyDownEventMonitor &monitor() { return QVKeyDownEventMonitor::defaultMonitor(); }

    QObject observer;
    std::vector<bool> repeats;
};

} // namespace

TEST_F(KeyDownEventMonitor, HearsTheCopyKeyOfOtherApplications)
{
    struct Case
    {
        const char *typed;
        std::vector<bool> repeats;
    };
    const Case cases[] = {
        {"key ctrl+c", {false}},
        {"key Control_R+c", {false}},
        {"key ctrl+shift+c", {}},
        {"key ctrl+alt+c", {}},
        {"key super+c", {}},
        {"key ctrl+super+c", {}},
        {"key c", {}},
        {"key ctrl+v", {}},
        {"key ctrl+x ctrl+c ctrl+c", {false, false}},
        // A press of the held key is a repeat.
        {"keydown ctrl+c keydown c keydown c keyup c keyup ctrl", {false, true, true}},
        // Control let go before the key: the release does not count.
        {"keydown ctrl keydown c keyup ctrl keyup c", {false}},
        {"keydown c keydown ctrl keyup ctrl keyup c", {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.typed);
        repeats.clear();
        xdotool(test.typed);
        if (!test.repeats.empty())
            QVTest::waitUntil([&] { return repeats.size() >= test.repeats.size(); });
        EXPECT_EQ(repeats, test.repeats);
        EXPECT_TRUE(input->heldKeys().isEmpty());
    }
}

TEST_F(KeyDownEventMonitor, LogsTheCopyKeyOnRequest)
{
    QVUserDefaults::standardUserDefaults().setBool(true, "DebugLogCommandC");
    QVTest::LogCapture log;
    xdotool("keydown ctrl+c keydown c keyup c keyup ctrl");
    ASSERT_TRUE(QVTest::waitUntil([&] { return repeats.size() == 2; }));
    const QRegularExpression line(R"(^Command-C \(repeat: ([01]), timestamp: \d\d:\d\d:\d\d\.\d\d\d\)$)");
    QStringList flags;
    for (const QString &message : log.messages()) {
        const QRegularExpressionMatch match = line.match(message);
        if (match.hasMatch())
            flags << match.captured(1);
    }
    EXPECT_EQ(flags, QStringList({"0", "1"}));
}

TEST_F(KeyDownEventMonitor, StopsWithTheLastObserver)
{
    QObject second;
    int heardBySecond = 0;
    monitor().addObserver(&second, [&](bool) { ++heardBySecond; });
    // Added twice, it still hears each press once.
    monitor().addObserver(&second, [&](bool) { ++heardBySecond; });
    xdotool("key ctrl+c");
    ASSERT_TRUE(QVTest::waitUntil([&] { return heardBySecond > 0 && !repeats.empty(); }));
    QVTest::spinEventLoop(20);
    EXPECT_EQ(heardBySecond, 1);

    monitor().removeObserver(&observer);
    EXPECT_TRUE(monitor().isInstalled());
    monitor().removeObserver(&second);
    EXPECT_FALSE(monitor().isInstalled());
    repeats.clear();
    xdotool("key ctrl+c");
    EXPECT_TRUE(repeats.empty());
    EXPECT_EQ(heardBySecond, 1);

    // A destroyed observer goes as well.
    {
        QObject shortLived;
        monitor().addObserver(&shortLived, [](bool) {});
        EXPECT_TRUE(monitor().isInstalled());
    }
    EXPECT_FALSE(monitor().isInstalled());
}

namespace {

class MouseUpEventMonitor : public EventMonitorFixture
{
protected:
    void TearDown() override
    {
        monitor().removeObserver(&observer);
        monitor().removeObserver(&other);
    }

    static QVMouseUpEventMonitor &monitor() { return QVMouseUpEventMonitor::defaultMonitor(); }
    bool listening() const { return input->selectedEvents().testFlag(QVX11RawInput::buttonRelease); }

    QObject observer;
    QObject other;
    int heard = 0;
    int heardByOther = 0;
};

} // namespace

TEST_F(MouseUpEventMonitor, AnObserverAddedTwiceHearsEachClickOnce)
{
    monitor().addObserver(&observer, [this] { ++heard; });
    monitor().addObserver(&observer, [this] { ++heard; });
    EXPECT_TRUE(monitor().isInstalled());
    EXPECT_TRUE(listening());

    xdotool("click 1");
    ASSERT_TRUE(QVTest::waitUntil([&] { return heard > 0; }));
    QVTest::spinEventLoop(20);
    EXPECT_EQ(heard, 1);

    // Right and middle buttons count, the wheels do not.
    xdotool("click 3 click 2");
    EXPECT_TRUE(QVTest::waitUntil([&] { return heard == 3; }));
    xdotool("click 4 click 5 click 6 click 7");
    EXPECT_EQ(heard, 3);
}

TEST_F(MouseUpEventMonitor, RemovingTheLastObserverStopsListening)
{
    monitor().addObserver(&observer, [this] { ++heard; });
    monitor().addObserver(&other, [this] { ++heardByOther; });

    monitor().removeObserver(&observer);
    EXPECT_TRUE(listening());
    xdotool("click 1");
    EXPECT_TRUE(QVTest::waitUntil([&] { return heardByOther == 1; }));
    EXPECT_EQ(heard, 0);

    monitor().removeObserver(&other);
    EXPECT_FALSE(monitor().isInstalled());
    EXPECT_FALSE(listening());
    xdotool("click 1");
    EXPECT_EQ(heardByOther, 1);

    // Listening again with a new first observer; a destroyed one is removed.
    {
        QObject shortLived;
        monitor().addObserver(&shortLived, [this] { ++heard; });
        EXPECT_TRUE(listening());
        xdotool("click 1");
        EXPECT_TRUE(QVTest::waitUntil([&] { return heard == 1; }));
    }
    EXPECT_FALSE(monitor().isInstalled());
    EXPECT_FALSE(listening());
}

} // namespace zinnor
