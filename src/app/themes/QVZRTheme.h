// A theme: the look of the main window (colours, fonts, shadows, gradients,
// images, metrics) from a "*.zrtheme" bundle. The main window holds the
// current theme and binds it to its window; the result list, its rows and the
// drag images read their values from it; the themes scanner and the settings
// window's theme menu list the installed themes.
//
// Bundles: "Contents/Info.plist" (CFBundleIdentifier and CFBundleName
// required, CFBundleVersion, LSMinimumSystemVersion, ZRThemeDescription) and
// the resource "Properties.plist", a dictionary of theme keys. "parent" names
// the parent theme; without one the parent is the base theme, whose values are
// the built-in table (baseThemeDictionary()). A key may also carry "@2x" (used
// when the bound window's device pixel ratio is above 1.0) or "@1x" (used
// otherwise). Themes are looked for in the application's "Themes" folder,
// then in the support folder's; the first of an identifier wins.
//
// Look-ups: a key is taken from the theme, else up the parent chain; a value
// that is "@" and a word is a reference, looked up again from the theme that
// was asked, so a child that redefines a key changes every value that refers
// to it, inherited ones too. The typed look-ups read numbers (expressions of
// + - * / over numbers and "@" operands), geometry, colours ("r g b [a]",
// "#rrggbb", system colour names, "@name", with "+ level" lighter, "- level"
// darker, "* alpha", or the name of an image, which paints as a pattern),
// fonts (key + "Name"/"Size"), shadows (key +
// "Color"/"Offset"/"BlurRadius") and gradients (location → colour). Each has
// a fallback and never fails: 0, the zero value, black, the system font, null.
//
// Results are cached per theme and key, so drawing reads the property list
// once per key and scale; binding to a window, a change of the window's pixel
// ratio (a move to another screen, or a new scale of its screen) and
// synchronize() empty the caches. References that form a cycle,
// or nest deeper than a limit, give the look-up's fallback (logged once), as
// does a parent chain that returns to one of its themes (the theme is refused).
// Main thread only.
#pragma once

#include "QVImage.h"
#include "QVShadow.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGradient>
#include <QHash>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace zinnor {

class QVBundle;
struct QVRange;

class QVZRTheme : public QObject
{
    Q_OBJECT
public:
    enum Origin { DefaultOrigin = 0, ApplicationOrigin = 1, UserOrigin = 2 };

    // Deepest chain of "@" references (and of typed look-ups that call each
    // other through references and expressions): real themes nest a handful.
    static constexpr int maximumReferenceDepth = 64;
    // Longest parent chain below a theme, the base theme included: real
    // themes have one or two parents.
    static constexpr int maximumParentChainLength = 32;

    // User defaults: "Theme" (an identifier) and "ThemeAppearance" (0 follow
    // the system, 1 light, 2 dark). Registered on first use of the class.
    static QString themeDefaultsKey() { return QStringLiteral("Theme"); }
    static QString themeAppearanceDefaultsKey() { return QStringLiteral("ThemeAppearance"); }
    static void registerDefaults();

    // The application's bundle identifier + ".theme.Default" / ".theme.Base".
    static QString defaultThemeIdentifier();
    static QString baseThemeIdentifier();

    // The built-in values of the base theme: one for every key the
    // application reads.
    static const QVariantMap &baseThemeDictionary();

    // The application's "Themes" folder, then the support folder's.
    static QStringList themesDirectoryPaths();
    // Every "*.zrtheme" bundle of those folders, folder by folder, read afresh.
    static QList<std::shared_ptr<QVBundle>> allThemeBundles();
    // The themes that load, without (compatibleThemes) those that ask for a
    // newer system than this one.
    static QList<std::shared_ptr<QVZRTheme>> compatibleThemes();
    static QList<std::shared_ptr<QVZRTheme>> allThemes();
    // The first bundle of the identifier; null for an empty identifier or none.
    static std::shared_ptr<QVBundle> themeBundleWithIdentifier(const QString &identifier);
    // A newly loaded theme of the identifier, or null.
    static std::shared_ptr<QVZRTheme> themeWithIdentifier(const QString &identifier);
    // With dark, the identifier's ".dark" variant first; then the identifier;
    // then the base theme.
    static std::shared_ptr<QVZRTheme> themeWithIdentifier(const QString &identifier, bool dark);
    // The theme the user defaults ask for, for an appearance that is dark or
    // not (QVAppearance tells the desktop's).
    static std::shared_ptr<QVZRTheme> preferredThemeForAppearance(bool appearanceIsDark);
    // A newly loaded base theme; logs "Error: Base theme not found" and gives
    // null when there is no base bundle.
    static std::shared_ptr<QVZRTheme> baseTheme();
    // Loads a theme bundle; null (logged) when it is no theme.
    static std::shared_ptr<QVZRTheme> themeWithBundle(const std::shared_ptr<QVBundle> &bundle);

