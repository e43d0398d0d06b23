/*
 * Converts between text and QColor in three notations (hex digits, lists of decimal components and
 * names), and judges or shifts the brightness of a colour. The parsers report text they cannot use
 * by returning an invalid QColor, so callers must check isValid(). The formatters accept such a
 * colour and print it as transparent black, while the darkness test counts it as dark. Names
 * resolve through a table of functions rather than stored colours, and the interface colours among
 * them read the application's palette at each lookup. That table, built on first use and never
 * changed, is the only state kept here.
 */
#include "QVColor.h"

#include "QVHexDigits.h"
#include "QVScalarValue.h"
#include "QVTokenEnumerator.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <cmath>
#include <functional>

namespace zinnor {

namespace {

// One field read the way a hexadecimal integer scan reads it: leading white
// space skipped, digits up to the first non-digit; nothing when no digit.
std::optional<int> scanHexField(QStringView field)
{
    // For example, "7f" gives 127, " f" gives 15, "1g" stops after the first digit and gives 1,
    // and "g1" gives nothing.
    qsizetype i = 0;
    while (i < field.size() && (field[i].isSpace()))
        ++i;
    int value = 0;
    // Tells a field that reads as zero ("00") from one without a digit; both leave value at 0.
    bool any = false;
    for (; i < field.size(); ++i) {
        const int digit = QVHexDigitValue(field[i]);
        if (digit < 0)
            break;
        // There is no overflow check: the caller passes two characters, so the result stays within
        // 0 to 255. A longer field would need one.
        value = value * 16 + digit;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return value;
}

QColor paletteColor(QPalette::ColorGroup group, QPalette::ColorRole role, qreal alpha = 1.0)
{
    // Fetched anew at each call, so a changed palette shows up in the next colour returned.
    // Colours handed out earlier keep their old value.
    QColor color = QApplication::palette().color(group, role);
    // Scales the alpha the palette colour already has instead of replacing it: a role at alpha 0.8
    // asked for at 0.5 comes out at 0.4. With the default of 1 the colour passes through
    // untouched.
    if (alpha < 1.0)
        color.setAlphaF(color.alphaF() * float(alpha));
    return color;
}

// Shorthand for the table below, where nearly all palette entries want the active group; the
// exceptions name their group through paletteColor or controlTextColor.
QColor active(QPalette::ColorRole role, qreal alpha = 1.0)
{
    return paletteColor(QPalette::Active, role, alpha);
}

// The colours a name can reach, keyed by the accessor's name ("…Color").
const QHash<QString, std::function<QColor()>> &namedColors()
{
    // The values are functions because the table is built once: stored colours would freeze the
    // palette as it was at the first lookup. A new entry's key must end in "Color", or
    // colorWithName can never reach it.
    static const QHash<QString, std::function<QColor()>> colors = {
        {QStringLiteral("blackColor"), [] { return QColor::fromRgbF(0, 0, 0); }},
        {QStringLiteral("blueColor"), [] { return QColor::fromRgbF(0, 0, 1); }},
        {QStringLiteral("brownColor"), [] { return QColor::fromRgbF(0.6f, 0.4f, 0.2f); }},
        {QStringLiteral("clearColor"), [] { return QColor::fromRgbF(0, 0, 0, 0); }},
        {QStringLiteral("cyanColor"), [] { return QColor::fromRgbF(0, 1, 1); }},
        {QStringLiteral("darkGrayColor"), [] { return QColor::fromRgbF(1 / 3.f, 1 / 3.f, 1 / 3.f); }},
        {QStringLiteral("grayColor"), [] { return QColor::fromRgbF(0.5f, 0.5f, 0.5f); }},
        {QStringLiteral("greenColor"), [] { return QColor::fromRgbF(0, 1, 0); }},
        {QStringLiteral("lightGrayColor"), [] { return QColor::fromRgbF(2 / 3.f, 2 / 3.f, 2 / 3.f); }},
        {QStringLiteral("magentaColor"), [] { return QColor::fromRgbF(1, 0, 1); }},
        {QStringLiteral("orangeColor"), [] { return QColor::fromRgbF(1, 0.5f, 0); }},
        {QStringLiteral("purpleColor"), [] { return QColor::fromRgbF(0.5f, 0, 0.5f); }},
        {QStringLiteral("redColor"), [] { return QColor::fromRgbF(1, 0, 0); }},
        {QStringLiteral("whiteColor"), [] { return QColor::fromRgbF(1, 1, 1); }},
        {QStringLiteral("yellowColor"), [] { return QColor::fromRgbF(1, 1, 0); }},
        {QStringLiteral("rebeccapurpleColor"), rebeccapurpleColor},
        {QStringLiteral("systemBlueColor"), [] { return QColor(10, 132, 255); }},
        {QStringLiteral("systemBrownColor"), [] { return QColor(172, 142, 104); }},
        {QStringLiteral("systemGrayColor"), [] { return QColor(142, 142, 147); }},
        {QStringLiteral("systemGreenColor"), [] { return QColor(48, 209, 88); }},
        {QStringLiteral("systemIndigoColor"), [] { return QColor(94, 92, 230); }},
        {QStringLiteral("systemOrangeColor"), [] { return QColor(255, 159, 10); }},
        {QStringLiteral("systemPinkColor"), [] { return QColor(255, 55, 95); }},
        {QStringLiteral("systemPurpleColor"), [] { return QColor(191, 90, 242); }},
        {QStringLiteral("systemRedColor"), [] { return QColor(255, 69, 58); }},
        {QStringLiteral("systemTealColor"), [] { return QColor(64, 200, 224); }},
        {QStringLiteral("systemYellowColor"), [] { return QColor(255, 214, 10); }},
        {QStringLiteral("controlTextColor"), [] { return controlTextColor(true); }},
        {QStringLiteral("disabledControlTextColor"), [] { return controlTextColor(false); }},
        {QStringLiteral("controlColor"), [] { return active(QPalette::Button); }},
        {QStringLiteral("controlBackgroundColor"), [] { return active(QPalette::Base); }},
        {QStringLiteral("controlAccentColor"), [] { return active(QPalette::Highlight); }},
        {QStringLiteral("selectedControlColor"), [] { return active(QPalette::Highlight); }},
        {QStringLiteral("selectedControlTextColor"), [] { return active(QPalette::HighlightedText); }},
        {QStringLiteral("alternateSelectedControlTextColor"), [] { return active(QPalette::HighlightedText); }},
        {QStringLiteral("selectedMenuItemTextColor"), [] { return active(QPalette::HighlightedText); }},
        {QStringLiteral("keyboardFocusIndicatorColor"), [] { return active(QPalette::Highlight); }},
        {QStringLiteral("selectedContentBackgroundColor"), [] { return active(QPalette::Highlight); }},
        {QStringLiteral("unemphasizedSelectedContentBackgroundColor"),
         [] { return paletteColor(QPalette::Inactive, QPalette::Highlight); }},
        {QStringLiteral("windowBackgroundColor"), [] { return active(QPalette::Window); }},
        {QStringLiteral("underPageBackgroundColor"), [] { return active(QPalette::Dark); }},
        {QStringLiteral("windowFrameColor"), [] { return active(QPalette::Dark); }},
        {QStringLiteral("windowFrameTextColor"), [] { return active(QPalette::WindowText); }},
        {QStringLiteral("textColor"), [] { return active(QPalette::Text); }},
        {QStringLiteral("textBackgroundColor"), [] { return active(QPalette::Base); }},
        {QStringLiteral("selectedTextColor"), [] { return active(QPalette::HighlightedText); }},
        {QStringLiteral("selectedTextBackgroundColor"), [] { return active(QPalette::Highlight); }},
        {QStringLiteral("labelColor"), [] { return active(QPalette::WindowText); }},
        {QStringLiteral("secondaryLabelColor"), [] { return active(QPalette::WindowText, 0.55); }},
        {QStringLiteral("tertiaryLabelColor"), [] { return active(QPalette::WindowText, 0.26); }},
        {QStringLiteral("quaternaryLabelColor"), [] { return active(QPalette::WindowText, 0.1); }},
        {QStringLiteral("placeholderTextColor"), [] { return active(QPalette::PlaceholderText); }},
        {QStringLiteral("headerTextColor"), [] { return active(QPalette::ButtonText); }},
        {QStringLiteral("linkColor"), [] { return active(QPalette::Link); }},
        {QStringLiteral("gridColor"), [] { return active(QPalette::Mid); }},
        {QStringLiteral("separatorColor"), [] { return active(QPalette::WindowText, 0.1); }},
        {QStringLiteral("highlightColor"), [] { return active(QPalette::Light); }},
        {QStringLiteral("shadowColor"), [] { return active(QPalette::Shadow); }},
    };
    return colors;
}

// Moves red, green and blue the fraction level of the way toward the other colour and keeps the
// first colour's alpha. Only the upper end of level is limited here, so callers pass a positive
// one. Pure red mixed with white at 0.25 gives (1, 0.25, 0.25).
QColor mixed(const QColor &color, const QColor &with, qreal level)
{
    const QColor rgb = color.toRgb();
    const float t = float(std::min<qreal>(level, 1.0));
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return QColor::fromRgbF(mix(rgb.redF(), with.redF()), mix(rgb.greenF(), with.greenF()),
                            mix(rgb.blueF(), with.blueF()), rgb.alphaF());
}

} // namespace

// Accepts "#rgb", "#rrggbb" and "#rrggbbaa". Alpha comes last, unlike QColor's own eight-digit
// form, which puts it first, so the two parsers are not interchangeable.
QColor colorWithHexString(const QString &string)
{
    if (!string.startsWith(u'#'))
        return QColor();
    QString hex = string;
    // The short form doubles each digit, so "#fa0" becomes "#ffaa00" and takes the same path as
    // the long form.
    if (hex.size() == 4)
        hex = QStringLiteral("#") + hex[1] + hex[1] + hex[2] + hex[2] + hex[3] + hex[3];
    if (hex.size() != 7 && hex.size() != 9)
        return QColor();
    // Alpha starts at 255, so the forms without an alpha field come out opaque.
    int fields[4] = {0, 0, 0, 255};
    const int count = hex.size() == 9 ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        // Field i starts after the '#' and i pairs of digits: blue, with i = 2, is read from index
        // 5.
        const std::optional<int> value = scanHexField(QStringView(hex).mid(1 + 2 * i, 2));
        if (!value)
            return QColor();
        fields[i] = *value;
    }
    return QColor::fromRgbF(fields[0] / 255.f, fields[1] / 255.f, fields[2] / 255.f, fields[3] / 255.f);
}

// Reads red, green, blue and an optional alpha as decimal numbers, in the order RGBString writes
// them. Tokens after the fourth are ignored.
QColor colorWithRGBString(const QString &string)
{
    QVTokenEnumerator tokens = tokenEnumerator(string);
    // The preset alpha of 1 stands when there are only three tokens; the preset zeros never reach
    // a result, since fewer than three tokens fail below.
    double components[4] = {0, 0, 0, 1.0};
    int count = 0;
    while (count < 4) {
        const std::optional<QString> token = tokens.nextObject();
        if (!token)
            break;
        components[count++] = stringDoubleValue(*token);
    }
    if (count < 3)
        return QColor();
    // Must come before the clamp of alpha, which would turn an infinite value into a plausible 0
    // or 1 and let a NaN through.
    for (const double component : components) {
        if (!std::isfinite(component))
            return QColor();
    }
    // Red, green and blue may lie outside 0…1 (QColor keeps them as an
    // extended-range colour); alpha outside it would make no colour at all.
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]),
                            float(std::clamp(components[3], 0.0, 1.0)));
}

