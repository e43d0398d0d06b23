/*
 * Feeds made-up key events to a collector and checks the abbreviation it builds, the code it
 * answers for a key and the signals it sends. Time is mostly simulated: pause() fires the pending
 * reset by hand, and the later tests stamp events with their own times, so just one test waits for
 * the real timer. The tests write to the shared user defaults, and TearDown removes those keys
 * again. Tables of cases run against a single collector, which has to be reset between rows.
 */
#include "QVDelayedCall.h"
#include "QVUserDefaults.h"
#include "QVZRAbbreviationCollector.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

using Flag = quint64;
constexpr Flag command = QVEventModifierFlag::command;
constexpr Flag control = QVEventModifierFlag::control;
constexpr Flag option = QVEventModifierFlag::option;

// ignoringModifiers matters where Option changes the character: the Option-n case passes U+02DC as
// the typed character and "n" as the plain one.
QVKeyEvent key(const QString &characters, Flag flags = 0, bool repeat = false,
               const QString &ignoringModifiers = QString())
{
    return QVKeyEvent::keyDown(characters, flags, repeat, ignoringModifiers);
}

// Takes a single UTF-16 unit, so function-key codes such as 0xf701 can be written as character
// literals.
QVKeyEvent key(char16_t character, Flag flags = 0, bool repeat = false)
{
    return key(QString(QChar(character)), flags, repeat);
}

class AbbreviationCollector : public ::testing::Test
{
protected:
    // GoogleTest runs this after a failed assertion too, so a test that stops early does not leave
    // its delay or comma setting to the next one.
    void TearDown() override
    {
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("UseCommaToStageItems"));
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("RetypeDelay"));
    }

    // Sends one key press per UTF-16 unit, without modifiers or an explicit time, and drops the
    // answers; tests that need an answer or a time build the event themselves.
    void type(const QString &text)
    {
        for (QChar c : text)
            collector.takeAbbreviationCharacterFromEvent(key(c.unicode()));
    }

    // The retype delay passes.
    void pause() { collector.pendingResetForTesting().fireNow(); }

    // Each test gets a new fixture and with it an empty collector.
    QVZRAbbreviationCollector collector;
};

} // namespace

TEST_F(AbbreviationCollector, APauseStartsANewAbbreviation)
{
    type(QStringLiteral("saf"));
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("saf"));
    EXPECT_TRUE(collector.isCollecting());
    EXPECT_TRUE(collector.pendingResetForTesting().isPending());
    pause();
    // An ended abbreviation is a null string and not just an empty one; the signal test below
    // tells the two states apart by this.
    EXPECT_TRUE(collector.abbreviation().isNull());
    EXPECT_FALSE(collector.isCollecting());
    type(QStringLiteral("t"));
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("t"));
}

TEST_F(AbbreviationCollector, TheRetypeDelayIsReadAtEveryKey)
{
    QVUserDefaults::standardUserDefaults().setDouble(0.02, QStringLiteral("RetypeDelay"));
    type(QStringLiteral("ab"));
    // Here the real timer has to run out, so the event loop is run until the collector stops by
    // itself.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !collector.isCollecting(); }));

    // A long delay keeps the abbreviation past the short one.
    QVUserDefaults::standardUserDefaults().setDouble(60, QStringLiteral("RetypeDelay"));
    type(QStringLiteral("c"));
    // This wait outlasts the first delay of 0.02, so a delay read once and then kept would have
    // cleared "c" by now.
    QVTest::spinEventLoop(100);
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("c"));
}