    ~QVZRTheme() override;

    QString identifier() const;
    QString localizedName() const;
    QString localizedDescription() const;
    QString version() const;
    QString minimumSystemVersion() const;
    QString bundlePath() const;
    const std::shared_ptr<QVBundle> &bundle() const { return m_bundle; }
    Origin origin() const;
    bool isDark() const;
    bool isBaseTheme() const;
    QVZRTheme *parentTheme() const { return m_parentTheme.get(); }
    QWindow *window() const { return m_window; }

    // Same bundle, info dictionary and theme dictionary.
    bool isEqual(const QVZRTheme &other) const;
    size_t hash() const;

    // Binds the theme (and its parent chain) to the window whose pixel ratio
    // picks "@2x" or "@1x" entries; null unbinds. The theme follows the
    // window to other screens and a change of its screen's scale.
    void setWindow(QWindow *window);
    // Where the bound window's pixel ratio is read (QWindow::devicePixelRatio
    // unless replaced): tests change the ratio without a platform that can.
    using PixelRatioSource = std::function<qreal(const QWindow &)>;
    void setPixelRatioSource(PixelRatioSource source);
    // Reads every theme dictionary of the chain again and empties the caches.
    void synchronize();
    // Drawn colour-label images, kept with the theme.
    QHash<QString, QVImage> &colorLabelImageCache() { return m_colorLabelImages; }

    // Drawing in the theme's style, for the input area and the result list's
    // rows. The painter's coordinates grow downward; rectangles are in its
    // units.
    //
    // An icon through the shared image cell: template images in the theme's
    // tint and shadow (the selected ones when highlighted), others as they
    // are, at the opacity.
    void drawIcon(QPainter &painter, const QVImage &image, bool highlighted, const QRectF &rect, qreal fraction);
    // A row's icon, placed by itemListIconFrameInRect() in the row.
    void drawItemListIcon(QPainter &painter, const QVImage &image, bool highlighted, const QRectF &rowRect);
    // The icon's place in a row: the theme's icon size, its left padding,
    // centred vertically on whole points.
    QRectF itemListIconFrameInRect(const QRectF &rowRect);
    // The arrow of an item that can be browsed into, at the right end of the
    // row; a dark background is a selected row.
    void drawItemListNavigationArrowImageOnDarkBackground(QPainter &painter, bool onDarkBackground,
                                                          const QRectF &rowRect);
    // The labelled extra details as a rounded badge at the right end of the
    // rectangle, the deemphasized range in the smaller font. Draws only with a
    // painter; answers the badge's width either way.
    qreal drawItemListLabeledExtraDetails(QPainter *painter, const QString &text, bool highlighted,
                                          const QVRange &deemphasizedRange, const QRectF &rect);
    // Tag colours as a row of overlapping discs (at most three): the row's
    // size, and the row drawn with its first disc's corner at the point.
    QSizeF sizeOfItemListColorLabels(const QList<QColor> &colors);
    void drawItemListColorLabels(QPainter &painter, const QList<QColor> &colors, bool onDarkBackground,
                                 const QPointF &point);

    // The resolved value of a key (variants, parent chain and references
    // applied); invalid when no theme of the chain has it.
    QVariant objectForKey(const QString &key);
    // The key's entry without resolving references and without caching.
    QVariant primitiveUnresolvedObjectForKey(const QString &key) const;

