/*
 * Checks how theme bundles are found, linked to a parent and read, by writing bundles into the
 * fixture's folders and looking the themes up by identifier. A value comes from the theme's own
 * properties or, failing that, from its parent chain, which ends in the base theme when that one
 * is there. Values are cached, so the tests change a file or the pixel ratio first, expect the old
 * answer, and expect the new one only after synchronize() or a notice from the window or screen.
 * Refused bundles give a null theme and a log line, so a log capture has to exist before the
 * look-up whose message it counts. The last test leaves the fixture and loads the themes that ship
 * with the application.
 */
#include "ThemeTestSupport.h"

#include "QVUserDefaults.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace zinnor {

using ThemeBundles = ThemeTestBase;

TEST_F(ThemeBundles, ThemeWithoutParentAnswersWithTheBaseValues)
{
    const auto theme = userTheme(QStringLiteral("Plain"), {{QStringLiteral("itemListIconSize"), 20}});
    ASSERT_TRUE(theme);
    // The properties name no parent, and the theme is then placed under the base theme by itself.
    ASSERT_TRUE(theme->parentTheme());
    EXPECT_TRUE(theme->parentTheme()->isBaseTheme());
    EXPECT_EQ(theme->numberForKey(QStringLiteral("itemListIconSize")), 20);
    // Compared with the base table and not with a fixed number, so the check holds when the table
    // is edited. It shows that a key the theme lacks comes from the parent.
    EXPECT_EQ(theme->numberForKey(QStringLiteral("itemListRowHeight")),
              QVZRTheme::baseThemeDictionary().value(QStringLiteral("itemListRowHeight")).toDouble());
    EXPECT_EQ(theme->origin(), QVZRTheme::UserOrigin);
}

// References are resolved from the theme that was asked, not from the one that defines the key.
// The base table's "@defaultTextColor" thus gives the child's red when the child is asked, which
// lets a theme recolour many keys by setting one.
TEST_F(ThemeBundles, ChildDefaultTextColorReachesEveryReferenceToIt)
{
    const auto theme
        = userTheme(QStringLiteral("Red"), {{QStringLiteral("defaultTextColor"), QStringLiteral("1 0 0")}});
    ASSERT_TRUE(theme);
    // Keys that only the base table defines, as "@defaultTextColor" and as
    // an expression over it.
    EXPECT_EQ(theme->colorForKey(QStringLiteral("itemListTitleTextColor")), QColor(Qt::red));
    const QColor dimmed = theme->colorForKey(QStringLiteral("itemListTitleDimmedTextColor")).color();
    // rgb() leaves the opacity out, so hue and alpha are checked apart. Alpha needs a tolerance
    // because QColor keeps 16 bits a channel: 0.5 is stored as 32768/65535, about 0.500008.
    EXPECT_EQ(dimmed.rgb(), QColor(Qt::red).rgb());
    EXPECT_NEAR(dimmed.alphaF(), 0.5, 1e-3);
    const auto base = QVZRTheme::baseTheme();
    // Asking the child must not leave its red behind in the base theme, which other themes share
    // as their parent.
    EXPECT_NE(base->colorForKey(QStringLiteral("itemListTitleTextColor")), QColor(Qt::red));
}

TEST_F(ThemeBundles, ResolutionVariantsFollowTheWindowsScreen)
{
    QList<QScreen *> screens = QGuiApplication::screens();
    // The test needs a platform that offers exactly two screens with different pixel ratios; the
    // check on the window's ratio further down depends on it.
    ASSERT_EQ(screens.size(), 2);
    // Sorted by ratio so that index 0 is the plain screen and index 1 the dense one, whatever
    // order the platform lists them in.
    std::sort(screens.begin(), screens.end(),
              [](QScreen *a, QScreen *b) { return a->devicePixelRatio() < b->devicePixelRatio(); });
    // "k@1x" applies at ratio 1 only. At a higher ratio there is no entry of its own here, so the
    // unmarked "k" answers.
    const auto theme
        = userTheme(QStringLiteral("Scales"),
                    {{QStringLiteral("k"), QStringLiteral("plain")}, {QStringLiteral("k@1x"), QStringLiteral("one")}});
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->stringForKey(QStringLiteral("k")), QStringLiteral("one")); // unbound counts as 1x
    QWindow window;
    window.setScreen(screens.at(0));
    // The window is bound once; the moves between screens below are picked up without binding it
    // again.
    theme->setWindow(&window);
    EXPECT_EQ(theme->stringForKey(QStringLiteral("k")), QStringLiteral("one"));
    window.setScreen(screens.at(1));
    ASSERT_GT(window.devicePixelRatio(), 1.0);
    EXPECT_EQ(theme->stringForKey(QStringLiteral("k")), QStringLiteral("plain"));
    // Going back shows that the value cached for the dense screen is not kept for the plain one.
    window.setScreen(screens.at(0));
    EXPECT_EQ(theme->stringForKey(QStringLiteral("k")), QStringLiteral("one"));
    // Unbound while the window still exists: being declared after the theme, the window is
    // destroyed before it.
    theme->setWindow(nullptr);
}

