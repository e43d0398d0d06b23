/*
 * Checks the table of first values that QVZRUserDefaults::initialUserDefaults builds, by calling
 * it directly instead of registering it. The result depends on the sounds folder, which can be
 * passed in, and on the preferred languages of QVBundle, which are shared by the whole program and
 * are therefore reset after each test. Further tests read the table's strings the way their users
 * do, as a URL or a keyboard shortcut. The last one compares the table with the defaults that the
 * abbreviation matcher registers by itself in the standard defaults.
 */
#include "QVAbbreviationMatcher.h"
#include "QVBundle.h"
#include "QVKeyCodes.h"
#include "QVKeyboardShortcut.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRUserDefaults.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The variant's type counts as much as its value, so integers are written as qint64 and delays as
// double.
struct Entry
{
    const char *key;
    QVariant value;
};

// A sample of every kind of value, with its exact type: what the readers of
// these keys rely on before the user changed anything.
const Entry SampledEntries[] = {
    {"_AddBadgeToAppDocuments", QVariant(true)},
    {"_AutohideAnimation", QVariant(qint64(2))},
    {"_OrderOutDelay", QVariant(0.25)},
    {"AAS_ResultLimit", QVariant(qint64(64))},
    {"AAS_PriorityFilterThreshold", QVariant(qint64(3))},
    {"DebugOptions", QVariant(qint64(0))},
    {"DictionaryLookUpDelay", QVariant(0.5)},
    {"ForceCrashLog", QVariant(false)},
    {"InstantSendDelay", QVariant(0.0)},
    {"RetypeDelay", QVariant(0.7)},
    {"LargeTypeMaximumFontSize", QVariant(160.0)},
    {"MaximumNumberOfRecentItems", QVariant(qint64(30))},
    {"OpenLocationDefaultTLD", QVariant(QStringLiteral("com"))},
    {"PreferredFileBrowser", QVariant(qint64(0))},
    {"PreferredTerminal", QVariant(qint64(0))},
    {"SongPlaybackMode", QVariant(qint64(1))},
    {"UseCommaToStageItems", QVariant(qint64(1))},
    {"ShowDockIcon", QVariant(true)},
    {"CalculatorHotKey", QVariant(QStringLiteral("71"))},
    {"EmojiHotKey", QVariant(QStringLiteral("Shift-Command-49"))},
    {"ZinnorHotKey", QVariant(QStringLiteral("Command-49"))},
    {"SnippetsHotKey", QVariant(QStringLiteral("Control-Option-Command-49"))},
    {"SpotlightHotKey", QVariant(QStringLiteral("Option-Command-49"))},
    {"CalculatorHotKeyEnabled", QVariant(false)},
    {"EmojiHotKeyEnabled", QVariant(false)},
    {"ZinnorHotKeyEnabled", QVariant(true)},
    {"SnippetsHotKeyEnabled", QVariant(false)},
    {"SpotlightHotKeyEnabled", QVariant(false)},
    {"PhoneHandler", QVariant(QStringLiteral(""))},
    {"DefaultApplication", QVariant(QStringLiteral(""))},
    {"EmailHandler", QVariant(QStringLiteral(""))},
    {"ShowInAddressBookURLPrefix", QVariant(QStringLiteral("addressbook://"))},
};

class UserDefaultsTable : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so a language set by one test cannot change the table
    // that the next one builds.
    void TearDown() override { QVBundle::setPreferredLanguages({}); }
};

} // namespace