    bool boolForKey(const QString &key);
    double numberForKey(const QString &key);
    qint64 integerForKey(const QString &key) { return qint64(numberForKey(key)); }
    double floatForKey(const QString &key) { return numberForKey(key); }
    QString stringForKey(const QString &key);
    QVariantMap dictionaryForKey(const QString &key);
    QPointF pointForKey(const QString &key);
    QSizeF sizeForKey(const QString &key);
    QRectF rectForKey(const QString &key);
    QMarginsF edgeInsetsForKey(const QString &key);
    // A colour as a solid brush, or a pattern brush of an image named by the
    // key's string (this theme's bundle, else a named image) when the string
    // is no colour.
    QBrush colorForKey(const QString &key);
    QVImage imageForKey(const QString &key);
    // A font named by the key's "Name" in the size of its "Size". A name not
    // installed here is looked for once a run and drawn in the desktop's font
    // (in the weight the name ends with); only the run's first is logged.
    QFont fontForKey(const QString &key);
    // Forgets the font names found missing and that one was logged.
    static void resetMissingFontsForTesting();
    QVShadow shadowForKey(const QString &key);
    QGradientStops gradientForKey(const QString &key);

    // The theme's attributes, one accessor per key, each the typed look-up of
    // its key (fonts read the key's "Name" and "Size", shadows its "Color",
    // "Offset" and "BlurRadius" or the shadow it refers to). The drawing code
    // calls them for every row it draws: each is one cached look-up.
    // Boolean
    bool inputAreaShouldSmoothFonts() { return boolForKey(QStringLiteral("inputAreaShouldSmoothFonts")); }
    bool itemListShouldSmoothFonts() { return boolForKey(QStringLiteral("itemListShouldSmoothFonts")); }
    bool itemListSubtitleInSeparateLine() { return boolForKey(QStringLiteral("itemListSubtitleInSeparateLine")); }
    bool textInputShouldSmoothFonts() { return boolForKey(QStringLiteral("textInputShouldSmoothFonts")); }
    bool windowBackgroundIsDark() { return boolForKey(QStringLiteral("windowBackgroundIsDark")); }
    bool windowHasInnerShadow() { return boolForKey(QStringLiteral("windowHasInnerShadow")); }
    // Signed integer
    qint64 windowBackgroundMaterial() { return integerForKey(QStringLiteral("windowBackgroundMaterial")); }
    qint64 windowInnerShadowRepeat() { return integerForKey(QStringLiteral("windowInnerShadowRepeat")); }
    qint64 windowShadowStyle() { return integerForKey(QStringLiteral("windowShadowStyle")); }
    // Real number in points or a factor
    double inputAreaAbbreviationBaselineOffset() { return floatForKey(QStringLiteral("inputAreaAbbreviationBaselineOffset")); }
    double inputAreaAbbreviationInputProgressIndicationAlpha() { return floatForKey(QStringLiteral("inputAreaAbbreviationInputProgressIndicationAlpha")); }
    double inputAreaAbbreviationInputProgressIndicationOffset() { return floatForKey(QStringLiteral("inputAreaAbbreviationInputProgressIndicationOffset")); }
    double inputAreaAbbreviationInputProgressIndicationRadius() { return floatForKey(QStringLiteral("inputAreaAbbreviationInputProgressIndicationRadius")); }
    double inputAreaAbbreviationInputProgressIndicationThickness() { return floatForKey(QStringLiteral("inputAreaAbbreviationInputProgressIndicationThickness")); }
    double inputAreaAbbreviationInputSubsearchProgressIndicationAlpha() { return floatForKey(QStringLiteral("inputAreaAbbreviationInputSubsearchProgressIndicationAlpha")); }
    double inputAreaActionMenuAreaHighlightCornerRadius() { return floatForKey(QStringLiteral("inputAreaActionMenuAreaHighlightCornerRadius")); }
    double inputAreaActionMenuAreaHighlightOffsetX() { return floatForKey(QStringLiteral("inputAreaActionMenuAreaHighlightOffsetX")); }
    double inputAreaActionMenuAreaImagePaddingLeft() { return floatForKey(QStringLiteral("inputAreaActionMenuAreaImagePaddingLeft")); }
    double inputAreaActionMenuAreaImagePaddingRight() { return floatForKey(QStringLiteral("inputAreaActionMenuAreaImagePaddingRight")); }
    double inputAreaActionMenuAreaSeparatorBaselineOffset() { return floatForKey(QStringLiteral("inputAreaActionMenuAreaSeparatorBaselineOffset")); }
    double inputAreaAutohideOffImagePaddingLeft() { return floatForKey(QStringLiteral("inputAreaAutohideOffImagePaddingLeft")); }
    double inputAreaAutohideOffImagePaddingRight() { return floatForKey(QStringLiteral("inputAreaAutohideOffImagePaddingRight")); }
    double inputAreaDefocusedItemBaselineOffset() { return floatForKey(QStringLiteral("inputAreaDefocusedItemBaselineOffset")); }
    double inputAreaDimmedIconAlpha() { return floatForKey(QStringLiteral("inputAreaDimmedIconAlpha")); }
    double inputAreaFocusedItemBaselineOffset() { return floatForKey(QStringLiteral("inputAreaFocusedItemBaselineOffset")); }
    double inputAreaHeight() { return floatForKey(QStringLiteral("inputAreaHeight")); }
    double inputAreaKeyCapImagePaddingRight() { return floatForKey(QStringLiteral("inputAreaKeyCapImagePaddingRight")); }
    double inputAreaMenuButtonPaddingRight() { return floatForKey(QStringLiteral("inputAreaMenuButtonPaddingRight")); }
    double inputAreaInactiveWindowTextColorOffsetLevel()
    {
        return floatForKey(QStringLiteral("inputAreaNonKeyWindowTextColorOffsetLevel"));
    }
    double inputAreaPaddingLeft() { return floatForKey(QStringLiteral("inputAreaPaddingLeft")); }
    double inputAreaPaddingRight() { return floatForKey(QStringLiteral("inputAreaPaddingRight")); }
    double inputAreaResizingHandleWidthLeft() { return floatForKey(QStringLiteral("inputAreaResizingHandleWidthLeft")); }
    double inputAreaResizingHandleWidthRight() { return floatForKey(QStringLiteral("inputAreaResizingHandleWidthRight")); }
    double inputAreaTitlePaddingLeft() { return floatForKey(QStringLiteral("inputAreaTitlePaddingLeft")); }
    double inputAreaTitlePaddingRight() { return floatForKey(QStringLiteral("inputAreaTitlePaddingRight")); }
    double itemListExtraDetailsBaselineOffset() { return floatForKey(QStringLiteral("itemListExtraDetailsBaselineOffset")); }
    double itemListExtraDetailsPadding() { return floatForKey(QStringLiteral("itemListExtraDetailsPadding")); }
    double itemListGridLineHeight() { return floatForKey(QStringLiteral("itemListGridLineHeight")); }
    double itemListGridLineShadowHeight() { return floatForKey(QStringLiteral("itemListGridLineShadowHeight")); }
    double itemListIconPaddingLeft() { return floatForKey(QStringLiteral("itemListIconPaddingLeft")); }
    double itemListIconPaddingRight() { return floatForKey(QStringLiteral("itemListIconPaddingRight")); }
    double itemListLabelCircleDiameter() { return floatForKey(QStringLiteral("itemListLabelCircleDiameter")); }
    double itemListLabelCircleStrokeShadowLevel() { return floatForKey(QStringLiteral("itemListLabelCircleStrokeShadowLevel")); }
    double itemListLabelCircleStrokeWidth() { return floatForKey(QStringLiteral("itemListLabelCircleStrokeWidth")); }
    double itemListLabeledExtraDetailsBadgeCornerRadius() { return floatForKey(QStringLiteral("itemListLabeledExtraDetailsBadgeCornerRadius")); }
    double itemListLabeledExtraDetailsBadgeHeight() { return floatForKey(QStringLiteral("itemListLabeledExtraDetailsBadgeHeight")); }
    double itemListLabeledExtraDetailsBaselineOffset() { return floatForKey(QStringLiteral("itemListLabeledExtraDetailsBaselineOffset")); }
    double itemListLabeledExtraDetailsBorderWidth() { return floatForKey(QStringLiteral("itemListLabeledExtraDetailsBorderWidth")); }
    double itemListLabeledExtraDetailsDeemphasizedBaselineOffset() { return floatForKey(QStringLiteral("itemListLabeledExtraDetailsDeemphasizedBaselineOffset")); }
    double itemListLabeledExtraDetailsPadding() { return floatForKey(QStringLiteral("itemListLabeledExtraDetailsPadding")); }
    double itemListNavigationArrowAreaWidth() { return floatForKey(QStringLiteral("itemListNavigationArrowAreaWidth")); }
    double itemListNavigationArrowPaddingRight() { return floatForKey(QStringLiteral("itemListNavigationArrowPaddingRight")); }
    double itemListRowHeight() { return floatForKey(QStringLiteral("itemListRowHeight")); }
    double itemListScrollerPadding() { return floatForKey(QStringLiteral("itemListScrollerPadding")); }
    double itemListScrollerWidth() { return floatForKey(QStringLiteral("itemListScrollerWidth")); }
    double itemListSelectionCornerRadius() { return floatForKey(QStringLiteral("itemListSelectionCornerRadius")); }
    double itemListSeparatorLowerLineThickness() { return floatForKey(QStringLiteral("itemListSeparatorLowerLineThickness")); }
    double itemListSeparatorUpperLineThickness() { return floatForKey(QStringLiteral("itemListSeparatorUpperLineThickness")); }
    double itemListStagedItemHighlightLevel() { return floatForKey(QStringLiteral("itemListStagedItemHighlightLevel")); }
    double itemListStagedItemSubsearchHighlightLevel() { return floatForKey(QStringLiteral("itemListStagedItemSubsearchHighlightLevel")); }
    double itemListSubtitleBaselineOffset() { return floatForKey(QStringLiteral("itemListSubtitleBaselineOffset")); }
    double itemListTitleBaselineOffset() { return floatForKey(QStringLiteral("itemListTitleBaselineOffset")); }
    double itemListTitleDecreasedFontSize() { return floatForKey(QStringLiteral("itemListTitleDecreasedFontSize")); }
    double itemListTitleIncreasedFontSize() { return floatForKey(QStringLiteral("itemListTitleIncreasedFontSize")); }
    double textInputCornerRadius() { return floatForKey(QStringLiteral("textInputCornerRadius")); }
    double textInputCursorRoundness() { return floatForKey(QStringLiteral("textInputCursorRoundness")); }
    double textInputCursorThickness() { return floatForKey(QStringLiteral("textInputCursorThickness")); }
    double textInputFocusRingLineWidth() { return floatForKey(QStringLiteral("textInputFocusRingLineWidth")); }
    double textInputProgressIndicatorInset() { return floatForKey(QStringLiteral("textInputProgressIndicatorInset")); }
    double textInputProgressIndicatorPadding() { return floatForKey(QStringLiteral("textInputProgressIndicatorPadding")); }
    double windowCornerRadius() { return floatForKey(QStringLiteral("windowCornerRadius")); }
    double windowDefaultWidth() { return floatForKey(QStringLiteral("windowDefaultWidth")); }
    double windowMinimumWidth() { return floatForKey(QStringLiteral("windowMinimumWidth")); }
    double windowDefaultHorizontalPosition() { return floatForKey(QStringLiteral("windowDefaultHorizontalPosition")); }
    double windowDefaultVerticalPosition() { return floatForKey(QStringLiteral("windowDefaultVerticalPosition")); }
    // Size, width and height
    QSizeF inputAreaMenuButtonImageSize() { return sizeForKey(QStringLiteral("inputAreaMenuButtonImageSize")); }
    QSizeF inputAreaAutohideOffImageSize() { return sizeForKey(QStringLiteral("inputAreaAutohideOffImageSize")); }
    QSizeF inputAreaIconSize() { return sizeForKey(QStringLiteral("inputAreaIconSize")); }
    QSizeF inputAreaKeyCapImageSize() { return sizeForKey(QStringLiteral("inputAreaKeyCapImageSize")); }
    QSizeF itemListIconSize() { return sizeForKey(QStringLiteral("itemListIconSize")); }
    QSizeF textInputFieldTextContainerInset() { return sizeForKey(QStringLiteral("textInputFieldTextContainerInset")); }
    // Edge insets, top, left, bottom, right
    QMarginsF itemListEdgeInsets() { return edgeInsetsForKey(QStringLiteral("itemListEdgeInsets")); }
    QMarginsF textInputEdgeInsets() { return edgeInsetsForKey(QStringLiteral("textInputEdgeInsets")); }
    QMarginsF textInputFieldEditorEdgeInsets() { return edgeInsetsForKey(QStringLiteral("textInputFieldEditorEdgeInsets")); }
    QMarginsF inputAreaActionMenuAreaEdgeInsets() { return edgeInsetsForKey(QStringLiteral("inputAreaActionMenuAreaEdgeInsets")); }
    // Colour
    QBrush inputAreaAbbreviationTextColor() { return colorForKey(QStringLiteral("inputAreaAbbreviationTextColor")); }
    QBrush inputAreaActionMenuAreaBackgroundColor() { return colorForKey(QStringLiteral("inputAreaActionMenuAreaBackgroundColor")); }
    QBrush inputAreaDimmedTextColor() { return colorForKey(QStringLiteral("inputAreaDimmedTextColor")); }
    QBrush inputAreaTextColor() { return colorForKey(QStringLiteral("inputAreaTextColor")); }
    QBrush itemListExtraDetailsTextColor() { return colorForKey(QStringLiteral("itemListExtraDetailsTextColor")); }
    QBrush itemListLabelCircleHighlightStrokeColor() { return colorForKey(QStringLiteral("itemListLabelCircleHighlightStrokeColor")); }
    QBrush itemListLabeledExtraDetailsBackgroundColor() { return colorForKey(QStringLiteral("itemListLabeledExtraDetailsBackgroundColor")); }
    QBrush itemListLabeledExtraDetailsBorderColor() { return colorForKey(QStringLiteral("itemListLabeledExtraDetailsBorderColor")); }
    QBrush itemListLabeledExtraDetailsSelectedBackgroundColor() { return colorForKey(QStringLiteral("itemListLabeledExtraDetailsSelectedBackgroundColor")); }
    QBrush itemListLabeledExtraDetailsSelectedBorderColor() { return colorForKey(QStringLiteral("itemListLabeledExtraDetailsSelectedBorderColor")); }
    QBrush itemListLabeledExtraDetailsSelectedTextColor() { return colorForKey(QStringLiteral("itemListLabeledExtraDetailsSelectedTextColor")); }
    QBrush itemListLabeledExtraDetailsTextColor() { return colorForKey(QStringLiteral("itemListLabeledExtraDetailsTextColor")); }
    QBrush itemListNavigationArrowTintColor() { return colorForKey(QStringLiteral("itemListNavigationArrowTintColor")); }
    QBrush itemListScrollerColor() { return colorForKey(QStringLiteral("itemListScrollerColor")); }
    QBrush itemListSelectedExtraDetailsTextColor() { return colorForKey(QStringLiteral("itemListSelectedExtraDetailsTextColor")); }
    QBrush itemListSelectedNavigationArrowTintColor() { return colorForKey(QStringLiteral("itemListSelectedNavigationArrowTintColor")); }
    QBrush itemListSelectedSubtitleTextColor() { return colorForKey(QStringLiteral("itemListSelectedSubtitleTextColor")); }
    QBrush itemListSelectedTitleTextColor() { return colorForKey(QStringLiteral("itemListSelectedTitleTextColor")); }
    QBrush itemListSelectionHighlightColor() { return colorForKey(QStringLiteral("itemListSelectionHighlightColor")); }
    QBrush itemListSelectionSubsearchHighlightColor() { return colorForKey(QStringLiteral("itemListSelectionSubsearchHighlightColor")); }
    QBrush itemListSeparatorLowerLineColor() { return colorForKey(QStringLiteral("itemListSeparatorLowerLineColor")); }
    QBrush itemListSeparatorUpperLineColor() { return colorForKey(QStringLiteral("itemListSeparatorUpperLineColor")); }
    QBrush itemListSubtitleEmphasizedTextColor() { return colorForKey(QStringLiteral("itemListSubtitleEmphasizedTextColor")); }
    QBrush itemListSubtitleTextColor() { return colorForKey(QStringLiteral("itemListSubtitleTextColor")); }
    QBrush itemListTitleDeemphasizedTextColor() { return colorForKey(QStringLiteral("itemListTitleDeemphasizedTextColor")); }
    QBrush itemListTitleDimmedTextColor() { return colorForKey(QStringLiteral("itemListTitleDimmedTextColor")); }
    QBrush itemListTitleEmphasizedTextColor() { return colorForKey(QStringLiteral("itemListTitleEmphasizedTextColor")); }
    QBrush itemListTitleTextColor() { return colorForKey(QStringLiteral("itemListTitleTextColor")); }
    QBrush templateIconSelectedTintColor() { return colorForKey(QStringLiteral("templateIconSelectedTintColor")); }
    QBrush templateIconTintColor() { return colorForKey(QStringLiteral("templateIconTintColor")); }
    QBrush textInputBackgroundColor() { return colorForKey(QStringLiteral("textInputBackgroundColor")); }
    QBrush textInputCursorColor() { return colorForKey(QStringLiteral("textInputCursorColor")); }
    QBrush textInputFocusRingColor() { return colorForKey(QStringLiteral("textInputFocusRingColor")); }
    QBrush textInputInactiveFocusRingColor() { return colorForKey(QStringLiteral("textInputInactiveFocusRingColor")); }
    QBrush textInputPlaceholderTextColor() { return colorForKey(QStringLiteral("textInputPlaceholderTextColor")); }
    QBrush textInputSelectedTextBackgroundColor() { return colorForKey(QStringLiteral("textInputSelectedTextBackgroundColor")); }
    QBrush textInputSelectedTextColor() { return colorForKey(QStringLiteral("textInputSelectedTextColor")); }
    QBrush textInputTextColor() { return colorForKey(QStringLiteral("textInputTextColor")); }
    QBrush windowBackgroundColor() { return colorForKey(QStringLiteral("windowBackgroundColor")); }
    // Image
    QVImage inputAreaActionMenuAreaPullDownTriangleImage() { return imageForKey(QStringLiteral("inputAreaActionMenuAreaPullDownTriangleImage")); }
    QVImage inputAreaAutoActivationImage() { return imageForKey(QStringLiteral("inputAreaAutoActivationImage")); }
    QVImage inputAreaAutohideOffImage() { return imageForKey(QStringLiteral("inputAreaAutohideOffImage")); }
    QVImage inputAreaInstantSendImage() { return imageForKey(QStringLiteral("inputAreaInstantSendImage")); }
    QVImage inputAreaMenuButtonImage() { return imageForKey(QStringLiteral("inputAreaMenuButtonImage")); }
    // Font
    QFont inputAreaAbbreviationFont() { return fontForKey(QStringLiteral("inputAreaAbbreviationFont")); }
    QFont inputAreaDefocusedItemFont() { return fontForKey(QStringLiteral("inputAreaDefocusedItemFont")); }
    QFont inputAreaFocusedItemFont() { return fontForKey(QStringLiteral("inputAreaFocusedItemFont")); }
    QFont inputAreaTitleSeparatorFont() { return fontForKey(QStringLiteral("inputAreaTitleSeparatorFont")); }
    QFont itemListExtraDetailsFont() { return fontForKey(QStringLiteral("itemListExtraDetailsFont")); }
    QFont itemListLabeledExtraDetailsFont() { return fontForKey(QStringLiteral("itemListLabeledExtraDetailsFont")); }
    QFont itemListLabeledExtraDetailsDeemphasizedFont() { return fontForKey(QStringLiteral("itemListLabeledExtraDetailsDeemphasizedFont")); }
    QFont itemListSelectedSubtitleFont() { return fontForKey(QStringLiteral("itemListSelectedSubtitleFont")); }
    QFont itemListSelectedTitleFont() { return fontForKey(QStringLiteral("itemListSelectedTitleFont")); }
    QFont itemListSubtitleFont() { return fontForKey(QStringLiteral("itemListSubtitleFont")); }
    QFont itemListTitleEmphasizedFont() { return fontForKey(QStringLiteral("itemListTitleEmphasizedFont")); }
    QFont itemListTitleFont() { return fontForKey(QStringLiteral("itemListTitleFont")); }
    QFont textInputFont() { return fontForKey(QStringLiteral("textInputFont")); }
    // Shadow
    QVShadow inputAreaActionMenuAreaTextShadow() { return shadowForKey(QStringLiteral("inputAreaActionMenuAreaTextShadow")); }
    QVShadow inputAreaInactiveWindowTextShadow()
    {
        return shadowForKey(QStringLiteral("inputAreaNonKeyWindowTextShadow"));
    }
    QVShadow inputAreaTextShadow() { return shadowForKey(QStringLiteral("inputAreaTextShadow")); }
    QVShadow itemListSelectedTitleShadow() { return shadowForKey(QStringLiteral("itemListSelectedTitleShadow")); }
    QVShadow itemListSubtitleShadow() { return shadowForKey(QStringLiteral("itemListSubtitleShadow")); }
    QVShadow itemListTitleShadow() { return shadowForKey(QStringLiteral("itemListTitleShadow")); }
    QVShadow templateIconSelectedShadow() { return shadowForKey(QStringLiteral("templateIconSelectedShadow")); }
    QVShadow templateIconShadow() { return shadowForKey(QStringLiteral("templateIconShadow")); }
    QVShadow windowInnerShadow() { return shadowForKey(QStringLiteral("windowInnerShadow")); }
    // Gradient
    QGradientStops inputAreaBackgroundGradient() { return gradientForKey(QStringLiteral("inputAreaBackgroundGradient")); }
    QGradientStops itemListGridLineGradient() { return gradientForKey(QStringLiteral("itemListGridLineGradient")); }
    QGradientStops itemListGridLineShadowGradient() { return gradientForKey(QStringLiteral("itemListGridLineShadowGradient")); }