// A window that stays on its screen while the screen's scale changes: the
// theme hears of it through the screen's signals or the window's events and
// picks the other entries; notices that bring no new ratio leave the caches.
TEST_F(ThemeBundles, ResolutionVariantsFollowAScaleChangeOnTheSameScreen)
{
    const auto theme
        = userTheme(QStringLiteral("Rescaled"),
                    {{QStringLiteral("k"), QStringLiteral("plain")}, {QStringLiteral("k@1x"), QStringLiteral("one")}});
    ASSERT_TRUE(theme);
    QWindow window;
    window.setScreen(QGuiApplication::primaryScreen());
    qreal ratio = 1.0;
    // The source replaces the window's real ratio and captures the variable by reference, so the
    // test can change the ratio without any signal going out. That separates the change itself
    // from the notice of it.
    theme->setPixelRatioSource([&ratio](const QWindow &) { return ratio; });
    theme->setWindow(&window);
    ASSERT_EQ(theme->stringForKey(QStringLiteral("k")), QStringLiteral("one"));

    QScreen *screen = window.screen();
    // One entry for each way the theme can hear of a new scale. The signals are sent with the
    // screen's current values, so nothing about the screen changes and only the ratio from the
    // source can alter the answer.
    const std::pair<const char *, std::function<void()>> notices[] = {
        {"ScreenChangeInternal event",
         [&window] {
             QEvent event(QEvent::ScreenChangeInternal);
             QCoreApplication::sendEvent(&window, &event);
         }},
        {"logical DPI", [screen] { emit screen->logicalDotsPerInchChanged(screen->logicalDotsPerInch()); }},
        {"physical DPI", [screen] { emit screen->physicalDotsPerInchChanged(screen->physicalDotsPerInch()); }},
        {"geometry", [screen] { emit screen->geometryChanged(screen->geometry()); }},
    };
    for (const auto &[name, notify] : notices) {
        // Each notice is tried upwards and then back down. Ending at 1.0 leaves the next entry the
        // same starting point.
        for (const qreal next : {2.0, 1.0}) {
            ratio = next;
            const QString expected = next > 1 ? QStringLiteral("plain") : QStringLiteral("one");
            // The ratio has changed but nobody was told, so the old entry must still be answered:
            // with 2.0 set, "one" comes until notify() is called and "plain" after it. Without
            // this check the test would pass even if the notice did nothing.
            EXPECT_NE(theme->stringForKey(QStringLiteral("k")), expected) << name << " cached until told";
            notify();
            EXPECT_EQ(theme->stringForKey(QStringLiteral("k")), expected) << name << " at " << next;
        }
        // The same ratio again: nothing is read anew.
        const quint64 reads = QVZRTheme::dictionaryReadCount();
        // A notice often comes without a new ratio, as when only the geometry changes. Dropping
        // the caches each time would read the dictionaries again for nothing, and the read count
        // makes that visible.
        notify();
        EXPECT_EQ(theme->stringForKey(QStringLiteral("k")), QStringLiteral("one")) << name;
        EXPECT_EQ(QVZRTheme::dictionaryReadCount(), reads) << name;
    }
    // The parent chain follows too.
    ratio = 2.0;
    // The theme last heard of 1.0, so this event brings a real change, which has to pass up to the
    // parent without losing its values.
    QEvent event(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(&window, &event);
    EXPECT_EQ(theme->parentTheme()->objectForKey(QStringLiteral("defaultTextColor")),
              QVZRTheme::baseThemeDictionary().value(QStringLiteral("defaultTextColor")));
    theme->setWindow(nullptr);
    // The source would still answer 2.0 here, so "one" shows that it has no say once no window is
    // bound.
    EXPECT_EQ(theme->stringForKey(QStringLiteral("k")), QStringLiteral("one")); // unbound counts as 1x
}

TEST_F(ThemeBundles, OnlyWholeWordReferencesResolve)
{
    // A reference is an "@" followed by one word and nothing else. Anything beyond that is
    // returned as plain text, unchanged, with no attempt to resolve a part of it.
    const auto theme = userTheme(QStringLiteral("Words"),
                                 {{QStringLiteral("a"), QStringLiteral("A")},
                                  {QStringLiteral("spaced"), QStringLiteral("@a b")},
                                  {QStringLiteral("doubled"), QStringLiteral("@@a")},
                                  {QStringLiteral("whole"), QStringLiteral("@a")},
                                  {QStringLiteral("lineFeed"), QStringLiteral("@a\n")},
                                  {QStringLiteral("red"), QStringLiteral("#FF0000")},
                                  {QStringLiteral("redLineFeed"), QStringLiteral("@red\n")}});
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->stringForKey(QStringLiteral("spaced")), QStringLiteral("@a b"));
    EXPECT_EQ(theme->stringForKey(QStringLiteral("doubled")), QStringLiteral("@@a"));
    EXPECT_EQ(theme->stringForKey(QStringLiteral("whole")), QStringLiteral("A"));
    // A line feed after the name makes it text, not a reference.
    EXPECT_EQ(theme->stringForKey(QStringLiteral("lineFeed")), QStringLiteral("@a\n"));
    // colorWithString takes the text itself, not a key, so the same rule is checked on the path
    // that parses colours.
    EXPECT_FALSE(theme->colorWithString(QStringLiteral("@red\n")).isValid());
    EXPECT_EQ(theme->colorWithString(QStringLiteral("@red")), QColor(Qt::red));
}

