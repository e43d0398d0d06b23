/*
 * Builds the default values of the theme attributes as one flat map from attribute name to
 * QVariant and hands out a shared, read-only reference to it. Values are stored as written: a
 * string such as "@defaultTextColor" or "@itemListTitleFontSize * 1.4" is not evaluated here, so
 * the reader of the map has to resolve references and arithmetic. For the same reason an entry may
 * refer to one that is inserted later. The helper used for an entry fixes its stored type: string,
 * double, qint64, bool or nested map.
 */
#include "QVZRThemeBaseDictionary.h"

namespace zinnor {

namespace {

QVariantMap buildBaseThemeDictionary()
{
    QVariantMap d;
    // fromLatin1() takes each byte as one character, so keys and values must stay plain ASCII; an
    // accented letter in UTF-8 would turn into two wrong characters. insert() replaces silently,
    // so a key entered twice keeps just the later value.
    const auto text
        = [&d](const char *key, const char *value) { d.insert(QString::fromLatin1(key), QString::fromLatin1(value)); };
    // A whole number passed here is still stored as a double: 50 and 50.0 give the same entry.
    const auto real = [&d](const char *key, double value) { d.insert(QString::fromLatin1(key), value); };
    const auto integer = [&d](const char *key, qint64 value) { d.insert(QString::fromLatin1(key), value); };
    // A string literal converts to bool without an error, so flag(key, "false") would store true.
    const auto flag = [&d](const char *key, bool value) { d.insert(QString::fromLatin1(key), value); };
    // Location (a number from 0 to 1, as text) to colour.
    const auto gradient
        = [&d](const char *key, const QVariantMap &stops) { d.insert(QString::fromLatin1(key), stops); };

    // Shared values that other keys refer to; a theme overrides these to
    // restyle many attributes at once.
    text("defaultTextColor", "0.29 0.32 0.35");
    // The "@1x" suffix is part of the key and makes a separate entry, which a plain lookup of
    // "defaultTextColor" does not return. An "@" at the start of a value is the other use of the
    // sign: a reference to another key. Each component here is 0.10 lower than in the plain entry,
    // so the text is darker.
    text("defaultTextColor@1x", "0.19 0.22 0.25");
    text("defaultSelectedTextColor", "whiteColor");
    text("defaultTextShadowColor", "whiteColor");
    text("defaultTextShadowOffset", "0 -1");
    real("defaultTextShadowBlurRadius", 0.0);
    text("defaultSelectedTextShadowColor", "#00000015");
    text("defaultSelectedTextShadowColor@1x", "#00000030");
    // Follows defaultTextShadowOffset, so overriding that one moves both. The "@1x" entry below is
    // a literal and does not follow: with the shared offset overridden to "0 -2", it remains "1
    // -1".
    text("defaultSelectedTextShadowOffset", "@defaultTextShadowOffset");
    text("defaultSelectedTextShadowOffset@1x", "1 -1");
    text("defaultSelectedTextShadowBlurRadius", "@defaultTextShadowBlurRadius");
    text("clearShadowColor", "clearColor");
    text("clearShadowOffset", "0 0");
    real("clearShadowBlurRadius", 0.0);

    // The window.
    integer("windowBackgroundMaterial", 21);
    text("windowBackgroundColor", "whiteColor");
    flag("windowBackgroundIsDark", false);
    integer("windowShadowStyle", 2);
    flag("windowHasInnerShadow", true);
    // The minimum of 400 lies below the default of 500. A theme that overrides just one of the two
    // can reverse that order, for example with a minimum of 600.
    integer("windowMinimumWidth", 400);
    integer("windowDefaultWidth", 500);
    real("windowDefaultHorizontalPosition", 0.5);
    real("windowDefaultVerticalPosition", 0.82);
    real("windowCornerRadius", 8.0);
    text("windowInnerShadowColor", "#ffffff99");
    text("windowInnerShadowOffset", "0 0");
    real("windowInnerShadowBlurRadius", 1.0);
    integer("windowInnerShadowRepeat", 5);

    // Template icons.
    text("templateIconSelectedTintColor", "@defaultSelectedTextColor");
    text("templateIconTintColor", "@defaultTextColor + 0.1");
    // "defaultSelectedTextShadow" is not a key in this map but the stem of several, ending in
    // Color, Offset and BlurRadius. A plain lookup of the name finds nothing, and renaming one of
    // the parts affects references like this one although they do not spell it out.
    text("templateIconSelectedShadow", "@defaultSelectedTextShadow");
    text("templateIconShadow", "@defaultTextShadow");

    // The input area.
    real("inputAreaActionMenuAreaHighlightCornerRadius", 4.0);
    real("inputAreaActionMenuAreaHighlightOffsetX", 6.0);
    real("inputAreaActionMenuAreaImagePaddingLeft", 5.0);
    real("inputAreaActionMenuAreaImagePaddingRight", 10.0);
    real("inputAreaActionMenuAreaSeparatorBaselineOffset", -1.5);
    real("inputAreaAutohideOffImagePaddingLeft", 9.0);
    real("inputAreaAutohideOffImagePaddingRight", 12.0);
    text("inputAreaAutohideOffImageSize", "20.0 20.0");
    real("inputAreaDefocusedItemBaselineOffset", 0.0);
    real("inputAreaFocusedItemBaselineOffset", 0.0);
    real("inputAreaHeight", 50.0);
    // An icon 32 high leaves 18 of the 50.0 in inputAreaHeight. The two are independent literals,
    // so a theme with larger icons has to adjust the height itself.
    text("inputAreaIconSize", "32 32");
    real("inputAreaKeyCapImagePaddingRight", 9.0);
    text("inputAreaKeyCapImageSize", "26 26");
    real("inputAreaMenuButtonPaddingRight", 12.0);
    text("inputAreaMenuButtonImageSize", "20.0 20.0");
    real("inputAreaPaddingLeft", 13.0);
    real("inputAreaPaddingRight", 25.0);
    real("inputAreaResizingHandleWidthLeft", 8.0);
    real("inputAreaResizingHandleWidthRight", 6.0);
    real("inputAreaTitlePaddingLeft", 10.0);
    real("inputAreaTitlePaddingRight", 14.0);
    text("inputAreaActionMenuAreaEdgeInsets", "0.0 0.0 0.0 0.0");
    flag("inputAreaShouldSmoothFonts", false);
    text("inputAreaFocusedItemFontName", "Avenir Next Demi Bold");
    real("inputAreaFocusedItemFontSize", 22.0);
    text("inputAreaDefocusedItemFontName", "Avenir Next Medium");
    real("inputAreaDefocusedItemFontSize", 14.0);
    text("inputAreaTitleSeparatorFontName", "Lucida Grande");
    real("inputAreaTitleSeparatorFontSize", 14.0);
    // Stop locations are text keys in a sorted map, so they are ordered by character, not by
    // number. Writing each with one leading digit and one decimal keeps both orders the same; ".5"
    // would sort before "0.0". Two stops with the same location text collapse into the later one.
    gradient(
        "inputAreaBackgroundGradient",
        {{QStringLiteral("0.0"), QStringLiteral("1 1 1 0.06")}, {QStringLiteral("1.0"), QStringLiteral("0 0 0 0.06")}});
    real("inputAreaDimmedIconAlpha", 0.5);
    real("inputAreaNonKeyWindowTextColorOffsetLevel", 0.3);
    text("inputAreaTextColor", "@defaultTextColor");
    text("inputAreaDimmedTextColor", "0.58 0.61 0.65");
    text("inputAreaActionMenuAreaBackgroundColor", "0 0 0 0.06");
    text("inputAreaTextShadow", "@defaultTextShadow");
    // Offset and blur follow the shared text shadow, but the colour two lines down is a literal.
    // Overriding defaultTextShadowColor therefore leaves this shadow's colour at "1 1 1 0.5".
    text("inputAreaNonKeyWindowTextShadowOffset", "@defaultTextShadowOffset");
    text("inputAreaNonKeyWindowTextShadowBlurRadius", "@defaultTextShadowBlurRadius");
    text("inputAreaNonKeyWindowTextShadowColor", "1 1 1 0.5");
    text("inputAreaActionMenuAreaTextShadowOffset", "@defaultTextShadowOffset");
    text("inputAreaActionMenuAreaTextShadowBlurRadius", "@defaultTextShadowBlurRadius");
    text("inputAreaActionMenuAreaTextShadowColor", "1 1 1 0.6");
    text("inputAreaMenuButtonImage", "ZinnorMenuButtonTemplate");
    text("inputAreaAutoActivationImage", "AutoActivation");
    text("inputAreaInstantSendImage", "InstantSend");
    text("inputAreaActionMenuAreaPullDownTriangleImage", "ActionMenuPullDownTriangle");
    text("inputAreaAutohideOffImage", "AutohideOffTemplate");
    text("inputAreaAbbreviationFontName", "Avenir Next Regular");
    real("inputAreaAbbreviationFontSize", 12.0);
    real("inputAreaAbbreviationBaselineOffset", 0.0);
    text("inputAreaAbbreviationTextColor", "0.34 0.36 0.4");
    real("inputAreaAbbreviationInputProgressIndicationOffset", 0.0);
    real("inputAreaAbbreviationInputProgressIndicationThickness", 2.0);
    // Half the thickness gives the bar fully rounded ends: 2.0 / 2 is 1.0. As an expression it
    // keeps up with an override, so a thickness of 3.0 gives 1.5.
    text("inputAreaAbbreviationInputProgressIndicationRadius",
         "@inputAreaAbbreviationInputProgressIndicationThickness / 2");
    real("inputAreaAbbreviationInputProgressIndicationAlpha", 0.7);
    real("inputAreaAbbreviationInputSubsearchProgressIndicationAlpha", 0.9);

    // The text input field.
    text("textInputEdgeInsets", "6 0 6 12");
    text("textInputFieldEditorEdgeInsets", "0 -4 2 0");
    text("textInputFieldTextContainerInset", "0 0");
    flag("textInputShouldSmoothFonts", false);
    // Font name and size equal those of inputAreaFocusedItemFontName and
    // inputAreaFocusedItemFontSize, but as literals. Changing one pair does not move the other, so
    // a theme that wants them to match must set both.
    text("textInputFontName", "Avenir Next Demi Bold");
    real("textInputFontSize", 22.0);
    text("textInputTextColor", "@defaultTextColor");
    text("textInputPlaceholderTextColor", "disabledControlTextColor");
    text("textInputBackgroundColor", "clearColor");
    // Two things keep the focus ring invisible: the clear colours here and the line width of 0.0
    // below. A theme that wants a ring has to override both.
    text("textInputFocusRingColor", "clearColor");
    text("textInputInactiveFocusRingColor", "clearColor");
    text("textInputSelectedTextColor", "@defaultTextColor");
    // This ties the text field to the result list: overriding the list's highlight colour also
    // changes the background of selected text.
    text("textInputSelectedTextBackgroundColor", "@itemListSelectionHighlightColor + 0.5");
    real("textInputCornerRadius", 4.0);
    real("textInputFocusRingLineWidth", 0.0);
    real("textInputProgressIndicatorInset", 2.0);
    real("textInputProgressIndicatorPadding", 8.0);
    real("textInputCursorThickness", 3.0);
    real("textInputCursorRoundness", 1.0);
    text("textInputCursorColor", "#3490FF");

    // The result list.
    real("itemListRowHeight", 40.0);
    text("itemListEdgeInsets", "5.0 5.0 5.0 5.0");
    // In a row of 40.0 an icon 32 high leaves 8, or 4 above and 4 below when centred. Larger icons
    // need a larger itemListRowHeight, which does not follow by itself.
    text("itemListIconSize", "32 32");
    real("itemListIconPaddingLeft", 8.0);
    real("itemListIconPaddingRight", 9.0);
    real("itemListNavigationArrowAreaWidth", 30.0);
    real("itemListNavigationArrowPaddingRight", 7.0);
    flag("itemListShouldSmoothFonts", false);
    text("itemListTitleFontName", "Avenir Next Medium");
    real("itemListTitleFontSize", 16.0);
    text("itemListTitleTextColor", "@defaultTextColor");
    text("itemListTitleDimmedTextColor", "@defaultTextColor * 0.5");
    text("itemListTitleDeemphasizedTextColor", "@defaultTextColor + 0.5");
    text("itemListTitleEmphasizedTextColor", "@defaultTextColor");
    text("itemListTitleEmphasizedFontName", "Avenir Next Bold");
    text("itemListTitleEmphasizedFontSize", "@itemListTitleFontSize");
    real("itemListTitleBaselineOffset", -2.0);
    // With the title size of 16.0 this comes to 22.4, and the decreased size below to 14.4. A
    // theme that sets the title to 20.0 gets 28.0 and 18.0 without touching either entry.
    text("itemListTitleIncreasedFontSize", "@itemListTitleFontSize * 1.4");
    text("itemListTitleDecreasedFontSize", "@itemListTitleFontSize * 0.9");
    text("itemListTitleShadow", "@defaultTextShadow");
    text("itemListSelectedTitleTextColor", "@defaultSelectedTextColor");
    text("itemListSelectedTitleShadow", "@defaultSelectedTextShadow");
    text("itemListSelectedTitleFontName", "@itemListTitleFontName");
    // A literal beside a reference: a theme that changes itemListTitleFontName also changes the
    // plain entry above, but this one keeps its font until it is overridden too. The selected
    // subtitle font below works the same way.
    text("itemListSelectedTitleFontName@1x", "Avenir Next Demi Bold");
    text("itemListSelectedTitleFontSize", "@itemListTitleFontSize");
    flag("itemListSubtitleInSeparateLine", true);
    text("itemListSubtitleFontName", "Avenir Next Medium");
    real("itemListSubtitleFontSize", 12.0);
    text("itemListSubtitleTextColor", "0.541 0.564 0.6");
    text("itemListSubtitleShadow", "@defaultTextShadow");
    real("itemListSubtitleBaselineOffset", 0.0);
    text("itemListSubtitleEmphasizedTextColor", "#f00000");
    text("itemListSelectedSubtitleTextColor", "@defaultSelectedTextColor");
    text("itemListSelectedSubtitleFontName", "@itemListSubtitleFontName");
    text("itemListSelectedSubtitleFontName@1x", "Avenir Next Demi Bold");
    text("itemListSelectedSubtitleFontSize", "@itemListSubtitleFontSize");
    text("itemListExtraDetailsFontName", "Avenir Next");
    real("itemListExtraDetailsFontSize", 14.0);
    real("itemListExtraDetailsPadding", 16.0);
    text("itemListExtraDetailsTextColor", "@defaultTextColor");
    real("itemListExtraDetailsBaselineOffset", 1.0);
    text("itemListSelectedExtraDetailsTextColor", "@defaultSelectedTextColor");
    text("itemListLabeledExtraDetailsFontName", "Avenir Next");
    real("itemListLabeledExtraDetailsFontSize", 16.0);
    text("itemListLabeledExtraDetailsTextColor", "@defaultTextColor");
    text("itemListLabeledExtraDetailsSelectedTextColor", "@defaultSelectedTextColor");
    real("itemListLabeledExtraDetailsBadgeCornerRadius", 6.0);
    real("itemListLabeledExtraDetailsBadgeHeight", 22.0);
    real("itemListLabeledExtraDetailsPadding", 7.0);
    real("itemListLabeledExtraDetailsBaselineOffset", 0.0);
    text("itemListLabeledExtraDetailsBackgroundColor", "#00000016");
    // Both states share one background by default, so overriding the unselected colour reaches the
    // selected badge as well.
    text("itemListLabeledExtraDetailsSelectedBackgroundColor", "@itemListLabeledExtraDetailsBackgroundColor");
    // The badge border is off twice, by clear colours and by a width of 0.0, so showing it takes
    // an override of both colour and width.
    text("itemListLabeledExtraDetailsBorderColor", "clearColor");
    text("itemListLabeledExtraDetailsSelectedBorderColor", "clearColor");
    real("itemListLabeledExtraDetailsBorderWidth", 0.0);
    text("itemListLabeledExtraDetailsDeemphasizedFontName", "@itemListLabeledExtraDetailsFontName");
    // The font name above follows the normal badge font, but this size is a literal: raising
    // itemListLabeledExtraDetailsFontSize from 16.0 to 18.0 leaves it at 14.0.
    real("itemListLabeledExtraDetailsDeemphasizedFontSize", 14.0);
    real("itemListLabeledExtraDetailsDeemphasizedBaselineOffset", 1.0);
    real("itemListSelectionCornerRadius", 4.0);
    text("itemListSelectionHighlightColor", "#76a0d4");
    text("itemListSelectionSubsearchHighlightColor", "#f4be47");
    real("itemListStagedItemHighlightLevel", 0.25);
    text("itemListStagedItemSubsearchHighlightLevel", "@itemListStagedItemHighlightLevel");
    real("itemListGridLineHeight", 1.0);
    real("itemListGridLineShadowHeight", 0.5);
    // A height of zero removes the shadow line where this entry applies, whatever its gradient
    // says.
    real("itemListGridLineShadowHeight@1x", 0.0);
    // The colour stays dadada and just the last two digits change, so the line fades in over the
    // first tenth and out over the last. 99 is 153 of 255, an alpha of 0.6. QColor's own
    // eight-digit form puts alpha first, so it would misread these strings if given them directly.
    gradient("itemListGridLineGradient",
             {{QStringLiteral("0.0"), QStringLiteral("#dadada00")},
              {QStringLiteral("0.1"), QStringLiteral("#dadada99")},
              {QStringLiteral("0.9"), QStringLiteral("#dadada99")},
              {QStringLiteral("1.0"), QStringLiteral("#dadada00")}});
    // Uses the same four locations as the gradient above so that line and shadow fade together;
    // move the stops in both.
    gradient("itemListGridLineShadowGradient",
             {{QStringLiteral("0.0"), QStringLiteral("1 1 1 0")},
              {QStringLiteral("0.1"), QStringLiteral("1 1 1 0.5")},
              {QStringLiteral("0.9"), QStringLiteral("1 1 1 0.5")},
              {QStringLiteral("1.0"), QStringLiteral("1 1 1 0")}});
    real("itemListSeparatorUpperLineThickness", 1.0);
    real("itemListSeparatorLowerLineThickness", 0.5);
    real("itemListSeparatorLowerLineThickness@1x", 0.0);
    text("itemListSeparatorUpperLineColor", "0 0 0 0.14");
    text("itemListSeparatorLowerLineColor", "whiteColor");
    real("itemListLabelCircleDiameter", 14.0);
    real("itemListLabelCircleStrokeShadowLevel", 0.2);
    text("itemListLabelCircleHighlightStrokeColor", "whiteColor");
    real("itemListLabelCircleStrokeWidth", 1.0);
    text("itemListNavigationArrowImage", "NavigationArrow");
    // A fixed grey, unlike the selected arrow's tint, which follows defaultSelectedTextColor. A
    // theme that changes just the shared text colours leaves this arrow at "#808080".
    text("itemListNavigationArrowTintColor", "#808080");
    text("itemListSelectedNavigationArrowImage", "NavigationArrowH");
    text("itemListSelectedNavigationArrowTintColor", "@defaultSelectedTextColor");
    text("itemListScrollerColor", "#00000030");
    real("itemListScrollerWidth", 4.0);
    real("itemListScrollerPadding", 4.0);
    return d;
}

} // namespace

// The map lives until static objects are destroyed at exit, so callers may keep the reference
// while the program runs. It is const and shared: to lay a theme's values over it, copy it first.
// Such a copy is cheap, because QVariantMap shares its data until one side is written to.
const QVariantMap &QVZRThemeBaseDictionary()
{
    // A function-local static is built exactly once, also when several
    // threads ask first at the same time.
    static const QVariantMap dictionary = buildBaseThemeDictionary();
    return dictionary;
}

} // namespace zinnor