    // The colour syntax alone: a null colour when the text is none.
    QColor colorWithString(const QString &string);
    // The expression syntax alone ("@" operands are this theme's numbers).
    std::optional<double> evaluateExpression(const QString &expression, const QString &key);
    // The scan of geometry strings alone: exactly count finite decimal
    // numbers, each after optional white space (a sign starts a number, so
    // "0-1" is two), then only white space; nothing for any other text.
    static std::optional<QList<double>> numbersInString(const QString &string, int count);

    // How often theme dictionaries were read, for every theme of the process:
    // the benchmark and the tests of the caches count with it.
    static quint64 dictionaryReadCount();
    // The same by key (a key read from a child and its parent counts twice).
    static const QHash<QString, quint64> &dictionaryReadCountsByKey();

private:
    explicit QVZRTheme(std::shared_ptr<QVBundle> bundle);

    enum class Lookup { Found, Missing, Unresolvable };
    struct Resolution
    {
        QVariant value;
        Lookup status = Lookup::Missing;
    };

    bool loadThemeDictionary();
    QVariant entryForKey(const QString &key) const;
    Resolution resolve(const QString &key, QVZRTheme &base);
    void emptyCaches();
    void updateRetinaAttributes();
    // A window event or screen signal that may come with a new pixel ratio:
    // the caches are emptied when the ratio picks other entries.
    void followPixelRatio();
    void observeScreen(QScreen *screen);
    qreal pixelRatio() const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QBrush patternWithImageNamed(const QString &name) const;
    void logTheme(const QString &message) const;
    void logOnce(const QString &token, const QString &message);
    std::optional<QList<double>> scanNumbers(const QString &key, int count, const QString &what,
                                             const QString &zeroName);
    QColor colorWithOperand(const QString &string);
    QVImage imageNamedInChain(const QString &name) const;

