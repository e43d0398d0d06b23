/*
 * Runs QVZRUserDefaults::registerDefaults on domains kept in temporary folders and compares what
 * is stored afterwards. Values are written through one QVUserDefaults object and registration runs
 * on another over the same folder, so that it meets them as a new launch would. Two kinds of
 * change are covered: removals that depend on the stored layout version, and repairs of the
 * playback mode and the theme that also happen at the current version 6. The theme look-up is
 * passed in, so a test can choose its answer and see whether it was asked.
 */
#include "QVUserDefaults.h"
#include "QVZRThemeLookup.h"
#include "QVZRUserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QString MigratedDomain = QStringLiteral("org.zinnor.Zinnor");
// Completed with a name such as Dark to make a theme's whole identifier. The migration goes by the
// whole identifier, so Dark behind another prefix is left as it is.
const QString ThemePrefix = QStringLiteral("org.zinnor.Zinnor.theme.");

// A theme look-up with a fixed answer.
class FixedThemeLookup : public QVZRThemeLookup
{
public:
    explicit FixedThemeLookup(Answer answer)
        : m_answer(answer)
    { }
    Answer themeBundleWithIdentifierExists(const QString &identifier) const override
    {
        asked.append(identifier);
        return m_answer;
    }
    // The identifiers in the order they were asked for. It is mutable because the look-up's method
    // is const. An empty list proves that the registration did not ask at all, which the fixed
    // answer alone could not show.
    mutable QStringList asked;

private:
    Answer m_answer;
};

// The default look-up, which cannot tell.
const QVZRThemeLookup &defaultLookup()
{
    // For tests in which the look-up must not cause a removal: a stored theme stays when the
    // answer is that nobody can tell.
    return QVZRThemeLookup::sharedLookup();
}

// A domain of its own in a fresh folder, standing for the stored settings of
// one launch; launch() runs the registration as the application does.
class UserDefaultsMigration : public ::testing::Test
{
protected:
    void store(const QVariantMap &values)
    {
        QVUserDefaults defaults(MigratedDomain, m_folder.path());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            defaults.setObject(*it, it.key());
    }

    // The stored values after a launch.
    QVariantMap launch(const QVZRThemeLookup &themes = defaultLookup())
    {
        // A new object rather than the one store() used, so that registration starts from what is
        // in the folder.
        QVUserDefaults defaults(MigratedDomain, m_folder.path());
        QVZRUserDefaults::registerDefaults(defaults, themes);
        // Read back from the file, as the next launch sees them.
        return QVUserDefaults::persistentDomainForName(MigratedDomain, m_folder.path());
    }

    // Serves the tests with a single set of values. Those that loop over cases make a folder for
    // each case instead, so that nothing stored by one case is found by the next.
    QTemporaryDir m_folder;
};

} // namespace

// With no theme stored the look-up is not asked, even though its answer would be Missing. The
// table's values are readable through the object but do not reach the file, where the version
// stands alone.
TEST_F(UserDefaultsMigration, FirstLaunchStoresOnlyTheVersion)
{
    FixedThemeLookup themes(QVZRThemeLookup::Answer::Missing);
    QVUserDefaults defaults(MigratedDomain, m_folder.path());
    QVZRUserDefaults::registerDefaults(defaults, themes);

    EXPECT_EQ(QVUserDefaults::persistentDomainForName(MigratedDomain, m_folder.path()),
              QVariantMap({{QStringLiteral("UserDefaultsVersion"), qint64(6)}}));
    EXPECT_TRUE(themes.asked.isEmpty());
    // Every key of the table reads its registered value.
    const QVariantMap table = QVZRUserDefaults::initialUserDefaults();
    // These reads fall back to the registered values, since the file holds none of the keys.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        EXPECT_EQ(defaults.objectForKey(it.key()), *it) << it.key().toStdString();
    // Written out by hand: the loop above takes both sides from the same table and would not
    // notice a wrong number in it.
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("InstantSendDelay")), 0.0);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("RetypeDelay")), 0.7);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("_OrderOutDelay")), 0.25);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("ZinnorHotKey")), QStringLiteral("Command-49"));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ZinnorHotKeyEnabled")));
}