TEST_F(UserDefaultsTable, HoldsEveryKeyWithItsRegisteredValue)
{
    const QVariantMap table = QVZRUserDefaults::initialUserDefaults(QStringLiteral("/data/Sounds"));
    // The sample leaves keys out, so the size is what notices an entry added or lost elsewhere in
    // the table; tableSize has to change along with it.
    EXPECT_EQ(table.size(), QVZRUserDefaults::tableSize);
    for (const Entry &entry : SampledEntries) {
        SCOPED_TRACE(entry.key);
        const QVariant value = table.value(QString::fromLatin1(entry.key));
        EXPECT_EQ(value, entry.value);
        // Needed beside the comparison of values, because variants of different number types can
        // be equal: a qint64 of 0 equals a double of 0.0.
        EXPECT_EQ(value.typeId(), entry.value.typeId());
    }
    // Every value has a type that a property list stores and the typed getters read.
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // Goes over the whole table, not just the sample. A value entered as a plain int fails
        // here, since only the 64-bit integer type is accepted.
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(it->typeId() == QMetaType::Bool || it->typeId() == QMetaType::LongLong
                    || it->typeId() == QMetaType::Double || it->typeId() == QMetaType::QString);
    }
    // The version and the keys of other owners are not part of the table.
    for (const char *key : {"UserDefaultsVersion", "Theme", "ThemeAppearance", "ClipboardHistoryEnabled"})
        EXPECT_FALSE(table.contains(QString::fromLatin1(key))) << key;
}

// A path is the folder, a slash and the sound's name, without a suffix. With no folder the keys
// stay in the table with an empty string, not with a path such as /Instant Send that starts at the
// root.
TEST_F(UserDefaultsTable, SoundsLieInTheSoundsFolderOrAreEmptyWithoutOne)
{
    const QVariantMap table = QVZRUserDefaults::initialUserDefaults(QStringLiteral("/data/Zinnor/Sounds"));
    EXPECT_EQ(table.value(QStringLiteral("InstantSendSoundEffect")),
              QStringLiteral("/data/Zinnor/Sounds/Instant Send"));
    EXPECT_EQ(table.value(QStringLiteral("InstantOpenSoundEffect")),
              QStringLiteral("/data/Zinnor/Sounds/Instant Open"));

    const QVariantMap without = QVZRUserDefaults::initialUserDefaults(QString());
    for (const char *key : {"InstantSendSoundEffect", "InstantOpenSoundEffect"}) {
        // The type is checked because a missing key would also give an empty string in the next
        // line.
        EXPECT_EQ(without.value(QString::fromLatin1(key)).typeId(), QMetaType::QString) << key;
        EXPECT_EQ(without.value(QString::fromLatin1(key)).toString(), QString()) << key;
    }

    // By default the running support folder's.
    const QString soundsFolder = QVZRApplicationSupport::sharedInstance().soundsFolder();
    // With an empty folder the expected path below would be just /Instant Send, and the comparison
    // would say nothing about the support folder.
    ASSERT_FALSE(soundsFolder.isEmpty());
    EXPECT_EQ(QVZRUserDefaults::initialUserDefaults().value(QStringLiteral("InstantSendSoundEffect")),
              soundsFolder + QStringLiteral("/Instant Send"));
}

// The table is built anew for each case after the languages are set, so the prefix must be looked
// up at every call; one kept from the first call would fail the German case.
TEST_F(UserDefaultsTable, MailingLabelPrefixFollowsTheUsersLanguage)
{
    const struct
    {
        QStringList languages;
        QString prefix;
    } cases[] = {
        {{QStringLiteral("en-US")}, QStringLiteral("Attn:")},
        {{QStringLiteral("de-DE")}, QStringLiteral("z. Hd.")},
        // A language without the table falls back to English.
        {{QStringLiteral("fi")}, QStringLiteral("Attn:")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.languages.join(u',').toStdString());
        QVBundle::setPreferredLanguages(c.languages);
        EXPECT_EQ(QVZRUserDefaults::initialUserDefaults(QString()).value(QStringLiteral("MailingLabelPersonalPrefix")),
                  c.prefix);
    }
}

