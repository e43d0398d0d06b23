// Icons drawn from text: an emoji in the colour emoji font, and any other
// character as a glyph icon (optionally in a rounded border), in the small
// icon size. The icon provider's emoji, "character:" and "font-awesome:"
// identifiers are drawn here.
//
// A sequence counts as an emoji by its Unicode emoji properties: the fonts
// of this system draw many emoji code points as plain symbols too, so the
// font the text system would pick says little. The first code point must be
// shown as an emoji by default (Emoji_Presentation), or be an emoji asked for
// as one (followed by U+FE0F), or start a modifier, flag, keycap or
// zero-width-joiner sequence.
//
// Safe on any thread: the images are painted into QImages.
#pragma once

#include "QVIconImage.h"

#include <QString>

namespace QVCharacterIcons {

// Whether a composed character sequence is an emoji (see above).
bool isEmojiSequence(const QString &sequence);
// The first composed character sequence when it is an emoji; else a null string.
QString firstEmojiCharacter(const QString &string);
// Whether the string is exactly one composed character sequence, an emoji.
bool isSingleEmojiCharacter(const QString &string);

// The family of the colour emoji font, or a null string (logged once as
// "Unable to load emoji font") when none is installed.
QString emojiFontFamily();

// The string drawn in the emoji font, SmallIconSide points square; not a
// template. A null icon when there is no emoji font.
QVIconImage emojiIcon(const QString &string);

// The string's first composed character sequence drawn as a black glyph,
// as large as fits, centred, SmallIconSide points square; a template. The
// font is the family given (a missing family is logged once per name as
// "Unable to load font with name \"<name>\", reverting to system font" and
// the system font draws instead); without one, the system font when it has
// a glyph for the character, else DejaVu Sans, else the font that the text
// system finds for it. Bordered: inside a rounded rectangle. A character that
// no font can draw leaves the icon empty (border only). Null for an empty
// string.
QVIconImage characterIcon(const QString &string, const QString &fontFamily, bool bordered);

} // namespace QVCharacterIcons
