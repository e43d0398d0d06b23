/*
 * Checks what a theme answers for its attributes: colours, fonts, sizes, shadows, gradients and
 * images. The fixture's tests read the base theme or a small user theme that overrides a few keys
 * and takes the rest from the base. The display scale is a hidden input: a theme bound to no
 * window answers for scale 1, and binding it to a window on a denser screen changes some values.
 * The tests of shipped images and of a window without a theme go without the fixture.
 */
#include "ThemeTestSupport.h"

#include "QVZRWindowTheme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zinnor {

namespace {

using ThemeAttributes = ThemeTestBase;

// The colour of a "r g b" text.
QColor rgb(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Lets each channel be off by one step of 8 bits, about 0.0039, so that a colour rounded to 8 bits
// on its way still matches. The text in what goes into the failure message, as one test compares
// many colours.
void expectColorNear(const QColor &actual, const QColor &expected, const char *what)
{
    constexpr double tolerance = 1.0 / 255;
    EXPECT_NEAR(actual.redF(), expected.redF(), tolerance) << what;
    EXPECT_NEAR(actual.greenF(), expected.greenF(), tolerance) << what;
    EXPECT_NEAR(actual.blueF(), expected.blueF(), tolerance) << what;
    EXPECT_NEAR(actual.alphaF(), expected.alphaF(), tolerance) << what;
}

// The screen of pixel ratio 2 of the test application's two screens.
QScreen *retinaScreen()
{
    // Answers null when no screen has a ratio above 1, so a caller must check the result first.
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() > 1.0)
            return screen;
    return nullptr;
}

} // namespace

TEST(BaseThemeDictionary, HoldsEveryAttributeOnceWithItsNumberType)
{
    const QVariantMap &dictionary = QVZRTheme::baseThemeDictionary();
    // The count is exact: adding or removing an attribute in the base dictionary means changing it
    // here too.
    EXPECT_EQ(dictionary.size(), 193);
    // Two calls must answer the same object, not equal copies, which is why addresses are
    // compared.
    EXPECT_EQ(&dictionary, &QVZRTheme::baseThemeDictionary());
    // Whole numbers can differ in type: windowMinimumWidth is held as a 64-bit integer, while
    // itemListRowHeight, which is 40, is held as a double.
    for (const char *key : {"windowBackgroundMaterial", "windowShadowStyle", "windowMinimumWidth", "windowDefaultWidth",
                            "windowInnerShadowRepeat"})
        EXPECT_EQ(dictionary.value(QLatin1String(key)).typeId(), QMetaType::LongLong) << key;
    for (const char *key : {"itemListRowHeight", "windowCornerRadius", "inputAreaHeight", "clearShadowBlurRadius"})
        EXPECT_EQ(dictionary.value(QLatin1String(key)).typeId(), QMetaType::Double) << key;
    EXPECT_EQ(dictionary.value(QStringLiteral("windowHasInnerShadow")).typeId(), QMetaType::Bool);
    EXPECT_EQ(dictionary.value(QStringLiteral("itemListGridLineGradient")).toMap().size(), 4);
}

TEST_F(ThemeAttributes, BaseThemeAtScaleOneUsesTheOneTimesValues)
{
    const auto base = QVZRTheme::baseTheme();
    ASSERT_TRUE(base);
    // Unbound, a theme reads the values of displays of scale 1.
    expectColorNear(base->inputAreaTextColor().color(), rgb(0.19, 0.22, 0.25), "inputAreaTextColor");
    expectColorNear(base->colorForKey(QStringLiteral("defaultTextColor")).color(), rgb(0.19, 0.22, 0.25),
                    "defaultTextColor");
    // These lines vanish at scale 1; the scale 2 test reads 0.5 from the same two accessors.
    EXPECT_DOUBLE_EQ(base->itemListGridLineShadowHeight(), 0.0);
    EXPECT_DOUBLE_EQ(base->itemListSeparatorLowerLineThickness(), 0.0);
    // For the 16 pixel title font, 22.4 is 16 * 1.4 and 14.4 is 16 * 0.9. Such products are not
    // exact in binary, hence the small tolerance.
    EXPECT_NEAR(base->itemListTitleIncreasedFontSize(), 22.4, 1e-9);
    EXPECT_NEAR(base->itemListTitleDecreasedFontSize(), 14.4, 1e-9);
    EXPECT_DOUBLE_EQ(base->inputAreaAbbreviationInputProgressIndicationRadius(), 1.0);
    // The selected title and subtitle take a demi-bold face at scale 1.
    EXPECT_EQ(base->itemListSelectedTitleFont().weight(), base->textInputFont().weight());
    EXPECT_EQ(base->itemListSelectedSubtitleFont().weight(), base->textInputFont().weight());
    EXPECT_NE(base->itemListSelectedTitleFont().weight(), base->itemListTitleFont().weight());
    const QVShadow selected = base->itemListSelectedTitleShadow();
    EXPECT_EQ(selected.color, QColor(0, 0, 0, 0x30));
    EXPECT_EQ(selected.offset, QSizeF(1, 1));
}