// Three inputs decide: the stored theme, the stored appearance and the argument, which tells
// whether the surroundings are dark. With appearance 0 the argument counts; 1 and 2 override it.
TEST_F(ThemeBundles, DarkVariantIsPreferredUnderADarkAppearance)
{
    // The keys are spelled out here, so the test also pins the names under which the choice is
    // stored.
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    defaults.setString(QStringLiteral("test.T"), QStringLiteral("Theme"));
    defaults.setInteger(0, QStringLiteral("ThemeAppearance"));

    // Neither: the base theme.
    EXPECT_TRUE(QVZRTheme::preferredThemeForAppearance(true)->isBaseTheme());
    writeBundle(userThemesFolder(), QStringLiteral("T"), QStringLiteral("test.T"), QStringLiteral("T"), QVariantMap());
    // A dark variant is wanted but not installed, so the theme itself is used. Its bundle was
    // written after the previous call, so the look-up cannot rest on an earlier listing.
    EXPECT_EQ(QVZRTheme::preferredThemeForAppearance(true)->identifier(), QStringLiteral("test.T"));
    // The variant belongs to its theme by identifier alone: the stored identifier with ".dark"
    // added.
    writeBundle(userThemesFolder(), QStringLiteral("TDark"), QStringLiteral("test.T.dark"), QStringLiteral("T dark"),
                QVariantMap());
    const auto dark = QVZRTheme::preferredThemeForAppearance(true);
    EXPECT_EQ(dark->identifier(), QStringLiteral("test.T.dark"));
    EXPECT_TRUE(dark->isDark());
    EXPECT_EQ(QVZRTheme::preferredThemeForAppearance(false)->identifier(), QStringLiteral("test.T"));
    // Appearance 2 asks for dark even though the argument says light.
    defaults.setInteger(2, QStringLiteral("ThemeAppearance"));
    EXPECT_EQ(QVZRTheme::preferredThemeForAppearance(false)->identifier(), QStringLiteral("test.T.dark"));
    // Appearance 1 asks for light even though the argument says dark.
    defaults.setInteger(1, QStringLiteral("ThemeAppearance"));
    EXPECT_EQ(QVZRTheme::preferredThemeForAppearance(true)->identifier(), QStringLiteral("test.T"));
    // The defaults are shared with other tests, so a choice left here would carry over into them.
    defaults.removeObjectForKey(QStringLiteral("Theme"));
    defaults.removeObjectForKey(QStringLiteral("ThemeAppearance"));
}

