#include "QVBundle.h"
#include "QVKeyCodes.h"
#include "QVKeyboardShortcut.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

namespace zinnor {

namespace {

struct ParseCase
{
    const char *stored; // nullptr: no value at all
    qint32 keyCode;
    qint32 modifiers;
    const char *writtenBack;
};

constexpr qint32 command = QVStoredModifier::command;
constexpr qint32 shift = QVStoredModifier::shift;
constexpr qint32 option = QVStoredModifier::option;
constexpr qint32 control = QVStoredModifier::control;

// The resource bundle of these tests is the build tree's resources.
class KeyboardShortcutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVBundle::setResourceBundle(QVBundle::bundleWithPath(QVTest::resourceFolder()));
        QVBundle::setPreferredLanguages({QStringLiteral("en")});
        QVKeyboardShortcut::resetKeyCodesDictionaryForTesting();
    }
    void TearDown() override
    {
        QVBundle::setResourceBundle(nullptr);
        QVBundle::setPreferredLanguages({});
        QVKeyboardShortcut::resetKeyCodesDictionaryForTesting();
    }
};

} // namespace

TEST(KeyboardShortcut, ParsesBothStoredFormsAndWritesTheNewOne)
{
    const ParseCase cases[] = {
        {"256@49", 49, command, "256@49"},
        {"Command-49", 49, command, "256@49"},
        {"Option-Command-Shift-Control-12", 12, 6912, "6912@12"},
        {"Control-Shift-Option-Command-12", 12, 6912, "6912@12"},
        {"Command-Command-3", 3, command, "256@3"}, // a repeated word counts once
        {"command-Hyper-7", 7, 0, "0@7"}, // words are exact and case-sensitive
        {"1@2@3", 1, 0, "0@1"}, // two "@": the older form
        {"-1@-1", -1, -1, "-1@-1"}, // the clear shortcut's own stored form
        {"", -1, -1, "-1@-1"},
        {nullptr, -1, -1, "-1@-1"},
        {"  +4096@ 36xyz", 36, control, "4096@36"}, // lenient integers
        {"abc@def", 0, 0, "0@0"}, // no digits read as 0
        {"65535@127", 127, 65535, "65535@127"}, // the highest key code and modifier mask
        {"256@-1", -1, command, "256@-1"}, // neither clear nor valid, as stored
        {"Shift-", 0, shift, "512@0"},
    };
    for (const ParseCase &test : cases) {
        SCOPED_TRACE(test.stored ? test.stored : "(null)");
        const QString stored = test.stored ? QString::fromUtf8(test.stored) : QString();
        const QVKeyboardShortcut shortcut = QVKeyboardShortcut::shortcutWithStringRepresentation(stored);
        EXPECT_EQ(shortcut.keyCode(), test.keyCode);
        EXPECT_EQ(shortcut.modifiers(), test.modifiers);
        EXPECT_EQ(shortcut.stringRepresentation(), QString::fromUtf8(test.writtenBack));
    }
    EXPECT_EQ(QVKeyboardShortcut::shortcutWithStringRepresentation("256@49"),
              QVKeyboardShortcut::shortcutWithStringRepresentation("Command-49"));
    EXPECT_TRUE(QVKeyboardShortcut::shortcutWithStringRepresentation(QString()).isClearShortcut());
}

TEST(KeyboardShortcut, RejectsStoredKeyCodesAndModifiersOutOfRange)
{
    // Read as they stand, these would name another key or modifiers (their
    // low bits) when shown, grabbed or typed: they are no shortcut at all.
    const char *const stored[] = {
        "256@65585", // Space (49) plus 65536
        "256@128", // beyond the highest key code
        "256@32767",
        "256@99999999999", // beyond 32 bits
        "256@-99999999999",
        "256@-2", // below the "none" of the clear shortcut
        "256@-2147483648",
        "65792@49", // Command plus 65536
        "65536@49",
        "2147483647@49",
        "99999999999@49",
        "4294967552@49", // Command plus 2^32
        "-2@49",
        "-4294967297@-1", // -1 minus 2^32
        "Command-65585",
        "Command-Shift-128",
        "Option-99999999999",
    };
    for (const char *text : stored) {
        SCOPED_TRACE(text);
        const QVKeyboardShortcut shortcut = QVKeyboardShortcut::shortcutWithStringRepresentation(text);
        EXPECT_TRUE(shortcut.isClearShortcut());
        EXPECT_FALSE(shortcut.isValidShortcut());
        EXPECT_TRUE(shortcut.displayName().isNull());
        EXPECT_EQ(shortcut.stringRepresentation(), QStringLiteral("-1@-1"));
    }
}

