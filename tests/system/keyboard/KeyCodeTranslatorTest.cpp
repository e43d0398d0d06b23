/*
 * Checks the translation between key codes and characters, in both directions, against compiled
 * keyboard maps and against the display's live layout. Finding a key for a character tries the
 * codes through the raw translation and caches the result, misses included. The helper translators
 * count those raw calls, which shows whether an answer was searched for or remembered. An
 * announcement that the input source changed has to empty the cache, so the layout tests wait for
 * it before they ask again.
 */
#include "QVKeyCodeTranslator.h"
#include "QVKeyCodes.h"
#include "QVKeyboardInputSourceManager.h"
#include "QVTISKeyCodeTranslator.h"
#include "QVX11Keyboard.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <xkbcommon/xkbcommon.h>

namespace zinnor {

namespace {

// A keyboard map compiled from layout names, the way the display compiles its own.
class Keymap
{
public:
    explicit Keymap(const char *layouts, const char *variants = "")
    {
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names = {"evdev", "pc105", layouts, variants, ""};
        // Gives null when the names don't compile, so a test can check get() before relying on the
        // map.
        m_keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~Keymap()
    {
        xkb_keymap_unref(m_keymap);
        xkb_context_unref(m_context);
    }
    xkb_keymap *get() const { return m_keymap; }

private:
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
};

// The translator of the display's layout, counting its raw translations.
class CountingTranslator : public QVTISKeyCodeTranslator
{
public:
    QString rawTranslationForKeyCode(quint16 keyCode, Qt::KeyboardModifiers modifierFlags) const override
    {
        // The search calls this overridden method, so each key code tried counts once. The counter
        // is mutable because the method is const.
        ++calls;
        return QVTISKeyCodeTranslator::rawTranslationForKeyCode(keyCode, modifierFlags);
    }
    mutable int calls = 0;
};

// A translator of a fixed keyboard map.
class KeymapTranslator : public QVKeyCodeTranslator
{
public:
    // Only borrows the map: the Keymap it comes from has to outlive the translator.
    explicit KeymapTranslator(xkb_keymap *keymap)
        : m_keymap(keymap)
    { }
    QString rawTranslationForKeyCode(quint16 keyCode, Qt::KeyboardModifiers modifierFlags) const override
    {
        ++calls;
        return QVKeyCodeTranslator::rawTranslationForKeyCode(keyCode, modifierFlags, m_keymap, 0);
    }
    mutable int calls = 0;

private:
    xkb_keymap *m_keymap;
};

// Sets the display's layout and waits until the keyboard has read it.
void setDisplayLayout(const QStringList &arguments)
{
    // The keyboard must be there to hear of the change.
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    ASSERT_NE(keyboard, nullptr);
    int changes = 0;
    QObject context;
    // Connected before the layout is set, so that the announcement can't be missed. The context
    // object ends the connection when the function returns, before the counter that the lambda
    // refers to is gone.
    QObject::connect(&QVX11Keyboard::announcements(), &QVKeyboardAnnouncements::selectedInputSourceDidChange, &context,
                     [&changes] { ++changes; });
    ASSERT_EQ(X11TestDisplay::run("setxkbmap", arguments), 0);
    keyboard->synchronize();
    // Waiting for the announcement matters, since a translator asked earlier could still answer
    // from the old layout.
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes > 0; }));
}

} // namespace