TEST_F(UserDefaultsMigration, StoredValuesWinOverTheTable)
{
    // Version 6 keeps every step from running, so only the order of precedence is tested: the
    // stored 1.5 has to win over the table's 0.7, and the stored hot key over Command-49.
    store({{QStringLiteral("UserDefaultsVersion"), qint64(6)},
           {QStringLiteral("RetypeDelay"), 1.5},
           {QStringLiteral("ZinnorHotKey"), QStringLiteral("512@49")}});
    QVUserDefaults defaults(MigratedDomain, m_folder.path());
    QVZRUserDefaults::registerDefaults(defaults, defaultLookup());
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("RetypeDelay")), 1.5);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("ZinnorHotKey")), QStringLiteral("512@49"));
}

// Step n runs when the stored version is below n. With version 2, for example, steps 3 to 6 run
// and take away the activation mode, the calculator switch and the window and theme keys, which
// leaves the toolbar and the sound effect.
TEST_F(UserDefaultsMigration, OlderLayoutsRunTheirStepAndEveryLaterOne)
{
    // One stored value for each key that some layout's step removes.
    const QVariantMap stored{
        {QStringLiteral("NSToolbar Configuration Configuration"), false},
        {QStringLiteral("PlayInstantSendSoundEffect"), false},
        {QStringLiteral("NonactivatingMode"), false},
        {QStringLiteral("SwitchToCalculatorAutomatically"), false},
        {QStringLiteral("ZinnorVerticalPosition"), 0.3},
        {QStringLiteral("ZinnorHorizontalPosition"), 0.5},
        {QStringLiteral("Theme"), ThemePrefix + QStringLiteral("Default")},
        {QStringLiteral("ZinnorWindowWidth"), 640.0},
    };
    // Taken from the map, so a key added there is expected to survive versions 6 and 9 at once,
    // while the lists for the lower versions have to be extended by hand if they keep it.
    const QStringList everyKey = stored.keys();
    const QStringList untilVersion4{QStringLiteral("NSToolbar Configuration Configuration"),
                                    QStringLiteral("PlayInstantSendSoundEffect"), QStringLiteral("NonactivatingMode"),
                                    QStringLiteral("SwitchToCalculatorAutomatically")};
    // Stored version (none: -1 stands for no version at all) → the keys kept,
    // written out step by step: below 1 every step runs; 1 keeps the toolbar;
    // 2 the sound effect too; 3 the activation mode; 4 the calculator switch
    // (steps 5 and 6 remove the window's place, size and theme); 5 the same
    // (step 6 removes them all again); 6 and above run no step.
    const struct
    {
        // Only -1 is a marker. The case -3 is really stored, to show that a negative version is
        // treated like 0.
        qint64 version;
        QStringList kept;
    } cases[] = {
        {-1, {}},
        {-3, {}},
        {0, {}},
        {1, {QStringLiteral("NSToolbar Configuration Configuration")}},
        {2, {QStringLiteral("NSToolbar Configuration Configuration"), QStringLiteral("PlayInstantSendSoundEffect")}},
        {3,
         {QStringLiteral("NSToolbar Configuration Configuration"), QStringLiteral("PlayInstantSendSoundEffect"),
          QStringLiteral("NonactivatingMode")}},
        {4, untilVersion4},
        {5, untilVersion4},
        {6, everyKey},
        {9, everyKey},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        QTemporaryDir folder;
        {
            // The block ends this object before the next one is opened on the same folder, as one
            // run of the program ends before another.
            QVUserDefaults defaults(MigratedDomain, folder.path());
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                defaults.setObject(*it, it.key());
            // Without this condition the first case would store -1 and no longer test a domain
            // that has no version key.
            if (c.version != -1)
                defaults.setInteger(c.version, QStringLiteral("UserDefaultsVersion"));
        }
        QVUserDefaults defaults(MigratedDomain, folder.path());
        // The default look-up matters for versions 6 and 9: an answer of Missing would remove the
        // theme there and spoil the comparison.
        QVZRUserDefaults::registerDefaults(defaults, defaultLookup());

        // Whatever the version was, 6 is stored in the end, also after 9. Whole maps are compared,
        // so a key that was added or altered fails as well as one that was wrongly kept.
        QVariantMap expected{{QStringLiteral("UserDefaultsVersion"), qint64(6)}};
        for (const QString &key : c.kept)
            expected.insert(key, stored.value(key));
        EXPECT_EQ(QVUserDefaults::persistentDomainForName(MigratedDomain, folder.path()), expected);
    }
}

