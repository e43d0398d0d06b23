#include "QVEventModifierFlags.h"
#include "QVEventType.h"
#include "QVKeyCodes.h"
#include "QVModifierTaps.h"
#include "QVUserDefaults.h"
#include "QVX11RawInput.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QGuiApplication>
#include <QProcess>
#include <QWindow>

#include <vector>

namespace zinnor {

namespace {

constexpr int kRightSuper = 54;
constexpr int kLeftSuper = 55;
constexpr int kLeftShift = 56;
constexpr int kLeftAlt = 58;
constexpr int kLeftControl = 59;

constexpr quint64 kCommand = QVEventModifierFlag::command;
constexpr quint64 kOption = QVEventModifierFlag::option;
constexpr quint64 kAllModifiers = QVEventModifierFlag::shift | QVEventModifierFlag::control
    | QVEventModifierFlag::option | QVEventModifierFlag::command | QVEventModifierFlag::function;

// Keys and time as the test sets them. Unless told otherwise the application's
// events agree with the keys about the modifiers.
class FakeKeyState : public QVKeyStateSource
{
public:
    double now() override { return clock; }
    Keys keysDown() override
    {
        ++readings;
        return keys;
    }
    quint64 eventModifierFlags() override
    {
        if (eventFlags)
            return *eventFlags;
        quint64 flags = 0;
        if (keys.test(kLeftSuper))
            flags |= QVEventModifierFlag::command;
        if (keys.test(kLeftShift))
            flags |= QVEventModifierFlag::shift;
        if (keys.test(kLeftAlt))
            flags |= QVEventModifierFlag::option;
        if (keys.test(kLeftControl))
            flags |= QVEventModifierFlag::control;
        return flags;
    }

    double clock = 1000.0;
    Keys keys;
    std::optional<quint64> eventFlags;
    int readings = 0;
};

struct Tap
{
    quint64 modifierFlags;
    qint64 tapCount;
    bool operator==(const Tap &) const = default;
};

void PrintTo(const Tap &tap, std::ostream *os)
{
    *os << "{flags " << std::hex << tap.modifierFlags << std::dec << ", count " << tap.tapCount << "}";
}

// How a modifier key is pressed and let go.
enum class Hold {
    tap, // held until a poll saw it alone, released after the stroke's duration
    bounce, // released before the first poll
    tooLong, // held past the maximum tap duration
    withLetter, // a letter goes down while it is held
    withShift, // the left Shift key goes down while it is held
    afterLetter, // pressed while a letter is already held
};

struct Stroke
{
    int key;
    Hold hold = Hold::tap;
    double duration = 0.05;
};

// A detector with a fake key state, the taps and flag changes it signalled,
// and the lines it logged.
class ModifierTapsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults.removeObjectForKey("MaximumModifierTapDuration");
        defaults.setInteger(2, "DebugModifierTaps");
    }

    void TearDown() override
    {
        defaults.removeObjectForKey("DebugModifierTaps");
        defaults.removeObjectForKey("MaximumModifierTapDuration");
    }

    void makeDetector(quint64 observed = kAllModifiers)
    {
        auto keyState = std::make_unique<FakeKeyState>();
        state = keyState.get();
        detector = std::make_unique<QVModifierTaps>(std::move(keyState));
        detector->setObservedModifierFlags(observed);
        QObject::connect(detector.get(), &QVModifierTaps::modifierTapped, &context,
                         [this](quint64 modifierFlags, qint64 tapCount) { taps.push_back({modifierFlags, tapCount}); });
        QObject::connect(detector.get(), &QVModifierTaps::modifierFlagsChanged, &context, [this] { ++flagChanges; });
    }

    bool idle() const { return detector->pollingKeyCode() == -1; }

    void changeKey(int key, bool down)
    {
        state->keys.set(size_t(key), down);
        detector->processEvent(QVEventType::flagsChanged);
    }

    // Waits until a poll has run since the last reading of the keys, or the
    // measurement ended.
    void waitForPoll()
    {
        const int readings = state->readings;
        ASSERT_TRUE(QVTest::waitUntil([&] { return state->readings > readings || idle(); }));
    }