TEST_F(ThemeBundles, BundleWithoutNameIsSkippedAndLoggedOnce)
{
    writeBundle(userThemesFolder(), QStringLiteral("Nameless"), QStringLiteral("test.Nameless"), QString(),
                QVariantMap());
    // A valid neighbour shows that one bad bundle does not spoil the listing for the rest.
    userTheme(QStringLiteral("Named"), {});
    QVTest::LogCapture log;
    // The bundle folder is listed three times, and the single expected line shows that a bad
    // bundle is reported once and not on each listing.
    for (int listing = 0; listing < 3; ++listing) {
        QStringList identifiers;
        for (const auto &theme : QVZRTheme::compatibleThemes())
            identifiers.append(theme->identifier());
        EXPECT_TRUE(identifiers.contains(QStringLiteral("test.Named")));
        EXPECT_FALSE(identifiers.contains(QStringLiteral("test.Nameless")));
    }
    EXPECT_EQ(
        logLinesContaining(log, QStringLiteral("Unable to load theme (CFBundleIdentifier or CFBundleName missing)")), 1)
        << log.messages().join(u'\n').toStdString();
}

TEST_F(ThemeBundles, MinimumSystemVersionLimitsTheCompatibleThemes)
{
    // No system reaches version 999, so the theme is listed among all themes but not among the
    // compatible ones.
    writeBundle(userThemesFolder(), QStringLiteral("Future"), QStringLiteral("test.Future"), QStringLiteral("Future"),
                QVariantMap(), {{QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("999.0.0")}});
    // A version that can't be read sets no limit: "soon" keeps the theme usable instead of hiding
    // it.
    writeBundle(userThemesFolder(), QStringLiteral("Garbled"), QStringLiteral("test.Garbled"),
                QStringLiteral("Garbled"), QVariantMap(),
                {{QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("soon")}});
    auto identifiers = [](const QList<std::shared_ptr<QVZRTheme>> &themes) {
        QStringList list;
        for (const auto &theme : themes)
            list.append(theme->identifier());
        return list;
    };
    EXPECT_TRUE(identifiers(QVZRTheme::allThemes()).contains(QStringLiteral("test.Future")));
    EXPECT_FALSE(identifiers(QVZRTheme::compatibleThemes()).contains(QStringLiteral("test.Future")));
    EXPECT_TRUE(identifiers(QVZRTheme::compatibleThemes()).contains(QStringLiteral("test.Garbled")));
}

TEST_F(ThemeBundles, ApplicationCopyWinsOverAUserCopyOfOneIdentifier)
{
    // The two copies share an identifier and differ in name, so the name tells which one was
    // loaded. The user's copy is written first and the application's still wins, so the folder
    // decides and not which copy is newer or older by chance.
    writeBundle(userThemesFolder(), QStringLiteral("Twin"), QStringLiteral("test.Twin"), QStringLiteral("User twin"),
                QVariantMap());
    writeBundle(appThemesFolder(), QStringLiteral("Twin"), QStringLiteral("test.Twin"), QStringLiteral("App twin"),
                QVariantMap());
    const auto theme = QVZRTheme::themeWithIdentifier(QStringLiteral("test.Twin"));
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->localizedName(), QStringLiteral("App twin"));
    EXPECT_EQ(theme->origin(), QVZRTheme::ApplicationOrigin);
}