TEST(KeyboardShortcut, TellsClearValidAndHotKeyValidShortcuts)
{
    struct Case
    {
        qint32 keyCode, modifiers;
        bool clear, valid, validHotKey;
    };
    const Case cases[] = {
        {-1, -1, true, false, false},
        {-1, 0, false, false, false},
        {0, -1, false, false, false},
        {QVKeyCode::F5, shift, false, true, true}, // Shift-F5
        {0, shift, false, true, false}, // Shift-A
        {29, shift, false, true, false}, // Shift-0
        {0, command, false, true, true}, // Command-A
        {29, command, false, true, true}, // Command-0
        {0, option, false, true, true},
        {0, control, false, true, true},
        {QVKeyCode::Space, 0, false, true, false},
        {QVKeyCode::F1, 0, false, true, true},
        {QVKeyCode::Grave, 0, false, true, true},
        {42, 0, false, true, true}, // backslash
        {QVKeyCode::ISOSection, shift, false, true, true},
        {QVKeyCode::KeypadClear, 0, false, true, true},
        {90, 0, false, true, false}, // F20 is not among the keys that serve alone
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(QStringLiteral("%1@%2").arg(test.modifiers).arg(test.keyCode).toStdString());
        const QVKeyboardShortcut shortcut(test.keyCode, test.modifiers);
        EXPECT_EQ(shortcut.isClearShortcut(), test.clear);
        EXPECT_EQ(shortcut.isValidShortcut(), test.valid);
        EXPECT_EQ(shortcut.isValidHotKeyShortcut(), test.validHotKey);
    }
}

TEST(KeyboardShortcut, MapsModifiersToQtKeysOneToOne)
{
    EXPECT_EQ(QVKeyboardShortcut(49, 6912).modifierFlags(),
              Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(QVKeyboardShortcut(49, command).modifierFlags(), Qt::MetaModifier);
    EXPECT_EQ(QVKeyboardShortcut(49, control | 1 | 0x10000).modifierFlags(), Qt::ControlModifier); // other bits dropped
    EXPECT_EQ(QVKeyboardShortcut::clearShortcut().modifierFlags(), Qt::NoModifier);
    EXPECT_EQ(QVKeyboardShortcut(49, option).keyEquivalentModifierMask(), Qt::AltModifier);
    for (int stored : {0, command, shift, option, control, 6912})
        EXPECT_EQ(QVStoredModifiersFromQtModifiers(QVQtModifiersFromStoredModifiers(stored)), stored);
}

TEST(KeyboardShortcut, GivesFunctionKeysTheirKeyEquivalentCharacters)
{
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::F1, 0).keyEquivalent(), QString(QChar(0xF704)));
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::F2, command).keyEquivalent(), QString(QChar(0xF705)));
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::F13, 0).keyEquivalent(), QString(QChar(0xF710)));
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::F19, 0).keyEquivalent(), QString(QChar(0xF716)));
}

TEST(KeyboardShortcut, ComparesByKeyCodeAndModifiers)
{
    EXPECT_EQ(QVKeyboardShortcut(49, command), QVKeyboardShortcut::shortcutWithKeyCode(49, command));
    EXPECT_FALSE(QVKeyboardShortcut(49, command) == QVKeyboardShortcut(49, control));
    EXPECT_FALSE(QVKeyboardShortcut(49, command) == QVKeyboardShortcut(48, command));
    EXPECT_EQ(QVKeyboardShortcut(), QVKeyboardShortcut::clearShortcut());
}