    void play(const Stroke &stroke)
    {
        if (stroke.hold == Hold::afterLetter)
            state->keys.set(QVKeyCode::A);
        changeKey(stroke.key, true);
        switch (stroke.hold) {
        case Hold::tap:
        case Hold::afterLetter:
            waitForPoll();
            state->clock += stroke.duration;
            changeKey(stroke.key, false);
            break;
        case Hold::bounce:
            changeKey(stroke.key, false);
            break;
        case Hold::tooLong:
            waitForPoll();
            state->clock += 0.2;
            ASSERT_TRUE(QVTest::waitUntil([&] { return idle(); }));
            changeKey(stroke.key, false);
            break;
        case Hold::withLetter:
            waitForPoll();
            state->keys.set(QVKeyCode::A);
            ASSERT_TRUE(QVTest::waitUntil([&] { return idle(); }));
            state->keys.reset(QVKeyCode::A);
            changeKey(stroke.key, false);
            break;
        case Hold::withShift:
            waitForPoll();
            changeKey(kLeftShift, true);
            changeKey(kLeftShift, false);
            changeKey(stroke.key, false);
            break;
        }
        ASSERT_TRUE(QVTest::waitUntil([&] { return idle(); }));
        state->keys.reset();
        state->clock += 0.1;
    }

    // The detector's own log lines.
    static QStringList detectorLines(const QVTest::LogCapture &log)
    {
        QStringList lines;
        for (const QString &line : log.messages()) {
            for (const char *prefix : {"Modifier", "Additional", "Ignoring", "Internal error", "+NSEvent"}) {
                if (line.startsWith(QLatin1String(prefix))) {
                    lines << line;
                    break;
                }
            }
        }
        return lines;
    }

    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    QObject context;
    FakeKeyState *state = nullptr;
    std::unique_ptr<QVModifierTaps> detector;
    std::vector<Tap> taps;
    int flagChanges = 0;
};

struct TapCase
{
    const char *name;
    std::vector<Stroke> strokes;
    std::vector<Tap> taps;
    int flagChanges;
    QStringList log; // with "DebugModifierTaps" 2
    quint64 observed = kAllModifiers;
};

void PrintTo(const TapCase &test, std::ostream *os)
{
    *os << test.name;
}

const QString kInitialSuper = QStringLiteral("Modifier Taps: initial key code 55");

const TapCase kTapCases[] = {
    {"SingleTap",
     {{kLeftSuper}},
     {{kCommand, 1}},
     2,
     {kInitialSuper, "Modifier tap detected (count = 1, duration = 0.050000)"}},
    {"DoubleTap",
     {{kLeftSuper}, {kLeftSuper, Hold::tap, 0.1}},
     {{kCommand, 1}, {kCommand, 2}},
     4,
     {kInitialSuper, "Modifier tap detected (count = 1, duration = 0.050000)", kInitialSuper,
      "Modifier tap detected (count = 2, duration = 0.100000)"}},
    {"ReleasedBeforeTheFirstPoll",
     {{kLeftSuper, Hold::bounce}},
     {},
     2,
     {kInitialSuper, "Modifier key pressed too short (0.000000 seconds) - ignoring modifier tap"}},
    {"HeldTooLong",
     {{kLeftSuper, Hold::tooLong}},
     {},
     2,
     {kInitialSuper, "Modifier key pressed too long (0.200000 >= 0.150000) - ignoring modifier tap"}},
    {"LetterPressedMeanwhile",
     {{kLeftSuper, Hold::withLetter}},
     {},
     2,
     {kInitialSuper, "Additional keypress detected - ignoring modifier tap"}},
    {"SecondModifierPressedMeanwhile", {{kLeftSuper, Hold::withShift}}, {}, 4, {kInitialSuper}},
    {"PressedWhileALetterIsHeld",
     {{kLeftSuper, Hold::afterLetter}},
     {},
     2,
     {"Ignoring modifier key event (multiple keys are pressed)"}},
    {"OtherModifiersCountAfresh",
     {{kLeftSuper}, {kLeftAlt}, {kLeftSuper}},
     {{kCommand, 1}, {kOption, 1}, {kCommand, 1}},
     6,
     {kInitialSuper, "Modifier tap detected (count = 1, duration = 0.050000)", "Modifier Taps: initial key code 58",
      "Modifier tap detected (count = 1, duration = 0.050000)", kInitialSuper,
      "Modifier tap detected (count = 1, duration = 0.050000)"}},
    {"OtherModifierPressedInBetweenCountsAfresh",
     {{kLeftSuper}, {kLeftAlt, Hold::bounce}, {kLeftSuper}},
     {{kCommand, 1}, {kCommand, 1}},
     6,
     {kInitialSuper, "Modifier tap detected (count = 1, duration = 0.050000)", "Modifier Taps: initial key code 58",
      "Modifier key pressed too short (0.000000 seconds) - ignoring modifier tap", kInitialSuper,
      "Modifier tap detected (count = 1, duration = 0.050000)"}},
    {"RightHandKeyIsNoModifier", {{kRightSuper}}, {}, 0, {}},
    {"UnobservedModifier", {{kLeftSuper}}, {}, 2, {}, QVEventModifierFlag::option},
    {"NothingObserved", {{kLeftSuper}, {kLeftAlt}}, {}, 4, {}, 0},
};