TEST_F(ThemeBundles, MissingPropertiesAndParentsRefuseTheTheme)
{
    QVTest::LogCapture log;
    // nullopt means that no properties file is written, unlike an empty map, which gives a valid
    // theme without values of its own.
    writeBundle(userThemesFolder(), QStringLiteral("NoProps"), QStringLiteral("test.NoProps"),
                QStringLiteral("NoProps"), std::nullopt);
    EXPECT_FALSE(QVZRTheme::themeWithIdentifier(QStringLiteral("test.NoProps")));
    // A parent that is named but not found refuses the theme. It is not put under the base theme,
    // as a theme that names no parent would be.
    EXPECT_FALSE(userTheme(QStringLiteral("Orphan"), {{QStringLiteral("parent"), QStringLiteral("test.Nowhere")}}));
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("Properties.plist file not found in")), 1);
    EXPECT_EQ(logLinesContaining(
                  log, QStringLiteral("Unable to load theme: parent theme for identifier missing: test.Nowhere")),
              1);
}

// Loading a theme loads its parent first, so LoopA needs LoopB, which needs LoopA again. Without a
// check on the identifiers already in the chain, this would recurse until the stack runs out.
TEST_F(ThemeBundles, ParentLoopRefusesTheThemeInsteadOfRecursing)
{
    QVTest::LogCapture log;
    writeBundle(userThemesFolder(), QStringLiteral("LoopA"), QStringLiteral("test.LoopA"), QStringLiteral("LoopA"),
                QVariantMap{{QStringLiteral("parent"), QStringLiteral("test.LoopB")}});
    writeBundle(userThemesFolder(), QStringLiteral("LoopB"), QStringLiteral("test.LoopB"), QStringLiteral("LoopB"),
                QVariantMap{{QStringLiteral("parent"), QStringLiteral("test.LoopA")}});
    writeBundle(userThemesFolder(), QStringLiteral("Self"), QStringLiteral("test.Self"), QStringLiteral("Self"),
                QVariantMap{{QStringLiteral("parent"), QStringLiteral("test.Self")}});
    EXPECT_FALSE(QVZRTheme::themeWithIdentifier(QStringLiteral("test.LoopA")));
    EXPECT_FALSE(QVZRTheme::themeWithIdentifier(QStringLiteral("test.Self")));
    // One line for each of the two look-ups: the loop over two themes and the theme that is its
    // own parent.
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("parent theme chain returns to identifier")), 2)
        << log.messages().join(u'\n').toStdString();
}

TEST_F(ThemeBundles, OverlongParentChainIsRefused)
{
    // Eight themes more than the limit. Each one names the next as its parent, and the last names
    // none.
    const int length = QVZRTheme::maximumParentChainLength + 8;
    for (int i = 0; i < length; ++i) {
        QVariantMap properties;
        if (i + 1 < length)
            properties.insert(QStringLiteral("parent"), QStringLiteral("test.Chain%1").arg(i + 1));
        writeBundle(userThemesFolder(), QStringLiteral("Chain%1").arg(i), QStringLiteral("test.Chain%1").arg(i),
                    QStringLiteral("Chain%1").arg(i), properties);
    }
    QVTest::LogCapture log;
    // Every identifier in this chain is different, so the check for loops cannot stop it; only the
    // limit on the length does.
    EXPECT_FALSE(QVZRTheme::themeWithIdentifier(QStringLiteral("test.Chain0")));
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("parent theme chain too long")), 1);
    // A chain within the limit loads.
    EXPECT_TRUE(QVZRTheme::themeWithIdentifier(QStringLiteral("test.Chain%1").arg(length - 8)));
}

TEST_F(ThemeBundles, LookupsAreCachedUntilSynchronize)
{
    const auto theme
        = userTheme(QStringLiteral("Cached"), {{QStringLiteral("size"), QStringLiteral("@windowMinimumWidth * 2")}});
    ASSERT_TRUE(theme);
    // The operand comes from the base table, 400, so the result is 400 * 2 = 800. This first
    // look-up also fills the cache before the count is taken.
    EXPECT_EQ(theme->numberForKey(QStringLiteral("size")), 800);
    const quint64 reads = QVZRTheme::dictionaryReadCount();
    // All ten rounds must be answered from what is already held. The operand was resolved along
    // with "size", and here it is read as text.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(theme->numberForKey(QStringLiteral("size")), 800);
        EXPECT_EQ(theme->stringForKey(QStringLiteral("windowMinimumWidth")), QStringLiteral("400"));
    }
    EXPECT_EQ(QVZRTheme::dictionaryReadCount(), reads);

    ASSERT_TRUE(QVPropertyList::writeFile(theme->bundlePath() + QStringLiteral("/Contents/Resources/Properties.plist"),
                                          QVariantMap{{QStringLiteral("size"), 7}}, QVPropertyList::Format::XML));
    // The file already says 7, but the cached 800 stands until synchronize() is called, so a theme
    // does not change halfway through its use.
    EXPECT_EQ(theme->numberForKey(QStringLiteral("size")), 800);
    theme->synchronize();
    EXPECT_EQ(theme->numberForKey(QStringLiteral("size")), 7);
}