// The desktop's words, as its own shortcut settings write them: Control,
// Alt, Shift and Super in that order, each joined to the next and to the key
// by "+"; never the symbols of another system.
TEST_F(KeyboardShortcutTest, ShowsModifierWordsAndNamedKeysAsTheDesktopWritesThem)
{
    struct Case
    {
        qint32 keyCode, modifiers;
        const char *shown;
    };
    const Case cases[] = {
        {QVKeyCode::Space, command, "Super+Space"},
        {QVKeyCode::Space, 6912, "Ctrl+Alt+Shift+Super+Space"},
        {QVKeyCode::Space, control | option, "Ctrl+Alt+Space"},
        {QVKeyCode::F5, shift, "Shift+F5"},
        {QVKeyCode::F5, 0, "F5"}, // nothing before a key without modifiers
        {QVKeyCode::LeftArrow, command, "Super+←"},
        {QVKeyCode::Return, control, "Ctrl+Return"},
        {QVKeyCode::Escape, option, "Alt+Esc"},
    };
    for (const Case &test : cases) {
        const QString shown = QVKeyboardShortcut(test.keyCode, test.modifiers).displayName();
        EXPECT_EQ(shown, QString::fromUtf8(test.shown));
        EXPECT_EQ(QVKeyboardShortcut(test.keyCode, test.modifiers).displayNameParts().join(u'+'), shown);
        for (const char16_t symbol : {u'\u2303', u'\u2325', u'\u21E7', u'\u2318'})
            EXPECT_FALSE(shown.contains(QChar(symbol))) << shown.toStdString();
    }
    EXPECT_TRUE(QVKeyboardShortcut::clearShortcut().displayName().isNull());
    EXPECT_TRUE(QVKeyboardShortcut(-1, command).displayName().isNull());
    // One name per key, for drawing each key by itself.
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::Space, 6912).displayNameParts(),
              (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift"),
                           QStringLiteral("Super"), QStringLiteral("Space")}));
    EXPECT_TRUE(QVKeyboardShortcut::clearShortcut().displayNameParts().isEmpty());
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::Space, command).description(),
              QStringLiteral("<QVKeyboardShortcut: Super+Space>"));
}

TEST_F(KeyboardShortcutTest, NamesKeysInTheUsersLanguage)
{
    QVBundle::setPreferredLanguages({QStringLiteral("de")});
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::Space, command).displayName(), QStringLiteral("Super+Leertaste"));
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::Space, control | shift).displayName(),
              QStringLiteral("Strg+Umschalt+Leertaste"));
    EXPECT_EQ(QVKeyboardShortcut(115, 0).displayName(), QStringLiteral("Pos1"));
}

TEST_F(KeyboardShortcutTest, NamesKeysThatTypeCharactersAfterTheLayout)
{
    REQUIRE_X11_DISPLAY();
    ASSERT_EQ(X11TestDisplay::run("setxkbmap", {"us"}), 0);
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::A, command).displayName(), QStringLiteral("Super+A"));
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::Grave, 0).displayName(), QStringLiteral("`"));
    // Keypad keys carry the keypad format.
    EXPECT_EQ(QVKeyboardShortcut(83, command).displayName(), QStringLiteral("Super+Keypad 1"));
    // A key with a code but without a key on a PC keyboard.
    EXPECT_EQ(QVKeyboardShortcut(52, command).displayName(), QStringLiteral("Super+(#52)"));
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::A, 0).keyEquivalent(), QStringLiteral("a"));
}

TEST_F(KeyboardShortcutTest, FallsBackToHexadecimalCodesWithoutTheKeyNameResource)
{
    QTemporaryDir empty;
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(empty.path()));
    QVKeyboardShortcut::resetKeyCodesDictionaryForTesting();
    QVTest::LogCapture log;
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::Space, command).displayName(), QStringLiteral("Super+31"));
    EXPECT_EQ(QVKeyboardShortcut(122, 0).displayName(), QStringLiteral("7A"));
    // The failed read is tried (and reported) again at every use.
    EXPECT_EQ(log.count("Unable to read KeyCodeTranslation.plist in Resources!"), 2);
}

TEST_F(KeyboardShortcutTest, ReadsTheOlderKeyNameLayout)
{
    QTemporaryDir folder;
    QFile file(folder.path() + "/KeyCodeTranslation.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>49</key><string>Spacebar</string></dict></plist>");
    file.close();
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(folder.path()));
    QVKeyboardShortcut::resetKeyCodesDictionaryForTesting();
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::Space, command).displayName(), QStringLiteral("Super+Spacebar"));
    EXPECT_EQ(QVKeyboardShortcut(10, command).displayName(), QStringLiteral("Super+A")); // "%X" of 10
}

TEST(KeyboardShortcut, TakesKeyAndModifiersFromKeyEvents)
{
    REQUIRE_X11_DISPLAY();
    // X key code 65 is the space bar, 38 the key of "a" on a PC keyboard.
    const QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::MetaModifier | Qt::KeypadModifier, 65, 0, 0);
    EXPECT_EQ(QVKeyboardShortcut::shortcutWithEvent(space), QVKeyboardShortcut(QVKeyCode::Space, command));
    const QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 38, 0, 0);
    EXPECT_EQ(QVKeyboardShortcut::shortcutWithEvent(a), QVKeyboardShortcut(QVKeyCode::A, control | option | shift));
    const QKeyEvent unknown(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 0, 0, 0);
    EXPECT_FALSE(QVKeyboardShortcut::shortcutWithEvent(unknown).isValidShortcut());
}

} // namespace zinnor
