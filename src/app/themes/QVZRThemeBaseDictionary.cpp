// The built-in values of the base theme, the end of every theme's parent
// chain: one value for every key that the application reads (for a font its
// "Name" and "Size", for a shadow its "Color", "Offset" and "BlurRadius", for
// a gradient its dictionary), so that every look-up ends in a value. Other
// themes override what they like; values that refer to "@defaultTextColor"
// and kin follow a child's redefinition of those keys.
#include "QVZRTheme.h"

const QVariantMap &QVZRTheme::baseThemeDictionary()
{
    static const QVariantMap dictionary = [] {
        QVariantMap d;
        auto set = [&d](const char *key, const QVariant &value) { d.insert(QString::fromLatin1(key), value); };

        // Shared values.
        set("defaultTextColor", QStringLiteral("0.13 0.13 0.13"));
        set("defaultTextColor@1x", QStringLiteral("0.1 0.1 0.1"));
        set("selectedTextColor", QStringLiteral("whiteColor"));
        set("selectionColor", QStringLiteral("#3490FF"));
        set("windowBackgroundIsDark", false);

        // Rows.
        set("itemListRowHeight", 42);
        set("itemListEdgeInsets", QStringLiteral("0 6 0 6"));
        set("itemListScrollerPadding", 2);
        set("itemListScrollerWidth", 8);
        set("itemListShouldSmoothFonts", true);
        set("itemListSelectionCornerRadius", 5);
        set("itemListSelectionHighlightColor", QStringLiteral("@selectionColor"));
        set("itemListSelectionSubsearchHighlightColor", QStringLiteral("@selectionColor - 0.25"));
        set("itemListStagedItemHighlightLevel", 0.25);
        set("itemListStagedItemSubsearchHighlightLevel", 0.25);
        set("itemListNavigationArrowAreaWidth", 22);
        set("itemListNavigationArrowPaddingRight", 8);

        // Grid lines.
        set("itemListGridLineHeight", 1);
        set("itemListGridLineShadowHeight", 1);
        set("itemListGridLineGradient",
            QVariantMap{{QStringLiteral("0"), QStringLiteral("0 0 0 0")},
                        {QStringLiteral("0.5"), QStringLiteral("0 0 0 0.1")},
                        {QStringLiteral("1"), QStringLiteral("0 0 0 0")}});
        set("itemListGridLineShadowGradient",
            QVariantMap{{QStringLiteral("0"), QStringLiteral("1 1 1 0")},
                        {QStringLiteral("0.5"), QStringLiteral("1 1 1 0.5")},
                        {QStringLiteral("1"), QStringLiteral("1 1 1 0")}});

        // Icons.
        set("itemListIconSize", 32);
        set("itemListIconPaddingLeft", 6);
        set("itemListIconPaddingRight", 8);

        // Titles.
        // "itemListTitleFont" is composed of its "Name" and "Size".
        set("itemListTitleFontName", QStringLiteral("systemFont"));
        set("itemListTitleFontSize", 14);
        set("itemListSelectedTitleFont", QStringLiteral("@itemListTitleFont"));
        set("itemListTitleEmphasizedFontName", QStringLiteral("boldSystemFont"));
        set("itemListTitleEmphasizedFontSize", QStringLiteral("@itemListTitleFontSize"));
        set("itemListTitleDecreasedFontSize", QStringLiteral("@itemListTitleFontSize * 0.9"));
        set("itemListTitleIncreasedFontSize", QStringLiteral("@itemListTitleFontSize * 1.4"));
        set("itemListTitleTextColor", QStringLiteral("@defaultTextColor"));
        set("itemListSelectedTitleTextColor", QStringLiteral("@selectedTextColor"));
        set("itemListTitleDimmedTextColor", QStringLiteral("@defaultTextColor * 0.5"));
        set("itemListTitleDeemphasizedTextColor", QStringLiteral("@defaultTextColor * 0.6"));
        set("itemListTitleEmphasizedTextColor", QStringLiteral("@defaultTextColor"));
        set("itemListTitleBaselineOffset", 0);
        set("itemListTitleShadowColor", QStringLiteral("1 1 1 0.5"));
        set("itemListTitleShadowOffset", QStringLiteral("0 -1"));
        set("itemListTitleShadowBlurRadius", 0);
        set("itemListSelectedTitleShadowColor", QStringLiteral("0 0 0 0.25"));
        set("itemListSelectedTitleShadowOffset", QStringLiteral("0 -1"));
        set("itemListSelectedTitleShadowBlurRadius", 1);

        // Subtitles.
        set("itemListSubtitleFontName", QStringLiteral("systemFont"));
        set("itemListSubtitleFontSize", QStringLiteral("@itemListTitleFontSize * 0.8"));
        set("itemListSelectedSubtitleFont", QStringLiteral("@itemListSubtitleFont"));
        set("itemListSubtitleTextColor", QStringLiteral("@defaultTextColor * 0.6"));
        set("itemListSelectedSubtitleTextColor", QStringLiteral("@selectedTextColor * 0.8"));
        set("itemListSubtitleEmphasizedTextColor", QStringLiteral("@defaultTextColor"));
        set("itemListSubtitleInSeparateLine", false);
        set("itemListSubtitleBaselineOffset", 0);
        set("itemListSubtitleShadow", QStringLiteral("@itemListTitleShadow"));

        // Extra details.
        set("itemListExtraDetailsFontName", QStringLiteral("systemFont"));
        set("itemListExtraDetailsFontSize", QStringLiteral("@itemListTitleFontSize * 0.8"));
        set("itemListExtraDetailsTextColor", QStringLiteral("@defaultTextColor * 0.5"));
        set("itemListSelectedExtraDetailsTextColor", QStringLiteral("@selectedTextColor * 0.8"));
        set("itemListExtraDetailsPadding", 8);
        set("itemListExtraDetailsBaselineOffset", 0);
        // The main window.
        set("windowMinimumWidth", 400);
        set("windowDefaultWidth", 680);
        set("windowDefaultHorizontalPosition", 0.5);
        set("windowDefaultVerticalPosition", 0.75);
        set("windowCornerRadius", 10);
        set("windowBackgroundColor", QStringLiteral("0.96 0.96 0.96 0.94"));
        set("windowBackgroundMaterial", 0);
        set("windowShadowStyle", 0);
        set("windowHasInnerShadow", false);
        set("windowInnerShadowColor", QStringLiteral("1 1 1 0.6"));
        set("windowInnerShadowOffset", QStringLiteral("0 -1"));
        set("windowInnerShadowBlurRadius", 1);
        set("windowInnerShadowRepeat", 1);
        set("inputAreaBackgroundGradient",
            QVariantMap{{QStringLiteral("0"), QStringLiteral("1 1 1 0.35")},
                        {QStringLiteral("1"), QStringLiteral("1 1 1 0")}});
        set("itemListSeparatorLowerLineThickness", 1);
        set("itemListSeparatorLowerLineColor", QStringLiteral("0 0 0 0.12"));
        set("itemListSeparatorUpperLineThickness", 1);
        set("itemListSeparatorUpperLineColor", QStringLiteral("1 1 1 0.4"));
        set("inputAreaResizingHandleWidthLeft", 6);
        set("inputAreaResizingHandleWidthRight", 6);

        // The input area.
        set("inputAreaHeight", 64);
        set("inputAreaPaddingLeft", 12);
        set("inputAreaPaddingRight", 16);
        set("inputAreaIconSize", QStringLiteral("40 40"));
        set("inputAreaTitlePaddingLeft", 10);
        set("inputAreaTitlePaddingRight", 10);
        set("inputAreaShouldSmoothFonts", true);
        set("inputAreaFocusedItemFontName", QStringLiteral("systemFont"));
        set("inputAreaFocusedItemFontSize", 22);
        set("inputAreaDefocusedItemFontName", QStringLiteral("systemFont"));
        set("inputAreaDefocusedItemFontSize", 17);
        set("inputAreaTitleSeparatorFontName", QStringLiteral("systemFont"));
        set("inputAreaTitleSeparatorFontSize", 17);
        set("inputAreaFocusedItemBaselineOffset", 0);
        set("inputAreaDefocusedItemBaselineOffset", 0);
        set("inputAreaTextColor", QStringLiteral("@defaultTextColor"));
        set("inputAreaDimmedTextColor", QStringLiteral("@defaultTextColor * 0.55"));
        set("inputAreaNonKeyWindowTextColorOffsetLevel", 0.4);
        set("inputAreaTextShadowColor", QStringLiteral("1 1 1 0.5"));
        set("inputAreaTextShadowOffset", QStringLiteral("0 -1"));
        set("inputAreaTextShadowBlurRadius", 0);
        set("inputAreaNonKeyWindowTextShadow", QStringLiteral("@inputAreaTextShadow"));
        set("inputAreaDimmedIconAlpha", 0.5);
        set("inputAreaAbbreviationFontName", QStringLiteral("systemFont"));
        set("inputAreaAbbreviationFontSize", 15);
        set("inputAreaAbbreviationTextColor", QStringLiteral("@defaultTextColor * 0.6"));
        set("inputAreaAbbreviationBaselineOffset", 0);
        set("inputAreaAbbreviationInputProgressIndicationOffset", 4);
        set("inputAreaAbbreviationInputProgressIndicationThickness", 2);
        set("inputAreaAbbreviationInputProgressIndicationRadius", 1);
        set("inputAreaAbbreviationInputProgressIndicationAlpha", 0.8);
        set("inputAreaAbbreviationInputSubsearchProgressIndicationAlpha", 0.8);
        set("inputAreaKeyCapImageSize", QStringLiteral("24 24"));
        set("inputAreaKeyCapImagePaddingRight", 14);
        set("inputAreaAutohideOffImageSize", QStringLiteral("16 16"));
        set("inputAreaAutohideOffImagePaddingLeft", 6);
        set("inputAreaAutohideOffImagePaddingRight", 14);
        set("inputAreaMenuButtonImageSize", QStringLiteral("16 16"));
        set("inputAreaMenuButtonPaddingRight", 12);
        set("inputAreaActionMenuAreaImagePaddingLeft", 6);
        set("inputAreaActionMenuAreaImagePaddingRight", 6);
        set("inputAreaActionMenuAreaHighlightOffsetX", 6);
        set("inputAreaActionMenuAreaHighlightCornerRadius", 5);
        set("inputAreaActionMenuAreaEdgeInsets", QStringLiteral("-4 0 -4 0"));
        set("inputAreaActionMenuAreaBackgroundColor", QStringLiteral("0 0 0 0.08"));
        set("inputAreaActionMenuAreaSeparatorBaselineOffset", 0);
        set("inputAreaActionMenuAreaTextShadow", QStringLiteral("@inputAreaTextShadow"));

        // The text input field.
        set("textInputFontName", QStringLiteral("systemFont"));
        set("textInputFontSize", 22);
        set("textInputTextColor", QStringLiteral("@defaultTextColor"));
        set("textInputPlaceholderTextColor", QStringLiteral("@defaultTextColor * 0.4"));
        set("textInputEdgeInsets", QStringLiteral("0 0 0 0"));
        set("textInputShouldSmoothFonts", true);
        set("textInputCursorThickness", 2);
        set("textInputCursorRoundness", 1);
        set("textInputCursorColor", QStringLiteral("@selectionColor"));
        return d;
    }();
    return dictionary;
}