TEST_F(AbbreviationCollector, DotsDeleteAndRepeats)
{
    // The second of two dots in a row is swallowed, so three keys leave two characters.
    type(QStringLiteral("a.."));
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("a."));
    // The swallowed dot is still answered as a character: the answer tells what the key was, not
    // whether the text grew.
    EXPECT_EQ(collector.takeAbbreviationCharacterFromEvent(key(u'.')), u'.');
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("a."));

    // Two Deletes take "a." to "a" and then to nothing, each answering 127. Once nothing is left,
    // the same key answers 0, held or not.
    EXPECT_EQ(collector.takeAbbreviationCharacterFromEvent(key(u'\x7f')), 127);
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("a"));
    EXPECT_EQ(collector.takeAbbreviationCharacterFromEvent(key(u'\x7f')), 127);
    EXPECT_FALSE(collector.isCollecting()) << "deleting the last character ends the abbreviation";
    EXPECT_EQ(collector.takeAbbreviationCharacterFromEvent(key(u'\x7f')), 0);
    EXPECT_EQ(collector.takeAbbreviationCharacterFromEvent(key(u'\x7f', 0, true)), 0) << "a held Delete deletes";

    // Holding "a": the first event appends, every repeat answers 13.
    EXPECT_EQ(collector.takeAbbreviationCharacterFromEvent(key(u'a')), u'a');
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(collector.takeAbbreviationCharacterFromEvent(key(u'a', 0, true)), 13);
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("a"));
    type(QStringLiteral("bc"));
    // Unlike a held letter, a held Delete keeps working: "abc" becomes "ab".
    EXPECT_EQ(collector.takeAbbreviationCharacterFromEvent(key(u'\x7f', 0, true)), 127);
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("ab"));
}

TEST_F(AbbreviationCollector, KeysWithoutACharacterResetExceptSpaceAndChords)
{
    // Down arrow and Command-Down carry the same character, so the Command flag alone decides that
    // the second leaves the abbreviation as it was.
    const struct
    {
        const char *name;
        QVKeyEvent event;
        // Every row answers 0, so the answer cannot tell a key that ends the abbreviation from one
        // that is ignored; this field holds the difference.
        bool resets;
    } cases[] = {
        {"Down arrow", key(u'\xf701'), true},
        {"F5", key(u'\xf708'), true},
        {"Return", key(u'\r'), true},
        {"Escape", key(u'\x1b'), true},
        {"Space", key(u' '), false},
        {"Control-a", key(u'a', control), false},
        {"Command-s", key(u's', command), false},
        {"Command-Down", key(u'\xf701', command), false},
        {"key release", QVKeyEvent(QVKeyEvent::Type::KeyUp, QStringLiteral("x"), QStringLiteral("x")), false},
        {"Shift pressed", QVKeyEvent(QVKeyEvent::Type::FlagsChanged, QString(), QString(), QVEventModifierFlag::shift),
         false},
    };
    for (const auto &c : cases) {
        // Without this, a row that keeps "saf" would make the next one start from "safsaf".
        collector.reset();
        type(QStringLiteral("saf"));
        EXPECT_EQ(collector.takeAbbreviationCharacterFromEvent(c.event), 0) << c.name;
        EXPECT_EQ(collector.isCollecting(), !c.resets) << c.name;
        if (!c.resets) {
            EXPECT_EQ(collector.abbreviation(), QStringLiteral("saf")) << c.name;
        }
    }
}

TEST_F(AbbreviationCollector, CharactersOfEvents)
{
    QVUserDefaults::standardUserDefaults().setInteger(1, QStringLiteral("UseCommaToStageItems"));
    // The function-key rows mark the upper edge of the range: 0xf8ff gives no character, 0xf900
    // right after it does. The Option rows show that U+02DC becomes a plain "~" while U+00B4 stays
    // as typed.
    const struct
    {
        const char *name;
        QVKeyEvent event;
        char16_t character;
        // True just for the held letter; a held Delete reports false, in line with its deleting
        // again on each repeat.
        bool repeat;
    } cases[] = {
        {"letter", key(u'a'), u'a', false},
        {"capital", key(QStringLiteral("A"), QVEventModifierFlag::shift), u'A', false},
        {"Option-n", key(QStringLiteral("\u02dc"), option, false, QStringLiteral("n")), u'~', false},
        {"Option-e gives the layout's character", key(QStringLiteral("\u00b4"), option, false, QStringLiteral("e")),
         u'\u00b4', false},
        {"comma stages", key(u','), 0, false},
        {"Delete", key(u'\x7f'), 127, false},
        {"repeated Delete", key(u'\x7f', 0, true), 127, false},
        {"repeated letter", key(u'b', 0, true), u'b', true},
        {"Tab", key(u'\t'), 0, false},
        {"Page Down", key(u'\xf72d'), 0, false},
        {"end of the function-key range", key(u'\xf8ff'), 0, false},
        {"past the function-key range", key(u'\xf900'), u'\xf900', false},
        {"Control-n", key(u'n', control | option), 0, false},
        {"nothing", key(QString()), 0, false},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected value, so a function that left the output
        // unwritten would fail the check.
        bool repeat = !c.repeat;
        EXPECT_EQ(QVZRAbbreviationCharacterForEvent(&c.event, &repeat), c.character) << c.name;
        EXPECT_EQ(repeat, c.repeat) << c.name;
        EXPECT_EQ(QVZRAbbreviationCollector::isAbbreviationEvent(c.event), c.character != 0 && !c.repeat) << c.name;
    }
    // A null event is allowed: it answers 0 and still writes the output.
    bool repeat = true;
    EXPECT_EQ(QVZRAbbreviationCharacterForEvent(nullptr, &repeat), 0);
    EXPECT_FALSE(repeat);

    collector.takeAbbreviationCharacterFromEvent(key(QStringLiteral("\u02dc"), option, false, QStringLiteral("n")));
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("~"));
}