TEST_F(ThemeAttributes, BaseThemeAtScaleTwoUsesThePlainValues)
{
    QScreen *screen = retinaScreen();
    ASSERT_TRUE(screen);
    const auto base = QVZRTheme::baseTheme();
    ASSERT_TRUE(base);
    QWindow window;
    // The window goes to the dense screen before the theme is bound to it, so the ratio is already
    // 2 when setWindow is called.
    window.setScreen(screen);
    base->setWindow(&window);
    expectColorNear(base->itemListTitleTextColor().color(), rgb(0.29, 0.32, 0.35), "itemListTitleTextColor");
    EXPECT_DOUBLE_EQ(base->itemListGridLineShadowHeight(), 0.5);
    EXPECT_DOUBLE_EQ(base->itemListSeparatorLowerLineThickness(), 0.5);
    // The selected title keeps the title's face.
    EXPECT_EQ(base->itemListSelectedTitleFont().weight(), base->itemListTitleFont().weight());
    // The shadow depends on the scale too: (1, 1) with alpha 0x30 at scale 1, straight down and
    // fainter here.
    const QVShadow selected = base->itemListSelectedTitleShadow();
    EXPECT_EQ(selected.color, QColor(0, 0, 0, 0x15));
    EXPECT_EQ(selected.offset, QSizeF(0, 1));
    // The window is declared after the theme and so is destroyed first; unbinding keeps the theme
    // from staying tied to a window that is gone.
    base->setWindow(nullptr);
}

TEST_F(ThemeAttributes, TypedAccessorsReadTheirKeys)
{
    const auto base = QVZRTheme::baseTheme();
    ASSERT_TRUE(base);
    EXPECT_EQ(base->textInputEdgeInsets(), QMarginsF(0, 6, 12, 6)); // left, top, right, bottom
    EXPECT_EQ(base->textInputFieldEditorEdgeInsets(), QMarginsF(-4, 0, 0, 2));
    EXPECT_EQ(base->inputAreaIconSize(), QSizeF(32, 32));
    EXPECT_EQ(base->inputAreaAutohideOffImageSize(), QSizeF(20, 20));
    EXPECT_EQ(base->windowBackgroundMaterial(), 21);
    EXPECT_EQ(base->windowShadowStyle(), 2);
    EXPECT_EQ(base->windowInnerShadowRepeat(), 5);
    EXPECT_TRUE(base->windowHasInnerShadow());
    EXPECT_TRUE(base->itemListSubtitleInSeparateLine());
    EXPECT_FALSE(base->windowBackgroundIsDark());
    EXPECT_FALSE(base->inputAreaShouldSmoothFonts());
    EXPECT_DOUBLE_EQ(base->windowDefaultVerticalPosition(), 0.82);
    EXPECT_DOUBLE_EQ(base->itemListRowHeight(), 40.0);
    EXPECT_EQ(base->itemListSelectionHighlightColor().color(), QColor(0x76, 0xa0, 0xd4));
    EXPECT_EQ(base->textInputCursorColor().color(), QColor(0x34, 0x90, 0xff));
    // Only the alpha is compared, since the other channels of a fully transparent colour cannot be
    // seen.
    EXPECT_EQ(base->textInputBackgroundColor().color().alpha(), 0);
    EXPECT_EQ(base->itemListScrollerColor().color(), QColor(0, 0, 0, 0x30));
    EXPECT_EQ(base->itemListTitleFont().pixelSize(), 16);
    EXPECT_EQ(base->inputAreaFocusedItemFont().pixelSize(), 22);
    EXPECT_EQ(base->itemListTitleEmphasizedFont().pixelSize(), 16);
    // Shadows by reference: the title's is the shared text shadow (white, one
    // point down).
    const QVShadow title = base->itemListTitleShadow();
    EXPECT_EQ(title.color, QColor(Qt::white));
    EXPECT_EQ(title.offset, QSizeF(0, 1));
    EXPECT_EQ(base->templateIconShadow().color, QColor(Qt::white));
    expectColorNear(base->inputAreaActionMenuAreaTextShadow().color, rgb(1, 1, 1, 0.6), "action menu shadow");
}