    // Guards a typed look-up against cycles and excessive nesting: the look-up
    // runs only while enter() returns true; leave() tells whether a cycle was
    // met meanwhile (then the look-up gives its fallback).
    bool enter(const QString &token);
    bool leave(const QString &token);

    QHash<QString, QVImage> m_colorLabelImages;
    std::shared_ptr<QVBundle> m_bundle;
    QVariantMap m_bundleInfoDictionary;
    QVariantMap m_themeDictionary;
    QHash<QString, QVariant> m_primitiveCache;
    QHash<QString, double> m_numberCache;
    QHash<QString, QBrush> m_colorCache;
    QHash<QString, QFont> m_fontCache;
    QHash<QString, QVShadow> m_shadowCache;
    QHash<QString, QGradientStops> m_gradientCache;
    QHash<QString, QVImage> m_imageCache;
    QHash<QString, QVariant> m_parsedCache; // geometry and dictionaries
    bool m_useRetinaAttributes = false;
    std::shared_ptr<QVZRTheme> m_parentTheme; // owned: never shared with another theme
    QPointer<QWindow> m_window;
    QList<QMetaObject::Connection> m_windowConnections;
    QList<QMetaObject::Connection> m_screenConnections;
    PixelRatioSource m_pixelRatioSource;

    // Keys being dereferenced and typed look-ups in progress, in this theme
    // (the one asked); a cycle found below one of them poisons it.
    QStringList m_resolving;
    bool m_cycleMet = false;
    QList<bool> m_savedCycleFlags;
    QSet<QString> m_loggedOnce;
};

inline bool operator==(const QVZRTheme &a, const QVZRTheme &b)
{
    return a.isEqual(b);
}

namespace QVZRThemeFonts {

// Theme sizes are pixel sizes; Qt takes whole pixels.
inline QFont withPixelSize(QFont font, qreal size)
{
    font.setPixelSize(qMax(1, qRound(size)));
    return font;
}

} // namespace QVZRThemeFonts

} // namespace zinnor