TEST_F(AbbreviationCollector, CommaIsACharacterOnlyWhenItDoesNotStage)
{
    // No comma setting is written here, so this runs with the default, under which the comma
    // stages and ends the "a" before it.
    type(QStringLiteral("a,"));
    EXPECT_FALSE(collector.isCollecting()) << "the staging comma is no character";
    QVUserDefaults::standardUserDefaults().setInteger(0, QStringLiteral("UseCommaToStageItems"));
    type(QStringLiteral("a,b"));
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("a,b"));
}

TEST_F(AbbreviationCollector, SignalsOnlyRealChanges)
{
    QStringList abbreviations;
    QList<bool> collecting;
    QObject::connect(&collector, &QVZRAbbreviationCollector::abbreviationChanged,
                     [&](const QString &abbreviation) { abbreviations.append(abbreviation); });
    // The collecting state changes after the abbreviation it follows from.
    QObject::connect(&collector, &QVZRAbbreviationCollector::isCollectingChanged, [&](bool isCollecting) {
        collecting.append(isCollecting);
        EXPECT_EQ(collector.isCollecting(), isCollecting);
        // last() needs a list that is not empty, which holds because the abbreviation's signal has
        // already added its entry.
        EXPECT_EQ(abbreviations.last().isNull(), !isCollecting);
    });
    type(QStringLiteral("ab.."));
    // Four keys give three changes, as the second dot alters nothing.
    EXPECT_EQ(abbreviations, (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("ab.")}));
    EXPECT_EQ(collecting, QList<bool>{true});
    collector.reset();
    // A second reset has nothing to end and must stay silent: the count is three typed changes
    // plus one null string.
    collector.reset();
    ASSERT_EQ(abbreviations.size(), 4);
    EXPECT_TRUE(abbreviations.last().isNull());
    EXPECT_EQ(collecting, (QList<bool>{true, false}));
    EXPECT_FALSE(collector.pendingResetForTesting().isPending());
}

// A space taken into the abbreviation, for a name of several words: once
// between words, never first, and the retype delay starts again.
TEST_F(AbbreviationCollector, ASpaceIsTakenOnceBetweenWords)
{
    EXPECT_FALSE(collector.appendSpace());
    EXPECT_FALSE(collector.isCollecting());
    type(QStringLiteral("copy"));
    // Stops the delay that typing started, so a pending reset after appendSpace can only come from
    // appendSpace.
    collector.pendingResetForTesting().cancel();
    EXPECT_TRUE(collector.appendSpace());
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("copy "));
    EXPECT_TRUE(collector.pendingResetForTesting().isPending());
    EXPECT_FALSE(collector.appendSpace());
    type(QStringLiteral("n"));
    EXPECT_EQ(collector.abbreviation(), QStringLiteral("copy n"));
    pause();
    EXPECT_TRUE(collector.abbreviation().isNull());
}

