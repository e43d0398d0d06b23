// Emoji and single characters as strings and as icons: whether a string is or
// starts with an emoji, the five skin-tone modifiers with their names,
// applying, reading, removing and replacing a skin tone, and drawing an emoji
// or any character as an icon image. The icon provider's "character:" and
// emoji icons, emoji items and the emoji indexing rule use them.
//
// Skin tones are 1 to 5 (0: none); tone t is the modifier U+1F3FA + t. A
// user-perceived character counts as an emoji when the font the text system
// shows it with at 10 points is the emoji font (QVFont.h).
//
// Main thread only (fonts).
#pragma once

#include "QVImage.h"

#include <QSizeF>
#include <QString>

// The modifier (a surrogate pair) for tones 1 to 5; a null string otherwise.
QString emojiSkinToneModifierStringForSkinTone(int tone);
// "White", "Light Brown", "Medium Brown", "Dark Brown", "Black" for tones 1 to
// 5; a null string otherwise.
QString emojiSkinToneNameForSkinTone(int tone);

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
// named font, else the system font when it has the character, else the
// symbol font, else the font the text system finds; optionally in a faint
// rounded frame. The character is drawn as large as fits, one point smaller
// at a time while it is too wide (down to 10). Null for an empty string.
QVImage::DrawingHandler characterImageDrawingHandlerWithFontName(const QString &string, const QString &fontName,
                                                                 bool bordered);
// A scalable template image of that handler; null when there is no handler.
QVImage characterImageWithSize(const QString &string, const QSizeF &size, const QString &fontName, bool bordered);
