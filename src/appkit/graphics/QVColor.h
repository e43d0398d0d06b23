// Colour values and their string forms: the colour syntax of theme property
// lists, of the colour text input and of the command URL that sets the window
// background ("#rrggbb", "r g b [a]" fractions, named system colours), the dark
// test and lighter or darker variants. Drawing code of every window uses them.
//
// A null (invalid) QColor stands for "no colour". Main thread only where a
// palette colour is asked for; the rest is pure.
#pragma once

#include <QColor>
#include <QString>

namespace zinnor {

// "#rgb", "#rrggbb" or "#rrggbbaa" (hex digits in either case) as an sRGB
// colour. Each two-digit field is read like a hexadecimal scan: leading white
// space is skipped and reading stops at the first character that is no hex
// digit, so "#1g2233" reads red 0x01; a field without any digit, another
// length or a missing "#" give a null colour.
QColor colorWithHexString(const QString &string);

// Three or four numbers separated by white space or newlines: red, green, blue
// and optional alpha as fractions (0 to 1; further tokens are ignored). A
// token that is no number reads as 0. Components are not scaled: "255 0 0" is
// a red far above 1 (an extended-range colour). Fewer than three tokens, or a
// number too large to be finite, give a null colour; alpha is kept in 0…1.
QColor colorWithRGBString(const QString &string);

// The named colour ("red", "redColor", "controlText", "windowBackgroundColor",
// "rebeccapurple" …): "Color" is appended unless the name ends with it and the
// result is looked up case-sensitively; a null colour for an unknown name.
// System colours come from the application's palette.
QColor colorWithName(const QString &name);

// Components 0.4, 0.2, 0.6, opaque.
QColor rebeccapurpleColor();

// The palette's text colour of controls, enabled or disabled.
QColor controlTextColor(bool enabled);

// "#rrggbb" or "#rrggbbaa", lower-case; each component times 255 truncated
// toward zero (0.5 prints 7f, 0.999 prints fe) and kept within 00…ff.
QString hexStringIncludingAlpha(const QColor &color, bool includingAlpha);
QString hexString(const QColor &color);

// "r g b" with three decimals each, and " a" when alpha is not exactly 1.
QString RGBString(const QColor &color);

// Whether the colour's grey value (its luminance in a gamma 2.2 grey space) is
// below 0.5; a null colour counts as dark.
bool isDark(const QColor &color);

// Above 0: mixed toward white by the level; below 0: toward black by the
// negated level; 0: the colour itself. Levels beyond ±1 count as ±1.
QColor offsetWithLevel(const QColor &color, qreal level);

} // namespace zinnor