TEST(KeyCodeTranslator, TranslatesKeysInTheGivenLayout)
{
    const Keymap us("us"), de("de"), dvorak("us", "dvorak");
    ASSERT_TRUE(us.get() && de.get() && dvorak.get());
    struct Case
    {
        xkb_keymap *keymap;
        int keyCode;
        Qt::KeyboardModifiers modifiers;
        const char *typed; // nullptr: nothing
    };
    // Control+V gives a control character: V is 0x56, less 0x40 leaves 0x16. The German rows use
    // the codes of the US key positions, so the key called Z types "y" there.
    const Case cases[] = {
        {us.get(), QVKeyCode::Z, {}, "z"},
        {us.get(), QVKeyCode::Z, Qt::ShiftModifier, "Z"},
        {us.get(), QVKeyCode::Z, Qt::MetaModifier, "z"}, // Command types as without it
        {us.get(), QVKeyCode::V, Qt::ControlModifier, "\x16"},
        {us.get(), 18, Qt::ShiftModifier, "!"},
        {us.get(), QVKeyCode::Return, {}, "\r"},
        {us.get(), 83, {}, "1"}, // keypad 1 with Num Lock off and on alike
        {us.get(), QVKeyCode::Space, {}, " "},
        {us.get(), QVKeyCode::F1, {}, nullptr},
        {us.get(), 52, {}, nullptr}, // a code without a PC key
        {us.get(), 200, {}, nullptr},
        {de.get(), QVKeyCode::Z, {}, "y"},
        {de.get(), QVKeyCode::Y, {}, "z"},
        {de.get(), 41, {}, "ö"},
        {de.get(), 24, {}, nullptr}, // the acute accent is a dead key
        {dvorak.get(), 47, {}, "v"},
        {nullptr, QVKeyCode::A, {}, nullptr},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.keyCode);
        const QString typed
            = QVKeyCodeTranslator::rawTranslationForKeyCode(quint16(test.keyCode), test.modifiers, test.keymap, 0);
        // A key that types nothing gives a null string, which isNull() tells apart from one that
        // is merely empty.
        if (test.typed)
            EXPECT_EQ(typed, QString::fromUtf8(test.typed));
        else
            EXPECT_TRUE(typed.isNull()) << typed.toStdString();
    }
}

TEST(KeyCodeTranslator, NamesKeysWithoutPrintableCharactersByCode)
{
    const Keymap us("us");
    const KeymapTranslator translator(us.get());
    EXPECT_EQ(translator.translationForKeyCode(QVKeyCode::A), QStringLiteral("a"));
    // Return does type something, "\r", but that can't be printed, so the name falls back to the
    // key code.
    EXPECT_EQ(translator.translationForKeyCode(QVKeyCode::Return), QStringLiteral("(#36)"));
    EXPECT_EQ(translator.translationForKeyCode(QVKeyCode::Escape), QStringLiteral("(#53)"));
    EXPECT_EQ(translator.translationForKeyCode(QVKeyCode::F1), QStringLiteral("(#122)"));
    EXPECT_EQ(translator.translationForKeyCode(QVKeyCode::Space), QStringLiteral(" "));

    const QVKeyCodeTranslator withoutLayout;
    EXPECT_TRUE(withoutLayout.rawTranslationForKeyCode(QVKeyCode::A, {}).isNull());
    // 0 is the code of the A key here, not a sign of failure.
    EXPECT_EQ(withoutLayout.translationForKeyCode(QVKeyCode::A), QStringLiteral("(#0)"));
}

TEST(KeyCodeTranslator, FindsKeyCodesAndRemembersMissesUntilTheInputSourceChanges)
{
    const Keymap us("us");
    KeymapTranslator translator(us.get());
    EXPECT_EQ(translator.keyCodeForCharacter("v", Qt::MetaModifier), QVKeyCode::V);
    EXPECT_EQ(translator.keyCodeForCharacter("V", Qt::ShiftModifier), QVKeyCode::V);
    EXPECT_EQ(translator.keyCodeForCharacter("a", {}), QVKeyCode::A); // the first key in code order

    // From here on the counter shows where an answer comes from: a cached one needs no raw
    // translation at all.
    translator.calls = 0;
    EXPECT_EQ(translator.keyCodeForCharacter("v", Qt::MetaModifier), QVKeyCode::V);
    EXPECT_EQ(translator.calls, 0);

    EXPECT_EQ(translator.keyCodeForCharacter(QString::fromUtf8("ö"), {}), -1);
    // The codes run from 0 to maximum inclusive, hence the 1 added.
    EXPECT_EQ(translator.calls, QVKeyCode::maximum + 1); // every key code tried once
    EXPECT_EQ(translator.keyCodeForCharacter(QString::fromUtf8("ö"), {}), -1);
    EXPECT_EQ(translator.calls, QVKeyCode::maximum + 1); // the miss came from the cache
    // Modifiers are part of the question.
    EXPECT_EQ(translator.keyCodeForCharacter("v", Qt::ShiftModifier), -1);

    // Sent by hand and naming no keyboard. It has to empty the cache all the same, so the next
    // miss costs a full search again.
    emit QVX11Keyboard::announcements().selectedInputSourceDidChange(nullptr);
    translator.calls = 0;
    EXPECT_EQ(translator.keyCodeForCharacter(QString::fromUtf8("ö"), {}), -1);
    EXPECT_EQ(translator.calls, QVKeyCode::maximum + 1);
}