// Both kinds of change in one launch: steps 5 and 6 remove the four window and theme keys, and
// apart from them the playback mode goes from 0 to 2. The calculator switch belongs to step 4,
// which version 4 has already behind it.
TEST_F(UserDefaultsMigration, VersionFourKeepsTheCalculatorSwitchAndMendsThePlaybackMode)
{
    store({{QStringLiteral("UserDefaultsVersion"), qint64(4)},
           {QStringLiteral("ZinnorWindowWidth"), 700.0},
           {QStringLiteral("ZinnorVerticalPosition"), 0.25},
           {QStringLiteral("ZinnorHorizontalPosition"), 0.5},
           {QStringLiteral("Theme"), ThemePrefix + QStringLiteral("Default")},
           {QStringLiteral("SwitchToCalculatorAutomatically"), false},
           {QStringLiteral("SongPlaybackMode"), qint64(0)}});
    EXPECT_EQ(launch(),
              QVariantMap({{QStringLiteral("UserDefaultsVersion"), qint64(6)},
                           {QStringLiteral("SwitchToCalculatorAutomatically"), false},
                           {QStringLiteral("SongPlaybackMode"), qint64(2)}}));
}

// Version 6 is stored in each case, so no layout step runs and the change from 0 to 2 must come
// from a repair that does not depend on the version. The modes 1 and 2 have to pass through it
// unchanged.
TEST_F(UserDefaultsMigration, RetiredPlaybackModeBecomesTwoAtEveryLaunch)
{
    const struct
    {
        QVariant stored;
        QVariant after;
    } cases[] = {
        {QVariant(qint64(0)), QVariant(qint64(2))},
        {QVariant(qint64(1)), QVariant(qint64(1))},
        {QVariant(qint64(2)), QVariant(qint64(2))},
        {QVariant(), QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        QTemporaryDir folder;
        {
            QVUserDefaults defaults(MigratedDomain, folder.path());
            defaults.setInteger(6, QStringLiteral("UserDefaultsVersion"));
            // In the last case this is an invalid variant, which has to leave the domain without
            // an entry; the check below then expects an invalid variant back.
            defaults.setObject(c.stored, QStringLiteral("SongPlaybackMode"));
        }
        QVUserDefaults defaults(MigratedDomain, folder.path());
        QVZRUserDefaults::registerDefaults(defaults, defaultLookup());
        // The persistent domain shows only what is stored, while integerForKey also sees
        // registered values. Both are needed to tell a stored 1 from the table's 1.
        EXPECT_EQ(defaults.persistentDomain().value(QStringLiteral("SongPlaybackMode")), c.after);
        // With nothing stored the table's 1 applies.
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("SongPlaybackMode")),
                  c.after.isValid() ? c.after.toLongLong() : 1);
    }
}

