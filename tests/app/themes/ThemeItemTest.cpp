// Theme items and their appearance items: choosing a theme and its variant
// through the user defaults, which row shows the "selected" icon, their
// information items and the merge of a rescan. Themes are fixture bundles.
#include "QVUserDefaults.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRRegisteredObjects.h"
#include "QVZRThemeAppearanceItem.h"
#include "QVZRThemeItem.h"
#include "ThemeTestSupport.h"

#include <QDir>

namespace zinnor {

namespace {

// Each test starts from a selection that matches none of the themes it creates, so an item reads
// as selected only once the test itself has chosen it. The two defaults keys are shared state that
// outlives a single test, which is why they are both written at the start and removed at the end.
class ThemeItemTest : public ThemeTestBase
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and, in TearDown, goes down last, so the defaults are
        // written and removed while its state is in place.
        ThemeTestBase::SetUp();
        QVZRItemFactories::install();
        m_parent = QVZRItem::create<QVZRItem>(nullptr, QStringLiteral("themes"));
        // The fixtures use identifiers of the form "test.Name", so this one matches none of them.
        // Appearance 0 is the automatic one, so an automatic row is kept from being selected by
        // the theme alone.
        defaults().setString(QStringLiteral("other.theme"), QVZRTheme::themeDefaultsKey());
        defaults().setInteger(0, QVZRTheme::themeAppearanceDefaultsKey());
    }
    void TearDown() override
    {
        defaults().removeObjectForKey(QVZRTheme::themeDefaultsKey());
        defaults().removeObjectForKey(QVZRTheme::themeAppearanceDefaultsKey());
        ThemeTestBase::TearDown();
    }
    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }

    // The dark flag is handed in by the test and not worked out from an installed dark bundle, so
    // one theme can be tried both with and without a dark variant.
    std::shared_ptr<QVZRThemeItem> item(const std::shared_ptr<QVZRTheme> &theme, bool dark)
    {
        return QVZRThemeItem::themeItem(m_parent, theme, dark);
    }

    // Parent given to the theme and appearance items alike. Appearance items made as children of a
    // theme item report this object as their parent too, not the theme item.
    std::shared_ptr<QVZRItem> m_parent;
};

TEST_F(ThemeItemTest, OpeningSelectsTheThemeAndReloadsTheList)
{
    const auto theme = userTheme(QStringLiteral("Ocean"), {});
    ASSERT_TRUE(theme);
    const auto themeItem = item(theme, false);
    EXPECT_EQ(themeItem->resourceLocator(), QStringLiteral("test.Ocean"));
    EXPECT_EQ(themeItem->originalName(), QStringLiteral("Ocean"));
    EXPECT_EQ(themeItem->openActionName(), QStringLiteral("Select"));
    EXPECT_EQ(themeItem->categoryName(), QStringLiteral("Theme"));
    EXPECT_FALSE(themeItem->isSelectedTheme());
    EXPECT_EQ(themeItem->iconName(false), QStringLiteral("ThemeTemplate"));

    // The response asks the caller to reload its list, so nothing is put into the list passed in.
    QVZRItemList items;
    EXPECT_EQ(themeItem->openInDisplayContext(nullptr, nullptr, 0, &items), QVZRActionResponseReloadList);
    EXPECT_TRUE(items.isEmpty());
    EXPECT_EQ(defaults().stringForKey(QVZRTheme::themeDefaultsKey()), QStringLiteral("test.Ocean"));
    // Opening the theme row writes the identifier only; the appearance stays at the 0 from SetUp.
    EXPECT_EQ(defaults().integerForKey(QVZRTheme::themeAppearanceDefaultsKey()), 0);
    EXPECT_TRUE(themeItem->isSelectedTheme());
    // It is the same item that answered "ThemeTemplate" before it was opened. The icon name
    // therefore has to follow the defaults at the time of the call and must not be fixed when the
    // item is made.
    EXPECT_EQ(themeItem->iconName(false), QStringLiteral("ThemeSelectedTemplate"));
    EXPECT_EQ(themeItem->iconName(true), QStringLiteral("ThemeSelectedHTemplate"));
}