// The keys' own times decide whether the user paused: a key typed within the
// retype delay but handled after the delay's timer fired (a search held the
// main loop) still extends the abbreviation, and a key typed after a longer
// pause starts a new one although the timer has not fired yet. Keys without
// a time keep to the timer.
TEST_F(AbbreviationCollector, TheKeysOwnTimesDecideWhetherTheUserPaused)
{
    QVUserDefaults::standardUserDefaults().setDouble(0.7, QStringLiteral("RetypeDelay"));
    // From 0xFFFFFF00 to 0x100 is 0x200, or 512 ms, in wrapping 32-bit arithmetic. That is within
    // the 700 ms delay, although the second number is the smaller one.
    const quint32 wrapping = 0xFFFFFF00u; // the X server's clock wraps
    const struct
    {
        const char *name;
        quint32 first;
        // Set apart from the times, so that rows can let the timer and the keys' times disagree.
        bool timerFires;
        bool spaceBetween;
        quint32 second;
        const char *expected;
    } cases[] = {
        {"typed in time, handled before the timer", 1000, false, false, 1300, "ab"},
        {"typed in time, handled after the timer", 1000, true, false, 1300, "ab"},
        {"typed after a pause, timer fired", 1000, true, false, 1800, "b"},
        {"typed after a pause, timer not yet fired", 1000, false, false, 1800, "b"},
        {"typed in time across the clock's wrap", wrapping, true, false, 0x100, "ab"},
        {"no times: the timer decides", 0, true, false, 0, "b"},
        {"no times, timer not fired", 0, false, false, 0, "ab"},
        {"a space restarts the delay", 1000, false, true, 1900, "a b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        collector.reset();
        QVKeyEvent a = key(u'a');
        a.setTimestamp(c.first);
        collector.takeAbbreviationCharacterFromEvent(a);
        if (c.spaceBetween) {
            QVKeyEvent space = key(u' ');
            // With a first key at 1000 the space comes at 1500. The "b" at 1900 is 900 ms after
            // "a" but 400 ms after the space, so it joins only if the space restarts the delay.
            space.setTimestamp(c.first + 500);
            collector.takeAbbreviationCharacterFromEvent(space);
            ASSERT_TRUE(collector.appendSpace());
        }
        if (c.timerFires)
            pause();
        QVKeyEvent b = key(u'b');
        b.setTimestamp(c.second);
        collector.takeAbbreviationCharacterFromEvent(b);
        EXPECT_EQ(collector.abbreviation(), QString::fromLatin1(c.expected));
    }
}

// What ends an abbreviation on purpose stays ended, whenever the next key
// comes: a key without a character (Escape, an arrow) or a reset.
TEST_F(AbbreviationCollector, AnAbbreviationEndedOnPurposeIsNotTakenBack)
{
    QVUserDefaults::standardUserDefaults().setDouble(0.7, QStringLiteral("RetypeDelay"));
    for (const bool byReset : {false, true}) {
        SCOPED_TRACE(byReset ? "reset" : "Escape");
        QVKeyEvent a = key(u'a');
        a.setTimestamp(1000);
        collector.takeAbbreviationCharacterFromEvent(a);
        // The timer drops "a" first, leaving it in the state from which a key in time could bring
        // it back; the reset or Escape that follows must rule that out.
        pause();
        if (byReset) {
            collector.reset();
        } else {
            QVKeyEvent escape = key(u'\x1b');
            escape.setTimestamp(1100);
            collector.takeAbbreviationCharacterFromEvent(escape);
        }
        QVKeyEvent b = key(u'b');
        // Only 200 ms after "a", well within the delay, so the elapsed time cannot be why "a" is
        // missing.
        b.setTimestamp(1200);
        collector.takeAbbreviationCharacterFromEvent(b);
        EXPECT_EQ(collector.abbreviation(), QStringLiteral("b"));
        collector.reset();
    }
}

// A key handled late after the timer forgot the abbreviation brings it back
// with one change, so that one search runs for the whole abbreviation.
TEST_F(AbbreviationCollector, ALateKeyRestoresTheAbbreviationInOneChange)
{
    QVUserDefaults::standardUserDefaults().setDouble(0.7, QStringLiteral("RetypeDelay"));
    QVKeyEvent a = key(u'a');
    a.setTimestamp(1000);
    collector.takeAbbreviationCharacterFromEvent(a);
    pause();
    // Connected after the pause, so the list holds neither the first "a" nor its clearing, just
    // what the late key causes.
    QStringList changes;
    QObject::connect(&collector, &QVZRAbbreviationCollector::abbreviationChanged,
                     [&](const QString &abbreviation) { changes.append(abbreviation); });
    QVKeyEvent b = key(u'b');
    b.setTimestamp(1400);
    collector.takeAbbreviationCharacterFromEvent(b);
    EXPECT_EQ(changes, QStringList{QStringLiteral("ab")});
    EXPECT_TRUE(collector.isCollecting());
}

} // namespace zinnor