// The suffix is optional, so "red" and "redColor" find the same entry; case matters. An unknown or
// empty name gives an invalid colour, whereas "clear" gives a valid one with alpha 0.
QColor colorWithName(const QString &name)
{
    const QString accessor = name.endsWith(QLatin1String("Color")) ? name : name + QLatin1String("Color");
    const auto &colors = namedColors();
    const auto it = colors.constFind(accessor);
    return it == colors.constEnd() ? QColor() : (*it)();
}

// The CSS colour #663399: 102, 51 and 153 divided by 255.
QColor rebeccapurpleColor()
{
    return QColor::fromRgbF(0.4f, 0.2f, 0.6f, 1.0f);
}

QColor controlTextColor(bool enabled)
{
    return paletteColor(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
}

// Writes lowercase digits with alpha last, the order colorWithHexString reads. Without alpha, an
// invalid colour prints as "#000000", the same as black.
QString hexStringIncludingAlpha(const QColor &color, bool includingAlpha)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor::fromRgbF(0, 0, 0, 0);
    // Truncated, not rounded; an extended-range component prints as its
    // nearest two-digit value.
    auto byte = [](float component) { return std::clamp(int(double(component) * 255.0), 0, 255); };
    if (includingAlpha)
        return QString::asprintf("#%02x%02x%02x%02x", byte(rgb.redF()), byte(rgb.greenF()), byte(rgb.blueF()),
                                 byte(rgb.alphaF()));
    return QString::asprintf("#%02x%02x%02x", byte(rgb.redF()), byte(rgb.greenF()), byte(rgb.blueF()));
}