class ModifierTapSequences : public ModifierTapsFixture, public ::testing::WithParamInterface<TapCase>
{
};

} // namespace

TEST_P(ModifierTapSequences, ReportTheTapsOfSingleModifiers)
{
    const TapCase &test = GetParam();
    makeDetector(test.observed);
    QVTest::LogCapture log;
    for (const Stroke &stroke : test.strokes) {
        play(stroke);
        if (HasFatalFailure())
            return;
    }
    QVTest::spinEventLoop(20);
    EXPECT_EQ(taps, test.taps);
    EXPECT_EQ(flagChanges, test.flagChanges);
    EXPECT_EQ(detectorLines(log), test.log);
}

INSTANTIATE_TEST_SUITE_P(ModifierTaps, ModifierTapSequences, ::testing::ValuesIn(kTapCases),
                         [](const ::testing::TestParamInfo<TapCase> &info) { return std::string(info.param.name); });

namespace {

class ModifierTaps : public ModifierTapsFixture
{
};

} // namespace

TEST_F(ModifierTaps, CountStartsAfreshHalfASecondAfterATap)
{
    makeDetector();
    play({kLeftSuper});
    ASSERT_FALSE(HasFatalFailure());
    QVTest::spinEventLoop(600);
    play({kLeftSuper});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(taps, (std::vector<Tap>{{kCommand, 1}, {kCommand, 1}}));
}

TEST_F(ModifierTaps, MaximumDurationComesFromTheDefaults)
{
    struct Case
    {
        QVariant stored;
        double expectedMaximum;
        double hold;
        bool tap;
    };
    const Case cases[] = {
        {QVariant(), 0.15, 0.1, true}, {QVariant(), 0.15, 0.2, false}, {0.0, 0.15, 0.2, false},
        {0.3, 0.3, 0.2, true},         {0.3, 0.3, 0.35, false},        {-1.0, 0.15, 0.1, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << test.stored.toString().toStdString() << ", held " << test.hold);
        defaults.setObject(test.stored, "MaximumModifierTapDuration");
        detector.reset(); // with its connections
        taps.clear();
        makeDetector();
        EXPECT_DOUBLE_EQ(detector->maximumTapDuration(), test.expectedMaximum);
        play({kLeftSuper, Hold::tap, test.hold});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(taps.size(), test.tap ? 1u : 0u);
    }
}

TEST_F(ModifierTaps, ModifierChangedStraightFromCommandStillStartsATap)
{
    // Command let go and another modifier pressed before a step saw no keys:
    // only a change that leaves Command starts the next measurement.
    struct Case
    {
        int first;
        int second;
        std::vector<Tap> taps;
    };
    const Case cases[] = {
        {kLeftSuper, kLeftAlt, {{kOption, 1}}},
        {kLeftShift, kLeftAlt, {}},
        {kLeftControl, kLeftSuper, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << test.first << " then " << test.second);
        detector.reset(); // with its connections
        taps.clear();
        makeDetector();
        changeKey(test.first, true);
        waitForPoll();
        state->keys.reset(size_t(test.first));
        changeKey(test.second, true);
        waitForPoll();
        state->clock += 0.05;
        changeKey(test.second, false);
        ASSERT_TRUE(QVTest::waitUntil([&] { return idle(); }));
        QVTest::spinEventLoop(20);
        EXPECT_EQ(taps, test.taps);
    }
}