// A dictionary that no longer reads keeps the one read before; one that
// reads again replaces it.
TEST_F(ThemeBundles, SynchronizeKeepsTheDictionaryWhenARereadFails)
{
    const auto theme = userTheme(QStringLiteral("Rereads"), {{QStringLiteral("size"), 5}});
    ASSERT_TRUE(theme);
    const QString properties = theme->bundlePath() + QStringLiteral("/Contents/Resources/Properties.plist");
    // Three different ways to fail: content that does not parse, a valid property list whose root
    // is an array and not a dictionary, and no file at all.
    const std::pair<const char *, std::function<bool()>> failures[] = {
        {"garbage", [&] { return QVTest::writeFile(properties, "this is no property list"); }},
        {"no dictionary",
         [&] {
             return QVPropertyList::writeFile(properties, QVariantList{1, 2}, QVPropertyList::Format::XML);
         }},
        {"removed", [&] { return QFile::remove(properties); }},
    };
    // The failures follow one another on the same theme, so the value 5 has to survive all three
    // and not just the first.
    for (const auto &[name, spoil] : failures) {
        ASSERT_TRUE(spoil()) << name;
        theme->synchronize();
        EXPECT_EQ(theme->numberForKey(QStringLiteral("size")), 5) << name;
        // The inherited value is checked too, as a failed reread must not cost the theme its link
        // to the parent.
        EXPECT_EQ(theme->stringForKey(QStringLiteral("windowMinimumWidth")), QStringLiteral("400")) << name;
    }
    // The last failure removed the file, so this writes it anew. The failures must not have made
    // the theme give up on reading it.
    ASSERT_TRUE(
        QVPropertyList::writeFile(properties, QVariantMap{{QStringLiteral("size"), 7}}, QVPropertyList::Format::XML));
    theme->synchronize();
    EXPECT_EQ(theme->numberForKey(QStringLiteral("size")), 7);
}