TEST_F(ThemeAttributes, GradientsRunInAscendingLocations)
{
    const auto base = QVZRTheme::baseTheme();
    ASSERT_TRUE(base);
    const QGradientStops stops = base->itemListGridLineGradient();
    ASSERT_EQ(stops.size(), 4);
    EXPECT_DOUBLE_EQ(stops.at(0).first, 0.0);
    EXPECT_DOUBLE_EQ(stops.at(1).first, 0.1);
    EXPECT_DOUBLE_EQ(stops.at(2).first, 0.9);
    EXPECT_DOUBLE_EQ(stops.at(3).first, 1.0);
    EXPECT_EQ(stops.at(1).second, QColor(0xda, 0xda, 0xda, 0x99));
    EXPECT_EQ(base->inputAreaBackgroundGradient().size(), 2);
    // A theme's own gradient whose locations do not sort as text.
    const auto theme = userTheme(QStringLiteral("Stops"),
                                 {{QStringLiteral("inputAreaBackgroundGradient"),
                                   QVariantMap{{QStringLiteral("10e-2"), QStringLiteral("1 0 0")},
                                               {QStringLiteral("0.05"), QStringLiteral("0 1 0")}}}});
    ASSERT_TRUE(theme);
    // The text 10e-2 means 0.1, so a location may be written with an exponent, and the stop at
    // 0.05 comes first although it was listed second.
    const QGradientStops own = theme->inputAreaBackgroundGradient();
    ASSERT_EQ(own.size(), 2);
    EXPECT_DOUBLE_EQ(own.at(0).first, 0.05);
    EXPECT_DOUBLE_EQ(own.at(1).first, 0.1);
}

TEST_F(ThemeAttributes, SettingOnlyTheDefaultTextColorRestylesEveryAttributeReferringToIt)
{
    const auto theme
        = userTheme(QStringLiteral("Tinted"), {{QStringLiteral("defaultTextColor"), QStringLiteral("0.2 0.4 0.6")}});
    ASSERT_TRUE(theme);
    const QColor tint = rgb(0.2, 0.4, 0.6);
    expectColorNear(theme->inputAreaTextColor().color(), tint, "inputAreaTextColor");
    expectColorNear(theme->textInputTextColor().color(), tint, "textInputTextColor");
    expectColorNear(theme->itemListTitleTextColor().color(), tint, "itemListTitleTextColor");
    expectColorNear(theme->itemListExtraDetailsTextColor().color(), tint, "itemListExtraDetailsTextColor");
    expectColorNear(theme->itemListTitleDimmedTextColor().color(), rgb(0.2, 0.4, 0.6, 0.5),
                    "itemListTitleDimmedTextColor");
    // Blended towards white by 0.1.
    expectColorNear(theme->templateIconTintColor().color(), rgb(0.28, 0.46, 0.64), "templateIconTintColor");
    // The "@1x" entry of the base is no longer what the child's key means.
    const auto base = QVZRTheme::baseTheme();
    // The base still has its own colour after the child was made and read: overriding a key in a
    // child does not write into its parent.
    expectColorNear(base->inputAreaTextColor().color(), rgb(0.19, 0.22, 0.25), "base inputAreaTextColor");
}

