// Fonts for interface drawing: named fonts with a logged fallback to the
// system font, system fonts by weight, the largest font that fits a line
// height, the font the text system shows a character with, glyph look-ups,
// the emoji font, re-weighted variants, and the one-line string form
// ("DejaVu Sans 12.5") in which settings store fonts. Item icons, emoji and
// character images (and through them the icon provider's icons), the result
// list and the settings use them.
//
// Names: a font is named by its family ("DejaVu Sans"); a name that is no
// family is also tried as "<family>-<style>" ("DejaVu Sans-Bold", or the
// family without spaces, "DejaVuSans-Bold"), so names stored by other
// programs in that form still resolve. Sizes are point sizes; fitting
// measures line heights in device-independent pixels.
//
// Fonts exist only in a process with a GUI application (fontsAreAvailable()).
// The look-ups, fitting and glyph functions may be called from any thread of
// it: the icon provider draws character icons on its callers' threads. The
// tables of logged names and fitted fonts live for the process, under a lock.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

namespace zinnor {

class QVUserDefaults;

// The family that draws emoji, the one installed with the program; other
// colour emoji families stand in for it when it is missing (emojiFontFamily()).
inline constexpr QLatin1String QVEmojiFontFamily("Noto Color Emoji");
// The symbol font tried for characters the system font lacks.
inline constexpr QLatin1String QVSymbolFontFamily("DejaVu Sans");

// Whether this process can use fonts: it has a GUI application.
bool fontsAreAvailable();

// The font's name as lookups take it: its family, with "-<style>" when it has
// a style name.
QString fontName(const QFont &font);

// The font of that name and size; nothing when no such font is installed. The
// name is a family ("DejaVu Sans", or without spaces "DejaVuSans"), a family
// and style joined by "-" ("DejaVuSans-Bold"), or a full name of family and
// style ("DejaVu Sans Bold Oblique", the longest family that is installed
// taken first). A size of 0 or less means the standard system font size.
std::optional<QFont> fontWithName(const QString &name, qreal size);
// The same, or the system font of that size when there is none (the name is
// logged once).
QFont safeFontWithName(const QString &name, qreal size);
// Logs "Unable to load font with name "<name>", reverting to system font" the
// first time a name is seen; nothing for a null name.
void logMissingFontWithName(const QString &name);

// The system font and its standard size.
qreal systemFontSize();
QFont systemFontOfSize(qreal size, QFont::Weight weight = QFont::Normal);
inline QFont ultraLightSystemFontOfSize(qreal size)
{
    return systemFontOfSize(size, QFont::Thin);
}
inline QFont thinSystemFontOfSize(qreal size)
{
    return systemFontOfSize(size, QFont::ExtraLight);
}
inline QFont lightSystemFontOfSize(qreal size)
{
    return systemFontOfSize(size, QFont::Light);
}
inline QFont regularSystemFontOfSize(qreal size)
{
    return systemFontOfSize(size, QFont::Normal);
}
inline QFont mediumSystemFontOfSize(qreal size)
{
    return systemFontOfSize(size, QFont::Medium);
}
inline QFont semiboldSystemFontOfSize(qreal size)
{
    return systemFontOfSize(size, QFont::DemiBold);
}
inline QFont heavySystemFontOfSize(qreal size)
{
    return systemFontOfSize(size, QFont::ExtraBold);
}
inline QFont blackSystemFontOfSize(qreal size)
{
    return systemFontOfSize(size, QFont::Black);
}

// The system font with digits of equal width. The system fonts here draw
// their digits at one width already, so this is the system font of the
// weight.
QFont monospacedDigitSystemFontOfSize(qreal size, QFont::Weight weight = QFont::Normal);
inline QFont ultraLightMonospacedDigitSystemFontOfSize(qreal size)
{
    return monospacedDigitSystemFontOfSize(size, QFont::Thin);
}
inline QFont thinMonospacedDigitSystemFontOfSize(qreal size)
{
    return monospacedDigitSystemFontOfSize(size, QFont::ExtraLight);
}
inline QFont lightMonospacedDigitSystemFontOfSize(qreal size)
{
    return monospacedDigitSystemFontOfSize(size, QFont::Light);
}
inline QFont regularMonospacedDigitSystemFontOfSize(qreal size)
{
    return monospacedDigitSystemFontOfSize(size, QFont::Normal);
}
inline QFont mediumMonospacedDigitSystemFontOfSize(qreal size)
{
    return monospacedDigitSystemFontOfSize(size, QFont::Medium);
}
inline QFont semiboldMonospacedDigitSystemFontOfSize(qreal size)
{
    return monospacedDigitSystemFontOfSize(size, QFont::DemiBold);
}
inline QFont boldMonospacedDigitSystemFontOfSize(qreal size)
{
    return monospacedDigitSystemFontOfSize(size, QFont::Bold);
}
inline QFont heavyMonospacedDigitSystemFontOfSize(qreal size)
{
    return monospacedDigitSystemFontOfSize(size, QFont::ExtraBold);
}
inline QFont blackMonospacedDigitSystemFontOfSize(qreal size)
{
    return monospacedDigitSystemFontOfSize(size, QFont::Black);
}

// The largest font, stepping down by whole points from the height taken as
// point size, whose line height (ascent + descent) is at most the height.
// Nothing when the font does not exist or when even a 1-point font does not
// fit. Results are kept for the process, by font name and height.
std::optional<QFont> systemFontThatFitsHeight(qreal height);
std::optional<QFont> fontWithNameThatFitsHeight(const QString &name, qreal height);

// The font the text system shows the string's first user-perceived
// character with, starting from the system font of the size: the emoji font
// for an emoji (isEmojiSequence(), QVEmoji.h), else the font Qt's fallback
// chooses. Nothing for an empty string or when no font has it.
std::optional<QFont> fontOfSizeHavingGlyphForFirstComposedCharacterSequenceInString(qreal size, const QString &string);
// Whether the font has a glyph of its own for every code point of the
// string, leaving out those that only join others or select their
// presentation (zero-width joiner, keycap mark, variation selectors, tags).
bool fontHasGlyphsForEveryCharacterInString(const QFont &font, const QString &string);
// This font's glyph for the string's first UTF-16 unit; 0 when it has none.
quint32 glyphForFirstCharacterInString(const QFont &font, const QString &string);
// This font's single glyph for the whole first user-perceived character; 0
// for an empty string, a character the font lacks, or one it draws with
// several glyphs (a letter and a combining mark).
quint32 glyphForFirstComposedCharacterSequenceInString(const QFont &font, const QString &string);
// The glyph's bounds relative to its origin on the baseline (y grows
// downward), in pixels of the font's size.
QRectF opticalBoundsForGlyph(const QFont &font, quint32 glyph);

// The installed colour emoji family: QVEmojiFontFamily, else the first of
// the other common ones that is installed; a null string when there is none
// (or no fonts at all). Decided once per process.
QString emojiFontFamily();
// The emoji font of that size; nothing when none is installed.
std::optional<QFont> emojiFontOfSize(qreal size);
bool isEmojiFont(const QFont &font);

// The rounded design of the font; the fonts here have none, so the font itself.
QFont roundedFont(const QFont &font);
// The font of the same family and size, without italic, at a weight of the
// 0…15 scale of font managers (5 regular, 9 bold); the font itself when its
// family is not installed.
QFont fontWithWeight(const QFont &font, int weight);

// "<name> <size>" with the size printed as "%g" ("DejaVu Sans 12.5").
QString stringRepresentation(const QFont &font);
// Reads the string form, splitting at the last space; the system font of the
// standard size when there is no space or no such font. Never fails.
QFont fontWithStringRepresentation(const QString &string);

// Fonts in user defaults, by their string form; a null font removes the value.
QFont fontForKey(const QVUserDefaults &defaults, const QString &key);
void setFontForKey(QVUserDefaults &defaults, const std::optional<QFont> &font, const QString &key);

} // namespace zinnor