TEST_F(ThemeItemTest, OnlyThemesWithADarkVariantListAppearances)
{
    // One theme object serves both items below, so the flag alone accounts for the difference in
    // children.
    const auto theme = userTheme(QStringLiteral("Night"), {});
    const auto plain = item(theme, false);
    EXPECT_FALSE(plain->hasChildrenForDisplayContext(nullptr, 0));

    const auto darkCapable = item(theme, true);
    ASSERT_TRUE(darkCapable->hasChildrenForDisplayContext(nullptr, 0));
    std::shared_ptr<QVZRItem> preferred;
    const QVZRItemList children = darkCapable->children(0, &preferred);
    EXPECT_FALSE(preferred);
    ASSERT_EQ(children.size(), 3);
    const QStringList names{QStringLiteral("Automatic"), QStringLiteral("Light"), QStringLiteral("Dark")};
    // The row's index is also the value stored in the defaults: row 2 is "Dark" and carries 2,
    // which is what opening it writes. Reordering the rows without their values would make a row
    // select another variant than the one it names.
    for (int i = 0; i < 3; ++i) {
        const auto appearance = std::dynamic_pointer_cast<QVZRThemeAppearanceItem>(children[i]);
        ASSERT_TRUE(appearance);
        EXPECT_EQ(appearance->appearance(), quint64(i));
        EXPECT_EQ(appearance->originalName(), names[i]);
        EXPECT_EQ(appearance->theme(), theme);
        EXPECT_EQ(appearance->parentObject(), m_parent);
        EXPECT_EQ(appearance->resourceLocator(), QStringLiteral("test.Night"));
        // An appearance row is a leaf. If it claimed dark support or children, the same three rows
        // could be opened again beneath it.
        EXPECT_FALSE(appearance->supportsDarkMode());
        EXPECT_FALSE(appearance->hasChildrenForDisplayContext(nullptr, 0));
    }
}

TEST_F(ThemeItemTest, OpeningAnAppearanceWritesItThenTheTheme)
{
    const auto theme = userTheme(QStringLiteral("Dusk"), {});
    const auto dark = QVZRThemeAppearanceItem::appearanceItem(m_parent, theme, QVZRThemeAppearanceDark);
    // Records the order of the writes. Both values differ from those of SetUp (0 becomes 2,
    // "other.theme" becomes "test.Dusk"), so both are real changes.
    QStringList changes;
    // Bounds the connection: Qt disconnects when this object is destroyed, and being declared
    // after the list, it goes before the list the lambda appends to.
    QObject context;
    QObject::connect(&defaults(), &QVUserDefaults::valueChanged, &context, [&changes](const QString &key) {
        if (key == QVZRTheme::themeDefaultsKey() || key == QVZRTheme::themeAppearanceDefaultsKey())
            changes.append(key);
    });
    EXPECT_EQ(dark->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseReloadList);
    // The appearance has to be written first. A listener that picks the theme when the theme key
    // changes then already finds the new appearance; the other way round it would pick a variant
    // by the old one.
    EXPECT_EQ(changes, (QStringList{QVZRTheme::themeAppearanceDefaultsKey(), QVZRTheme::themeDefaultsKey()}));
    EXPECT_EQ(defaults().integerForKey(QVZRTheme::themeAppearanceDefaultsKey()), 2);
    EXPECT_EQ(defaults().stringForKey(QVZRTheme::themeDefaultsKey()), QStringLiteral("test.Dusk"));
    EXPECT_TRUE(dark->isSelectedTheme());
    EXPECT_EQ(dark->iconName(false), QStringLiteral("ThemeSelectedTemplate"));
    // Only the row of the chosen appearance is selected.
    for (quint64 other : {QVZRThemeAppearanceAutomatic, QVZRThemeAppearanceLight})
        EXPECT_FALSE(QVZRThemeAppearanceItem::appearanceItem(m_parent, theme, other)->isSelectedTheme());
}