// BaseDark is replaced by Base, but for Dark the theme key disappears altogether. In both cases
// the appearance becomes 2, even over a stored 1, as the second case shows. The stored version is
// 6, so this too happens without any layout step.
TEST_F(UserDefaultsMigration, FormerDarkThemesBecomeTheDarkAppearanceAtEveryLaunch)
{
    const QVariant dark = QVariant(qint64(2));
    const struct
    {
        const char *name;
        QVariantMap stored;
        QVariantMap after;
    } cases[] = {
        {"base dark",
         {{QStringLiteral("Theme"), ThemePrefix + QStringLiteral("BaseDark")}},
         {{QStringLiteral("Theme"), ThemePrefix + QStringLiteral("Base")}, {QStringLiteral("ThemeAppearance"), dark}}},
        {"dark",
         {{QStringLiteral("Theme"), ThemePrefix + QStringLiteral("Dark")},
          {QStringLiteral("ThemeAppearance"), qint64(1)}},
         {{QStringLiteral("ThemeAppearance"), dark}}},
        // Another application's theme of that name is no former theme of ours.
        {"foreign dark",
         {{QStringLiteral("Theme"), QStringLiteral("org.example.Other.theme.Dark")}},
         {{QStringLiteral("Theme"), QStringLiteral("org.example.Other.theme.Dark")}}},
        // A theme that is no string is left alone.
        {"not a string", {{QStringLiteral("Theme"), qint64(3)}}, {{QStringLiteral("Theme"), qint64(3)}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        {
            QVUserDefaults defaults(MigratedDomain, folder.path());
            defaults.setInteger(6, QStringLiteral("UserDefaultsVersion"));
            for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
                defaults.setObject(*it, it.key());
        }
        QVUserDefaults defaults(MigratedDomain, folder.path());
        QVZRUserDefaults::registerDefaults(defaults, defaultLookup());
        QVariantMap expected = c.after;
        // Added here because every case ends with it; the cases then list only the theme's keys.
        expected.insert(QStringLiteral("UserDefaultsVersion"), qint64(6));
        EXPECT_EQ(QVUserDefaults::persistentDomainForName(MigratedDomain, folder.path()), expected);
    }
}

// Only the answer Missing removes the theme, and the appearance of 1 goes with it, so that the
// version alone is left. Installed and Unknown must leave all three values as they were: a look-up
// that cannot tell may not cost users their choice.
TEST_F(UserDefaultsMigration, DeletedThemeIsRemovedOnlyWhenTheLookupKnows)
{
    const QVariantMap stored = {{QStringLiteral("UserDefaultsVersion"), qint64(6)},
                                {QStringLiteral("Theme"), ThemePrefix + QStringLiteral("Gone")},
                                {QStringLiteral("ThemeAppearance"), qint64(1)}};
    const struct
    {
        const char *name;
        std::optional<QVZRThemeLookup::Answer> answer; // none: the default look-up
        bool kept;
    } cases[] = {
        {"missing", QVZRThemeLookup::Answer::Missing, false},
        {"installed", QVZRThemeLookup::Answer::Installed, true},
        {"cannot tell", QVZRThemeLookup::Answer::Unknown, true},
        {"default look-up", std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        {
            QVUserDefaults defaults(MigratedDomain, folder.path());
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                defaults.setObject(*it, it.key());
        }
        QVUserDefaults defaults(MigratedDomain, folder.path());
        // The default look-up keeps no record of its questions, so only the fixed one can be
        // checked for them.
        if (c.answer) {
            FixedThemeLookup themes(*c.answer);
            QVZRUserDefaults::registerDefaults(defaults, themes);
            // Asked exactly once and with the whole identifier, whatever the answer is.
            EXPECT_EQ(themes.asked, QStringList{ThemePrefix + QStringLiteral("Gone")});
        } else {
            QVZRUserDefaults::registerDefaults(defaults, defaultLookup());
        }
        const QVariantMap after = QVUserDefaults::persistentDomainForName(MigratedDomain, folder.path());
        EXPECT_EQ(after, c.kept ? stored : QVariantMap({{QStringLiteral("UserDefaultsVersion"), qint64(6)}}));
    }
}

TEST_F(UserDefaultsMigration, OnlyTheStoredThemeIsLookedAt)
{
    // A registered theme (the theme's own registration) is no choice of the
    // user's: even a look-up that knows no theme leaves the appearance alone.
    store({{QStringLiteral("UserDefaultsVersion"), qint64(6)}, {QStringLiteral("ThemeAppearance"), qint64(1)}});
    // The theme is registered before the table is, so a plain read of Theme would find it during
    // the migration. The look-up staying unasked shows that the migration goes by the persistent
    // domain.
    QVUserDefaults defaults(MigratedDomain, m_folder.path());
    defaults.registerDefaults({{QStringLiteral("Theme"), ThemePrefix + QStringLiteral("Default")}});
    FixedThemeLookup themes(QVZRThemeLookup::Answer::Missing);
    QVZRUserDefaults::registerDefaults(defaults, themes);
    EXPECT_TRUE(themes.asked.isEmpty());
    // The appearance is removed along with a missing theme, so its survival is the second sign
    // that the registered theme was not taken for a stored one.
    EXPECT_EQ(defaults.persistentDomain().value(QStringLiteral("ThemeAppearance")), QVariant(qint64(1)));
}

} // namespace zinnor