// The family names are made up so that no installed font answers to them, and the weight has to
// come from the words of the name.
TEST_F(ThemeAttributes, FontsThatAreNotInstalledKeepTheWeightOfTheirName)
{
    struct Case
    {
        const char *name;
        QFont::Weight weight;
    };
    // Demi Bold and ExtraBold contain Bold as well, so the more specific word must win. The weight
    // may follow a space or a hyphen, and a name without one gets Normal.
    const Case cases[] = {
        {"Nowhere Sans Demi Bold", QFont::DemiBold},
        {"Nowhere Sans Medium", QFont::Medium},
        {"Nowhere Sans Bold", QFont::Bold},
        {"Nowhere Sans Regular", QFont::Normal},
        {"NowhereSans-ExtraBold", QFont::ExtraBold},
        {"Nowhere Sans Light", QFont::Light},
        {"Nowhere Sans", QFont::Normal},
    };
    QVariantMap properties;
    for (const Case &c : cases) {
        // Each case adds two entries, so half the size is the index of the case, as long as it is
        // taken before the inserts: 0 entries give font0, 2 give font1 and 12 give font6.
        const QString key = QStringLiteral("font%1").arg(properties.size() / 2);
        properties.insert(key + QStringLiteral("Name"), QString::fromLatin1(c.name));
        properties.insert(key + QStringLiteral("Size"), 18);
    }
    const auto theme = userTheme(QStringLiteral("Weights"), properties);
    ASSERT_TRUE(theme);
    int index = 0;
    for (const Case &c : cases) {
        // The Name and Size entries sharing a prefix make one font. The index counts in the order
        // of the loop above, so font and case stay paired.
        const QFont font = theme->fontForKey(QStringLiteral("font%1").arg(index++));
        EXPECT_EQ(font.weight(), c.weight) << c.name;
        EXPECT_EQ(font.pixelSize(), 18) << c.name;
    }
}

TEST(ShippedBaseTheme, NamesImagesTheApplicationHas)
{
    // Without the fixture, a resource bundle set by an earlier test could still be in force; it is
    // cleared so that the images do not come from there.
    QVBundle::setResourceBundle(nullptr);
    const auto base = QVZRTheme::baseTheme();
    ASSERT_TRUE(base);
    EXPECT_FALSE(base->inputAreaMenuButtonImage().isNull());
    EXPECT_TRUE(base->inputAreaMenuButtonImage().isTemplate());
    EXPECT_FALSE(base->inputAreaAutoActivationImage().isNull());
    EXPECT_FALSE(base->inputAreaInstantSendImage().isNull());
    EXPECT_FALSE(base->inputAreaActionMenuAreaPullDownTriangleImage().isNull());
    EXPECT_FALSE(base->inputAreaAutohideOffImage().isNull());
    EXPECT_TRUE(base->inputAreaAutohideOffImage().isTemplate());
    EXPECT_FALSE(base->imageForKey(QStringLiteral("itemListNavigationArrowImage")).isNull());
    EXPECT_FALSE(base->imageForKey(QStringLiteral("itemListSelectedNavigationArrowImage")).isNull());
}

TEST(ShippedBaseTheme, ImagesOfOneScaleLoadWithoutComplaintsInTheLog)
{
    // The shipped images have no "@2x" variant: looking one up must not try
    // to open a file without a name.
    QVBundle::setResourceBundle(nullptr);
    const auto base = QVZRTheme::baseTheme();
    ASSERT_TRUE(base);
    // The capture starts after the theme is loaded, so only messages from the two image lookups
    // below can fail the test.
    QVTest::LogCapture log;
    EXPECT_FALSE(base->inputAreaMenuButtonImage().isNull());
    EXPECT_FALSE(base->imageForKey(QStringLiteral("itemListNavigationArrowImage")).isNull());
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
}

TEST(WindowTheme, PlainWindowHasNoThemeAndSaysSo)
{
    // The capture has to exist before the call whose message it counts. The message names the
    // class of the window, and exactly one such line is expected along with the null answer.
    QVTest::LogCapture log;
    QWidget plain;
    EXPECT_EQ(themeOfWindow(&plain), nullptr);
    EXPECT_EQ(logLinesContaining(log, QStringLiteral("themeOfWindow called on an instance of QWidget")), 1);
}

} // namespace zinnor