TEST_F(ThemeItemTest, SelectionNeedsTheAppearanceAndTheThemeToMatch)
{
    const auto theme = userTheme(QStringLiteral("Forest"), {});
    const auto themeItem = item(theme, true);
    const auto automatic = QVZRThemeAppearanceItem::appearanceItem(m_parent, theme, QVZRThemeAppearanceAutomatic);
    struct Case
    {
        const char *theme;
        qint64 appearance;
        bool themeSelected;
        bool automaticSelected;
    };
    // The first case matches in full. With -1 or 1 the theme row stays selected, since it looks at
    // the identifier alone, but the automatic row does not, so -1 is not taken for automatic. In
    // the last case the appearance 0 matches and the theme doesn't, and neither row is selected.
    for (const Case &c : {Case{"test.Forest", 0, true, true}, Case{"test.Forest", -1, true, false},
                          Case{"test.Forest", 1, true, false}, Case{"other.theme", 0, false, false}}) {
        defaults().setString(QString::fromLatin1(c.theme), QVZRTheme::themeDefaultsKey());
        defaults().setInteger(c.appearance, QVZRTheme::themeAppearanceDefaultsKey());
        EXPECT_EQ(themeItem->isSelectedTheme(), c.themeSelected) << c.theme << " " << c.appearance;
        EXPECT_EQ(automatic->isSelectedTheme(), c.automaticSelected) << c.theme << " " << c.appearance;
    }
}

TEST_F(ThemeItemTest, AnUnknownAppearanceHasAnEmptyName)
{
    const auto theme = userTheme(QStringLiteral("Odd"), {});
    // Known appearances run from 0 to 2, and an item can still be made for a value outside them.
    const auto odd = QVZRThemeAppearanceItem::appearanceItem(m_parent, theme, 7);
    EXPECT_TRUE(odd->originalName().isEmpty());
    // QString tells a null string from an empty one; the name must be the empty kind, so code that
    // checks isNull() still sees a name.
    EXPECT_FALSE(odd->originalName().isNull());
}

TEST_F(ThemeItemTest, UserThemesShowTheirPathAndProperties)
{
    const auto theme = userTheme(QStringLiteral("Sand"), {{QStringLiteral("windowCornerRadius"), 3}});
    ASSERT_EQ(theme->origin(), QVZRTheme::UserOrigin);
    const auto themeItem = item(theme, false);
    EXPECT_EQ(themeItem->URL(), QUrl::fromLocalFile(theme->bundlePath()));
    EXPECT_EQ(themeItem->path(), theme->bundlePath());
    // Order counts here: the bundle's path comes first, as text, then the properties file inside
    // the bundle.
    const QVZRItemList info = themeItem->additionalInfoItems();
    ASSERT_EQ(info.size(), 2);
    const auto pathItem = std::dynamic_pointer_cast<QVZRInfoItem>(info[0]);
    ASSERT_TRUE(pathItem);
    EXPECT_EQ(pathItem->string(), theme->bundlePath());
    EXPECT_EQ(info[1]->path(), QDir(theme->bundlePath()).filePath(QStringLiteral("Contents/Resources/Properties.plist")));
}

