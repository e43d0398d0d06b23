// Emoji and single characters as strings and as icons: whether a string is or
// starts with an emoji, the five skin-tone modifiers with their names,
// applying, reading, removing and replacing a skin tone, and drawing an emoji
// or any character as an icon image. The icon provider's emoji, "character:"
// and "font-awesome:" icons, the font look-up of the text system (QVFont.h),
// emoji items and the emoji indexing rule use them.
//
// Skin tones are 1 to 5 (0: none); tone t is the modifier U+1F3FA + t.
//
// One rule tells emoji for every caller. A user-perceived character is an
// emoji when Unicode asks for it to be shown as one and the emoji font can
// draw it:
// - Unicode's emoji properties decide the presentation, not the font the
//   text system happens to pick: the fonts here draw many emoji code points
//   (U+263A, the digits) as plain symbols too, and a text font that lacks a
//   symbol would otherwise turn it into an emoji. The character asks for emoji
//   presentation when its first code point is shown as an emoji by default
//   (Emoji_Presentation) or is a regional indicator of a flag, or is an
//   emoji followed by the emoji presentation selector U+FE0F, a skin-tone
//   modifier or the keycap mark U+20E3, or is a pictograph joined to others
//   by a zero-width joiner. The text presentation selector U+FE0E anywhere in
//   it asks for text.
// - The emoji font must have a glyph for each of its code points (joiners and
//   selectors aside): what it cannot draw is shown as text, and without an
//   emoji font nothing counts as an emoji.
//
// Any thread of a GUI application; without one (no fonts) nothing is an
// emoji and nothing is drawn.
#pragma once

#include "QVImage.h"

#include <QSizeF>
#include <QString>

namespace zinnor {

// The modifier (a surrogate pair) for tones 1 to 5; a null string otherwise.
QString emojiSkinToneModifierStringForSkinTone(int tone);
// "White", "Light Brown", "Medium Brown", "Dark Brown", "Black" for tones 1 to
// 5; a null string otherwise.
QString emojiSkinToneNameForSkinTone(int tone);

// Whether the user-perceived character is an emoji (see above).
bool isEmojiSequence(const QString &sequence);
// Non-empty, one user-perceived character, and that an emoji.
bool isSingleEmojiCharacter(const QString &string);
bool isFirstCharacterEmojiCharacter(const QString &string);
// The first user-perceived character when it is an emoji; a null string
// otherwise.
QString firstEmojiCharacter(const QString &string);

// The first tone (tried from 1 to 5) whose modifier ends the string; 0 when
// none does.
int emojiSkinTone(const QString &string);
// The modifier placed right after the first code point, replacing an emoji
// presentation selector (U+FE0F) that stands there; the string unchanged for
// an invalid tone.
QString emojiStringByApplyingSkinTone(const QString &string, int tone);
// Without the first occurrence of the first modifier found (tones tried from
// 1 to 5); reports that tone, or 0 with the string unchanged.
QString emojiStringByRemovingSkinTone(const QString &string, int *tone = nullptr);
// The removal above, reporting the previous tone, then the new tone applied.
QString emojiStringByReplacingSkinTone(const QString &string, int tone, int *previousTone = nullptr);

// Draws the string in the emoji font, centred vertically: 12 pixels high in a
// 16-pixel rectangle, else one pixel less than the height (and half a pixel
// to the right on high-density surfaces). Without an emoji font it draws
// nothing, answers false and logs "Unable to load emoji font" once.
QVImage::DrawingHandler emojiImageDrawingHandler(const QString &string);
// An image of the size drawn by that handler; not a template.
QVImage emojiImageWithSize(const QString &string, const QSizeF &size);

// Draws the string's first user-perceived character as a glyph icon, in the
// named font when it has the character, else the system font when it has it,
// else the symbol font, else the font the text system finds; optionally in a
// faint rounded frame. A named font that is not installed is logged once per
// name ("Unable to load font with name "<name>", reverting to system font").
// A font has the character when it draws it as one glyph or has glyphs for
// each of its code points (a letter and a combining mark). The character is
// drawn as large as fits, one point smaller at a time while it is too wide
// (down to 10); one that no font has leaves the image empty (the frame
// aside). Null for an empty string and without fonts.
QVImage::DrawingHandler characterImageDrawingHandlerWithFontName(const QString &string, const QString &fontName,
                                                                 bool bordered);
// A scalable template image of that handler; null when there is no handler.
QVImage characterImageWithSize(const QString &string, const QSizeF &size, const QString &fontName, bool bordered);

} // namespace zinnor