// Ways to put something that is no regular file at a path, by name.
static std::vector<std::pair<const char *, std::function<bool(const QString &)>>> specialFiles()
{
    // Each maker returns whether it succeeded, so a test can stop before it checks a file that was
    // never put there. In QFile::link the target comes first and the name of the new link second.
    return {
        {"FIFO", [](const QString &path) { return QVTest::makeFifo(path); }},
        {"link to /dev/zero", [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
    };
}

// A properties file that is no regular file (a FIFO blocks a blind read
// forever, a link to /dev/zero fills memory) refuses the theme at once with
// the reason, and a later look-up still answers.
TEST_F(ThemeBundles, PropertiesThatAreNoRegularFileRefuseTheThemeWithoutReadingThem)
{
    const auto specials = specialFiles();
    int n = 0;
    for (const auto &[name, make] : specials) {
        SCOPED_TRACE(name);
        // A fresh identifier for each kind, so the second look-up cannot be answered by anything
        // kept from the first.
        const QString identifier = QStringLiteral("test.Special%1").arg(++n);
        // Written without properties, which leaves the name free for the special file.
        const QString bundle = writeBundle(userThemesFolder(), QStringLiteral("Special"), identifier,
                                           QStringLiteral("Special"), std::nullopt);
        const QString properties = bundle + QStringLiteral("/Contents/Resources/Properties.plist");
        ASSERT_TRUE(make(properties));
        QVTest::LogCapture log;
        std::shared_ptr<QVZRTheme> theme;
        // The look-up runs inside the callback and hands its result out through the captured
        // variable.
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(
            properties, [&] { theme = QVZRTheme::themeWithIdentifier(identifier); }, 30000));
        EXPECT_FALSE(theme);
        // Exactly one line with the full path, and one with the reason. Both are counted by a part
        // of their text, so a single line may satisfy both.
        EXPECT_EQ(logLinesContaining(log, QStringLiteral("Error loading data from %1").arg(properties)), 1)
            << log.messages().join(u'\n').toStdString();
        EXPECT_EQ(logLinesContaining(log, QStringLiteral("not a regular file")), 1);
    }
}

// Image resources are read the same way: a FIFO or a device under an image's
// name is no image, and the look-up goes on as for a missing one.
TEST_F(ThemeBundles, ImagesThatAreNoRegularFileAreNotRead)
{
    const auto specials = specialFiles();
    int n = 0;
    for (const auto &[name, make] : specials) {
        SCOPED_TRACE(name);
        const QString identifier = QStringLiteral("test.SpecialImage%1").arg(++n);
        // The property names the image without an extension; the file beside it is Picture.png, so
        // the look-up adds the ending.
        const QString bundle = writeBundle(userThemesFolder(), QStringLiteral("SpecialImage"), identifier,
                                           QStringLiteral("SpecialImage"),
                                           QVariantMap{{QStringLiteral("picture"), QStringLiteral("Picture")}});
        const QString image = bundle + QStringLiteral("/Contents/Resources/Picture.png");
        ASSERT_TRUE(make(image));
        const auto theme = QVZRTheme::themeWithIdentifier(identifier);
        // The properties file is a regular one here, so the theme loads and only its image is
        // affected.
        ASSERT_TRUE(theme);
        QVImage found;
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(
            image, [&] { found = theme->imageForKey(QStringLiteral("picture")); }, 30000));
        EXPECT_TRUE(found.isNull());
    }
}

TEST_F(ThemeBundles, MissingBaseBundleLeavesThemesWithoutParent)
{
    // Removed before the first look-up, so no theme has yet been linked to the base theme.
    QDir(m_basePath).removeRecursively();
    QVTest::LogCapture log;
    EXPECT_FALSE(QVZRTheme::baseTheme());
    const auto theme = userTheme(QStringLiteral("Alone"), {{QStringLiteral("x"), 1}});
    // Unlike a parent that is named and missing, a missing base theme does not refuse the theme.
    // It loads without a parent, and keys it lacks give 0.
    ASSERT_TRUE(theme);
    EXPECT_FALSE(theme->parentTheme());
    EXPECT_EQ(theme->numberForKey(QStringLiteral("x")), 1);
    EXPECT_EQ(theme->numberForKey(QStringLiteral("itemListRowHeight")), 0);
    // At least one line and not exactly one, because the base theme is looked for more than once
    // here.
    EXPECT_GE(logLinesContaining(log, QStringLiteral("Error: Base theme not found")), 1);
    // An identifier without a bundle gives null, even when there is no base theme to turn to.
    EXPECT_EQ(QVZRTheme::themeWithIdentifier(QStringLiteral("test.Gone"), false), nullptr);
}

TEST(ShippedThemes, DefaultThemeLoadsOverTheBaseTheme)
{
    // This test does not use the fixture, so no resource bundle may remain set that would lead the
    // look-up to fixture folders.
    QVBundle::setResourceBundle(nullptr);
    const auto theme = QVZRTheme::themeWithIdentifier(QVZRTheme::defaultThemeIdentifier(), false);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->identifier(), QStringLiteral("org.zinnor.Zinnor.theme.Default"));
    EXPECT_EQ(theme->origin(), QVZRTheme::DefaultOrigin);
    ASSERT_TRUE(theme->parentTheme());
    EXPECT_TRUE(theme->parentTheme()->isBaseTheme());
    EXPECT_EQ(theme->parentTheme()->origin(), QVZRTheme::ApplicationOrigin);
    EXPECT_GT(theme->numberForKey(QStringLiteral("itemListRowHeight")), 0);
    // Title size 15 times 1.4 gives 21. The tolerance is needed because 1.4 has no exact binary
    // form.
    EXPECT_NEAR(theme->numberForKey(QStringLiteral("itemListTitleIncreasedFontSize")), 15 * 1.4, 1e-9);
}

} // namespace zinnor