TEST_F(ThemeItemTest, ThemesOfTheApplicationHaveNoPathOrInfo)
{
    writeBundle(appThemesFolder(), QStringLiteral("Shipped"), QStringLiteral("test.Shipped"), QStringLiteral("Shipped"),
                QVariantMap{});
    const auto shipped = QVZRTheme::themeWithIdentifier(QStringLiteral("test.Shipped"));
    ASSERT_TRUE(shipped);
    ASSERT_EQ(shipped->origin(), QVZRTheme::ApplicationOrigin);
    const auto base = QVZRTheme::baseTheme();
    ASSERT_TRUE(base);
    // The base theme has a bundle too, but like the shipped one it lies outside the user's folder,
    // so neither offers a location to show.
    for (const auto &theme : {shipped, base}) {
        const auto themeItem = item(theme, false);
        EXPECT_TRUE(themeItem->URL().isEmpty()) << theme->identifier().toStdString();
        EXPECT_TRUE(themeItem->path().isEmpty());
        EXPECT_TRUE(themeItem->additionalInfoItems().isEmpty());
    }
}

TEST_F(ThemeItemTest, TheDescriptionIsTheSubtitle)
{
    writeBundle(userThemesFolder(), QStringLiteral("Told"), QStringLiteral("test.Told"), QStringLiteral("Told"),
                QVariantMap{}, {{QStringLiteral("ZRThemeDescription"), QStringLiteral("Calm blues")}});
    const auto theme = QVZRTheme::themeWithIdentifier(QStringLiteral("test.Told"));
    ASSERT_TRUE(theme);
    EXPECT_EQ(item(theme, false)->subtitleForDisplayContext(nullptr), QStringLiteral("Calm blues"));
    // The f suffix matters: 0.866 has no exact binary form, so a double literal would differ from
    // the value rounded to float.
    EXPECT_EQ(item(theme, false)->baseRatingAdjustment(), 0.866f);
    EXPECT_EQ(QVZRThemeAppearanceItem::appearanceItem(m_parent, theme, 1)->subtitleForDisplayContext(nullptr),
              QStringLiteral("Calm blues"));
}

TEST_F(ThemeItemTest, ARescanKeepsAnEqualThemeAndReplacesAnother)
{
    const QString path = writeBundle(userThemesFolder(), QStringLiteral("Stone"), QStringLiteral("test.Stone"),
                                     QStringLiteral("Stone"), QVariantMap{});
    const auto theme = QVZRTheme::themeWithIdentifier(QStringLiteral("test.Stone"));
    ASSERT_TRUE(theme);
    const auto existing = QVZRThemeItem::themeItem(m_parent, theme, false);
    QVZRRegisteredObjects registered;

    // The same bundle read again: an equal theme, another object.
    const auto equal = QVZRTheme::themeWithIdentifier(theme->identifier());
    // This compares the shared pointers, that is, object identity; the check on *changed further
    // down compares the contents.
    ASSERT_NE(equal, theme);
    // The incoming item carries the dark flag set, the existing one does not. The merge takes over
    // the flag but keeps the old theme object, along with whatever look-ups that object has
    // cached.
    existing->mergeWithItem(QVZRThemeItem::themeItem(m_parent, equal, true), registered);
    EXPECT_EQ(existing->theme(), theme);
    EXPECT_TRUE(existing->supportsDarkMode());

    // A changed theme replaces it, and the search characters are made again.
    ASSERT_TRUE(QVPropertyList::writeFile(path + QStringLiteral("/Contents/Info.plist"),
                                          QVariantMap{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("test.Stone")},
                                                      {QStringLiteral("CFBundleName"), QStringLiteral("Pebble")}},
                                          QVPropertyList::Format::XML));
    // Only the name differs now, "Pebble" for "Stone". The identifier stayed the same, so the
    // look-up still finds this bundle, and the name alone makes the themes unequal.
    const auto changed = QVZRTheme::themeWithIdentifier(theme->identifier());
    ASSERT_TRUE(changed);
    ASSERT_FALSE(*changed == *theme);
    existing->mergeWithItem(QVZRThemeItem::themeItem(m_parent, changed, false), registered);
    EXPECT_EQ(existing->theme(), changed);
    // The flag is copied in both directions: set by the first merge, it is cleared again by this
    // one.
    EXPECT_FALSE(existing->supportsDarkMode());
}

} // namespace

} // namespace zinnor