TEST_F(UserDefaultsTable, MapSearchTemplateSearchesTheMapServiceOverHttps)
{
    const QString searchTemplate
        = QVZRUserDefaults::initialUserDefaults(QString()).value(QStringLiteral("MapSearchTemplate")).toString();
    // Strict mode refuses a malformed address, where the default mode would try to mend it and
    // hide the mistake.
    const QUrl url(searchTemplate, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << searchTemplate.toStdString();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(url.host().isEmpty());
    EXPECT_EQ(url.path(), QStringLiteral("/maps"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q")), QStringLiteral("*"));
    // Looks at the raw string, in which the star must come last: a further parameter after q would
    // pass the checks above but not this one.
    EXPECT_TRUE(searchTemplate.endsWith(QStringLiteral("/maps?q=*")));
}

// Ties the table's text to the parser that reads it. Shift-Command-49, for example, must give the
// key code of Space with the command and shift modifiers, and 71 the keypad's Clear key with none.
TEST_F(UserDefaultsTable, HotKeysReadAsTheShortcutsTheyName)
{
    const QVariantMap table = QVZRUserDefaults::initialUserDefaults(QString());
    const struct
    {
        const char *key;
        qint32 keyCode;
        qint32 modifiers;
    } cases[] = {
        {"ZinnorHotKey", QVKeyCode::Space, QVStoredModifier::command},
        {"EmojiHotKey", QVKeyCode::Space, QVStoredModifier::command | QVStoredModifier::shift},
        {"SpotlightHotKey", QVKeyCode::Space, QVStoredModifier::command | QVStoredModifier::option},
        {"SnippetsHotKey", QVKeyCode::Space,
         QVStoredModifier::command | QVStoredModifier::option | QVStoredModifier::control},
        // The keypad's Clear key, alone.
        {"CalculatorHotKey", QVKeyCode::KeypadClear, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QVKeyboardShortcut shortcut
            = QVKeyboardShortcut::shortcutWithStringRepresentation(table.value(QString::fromLatin1(c.key)).toString());
        EXPECT_EQ(shortcut.keyCode(), c.keyCode);
        EXPECT_EQ(shortcut.modifiers(), c.modifiers);
        // Must hold for the calculator's key as well, which has no modifier.
        EXPECT_TRUE(shortcut.isValidHotKeyShortcut());
        // Every hot key needs a switch under its own name with Enabled added, such as
        // EmojiHotKeyEnabled for EmojiHotKey.
        EXPECT_TRUE(table.contains(QString::fromLatin1(c.key) + QStringLiteral("Enabled")));
    }
}

// The same four switches have their defaults in three places: the table, the matcher's
// registration and a freshly made QVAbbreviationSearchSwitches. A change to one of them has to be
// made in all three.
TEST_F(UserDefaultsTable, RegistrationsOfLowerLibrariesGiveTheTablesValues)
{
    const QVariantMap table = QVZRUserDefaults::initialUserDefaults(QString());
    // No test of this program registers the table in the standard defaults,
    // so what is registered there for these keys is the matcher's own.
    QVRegisterAbbreviationSearchDefaults();
    const QVariantMap registered = QVUserDefaults::standardUserDefaults().registeredDefaults();
    // The order matters: the checks at the end pick the keys by index and pair each with a member
    // of the switches.
    const QStringList matcherKeys
        = {QStringLiteral("AAS_UsePriorityFilter"), QStringLiteral("AAS_UseAbbreviationHabits"),
           QStringLiteral("AAS_UseObjectHabits"), QStringLiteral("AAS_UseLastAccess")};
    for (const QString &key : matcherKeys) {
        SCOPED_TRACE(key.toStdString());
        // Stops the test here because a key missing on both sides would give two invalid variants,
        // which are equal and would pass the checks below.
        ASSERT_TRUE(registered.contains(key));
        EXPECT_EQ(registered.value(key), table.value(key));
        EXPECT_EQ(registered.value(key).typeId(), table.value(key).typeId());
    }
    // Left as constructed, so its members show their built-in values and not what any defaults
    // hold.
    const QVAbbreviationSearchSwitches switches;
    EXPECT_EQ(switches.usePriorityFilter, table.value(matcherKeys[0]).toBool());
    EXPECT_EQ(switches.useAbbreviationHabits, table.value(matcherKeys[1]).toBool());
    EXPECT_EQ(switches.useObjectHabits, table.value(matcherKeys[2]).toBool());
    EXPECT_EQ(switches.useLastAccess, table.value(matcherKeys[3]).toBool());
}

} // namespace zinnor