TEST_F(ModifierTaps, LogsWhenTheApplicationsEventsDisagreeWithTheKeys)
{
    makeDetector();
    state->eventFlags = 0;
    QVTest::LogCapture log;
    changeKey(kLeftSuper, true);
    changeKey(kLeftSuper, false);
    EXPECT_EQ(log.count("The modifier state the desktop reports does not reflect actual key state (00000000 != 00100000)"), 1);

    // Only at the highest debug level.
    defaults.setInteger(1, "DebugModifierTaps");
    log.clear();
    changeKey(kLeftSuper, true);
    changeKey(kLeftSuper, false);
    EXPECT_TRUE(detectorLines(log).isEmpty()) << detectorLines(log).join('\n').toStdString();
}

TEST_F(ModifierTaps, TheFunctionKeyCountsOnlyInModifierChanges)
{
    makeDetector();
    state->keys.set(63);
    detector->processEvent(QVEventType::flagsChanged);
    EXPECT_EQ(flagChanges, 1);
    EXPECT_EQ(detector->pollingKeyCode(), 63);
    // Another event reads the flags without Function: a change to none, which
    // leaves the measurement to its polls.
    detector->processEvent(QVEventType::keyDown);
    EXPECT_EQ(flagChanges, 2);
    EXPECT_EQ(detector->pollingKeyCode(), 63);
}

// The events of the application's own windows run steps too.
TEST_F(ModifierTaps, InputToTheApplicationsWindowsRunsSteps)
{
    REQUIRE_X11_DISPLAY();
    makeDetector();
    EXPECT_EQ(state->readings, 0);
    QVX11RawInput *input = QVX11RawInput::shared();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(detector->install(input));
    EXPECT_TRUE(input->selectedEvents().testFlag(QVX11RawInput::keyPress));

    QWindow window;
    window.setGeometry(0, 0, 100, 100);
    window.show();
    ASSERT_TRUE(QVTest::waitUntil([&] { return window.isExposed(); }));
    ASSERT_EQ(X11TestDisplay::run("xdotool", {"mousemove", "50", "50", "click", "1"}), 0);
    input->synchronize();
    EXPECT_TRUE(QVTest::waitUntil([&] { return state->readings > 0; }));
}

// The real display: a tap of the left Super key, as xdotool types it.
TEST(ModifierTapsOnDisplay, TappingTheLeftSuperKeyIsOneTap)
{
    REQUIRE_X11_DISPLAY();
    // A busy machine may read the press late or poll late: the longest tap
    // leaves room for that (read when the shared detector is made).
    QVUserDefaults::standardUserDefaults().setDouble(0.5, "MaximumModifierTapDuration");
    QVModifierTaps &detector = QVModifierTaps::sharedInstance();
    QVUserDefaults::standardUserDefaults().removeObjectForKey("MaximumModifierTapDuration");
    ASSERT_TRUE(detector.isInstalled());
    detector.setObservedModifierFlags(QVEventModifierFlag::command);
    QObject context;
    std::vector<Tap> taps;
    QObject::connect(&detector, &QVModifierTaps::modifierTapped, &context,
                     [&](quint64 modifierFlags, qint64 tapCount) { taps.push_back({modifierFlags, tapCount}); });

    // Typed while the event loop runs, as a person would.
    auto typeWhileRunning = [](const QStringList &arguments) {
        QProcess xdotool;
        xdotool.start("xdotool", arguments);
        EXPECT_TRUE(QVTest::waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(xdotool.exitCode(), 0);
    };
    typeWhileRunning({"keydown", "Super_L", "sleep", "0.05", "keyup", "Super_L"});
    ASSERT_TRUE(QVTest::waitUntil([&] { return !taps.empty(); }));
    QVTest::spinEventLoop(100);
    EXPECT_EQ(taps, (std::vector<Tap>{{kCommand, 1}}));

    // Holding only the right-hand key reads as no modifier.
    typeWhileRunning({"keydown", "Super_R", "sleep", "0.05", "keyup", "Super_R"});
    QVTest::spinEventLoop(100);
    EXPECT_EQ(taps.size(), 1u);
    detector.setObservedModifierFlags(0);
}

} // namespace zinnor