TEST(KeyCodeTranslator, FollowsTheDisplaysLayout)
{
    REQUIRE_X11_DISPLAY();
    // Sets the layout itself instead of relying on what the display was left with.
    setDisplayLayout({"us"});
    CountingTranslator translator;
    EXPECT_EQ(translator.keyCodeForCharacter("z", {}), QVKeyCode::Z);
    EXPECT_EQ(translator.keyCodeForCharacter(QString::fromUtf8("ö"), {}), -1);
    // Cached on purpose: under Dvorak the same question must give 47, which a leftover entry would
    // get wrong.
    EXPECT_EQ(translator.keyCodeForCharacter("v", Qt::MetaModifier), QVKeyCode::V);
    EXPECT_EQ(QVKeyCodeTranslator::currentTranslator().keyCodeForCharacter("z", {}), QVKeyCode::Z);

    setDisplayLayout({"de"});
    translator.calls = 0;
    // German keyboards swap Y and Z, so the hit cached under the US layout must be gone too, as
    // must the miss for "ö".
    EXPECT_EQ(translator.keyCodeForCharacter("z", {}), QVKeyCode::Y);
    EXPECT_EQ(translator.keyCodeForCharacter(QString::fromUtf8("ö"), {}), 41);
    EXPECT_GT(translator.calls, 0); // searched again
    EXPECT_EQ(QVKeyCodeTranslator::currentTranslator().keyCodeForCharacter("z", {}), QVKeyCode::Y);
    EXPECT_EQ(QVKeyCodeTranslator::currentTranslator().translationForKeyCode(QVKeyCode::Z), QStringLiteral("y"));

    setDisplayLayout({"us", "dvorak"});
    EXPECT_EQ(translator.keyCodeForCharacter("v", Qt::MetaModifier), 47);
    // Puts the US layout back, because the display keeps its layout after the test.
    setDisplayLayout({"us"});
}

// The translators are made before any keyboard (the shared one at the first
// key sent); a keyboard connected later still tells them of its layout
// switches, once a switch, naming itself.
TEST(KeyCodeTranslator, HearsTheLayoutSwitchOfAKeyboardConnectedAfterIt)
{
    REQUIRE_X11_DISPLAY();
    // Loads two layouts at once: index 0 is US and index 1 German, which is what lockLayout()
    // picks from below.
    setDisplayLayout({"us,de"});
    const Keymap us("us");
    // This translator's map is fixed, so "ö" stays missing whichever layout is locked. Only the
    // number of raw calls can show that its cache was emptied.
    KeymapTranslator translator(us.get());
    EXPECT_EQ(translator.keyCodeForCharacter(QString::fromUtf8("ö"), {}), -1);

    const std::unique_ptr<QVX11Keyboard> later = QVX11Keyboard::connectToDisplay(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(later);
    // Records who announced a change. Other keyboards on the same display may announce it too, so
    // the checks count the later one alone.
    QList<QVX11Keyboard *> told;
    QObject context;
    QObject::connect(&QVX11Keyboard::announcements(), &QVKeyboardAnnouncements::selectedInputSourceDidChange, &context,
                     [&told](QVX11Keyboard *keyboard) { told.append(keyboard); });
    ASSERT_TRUE(later->lockLayout(1));
    later->synchronize();
    ASSERT_TRUE(QVTest::waitUntil([&] { return told.contains(later.get()); }));
    // Runs on a little longer, so that a repeated announcement of the same switch would have time
    // to arrive.
    QVTest::spinEventLoop(50);
    EXPECT_EQ(told.count(later.get()), 1);
    translator.calls = 0;
    EXPECT_EQ(translator.keyCodeForCharacter(QString::fromUtf8("ö"), {}), -1);
    EXPECT_EQ(translator.calls, QVKeyCode::maximum + 1) << "the miss was still cached";

    ASSERT_TRUE(later->lockLayout(0));
    later->synchronize();
    ASSERT_TRUE(QVTest::waitUntil([&] { return told.count(later.get()) == 2; }));
    setDisplayLayout({"us"});
}

} // namespace zinnor