QString hexString(const QColor &color)
{
    return hexStringIncludingAlpha(color, false);
}

// Components are rounded to three decimals, so 1/3 becomes "0.333" and reading the text back gives
// only a close colour.
QString RGBString(const QColor &color)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor::fromRgbF(0, 0, 0, 0);
    // An opaque colour drops its alpha field, which colorWithRGBString fills in again as 1. An
    // invalid colour was replaced by one of alpha 0, so it prints four fields.
    if (rgb.alphaF() == 1.0f)
        return QString::asprintf("%.3f %.3f %.3f", double(rgb.redF()), double(rgb.greenF()), double(rgb.blueF()));
    return QString::asprintf("%.3f %.3f %.3f %.3f", double(rgb.redF()), double(rgb.greenF()), double(rgb.blueF()),
                             double(rgb.alphaF()));
}

// Ignores alpha: a nearly transparent white still counts as light.
bool isDark(const QColor &color)
{
    if (!color.isValid())
        return true;
    const QColor rgb = color.toRgb();
    // sRGB to linear light, its luminance, then encoded with gamma 2.2 as a
    // grey colour space keeps it.
    auto linear = [](float c) {
        const double v = std::clamp(double(c), 0.0, 1.0);
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    // The limit of 0.5 applies after encoding and matches a linear luminance of about 0.218. Pure
    // red (0.2126, encoded about 0.495) is therefore just dark, and pure green (0.7152, about
    // 0.86) is light.
    return std::pow(luminance, 1 / 2.2) < 0.5;
}

// Lightens for a positive level and darkens for a negative one, keeping alpha. A grey of 0.5 at
// level -0.5 becomes 0.25; from 1 or -1 outward the result is plain white or black.
QColor offsetWithLevel(const QColor &color, qreal level)
{
    if (level > 0)
        return mixed(color, Qt::white, level);
    if (level < 0)
        return mixed(color, Qt::black, -level);
    // Reached for 0, and also for a NaN level, which fails both comparisons.
    return color;
}

} // namespace zinnor
